// BYTE times, divided by and modulo BYTE through the byte routines, every one
// of the 65,536 pairs on each core: the program works out each expected
// result itself by counting (the product grows by Y as X steps, the remainder
// by one until it reaches Y), so it needs no table, and counts the results
// that differ, keeping the last pair that did. A divisor of 0 gives what the
// 16-bit division gives: all ones and the dividend. Then #DISABLE MULTIPLY
// and DIVIDE: a program that brings its own m@py and d@vd has every product
// and quotient, of bytes too, from them.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

const char* const kEveryPair =
    "DIM X AS BYTE\nDIM Y AS BYTE\nDIM B AS BYTE\nDIM BL AS BYTE\nDIM W AS WORD\n"
    "DIM P AS WORD\nDIM Q AS BYTE\nDIM QW AS WORD\nDIM R AS BYTE\n"
    "DIM ERRS AS BYTE\nDIM LX AS BYTE\nDIM LY AS BYTE\nDIM CHECKS AS BYTE\n"
    "ERRS = 0 : LX = 0 : LY = 0 : CHECKS = 0\n"
    "Y = 0\n"
    "REPEAT\n"
    "P = 0 : R = 0 : Q = 0 : QW = 0\n"
    "IF Y = 0 THEN\nQ = 255 : QW = 65535\nENDIF\n"
    "X = 0\n"
    "REPEAT\n"
    "W = X * Y : IF W <> P THEN GOSUB BAD\n"
    "B = X * Y : BL = P : IF B <> BL THEN GOSUB BAD\n"
    "B = X / Y : IF B <> Q THEN GOSUB BAD\n"
    "W = X / Y : IF W <> QW THEN GOSUB BAD\n"
    "B = X // Y : IF B <> R THEN GOSUB BAD\n"
    "W = X // Y : IF W <> R THEN GOSUB BAD\n"
    "P = P + Y\n"
    "R = R + 1\n"
    "IF R = Y THEN\nR = 0 : Q = Q + 1 : QW = QW + 1\nENDIF\n"
    "X = X + 1\n"
    "UNTIL X = 0\n"
    "Y = Y + 1\n"
    "UNTIL Y = 0\n"
    "CHECKS = 1\n"
    "FINISH:\nSTOP\n"
    "BAD:\n"
    "IF ERRS < 255 THEN ERRS = ERRS + 1\n"
    "LX = X : LY = Y\n"
    "RETURN\n";

class BytePairs : public ::testing::TestWithParam<const char*> {};

TEST_P(BytePairs, EveryPairGivesTheExactResult) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", GetParam(), kEveryPair);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 120'000'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("ERRS"), 0) << "last wrong pair: " << int(run.Byte("LX")) << ", " << int(run.Byte("LY"));
  EXPECT_EQ(run.Byte("CHECKS"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cores, BytePairs, ::testing::Values("16F877A", "18F452", "12F509"),
                         support::ParamName{});

// On the 12-bit core the library must lie in the first 256 words: with the
// 16-bit multiply and division, decimal output and the byte routines it has
// no room, so the 16-bit routines serve the bytes too, every result as exact
// (divisors 0, 51 ... 255 against every dividend).
TEST(BytePairs, TwelveBitLibraryWithoutRoomSharesTheWideRoutines) {
  std::string source = std::string("DECLARE RSOUT_PIN GPIO.0\n") + kEveryPair;
  const std::string step = "Y = Y + 1\nUNTIL Y = 0\n";
  source.replace(source.find(step), step.size(), "Y = Y + 51\nUNTIL Y < 51\n");
  const std::string end = "CHECKS = 1\n";
  source.replace(source.find(end), end.size(), "CHECKS = 1\nW = P * QW : W = W / P : W = QW // P\nRSOUT DEC W, 13\n");
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "12F509", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_TRUE(c.assembly.symbols.Find("m@py").has_value());
  EXPECT_FALSE(c.assembly.symbols.Find("m@py8").has_value());
  EXPECT_FALSE(c.assembly.symbols.Find("d@vd8").has_value());
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 120'000'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("ERRS"), 0) << "last wrong pair: " << int(run.Byte("LX")) << ", " << int(run.Byte("LY"));
  EXPECT_EQ(run.Byte("CHECKS"), 1);
}

// Routines of the program's own that give a value no arithmetic would:
// whatever the operands, the product is 4660 and the quotient 77.
const char* const kOwnRoutines =
    "#DISABLE MULTIPLY, DIVIDE\n"
    "DIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM BP AS BYTE\nDIM BQ AS BYTE\nDIM WP AS WORD\n"
    "B1 = 10 : B2 = 3\n"
    "BP = B1 * B2\nWP = B1 * B2\nBQ = B1 / B2\n"
    "FINISH:\nSTOP\n"
    "ASM\n"
    "m@py\n"
    "\tmovlw 0x12\n\tmovwf ZQ2H\n\tmovlw 0x34\n\tmovwf ZQ2\n\treturn\n"
    "d@vd\n"
    "\tclrf ZQ0H\n\tmovlw 77\n\tmovwf ZQ0\n\treturn\n"
    "ENDASM\n";

TEST(BytePairs, DisabledRoutinesAreTheProgramsOwn) {
  for (const char* device : {"16F877A", "18F452"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, kOwnRoutines);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
    ASSERT_TRUE(run.reachedLabel);
    if (std::string(device) != "18F452") {
      // The 16-bit core multiplies bytes with its multiplier, not m@py.
      EXPECT_EQ(run.Byte("BP"), 0x34);
      EXPECT_EQ(run.Word("WP"), 0x1234);
    }
    EXPECT_EQ(run.Byte("BQ"), 77);
  }
}

} // namespace
