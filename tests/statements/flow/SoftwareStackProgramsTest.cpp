// The 12-bit core's software return stack, run in gpsim: GOSUB and CALL mixed
// and nested, each RETURN going back to its own call site, a CALL keeping W
// for an assembler routine, and a CLEAR inside a GOSUB that keeps the stack
// (and the library's copies of TRIS and OPTION) so that its RETURN still finds
// the way back.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

// N counts the steps; each step keeps N in a variable of its own, so the
// order in which the subroutines ran and returned can be read back.
const char* const kProgram =
    "DIM N AS BYTE\nDIM BACK0 AS BYTE\nDIM P1 AS BYTE\nDIM P2 AS BYTE\nDIM WSEEN AS BYTE\n"
    "DIM G1A AS BYTE\nDIM G1B AS BYTE\nDIM G1C AS BYTE\nDIM C1A AS BYTE\nDIM G2A AS BYTE\n"
    "DIM C2A AS BYTE\nDIM C2B AS BYTE\nDIM KEPT AS BYTE\n"
    "GOSUB WIPE\n"
    "BACK0 = 7\n"
    "N = 0\n"
    "GOSUB G1\n"
    "P1 = N\n"
    "CALL C2\n"
    "P2 = N\n"
    "ASM\n\tmovlw 42\nENDASM\n"
    "CALL ASMSUB\n"
    "FINISH:\nSTOP\n"
    "WIPE:\nCLEAR\nRETURN\n"
    "G1:\nINC N : G1A = N\nCALL C1\nINC N : G1B = N\nGOSUB G2\nINC N : G1C = N\nRETURN\n"
    "C1:\nINC N : C1A = N\nRETURN\n"
    "G2:\nINC N : G2A = N\nRETURN\n"
    "C2:\nINC N : C2A = N\nGOSUB G2\nINC N : C2B = N\nRETURN\n"
    "ASMSUB:\nASM\n\tmovwf WSEEN\n\tretlw 0\nENDASM\n";

class SoftwareStackPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(SoftwareStackPrograms, GosubAndCallEachReturnToTheirCallSite) {
  const std::string device = GetParam();
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, "DEVICE " + device + "\n" + kProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult before = rig::RunToLabel(c.assembly, "WIPE", 100000);
  ASSERT_TRUE(before.reachedLabel) << before.output;
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 100000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("BACK0"), 7) << "the RETURN after CLEAR went back to its GOSUB";
  EXPECT_EQ(run.Byte("TRISB"), before.Byte("TRISB"));
  EXPECT_EQ(run.Byte("OPTION_REG"), before.Byte("OPTION_REG"));
  EXPECT_EQ(run.Byte("G1A"), 1);
  EXPECT_EQ(run.Byte("C1A"), 2);
  EXPECT_EQ(run.Byte("G1B"), 3);
  EXPECT_EQ(run.Byte("G1C"), 5);
  EXPECT_EQ(run.Byte("P1"), 5);
  EXPECT_EQ(run.Byte("C2A"), 6);
  EXPECT_EQ(run.Byte("G2A"), 7);
  EXPECT_EQ(run.Byte("C2B"), 8);
  EXPECT_EQ(run.Byte("P2"), 8);
  EXPECT_EQ(run.Byte("WSEEN"), 42) << "CALL keeps W for the routine it calls";
  EXPECT_EQ(run.Byte("S@STP"), c.assembly.symbols.Value("S@ST")) << "every entry pushed was popped";
}

INSTANTIATE_TEST_SUITE_P(Devices, SoftwareStackPrograms, ::testing::Values("12F509", "16F505"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
