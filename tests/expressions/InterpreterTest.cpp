// The expression reader and the integer and float constant evaluators.
#include <gtest/gtest.h>

#include <cmath>

#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"
#include "expressions/Parser.h"
#include "tests/support/State.h"

using namespace support;

namespace {

// Puts one case's line before the reader with a fixed set of names around it, so no case depends
// on what an earlier one left behind. The evaluators can be called straight after it, while tests
// of the scanning routines must first call AdvanceChar to load the first character.
void Prepare(const std::string& line) {
  FreshPass(3);
  DeclareIntegerConstant("ALLSET", -1);
  DeclareIntegerConstant("TEN", 10);
  // W1 is placed at 0x30 so that its high byte is at 0x31, the value the tables expect of both
  // W1.HIGHBYTE and W1.9.
  State().Variables.NextRamAddress = 0x30;
  DeclareUser("W1", TC_WORD);
  State().Resolved.type = TC_BYTE;
  // The address set here is what PORTB stands for in an expression: with 6, PORTB + 1 gives 7. It
  // has to be set before the row is added, and after W1 has been declared at its own address.
  State().Variables.NextRamAddress = 6;
  AddFixedRow("PORTB", SK_PREDEFINED);
  // HALFS carries two values: the text 1.5 for float expressions and the whole part 1 for integer
  // ones. HALFS * TEN is therefore 15 in the float table, while HALFS + 1 is 2 in the integer
  // table.
  State().Resolved = ResolvedOperand{TC_FLOAT_CONST, 0, 0, "1.5", ""};
  State().Variables.PendingFixedValue = 1;
  AddVariable(false, "HALFS", SK_CONSTANT, 1);
  // Messages from the declarations are dropped here, so whatever a test finds afterwards came from
  // reading its own line.
  ClearMessages();
  SetLine(line);
}

// The value is the unsigned 32-bit pattern, so negative results appear wrapped: -5 is 4294967291.
// It is compared in the error cases too, which fixes what the evaluator returns after a fault.
struct IntCase {
  const char* line;
  std::uint32_t value;
  const char* error; // part of the expected message, or ""
};

const IntCase kIntCases[] = {
      {"2 + 3 * 4", 14, ""},
      {"1 + 2 MAX 10", 10, ""},
      {"3 - 5 MAX 1", 4294967294u, ""},
      {"1 << 2 + 1", 8, ""},
      {"65535 * 65537", 4294967295u, ""},
      {"0 - 1", 4294967295u, ""},
      {"(0 - 1) >> 28", 15, ""},
      {"1 << 31", 2147483648u, ""},
      {"1 << 32", 0, ""}, // every bit shifted out, as at run time
      {"1 << 33", 0, ""},
      {"(0 - 1) >> 32", 0, ""},
      {"(0 - 1) / 7", 613566756, ""},
      {"(0 - 1) // 7", 3, ""},
      {"5 MAX 3", 5, ""},
      {"(0 - 1) MIN 5", 5, ""},
      {"1000 */ 300", 1171, ""},
      {"$12345678 */ $100", 0, "Constant 305419896 does not fit the 16-bit operands of */"},
      {"1000 ** 300", 4, ""},
      {"$FFFF ** $FFFF", 65534, ""},
      {"$10000 ** $10000", 0, "Constant 65536 does not fit the 16-bit operands of **"},
      {"7 */ 0", 0, ""},
      {"7 ** 0", 0, ""},
      {"7 / 0", 0, "Division by Zero error"},
      {"7 // 0", 0, "Division by Zero error"},
      {"7 / 0 + 5", 0, "Division by Zero error"}  /* the error ends the line */,
      {"5 DIG 2", 0, "Unnecessary DIG expression of two constant values"},
      {"5 REV 2", 0, "Unnecessary REV expression of two constant values"},
      {"6 & 3 | 8 ^ 1", 11, ""},
      // A number beyond 32 bits is an error, not its value modulo 2^32.
      {"4294967296", 0, "Number 4294967296 is beyond 32 bits: value out of range"},
      {"4294967297", 1, "Number 4294967297 is beyond 32 bits: value out of range"},
      {"\"A\"", 65, ""},
      {"\"a\" + 1", 98, ""},
      {"%101 + 0X1F + 0B11 + $10", 5 + 31 + 3 + 16, ""},
      {"-5", 4294967291u, ""},
      {"~0", 4294967295u, ""},
      {"- 5", 0, "Value Expected"},
      {"-(2 + 3)", 4294967291u, ""},
      {"~(1)", 4294967294u, ""},
      {"-1.5", 4294967295u, ""},
      {"2.9 + 1", 3, ""},
      // a float literal counts as its whole part, exponent included
      {"1.5E-3 + 1", 1, ""},
      {"1.5E3", 1500, ""},
      {"2.5E+2 + 1", 251, ""},
      {"-2.5E1", 4294967271u, ""},
      {"15E-3 + 1", 1, ""},
      {"1E5", 100000, ""},
      {"1E-39", 0, ""},
      {"1E10", 1410065408u, ""},
      {"0X1E-3", 27, ""},
      {"$1E-3", 27, ""},
      {"~1.5", 0, "Cannot complement a FLOAT type value or variable"},
      {"TEN * 2", 20, ""},
      {"ALLSET", 4294967295u, ""},
      {"PORTB + 1", 7, ""},
      {"W1.HIGHBYTE", 0x31, ""},
      {"W1.9", 0x31, ""},
      {"HALFS + 1", 2, ""},
      {"NOWHERE + 1", 0, "Variable ' NOWHERE ' not found"},
      {"5 MA X 2", 5, ""},
      {"5 M AX 2", 5, "Syntax error"},
      {"(1 + 2", 3, "Closing parenthasis ')' missing"},
      {"2 +", 2, "Value Expected"},
};

} // namespace

TEST(IntegerConstants, OperatorsPrecedenceAndWrapAround) {
  for (const auto& c : kIntCases) {
    Prepare(c.line);
    EXPECT_EQ(EvaluateConstantExpression(), c.value) << c.line;
    // An empty error text demands complete silence, so an unexpected message fails the case even
    // when the value is right.
    if (*c.error)
      EXPECT_NE(Messages().find(c.error), std::string::npos) << c.line << ": " << Messages();
    else
      EXPECT_EQ(Messages(), "") << c.line;
  }
}

// The value as written rides beside the pattern: the same patterns and the
// same messages, + - * and the signs exact, a named constant its own value.
TEST(IntegerConstants, ExactValuesBesideTheSamePatterns) {
  // Both evaluators read each line from the same starting state. The second Prepare is needed
  // because the first evaluation has moved the cursor, and the first run's messages are copied
  // before that call clears them.
  for (const auto& c : kIntCases) {
    Prepare(c.line);
    EvaluateConstantExpression();
    const std::string messages = Messages();
    Prepare(c.line);
    EXPECT_EQ(EvaluateExactConstantExpression().pattern, c.value) << c.line;
    EXPECT_EQ(Messages(), messages) << c.line;
  }
  // These lines are ones where the signed 64-bit value can part from the pattern: 65536 * 65536 is
  // 4294967296 as a value but 0 as a pattern.
  const struct {
    const char* line;
    std::int64_t value;
  } cases[] = {
      {"2147483647 + 1", 2147483648},
      {"0 - 5", -5},
      {"-2147483648 - 1", -2147483649},
      {"65536 * 65536", 4294967296},
      {"3000000000 >> 1", 1500000000},
      {"-1 & 255", 255},
      {"-4 << 1", -8},
      {"ALLSET", -1},
      {"-ALLSET", 1},
      {"~ALLSET", 0},
      {"TEN * -3", -30},
      {"-2.5 + 1", -1},
      {"3E9", 3000000000},
      {"HALFS * 2", 2},
      {"PORTB + 1", 7},
      {"$FFFFFFFF", 4294967295},
      {"65536 * 65536 * 65536 * 65536 * 65536", std::int64_t{1} << 62},  // held within 2^62
      {"0 - 65536 * 65536 * 65536 * 65536 * 65536", -(std::int64_t{1} << 62)},
  };
  for (const auto& c : cases) {
    Prepare(c.line);
    const ExactConstant exact = EvaluateExactConstantExpression();
    EXPECT_EQ(exact.value, c.value) << c.line;
    // The cast keeps the low 32 bits, so -2147483649 must come with the pattern 2147483647.
    EXPECT_EQ(exact.pattern, static_cast<std::uint32_t>(c.value)) << c.line;  // 2^80 and 2^62 alike: 0
    EXPECT_EQ(Messages(), "") << c.line;
  }
}

TEST(IntegerConstants, CursorStandsOnePastTheFirstCharacterNotTaken) {
  Prepare("3 < 4");
  EXPECT_EQ(EvaluateConstantExpression(), 3u);
  // A comparison sign ends the expression and is handed on as a comma, although the line itself
  // holds "<".
  EXPECT_EQ(State().Expr.Reader.CurrentChar, ',');
  EXPECT_EQ(State().Statement.cursor, 3u); // just past the "<"

  Prepare("X = 12 , Y");
  // Starts the evaluation after "X =", as when only the right side of an assignment is to be read.
  // The comma is at index 7, so the cursor ends at 8.
  State().Statement.cursor = 3;
  EXPECT_EQ(EvaluateConstantExpression(), 12u);
  EXPECT_EQ(State().Expr.Reader.CurrentChar, ',');
  EXPECT_EQ(State().Statement.cursor, 8u);

  Prepare("4 TO 9");
  EXPECT_EQ(EvaluateConstantExpression(), 4u);
  EXPECT_EQ(State().Expr.Reader.CurrentChar, 'T');
  EXPECT_EQ(State().Statement.cursor, 3u);

  Prepare("1 << 2");
  EXPECT_EQ(EvaluateConstantExpression(), 4u);
  // When the whole line is taken, the current character is the null character.
  EXPECT_EQ(State().Expr.Reader.CurrentChar, '\0');

  // After an error the cursor is at the end of the line.
  Prepare("7 / 0 : X = 1");
  // The statement after the colon must be passed over as well, so the test looks only at the
  // cursor.
  EvaluateConstantExpression();
  EXPECT_GE(State().Statement.cursor, State().Statement.lineLength);
}

TEST(ExpressionReader, NumberLiteralsAndCharacters) {
  // The text is decimal whatever base the literal was written in, but a float keeps its own
  // spelling, exponent included. An E with no digits after it is no exponent: 15E gives 15 and
  // stays an integer constant.
  struct Case { const char* line; char sign; const char* text; int type; const char* error; } cases[] = {
      {"$1F", ' ', "31", TC_CONST, ""},
      {"%101", ' ', "5", TC_CONST, ""},
      {"0X1F", ' ', "31", TC_CONST, ""},
      {"0B101", ' ', "5", TC_CONST, ""},
      {"\"A\"", ' ', "65", TC_CONST, ""},
      {"\"a\"", ' ', "97", TC_CONST, ""},
      {"\"\xC8\"", ' ', "200", TC_CONST, ""},
      {"1.5", '-', "-1.5", TC_FLOAT_CONST, ""},
      {"1.5", '~', "0", TC_FLOAT_CONST, "Cannot complement a FLOAT type value or variable"},
      {"1.5E-3", ' ', "1.5E-3", TC_FLOAT_CONST, ""},
      {"15E-3", ' ', "15E-3", TC_FLOAT_CONST, ""},
      {"15E-3", '-', "-15E-3", TC_FLOAT_CONST, ""},
      {"15E", ' ', "15", TC_CONST, ""},
      {",", ' ', "0", TC_CONST, "Value Expected"},
  };
  for (const auto& c : cases) {
    Prepare(c.line);
    // The sign is planted by hand because the scan begins at the number itself; with '-' the
    // literal 1.5 comes back as -1.5. AdvanceChar must then load the first character before the
    // scan.
    State().Expr.Reader.OperandSign = c.sign;
    AdvanceChar();
    ScanNumberOperand();
    EXPECT_EQ(State().Expr.Reader.ValueText, c.text) << c.line;
    EXPECT_EQ(State().Resolved.type, c.type) << c.line;
    if (*c.error)
      EXPECT_NE(Messages().find(c.error), std::string::npos) << c.line << ": " << Messages();
    else
      EXPECT_EQ(Messages(), "") << c.line;
  }

  // A missing bracket is named; another character is only out of place.
  Prepare(", X");
  // The comma becomes the current character and matches none of the three characters asked for.
  // Each check prepares the line again, so a message from the one before cannot satisfy it.
  AdvanceChar();
  EXPECT_FALSE(ExpectChar(')'));
  EXPECT_NE(Messages().find("Closing parenthasis ')' missing"), std::string::npos);
  Prepare(", X");
  AdvanceChar();
  EXPECT_FALSE(ExpectChar(']'));
  EXPECT_NE(Messages().find("Square closing bracket ']' missing"), std::string::npos);
  Prepare(", X");
  AdvanceChar();
  EXPECT_FALSE(ExpectChar('*'));
  EXPECT_NE(Messages().find("Syntax error"), std::string::npos);

  // The suffix after the dot belongs to the name, and the scan stops at the operator without
  // taking it into the word.
  Prepare("W1.HIGHBYTE+1");
  AdvanceChar();
  ScanOperandName();
  EXPECT_EQ(State().Statement.wordBuffer, "W1.HIGHBYTE");
  EXPECT_EQ(State().Expr.Reader.CurrentChar, '+');
}

TEST(FloatConstants, EvaluatedInSinglePrecisionWithTheirText) {
  // An operator without a float form leaves the left operand as the result: 1.5 & 2 + 7 stays 1.5.
  // Division by zero and overflow give 0 instead. The remainder takes the sign of the dividend, so
  // -7.5 // 2 is -1.5. The text changes to an exponent at 1E7 and above and for 0.00001, while
  // 1000000 and 0.0001 are still written out.
  struct Case { const char* line; float value; const char* text; const char* error; } cases[] = {
      {"1.5 + 2", 3.5f, "3.5", ""},
      {"1 / 3", 1.0f / 3.0f, "0.3333333", ""},
      {"10000000.0", 1e7f, "1E7", ""},
      {"12345678", 12345678.0f, "1.234568E7", ""},
      {"0.00001", 0.00001f, "1E-5", ""},
      {"0.0001", 0.0001f, "0.0001", ""},
      {"2.5 * 4", 10.0f, "10", ""},
      {"1000000", 1e6f, "1000000", ""},
      {"1234.5678", 1234.5678f, "1234.568", ""},
      {"0.05", 0.05f, "0.05", ""},
      {"0.00012345", 0.00012345f, "0.00012345", ""},
      {"2.5E-7", 2.5e-7f, "2.5E-7", ""},
      {"25E-8", 2.5e-7f, "2.5E-7", ""},
      {"1.5E3", 1500.0f, "1500", ""},
      {"1.5E-3", 0.0015f, "0.0015", ""},
      {"7.5 // 2", 1.5f, "1.5", ""},
      {"-7.5 // 2", -1.5f, "-1.5", ""},
      {"1.5 / 0", 0.0f, "0", "Division by Zero error"},
      {"~1.5", -2.5f, "-2.5", ""},  // -X - 1, as of a run-time value
      {"-(1 + 2)", -3.0f, "-3", ""},
      {".5 + 1", 1.5f, "1.5", ""},
      {"$10 * 1.5", 24.0f, "24", ""},
      {"%101 + 0.5", 5.5f, "5.5", ""},
      {"\"A\" + 0.5", 65.5f, "65.5", ""},
      {"ALLSET + 0.5", -0.5f, "-0.5", ""},
      {"HALFS * TEN", 15.0f, "15", ""},
      {"W1 + 1.5", 0.0f, "0", "General Syntax Error"},
      {"1.5 MAX 2", 1.5f, "1.5", "Floating point not supported with MIN/MAX"},
      {"1.5 << 2", 1.5f, "1.5", "Floating point not supported with Shift Left"},
      {"1.5 & 2 + 7", 1.5f, "1.5", "Floating point not supported with AND"},
      {"1.5 */ 2", 1.5f, "1.5", "Floating point not supported with */"},
      {"1.5 REV 2", 1.5f, "1.5", "Floating point not supported with REV"},
      {"3.0E38 * 10", 0.0f, "0", "Floating point value out of range"},
      {"x", 0.0f, "0", "Variable ' X ' not found"},
  };
  for (const auto& c : cases) {
    Prepare(c.line);
    // The comparison has no tolerance, so the result must equal the single-precision value bit for
    // bit, apart from the sign of a zero.
    EXPECT_EQ(EvaluateFloatConstantExpression(), c.value) << c.line;
    EXPECT_EQ(State().Resolved.text, c.text) << c.line;
    if (*c.error)
      EXPECT_NE(Messages().find(c.error), std::string::npos) << c.line << ": " << Messages();
    else
      EXPECT_EQ(Messages(), "") << c.line;
  }
  // A comparison ends a float expression just as it ends an integer one: ">" is at index 4, so the
  // cursor stands at 5.
  Prepare("2.5 > 1");
  EXPECT_EQ(EvaluateFloatConstantExpression(), 2.5f);
  EXPECT_EQ(State().Expr.Reader.CurrentChar, ',');
  EXPECT_EQ(State().Statement.cursor, 5u);
}

TEST(FloatConstants, TextRoundsToSevenSignificantDigits) {
  // 9999999 still fits seven digits and is written plainly. The nearest float to 99999999 is
  // 100000000, hence 1E8.
  struct Case { float value; const char* text; } cases[] = {
      {0.0f, "0"}, {1.0f, "1"}, {-2.0f, "-2"}, {123.0f, "123"}, {9999999.0f, "9999999"},
      {99999999.0f, "1E8"}, {0.001f, "0.001"}, {3.4e38f, "3.4E38"}, {-1.5e-20f, "-1.5E-20"},
      {1.0f / 7.0f, "0.1428571"}};
  for (const auto& c : cases) EXPECT_EQ(FloatConstantText(c.value), c.text) << c.value;
}
