// The operand reader of the inline mnemonics.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "statements/InlineMnemonics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "expressions/Interpreter.h"

namespace {


StatementBuffer& Buffer() { return State().Statement; }

// The text with every name of a variable or constant replaced by its
// assembler text (a one-letter variable X is _X there); other names (labels,
// the assembler's own symbols) stay as written.
std::string WithAssemblerNames(const std::string& text) {
  CompilerState& st = State();
  const ResolvedOperand saved = st.Resolved;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsNameStart(text[i])) {
      // A number's digits and letters stay together.
      const bool number = IsDigit(text[i]) || text[i] == '$';
      out += text[i++];
      while (number && i < text.size() && IsNameChar(text[i])) out += text[i++];
      continue;
    }
    std::string name;
    while (i < text.size() && (IsNameChar(text[i]) || text[i] == '#')) name += text[i++];
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out += FindVariable(false, upper) ? st.Resolved.text : name;
  }
  st.Resolved = saved;
  return out;
}

// A parenthesised operand, as written but with the assembler names of the
// program's variables: for a literal the rest of the statement; for a
// register only up to the matching ")", so that a destination after it is
// still read as one.
std::string ParenthesisedText(bool wholeRest) {
  StatementBuffer& sb = Buffer();
  if (wholeRest) {
    ReadRestOfStatement();
    return WithAssemblerNames(sb.wordBuffer);
  }
  std::string text;
  int depth = 0;
  while (sb.InsideLine() && !IsStatementEnd(sb.Written(sb.cursor))) {
    const char c = sb.Written(sb.cursor++);
    text += c;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) break;
  }
  return WithAssemblerNames(text);
}

// The name resolves to a label (labels are known from pass 2 on).
bool PeekedLabel() {
  StatementBuffer& sb = Buffer();
  PeekToken();
  if (sb.wordBuffer.empty()) return false;
  State().Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, sb.wordBuffer);
  return State().Resolved.type == TC_LABEL;
}


// An operand that is not there at all; reported rather than leaving the
// assembler an instruction without its register.
bool MissingOperand(const std::string& token) {
  if (!token.empty()) return false;
  ReportErrorCode(ERR_MISSING_VALUE);
  return true;
}

// The value of the constant expression at the cursor.
std::uint32_t ConstantAtCursor() {
  StatementBuffer& sb = Buffer();
  const std::uint32_t value = EvaluateConstantExpression();
  if (sb.cursor > 0) --sb.cursor;  // the evaluator reads one character ahead
  return value;
}

// The token at the cursor starts a constant: a number, or the name of a
// constant. The cursor is left where it was.
bool ConstantFollows() {
  StatementBuffer& sb = Buffer();
  PeekToken();
  const std::string token = sb.wordBuffer;
  if (token.empty()) return false;
  if (IsValueStart(token[0])) return true;
  const ResolvedOperand saved = State().Resolved;
  std::string name = token;
  const bool constant = FindVariable(false, name) && State().Resolved.type == TC_CONST;
  State().Resolved = saved;
  return constant;
}

// The folded value of the constant expression at the cursor. An 8-bit
// literal must lie in -128..255: the assembler would keep its low byte with
// no more than a warning, which it is not asked to show.
std::string FoldedExpression(bool eightBit) {
  const std::uint32_t value = ConstantAtCursor();
  const auto signedValue = static_cast<std::int32_t>(value);
  if (eightBit && (signedValue < -128 || signedValue > 255)) {
    ReportError(ERR_TEXT, "Value " + ConstantText(value) + " out of range for an 8-bit literal (-128 to 255)");
    return "0";
  }
  return ConstantText(value);
}

std::string LiteralOperand(bool eightBit) {
  StatementBuffer& sb = Buffer();
  if (SkipBlanksPeekChar() == '(') return ParenthesisedText(true);
  std::string sign;
  const std::uint32_t signAt = sb.cursor;
  if (sb.Current() == '+' || sb.Current() == '-') {
    sign = std::string(1, sb.Current());
    ++sb.cursor;
  }
  std::string prefix;
  PeekToken();
  if (sb.wordBuffer == "HIGH" || sb.wordBuffer == "LOW") {
    prefix = sb.wordBuffer + " ";
    ReadToken();
  }
  std::string value;
  if (IsStatementEnd(SkipBlanksPeekChar()) && MissingOperand("")) return {};
  if (PeekedLabel()) {
    // More text after the label (TABLE + 1) goes to the assembler with it,
    // rather than being dropped.
    ReadToken();
    value = sb.wordBuffer;
    ReadRestOfStatement();
    while (!sb.wordBuffer.empty() && (sb.wordBuffer.back() == ' ' || sb.wordBuffer.back() == '\t'))
      sb.wordBuffer.pop_back();
    if (!sb.wordBuffer.empty()) value += " " + WithAssemblerNames(sb.wordBuffer);
  } else if (sign == "-" && prefix.empty()) {
    // The minus belongs to the first operand, not to the whole expression:
    // -1 + 3 is 2.
    sb.cursor = signAt;
    sign.clear();
    value = FoldedExpression(eightBit);
  } else {
    // HIGH and LOW pick a byte of any value.
    value = FoldedExpression(eightBit && prefix.empty());
  }
  return sign + prefix + value;
}

void ArrayReminder() { ReportReminder(ERR_TEXT, "The Array's address will be operated on"); }

// An element of an array, name[index], whose index the compiler knows: the
// element's own byte (the low byte of a WORD element). An index known only
// at run time cannot stand in an instruction's operand.
bool ElementText(const std::string& array, std::string& text) {
  StatementBuffer& sb = Buffer();
  ++sb.cursor;  // '['
  SkipBlanksPeekChar();
  if (!ConstantFollows()) {
    ReportError(ERR_TEXT, "An array element in a mnemonic needs a constant index");
    return false;
  }
  const std::uint32_t index = ConstantAtCursor();
  if (!CheckCloseBracket(SkipBlanksPeekChar())) return false;
  ++sb.cursor;
  const ResolvedOperand saved = State().Resolved;
  std::string element = array + "#" + std::to_string(index);
  const bool found = FindVariable(false, element);
  text = State().Resolved.text;
  State().Resolved = saved;
  if (!found) {
    ReportError(ERR_TEXT, "Array index " + std::to_string(index) + " is outside the array " + array);
    return false;
  }
  return true;
}

// The register part of a register or bit operand, by the resolved type; false
// after an error.
bool RegisterText(const std::string& token, std::string& text) {
  const ResolvedOperand& r = State().Resolved;
  switch (r.type) {
    case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
    case TC_BYTE_ARRAY:
    case TC_WORD_ARRAY:
      if (SkipBlanksPeekChar() == '[') return ElementText(token, text);
      ArrayReminder();
      text = r.text;
      return true;
    case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: case TC_CONST:
      text = r.text;
      return true;
    default: text = token; return true;
  }
}

std::string RegisterOperand() {
  StatementBuffer& sb = Buffer();
  std::string text;
  if (SkipBlanksPeekChar() == '(') {
    text = ParenthesisedText(false);
  } else {
    ReadTokenWithDots();
    const std::string token = sb.wordBuffer;
    if (MissingOperand(token)) return {};
    State().Resolved.type = TC_NOT_FOUND;
    ResolveOperand(true, token);
    if (State().Resolved.type == TC_BIT) {
      ReportError(ERR_TEXT, "BIT type variables are not compatible with this mnemonic");
      return {};
    }
    if (!RegisterText(token, text)) return {};
  }
  if (SkipBlanksPeekChar() == ',') ++sb.cursor;
  return text;
}

// A bit number the compiler knows must be 0 to 7; otherwise error 72 (the
// assembler would silently take the low three bits of it).
bool BitNumberInRange(std::int64_t number) {
  if (number >= 0 && number <= 7) return true;
  ReportError(ERR_BIT_RANGE, "");
  return false;
}

// The bit part of a register,bit operand; false after an error.
bool BitText(std::string& bit) {
  StatementBuffer& sb = Buffer();
  SkipBlanksPeekChar();
  if (sb.Current() != '"' && ConstantFollows()) {
    // A whole constant expression (1 + 1, BITNO * 2), not only its first
    // number.
    const std::uint32_t number = ConstantAtCursor();
    if (!BitNumberInRange(number)) return false;
    bit = std::to_string(number);
    return true;
  }
  ReadToken();
  const std::string token = sb.wordBuffer;
  if (MissingOperand(token)) return false;
  if (IsValueStart(token[0]) || sb.lastWasQuoted) {
    const std::uint32_t number = ParseConstantValue(token);
    if (!BitNumberInRange(number)) return false;
    bit = std::to_string(number);
    return true;
  }
  if (token == "C" || token == "Z" || token == "DC" || token == "OV") {
    bit = token;
    return true;
  }
  std::string name = token;
  if (FindVariable(false, name)) {
    if (State().Resolved.type != TC_CONST) {
      ReportError(ERR_TEXT, "Cannot assign a variable as a BIT");
      return false;
    }
    // A constant's text is its decimal value.
    bit = State().Resolved.text;
    std::int64_t number = 0;
    const auto [end, fault] = std::from_chars(bit.data(), bit.data() + bit.size(), number);
    if (fault == std::errc() && end == bit.data() + bit.size() && !BitNumberInRange(number)) return false;
    return true;
  }
  bit = token;  // a bit name of the device's include file (RP0 ...)
  return true;
}

std::string BitOperand() {
  StatementBuffer& sb = Buffer();
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  if (MissingOperand(token)) return {};
  State().Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const ResolvedOperand& r = State().Resolved;
  if (r.type == TC_BIT) return r.text + "," + std::to_string(r.size);
  std::string reg;
  if (!RegisterText(token, reg)) return {};
  if (!ExpectComma()) return {};
  std::string bit;
  if (!BitText(bit)) return {};
  return reg + "," + bit;
}

}  // namespace

void CompileMnemonicOperand(int kind) {
  std::string text;
  switch (kind) {
    case kLiteralOperand: text = LiteralOperand(true); break;
    case kWideLiteralOperand: text = LiteralOperand(false); break;
    case kRegisterOperand: text = RegisterOperand(); break;
    default: text = BitOperand(); break;
  }
  Buffer().wordBuffer = text;
}
