// The 12-bit core's software return stack, run in gpsim: GOSUB and CALL mixed
// and nested, each RETURN going back to its own call site, a CALL keeping W
// for an assembler routine, and a CLEAR inside a GOSUB that keeps the stack
// (and the library's copies of TRIS and OPTION) so that its RETURN still finds
// the way back; the stack as deep as the program's deepest chain.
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

// The stack has as many entries as the program's deepest chain of GOSUBs and
// CALLs: a chain reached through GOTO, a computed BRANCH, a FOR body or the
// fall-through into another label counts; a subroutine that may reach
// itself, a CALL of an address, or assembler of the program's own, keeps all
// four.
TEST(SoftwareStackEntries, AsDeepAsTheDeepestChain) {
  const struct {
    const char* body;
    int entries;
  } kCases[] = {
      {"GOSUB SA\nSTOP\nSA:\nN = N + 1\nRETURN\n", 1},
      {"GOSUB SA\nSTOP\nSA:\nGOSUB SB\nRETURN\nSB:\nRETURN\n", 2},
      {"GOSUB SA\nSTOP\nSA:\nGOTO SM\nSB:\nRETURN\nSM:\nCALL SB\nRETURN\n", 2},
      {"GOSUB SA\nSTOP\nSA:\nBRANCH N, [SX, SY]\nRETURN\nSX:\nRETURN\nSY:\nGOSUB SB\nRETURN\n"
       "SB:\nGOSUB SC\nRETURN\nSC:\nRETURN\n", 3},
      {"FOR N = 0 TO 2\nGOSUB SA\nNEXT\nSTOP\nSA:\nGOSUB SB\nSB:\nGOSUB SC\nRETURN\nSC:\nRETURN\n", 3},
      {"GOSUB SA\nSTOP\nSA:\nIF N < 3 THEN N = N + 1 : GOSUB SA\nRETURN\n", 4},
      {"GOSUB SA\nSTOP\nSA:\nASM\n\tnop\nENDASM\nRETURN\n", 4},
      {"GOSUB SA\nSTOP\nSA:\nCALL 300\nRETURN\n", 4},
  };
  for (const auto& c : kCases) {
    rig::TempDir dir;
    const rig::Compilation compiled =
        rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE 12F509\nDIM N AS BYTE\n") + c.body);
    ASSERT_TRUE(compiled.Succeeded()) << c.body << compiled.ResultText();
    const auto& symbols = compiled.assembly.symbols;
    for (int entry = 1; entry < 4; ++entry) {
      const std::string name = "S@ST" + std::to_string(entry);
      const auto address = symbols.Find(name);
      EXPECT_EQ(address.has_value(), entry < c.entries) << c.body << name;
      if (address) EXPECT_EQ(*address, *symbols.Find("S@ST") + entry) << c.body << name;
    }
  }
}

// A chain three deep through GOTO, BRANCH and CALL with a stack of three
// entries: each RETURN finds its own call site, and the bytes after the
// stack keep what the program wrote.
TEST(SoftwareStackEntries, ThreeDeepChainRunsOnThreeEntries) {
  const char* const kChain =
      "DEVICE 12F509\nDIM N AS BYTE\nDIM I AS BYTE\nDIM A1 AS BYTE\nDIM B1 AS BYTE\nDIM C1 AS BYTE\n"
      "DIM A2 AS BYTE\nDIM DONE AS BYTE\n"
      "N = 0 : I = 1\n"
      "GOSUB SA\n"
      "DONE = N\n"
      "FINISH:\nSTOP\n"
      "SA:\nINC N : A1 = N\nGOTO AM\n"
      "AB:\nINC N : A2 = N\nRETURN\n"
      "AM:\nBRANCH I, [AB, AC]\n"
      "AC:\nCALL SB\nGOTO AB\n"
      "SB:\nINC N : B1 = N\nGOSUB SC\nRETURN\n"
      "SC:\nINC N : C1 = N\nRETURN\n";
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", kChain);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  ASSERT_TRUE(c.assembly.symbols.Find("S@ST2").has_value());
  ASSERT_FALSE(c.assembly.symbols.Find("S@ST3").has_value());
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 100000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("A1"), 1);
  EXPECT_EQ(run.Byte("B1"), 2);
  EXPECT_EQ(run.Byte("C1"), 3);
  EXPECT_EQ(run.Byte("A2"), 4);
  EXPECT_EQ(run.Byte("DONE"), 4);
  EXPECT_EQ(run.Byte("S@STP"), c.assembly.symbols.Value("S@ST")) << "every entry pushed was popped";
}

} // namespace
