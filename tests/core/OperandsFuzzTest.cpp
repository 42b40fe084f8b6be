// Random and truncated operand and expression texts through the resolver, the
// evaluators and the array index parser: every one ends, none reads outside
// the line (the sanitizer build checks), and the cursor stays near the line.
#include <gtest/gtest.h>

#include <random>

#include "core/ArrayIndex.h"
#include "core/Operands.h"
#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"
#include "tests/support/State.h"

using namespace support;

namespace {

std::string RandomLine(std::mt19937& random) {
  // Mixes whole operands with broken pieces such as an open quote, "ARR[" and a bare "0X", so that
  // joined texts often stop halfway.
  static const std::string pieces[] = {
      "1", "255", "4294967295", "99999999999", "1.5", ".5", "1.5E-3", "3E38", "$1F", "0X", "%10", "0B2",
      "\"", "\"A\"", "A", "W1", "W1.HIGHBYTE", "W1.17", "B0.3", "ARR", "ARR[", "]", "[", "(", ")",
      "+", "-", "~", "*", "/", "//", "*/", "**", "<<", ">>", "<", ">", "&", "|", "^", "MAX", "MIN",
      "M", "DIG", "REV", "D", " ", "  ", ",", ".", "#", "=", ":", "'", "\t", "_", "TEN", "LBL"};
  // Both bounds are inclusive, hence the size minus one. A count of 0 gives an empty line, which
  // is a case too.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), count(0, 14);
  std::string line;
  for (std::size_t i = count(random); i > 0; --i) line += pieces[pick(random)];
  return line;
}

void Prepare(const std::string& line) {
  FreshPass(3);
  // The names match those among the pieces, so that random texts also get past the lookup and
  // reach bit, modifier and index handling.
  DeclareUser("W1", TC_WORD);
  DeclareUser("B0", TC_BYTE);
  DeclareUser("ARR", TC_BYTE_ARRAY, 8);
  DeclareIntegerConstant("TEN", 10);
  State().Labels.Add("LBL");
  SetLine(line);
}

void ExpectCursorNearLine() {
  const StatementBuffer& sb = State().Statement;
  // One past the length is allowed, for a reader that has stepped over the end.
  EXPECT_LE(sb.cursor, sb.lineLength + 1);
}

} // namespace

TEST(TablesFuzz, RandomTextsEndCleanly) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 random(99);
  for (int i = 0; i < 3000; ++i) {
    const std::string line = RandomLine(random);
    Prepare(line);
    EvaluateConstantExpression();
    ExpectCursorNearLine();
    // The evaluation before has moved the cursor, so the line is set up again for each reader.
    Prepare(line);
    EvaluateFloatConstantExpression();
    ExpectCursorNearLine();
    Prepare("X[" + line);
    // Starts on the bracket, just after the X.
    State().Statement.cursor = 1;
    ParseArrayIndex(kIndexStepOver);
    ExpectCursorNearLine();
    Prepare(line);
    // These take the text as an argument and their results are ignored; they only have to return.
    ResolveOperand(true, line);
    ConvertFloatConstant(line);
    ParseConstantValue(line);
  }
}
