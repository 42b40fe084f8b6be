// FLOAT operands in the block statements: IF, SELECT and WHILE reach the
// float comparisons, against float and integer constants and variables.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

// Runs one BASIC program that steers IF, SELECT, WHILE and REPEAT by float comparisons, then
// checks its tally and trip count on two devices. Each body adds its own power of two to TALLY, so
// the sum tells which bodies ran. The values are multiples of a quarter, exact in binary floating
// point, which lets the equality tests hold.
const char* const kProgram =
    "DIM F1 AS FLOAT\nDIM F2 AS FLOAT\nDIM TALLY AS WORD\nDIM CNT AS BYTE\nDIM W1 AS WORD\n"
    "F1 = 2.5\nF2 = -0.75\nW1 = 3\nTALLY = 0\nCNT = 0\n"
    "IF F1 > 1.5 THEN TALLY = TALLY + 1\n"
    "IF F1 < 1.5 THEN TALLY = TALLY + 2\n"
    "SELECT F1\nCASE 2.5\nTALLY = TALLY + 4\nCASE ELSE\nTALLY = TALLY + 8\nENDSELECT\n"
    "WHILE F1 < 5\nF1 = F1 + 1\nCNT = CNT + 1\nWEND\n"
    "IF F1 = 5.5 THEN TALLY = TALLY + 16\n"
    "IF F2 < 0 AND F1 > W1 THEN TALLY = TALLY + 32\n"
    "IF F2 >= -0.75 THEN\nTALLY = TALLY + 64\nELSE\nTALLY = TALLY + 128\nENDIF\n"
    "SELECT F2\nCASE < -1\nTALLY = TALLY + 256\nCASE -1 TO 0\nTALLY = TALLY + 512\nENDSELECT\n"
    "REPEAT\nF2 = F2 * 2\nUNTIL F2 <= -6\n"
    "IF F2 = -6 THEN TALLY = TALLY + 1024\n"
    "FINISH:\nEND\n";

class FloatConditions : public ::testing::TestWithParam<const char*> {};

TEST_P(FloatConditions, BodiesChosenByFloatComparisons) {
  const std::string device = GetParam();
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, "DEVICE " + device + "\n" + kProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  // The missing 2, 8, 128 and 256 belong to bodies that must not run. The 1024 needs F2 to go
  // -0.75, -1.5, -3, -6.
  EXPECT_EQ(run.Word("TALLY"), 1 + 4 + 16 + 32 + 64 + 512 + 1024);
  // F1 goes 2.5, 3.5, 4.5, 5.5.
  EXPECT_EQ(run.Byte("CNT"), 3);
}

INSTANTIATE_TEST_SUITE_P(Devices, FloatConditions, ::testing::Values("16F877A", "18F452"),
                         support::ParamName{});

} // namespace
