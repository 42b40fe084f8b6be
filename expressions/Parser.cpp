/*
 * Reads one statement character by character through a single look-ahead: CurrentChar holds the
 * character under examination and the shared cursor already points behind it. Names go to the
 * statement's word buffer, while numbers and quoted characters are resolved and left as text in
 * ValueText. Each scanner needs CurrentChar loaded on entry and leaves it on the first character
 * it did not take. Errors are reported without stopping the scan.
 */
#include "expressions/Parser.h"

#include <algorithm>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"

namespace {


ExpressionReader& Reader() { return State().Expr.Reader; }

// A decimal literal: digits with an optional point, not a "$", "%", "0X" or
// "0B" form.
bool IsDecimalLiteral(const std::string& literal) {
  // Literals arrive in upper case, so only 'X', 'B' and 'E' need testing.
  if (literal.empty() || !(IsDigit(literal[0]) || literal[0] == '.')) return false;
  if (literal.size() >= 2 && literal[0] == '0' && (literal[1] == 'X' || literal[1] == 'B')) return false;
  for (char c : literal)
    if (!(IsDigit(c) || c == '.' || c == 'E')) return false;
  return true;
}

} // namespace

void AdvanceChar() {
  StatementBuffer& sb = State().Statement;
  Reader().CurrentChar = sb.Upper(sb.cursor);
  // The cursor stops at lineLength + 1, so repeated calls at the end of a line cannot run it
  // further.
  if (sb.cursor <= sb.lineLength) sb.cursor += 1;
}

char PeekNextChar() {
  const StatementBuffer& sb = State().Statement;
  return sb.Upper(sb.cursor);
}

void SkipParserBlanks() {
  while (IsBlankChar(Reader().CurrentChar)) AdvanceChar();
}

bool ExpectChar(char c) {
  const bool matched = Reader().CurrentChar == c;
  // A missing bracket is named; any other character is only out of place.
  if (!matched) {
    switch (c) {
      case ')': ReportErrorCode(ERR_CLOSE_PAREN_MISSING); break;
      case ']': ReportErrorCode(ERR_CLOSE_BRACKET); break;
      default: ReportError(ERR_TEXT, "Syntax error"); break;
    }
  }
  // The character is consumed even on a mismatch, so a caller that ignores the result still moves
  // on.
  AdvanceChar();
  SkipParserBlanks();
  return matched;
}

void ScanOperandName() {
  ExpressionReader& reader = Reader();
  std::string& word = State().Statement.wordBuffer;
  if (!IsNameStart(reader.CurrentChar)) ReportError(ERR_TEXT, "Variable Expected");
  word.clear();
  // Points are part of the word, so PORTB.0 comes back whole. The next call overwrites the buffer;
  // copy it to keep it.
  while (IsNameChar(reader.CurrentChar) || reader.CurrentChar == '.' || reader.CurrentChar == '#') {
    word += reader.CurrentChar;
    AdvanceChar();
  }
  SkipParserBlanks();
}

std::uint32_t ClosingQuoteAhead() {
  const StatementBuffer& sb = State().Statement;
  // cursor - 1 is the opening quote in CurrentChar. Without a closing quote the line's length
  // stands in for its position.
  const std::optional<std::uint32_t> end = QuotedTextEnd(sb.cursor - 1, QuoteRule::Plain);
  return end ? *end - 1 : sb.lineLength;
}

char TakeQuotedCharacter() {
  StatementBuffer& sb = State().Statement;
  const char c = sb.Written(sb.cursor);
  // Steps over the character and its closing quote: in "A"+1 with the cursor on A, CurrentChar
  // becomes '+'.
  sb.cursor = std::min(sb.cursor + 2, sb.lineLength);
  AdvanceChar();
  return c;
}

void TakeExponentSign(std::string& literal) {
  ExpressionReader& reader = Reader();
  if (literal.empty() || literal.back() != 'E' || !IsDecimalLiteral(literal)) return;
  // The digit test keeps 1E-X a subtraction, whereas 1E-5 is one literal; 0X1E-5 already failed
  // the decimal test.
  if ((reader.CurrentChar != '-' && reader.CurrentChar != '+') || !IsDigit(PeekNextChar())) return;
  literal += reader.CurrentChar;
  AdvanceChar();
  while (IsDigit(reader.CurrentChar)) {
    literal += reader.CurrentChar;
    AdvanceChar();
  }
}

std::string ReadLiteralText() {
  ExpressionReader& reader = Reader();
  std::string literal;
  while (IsNameChar(reader.CurrentChar) || reader.CurrentChar == '.') {
    literal += reader.CurrentChar;
    AdvanceChar();
    TakeExponentSign(literal);
  }
  return literal;
}

void ScanNumberOperand() {
  CompilerState& st = State();
  ExpressionReader& reader = st.Expr.Reader;
  StatementBuffer& sb = st.Statement;
  if (!IsValueStart(reader.CurrentChar) && reader.CurrentChar != '.') ReportError(ERR_TEXT, "Value Expected");

  std::string literal;
  if (reader.CurrentChar == '"') {
    // The character after the quote, as written, read as a signed byte; the
    // resolver's rule for "-" turns a negative text back into its code.
    literal = std::to_string(static_cast<int>(static_cast<signed char>(TakeQuotedCharacter())));
  } else {
    literal = ReadLiteralText();
  }
  if (literal.empty()) literal = "0"; // nothing readable: the error above stands
  SkipParserBlanks();

  sb.lastWasQuoted = false; // the literal is no quoted string
  ResolveOperand(false, literal);
  const ResolvedOperand& r = st.Resolved;
  if (r.type == TC_FLOAT_CONST) {
    reader.ValueText = (reader.OperandSign == '-' ? "-" : "") + r.text;
    if (reader.OperandSign == '~') {
      ReportErrorCode(ERR_FLOAT_COMPLEMENT);
      reader.ValueText = "0";
    }
    return;
  }
  // Unlike a float, an integer gets no sign here; OperandSign stays set for the caller.
  reader.ValueText = ConstantText(ParseConstantValue(r.text));
}
