// Assignments and POKE through the compiler, run in gpsim on a device of each
// core: constant folds, single operands with their signs, steps whose
// members are built, and the result file's exact messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

using Lines = std::vector<std::string>;

// One program, many results: each statement writes a variable of its own.
const char* const kProgram =
    "DIM A AS BYTE\n"
    "DIM R1 AS BYTE\n"
    "DIM R2 AS BYTE\n"
    "DIM R3 AS BYTE\n"
    "DIM R4 AS BYTE\n"
    "DIM R5 AS BYTE\n"
    "DIM R6 AS BYTE\n"
    "DIM R7 AS BYTE\n"
    "DIM R8 AS BYTE\n"
    "DIM R9 AS BYTE\n"
    "DIM W1 AS WORD\n"
    "DIM W2 AS WORD\n"
    "DIM W3 AS WORD\n"
    "DIM W4 AS WORD\n"
    "DIM BT AS BIT\n"
    "A = 200\n"
    "R1 = A + 100\n"       // 300 modulo 256
    "R2 = A - 1\n"
    "R3 = A + -1\n"        // the -1 sized by the BYTE destination
    "R4 = 200 + 100\n"     // folded, with the BYTE overflow warning
    "W1 = 0 - 1\n"         // folded: 65535
    "W2 = 2 + 3 * 4\n"     // precedence in the fold
    "R5 = -A\n"
    "R6 = ~A\n"
    "W3 = A\n"
    "BT = 1\n"
    "R7 = BT\n"
    "POKE R8, 7\n"
    "W4 = -(2 + 3)\n"      // the sign of a parenthesis applies to it
    "R9 = -2.5\n"          // the truncation of -2.5
    // A BIT takes bit 0 of the result, folded or worked out at run time alike.
    "DIM XF AS BIT\n"
    "DIM XR AS BIT\n"
    "DIM RB AS BYTE\n"
    "XF = 1\n"
    "XR = 1\n"
    "XF = 2 + 4\n"         // folded: 6
    "XR = A + 2\n"         // run time: 202
    "RB = XF + XR\n"
    "XF = 3 + 4\n"         // folded: 7
    "XR = A + 3\n"         // run time: 203
    "RB = RB + XF\n"
    "RB = RB + XR\n";

// DWORDs, which the 12-bit core does not have.
const char* const kDwordPart =
    "DIM D1 AS DWORD\n"
    "DIM D2 AS DWORD\n"
    "D1 = -5\n"
    "D2 = (1 << 20) + 3\n";

struct Target {
  const char* device;
  const char* header;
};

class ExprCompiled : public ::testing::TestWithParam<Target> {};

TEST_P(ExprCompiled, ResultsInRam) {
  const Target target = GetParam();
  rig::TempDir dir;
  const bool dwords = std::string(target.device) != "12F509";
  const std::string source =
      std::string(target.header) + kProgram + (dwords ? kDwordPart : "") + "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::string fold = source.substr(0, source.find("R4 = 200 + 100"));
  const std::string line = std::to_string(std::count(fold.begin(), fold.end(), '\n') + 1);
  const std::string overflow =
      "Warning! Line [" + line + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** Value will overflow a BYTE size variable! ***";
  EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), overflow), c.messages.end()) << c.ResultText();

  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 20000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("_A"), 200);
  EXPECT_EQ(run.Byte("R1"), 44);
  EXPECT_EQ(run.Byte("R2"), 199);
  EXPECT_EQ(run.Byte("R3"), 199);
  EXPECT_EQ(run.Byte("R4"), 44);
  EXPECT_EQ(run.Word("W1"), 65535);
  EXPECT_EQ(run.Word("W2"), 14);
  EXPECT_EQ(run.Byte("R5"), 56);
  EXPECT_EQ(run.Byte("R6"), 55);
  EXPECT_EQ(run.Word("W3"), 200);
  EXPECT_EQ(run.Byte("R7"), 1);
  EXPECT_EQ(run.Byte("R8"), 7);
  EXPECT_EQ(run.Word("W4"), 65531);
  EXPECT_EQ(run.Byte("R9"), 254);
  EXPECT_EQ(run.Byte("RB"), 2); // 0 and 0, then 1 and 1
  if (dwords) {
    EXPECT_EQ(run.Dword("D1"), 4294967291u);
    EXPECT_EQ(run.Dword("D2"), 1048579u);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ExprCompiled,
                         ::testing::Values(Target{"16F628A", "DEVICE 16F628A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"},
                                           Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"},
                                           Target{"18F452", "DEVICE 18F452\n\n"},
                                           Target{"12F509", "DEVICE 12F509\n\n"}),
                         [](const auto& info) { return std::string(info.param.device); });

// The messages of the assignment and of the expression compiler, word for
// word, each on the line that causes it.
TEST(ExprCompiledMessages, ErrorsAndWarnings) {
  struct Row {
    const char* statement;
    const char* message;
  };
  const Row rows[] = {
      {"A = \"AB\"", "A Quoted character string is not supported at this position"},
      {"LET GOTO = 1", "'GOTO' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"A = GOTO", "'GOTO' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"A =", "Variable or Value is Missing"},
      {"A = ~F1", "FLOAT is an unsupported variable type/value at this position"},
      {"F1 = ~2.5", "Cannot complement a FLOAT type value or variable"},
      {"A = A + ~F1", "Cannot complement a FLOAT type value or variable"},
      {"LBL = 1", "Assignment variable cannot be a LABEL"},
      {"K = 1", "Cannot assign a Variable to a Numeric constant"},
      {"A 5", "Assignment operator '=' missing"},
      {"W1 = A + -K", "Cannot precede an alias with a sign"},
      {"A = -BT + 1", "Cannot add a preceding sign to a BIT type variable"},
      {"A = A M AX 2", "Syntax error"},
      {"D1 = A + A + A + A", "Cannot compile an expression containing more than 3 operands when the assignment is a DWORD or FLOAT"},
      {"BT = A + A + A + A", "Unknown or Illegal Assignment variable type"},
      {"ARR[1] = 2.5", "INVALID value for a BYTE ARRAY variable"},
      {"F1 = F1 MAX 3", "Unsupported MAXIMUM operation"},
      {"POKE A", "Comma missing, or command terminated incorrectly"},
      {"POKE A, \"AB\"", "A Quoted character string is not supported at this position"},
  };
  rig::TempDir dir;
  std::string source = "DEVICE 16F628A\nDIM A AS BYTE\nDIM W1 AS WORD\nDIM D1 AS DWORD\nDIM F1 AS FLOAT\n"
                       "DIM BT AS BIT\nDIM ARR[4] AS BYTE\nSYMBOL K = 5\nLBL:\n";
  Lines expected;
  int line = 10;
  for (const Row& r : rows) {
    source += std::string(r.statement) + "\n";
    expected.push_back("Error at Line [" + std::to_string(line++) + "]\tIn file [" + dir.File("PROG.BAS") +
                       "]\t*** " + r.message + "! ***");
  }
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
  // At most 21 errors are recorded; every row is one.
  ASSERT_LE(expected.size(), 21u);
  EXPECT_EQ(c.messages, expected) << source;
}

} // namespace

namespace {

// Expressions of 2, 3 and more operands, parentheses, signs, mixed types,
// a label operand and POKE of an expression, against host arithmetic.
const char* const kExpressions =
    "DIM A AS BYTE\nDIM B AS BYTE\nDIM C AS BYTE\nDIM BT AS BIT\nDIM WD AS WORD\n"
    "DIM X1 AS BYTE\nDIM X2 AS BYTE\nDIM X3 AS BYTE\nDIM X4 AS BYTE\nDIM X5 AS BYTE\n"
    "DIM X6 AS BYTE\nDIM X7 AS BYTE\nDIM X8 AS BYTE\nDIM X9 AS BYTE\n"
    "DIM W1 AS WORD\nDIM W2 AS WORD\nDIM W3 AS WORD\nDIM W4 AS WORD\nDIM W5 AS WORD\n"
    "A = 10\nB = 20\nC = 30\nBT = 1\nWD = 1000\n"
    "X1 = A + B - C + 7\n"
    "X2 = A - B\n"
    "X3 = A + B + C\n"
    "X4 = (A + B) - (C - A)\n"
    "X5 = -A + B\n"
    "X6 = ~A + B\n"
    "X7 = A + BT\n"
    "X8 = HERE - HERE + 3\n"
    "POKE X9, A + B\n"
    "W1 = WD + A\n"
    "W2 = A - B\n"
    "W3 = WD - 1001\n"
    "W4 = WD + WD + WD + WD\n"
    "W5 = -(WD + 1)\n"
    "HERE:\n";

const char* const kDwordExpressions =
    "DIM DV AS DWORD\nDIM D1 AS DWORD\nDIM D2 AS DWORD\nDIM D3 AS DWORD\n"
    "DV = 70000\n"
    "D1 = DV + WD + A\n"
    "D2 = A - DV\n"
    "D3 = DV + -1\n";

TEST_P(ExprCompiled, ExpressionsInRam) {
  const Target target = GetParam();
  // This program works on DWORD variables, which the 12-bit core lacks; the
  // 12-bit core's expressions are proved by the other programs of this file.
  if (std::string(target.device) == "12F509") GTEST_SKIP() << "uses DWORD variables";
  rig::TempDir dir;
  const bool dwords = true;
  const std::string source =
      std::string(target.header) + kExpressions + (dwords ? kDwordExpressions : "") + "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 50000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("X1"), 7);
  EXPECT_EQ(run.Byte("X2"), 246);
  EXPECT_EQ(run.Byte("X3"), 60);
  EXPECT_EQ(run.Byte("X4"), 10);
  EXPECT_EQ(run.Byte("X5"), 10);
  EXPECT_EQ(run.Byte("X6"), 9);
  EXPECT_EQ(run.Byte("X7"), 11);
  EXPECT_EQ(run.Byte("X8"), 3);
  EXPECT_EQ(run.Byte("X9"), 30);
  EXPECT_EQ(run.Word("W1"), 1010);
  EXPECT_EQ(run.Word("W2"), 65526);
  EXPECT_EQ(run.Word("W3"), 65535);
  EXPECT_EQ(run.Word("W4"), 4000);
  EXPECT_EQ(run.Word("W5"), 64535);
  if (dwords) {
    EXPECT_EQ(run.Dword("D1"), 71010u);
    EXPECT_EQ(run.Dword("D2"), 4294897306u);
    EXPECT_EQ(run.Dword("D3"), 69999u);
  }
}

} // namespace

namespace {

// A DWORD divided by zero (the README's figures): the quotient 4294967295 and
// the remainder the dividend, unsigned; 0 and 0 with SIGNED_DWORD_TERMS.
TEST(ExprCompiledDivision, DwordByZero) {
  for (const char* device : {"16F877A", "18F452"}) {
    for (const bool signedTerms : {false, true}) {
      SCOPED_TRACE(std::string(device) + (signedTerms ? " signed" : " unsigned"));
      rig::TempDir dir;
      const std::string source = std::string("DEVICE ") + device + "\n" +
                                 (signedTerms ? "DECLARE SIGNED_DWORD_TERMS ON\n" : "") +
                                 "DIM X AS DWORD\nDIM Y AS DWORD\nDIM Q AS DWORD\nDIM R AS DWORD\n"
                                 "DIM QN AS DWORD\nDIM RN AS DWORD\n"
                                 "X = 1000 : Y = 0\nQ = X / Y\nR = X // Y\n"
                                 "X = -1000\nQN = X / Y\nRN = X // Y\nFINISH:\nEND\n";
      rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
      ASSERT_TRUE(c.Succeeded()) << c.ResultText();
      rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 50000);
      ASSERT_TRUE(run.reachedLabel) << run.output;
      EXPECT_EQ(run.Dword("_Q"), signedTerms ? 0u : 4294967295u);
      EXPECT_EQ(run.Dword("_R"), signedTerms ? 0u : 1000u);
      EXPECT_EQ(run.Dword("QN"), signedTerms ? 0u : 4294967295u);
      EXPECT_EQ(run.Dword("RN"), signedTerms ? 0u : 4294966296u);
    }
  }
}

} // namespace
