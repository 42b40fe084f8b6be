// The DIM statement: reads each item and hands it to its declarer.
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "declarations/Dim.h"
#include "declarations/InstructionNames.h"
#include "declarations/DimRows.h"
#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"

namespace {

// A keyword of the statements, the value functions, the types or the
// assembler: a variable of its name could never be reached, since the word is
// read as the keyword wherever it stands.
bool NamesAStatementOrFunction(const std::string& name) {
  if (LookupKeyword(name) == kNoKeyword) return false;
  const std::int32_t kind = State().KeywordClass;
  return kind == KC_STATEMENT || kind == KC_FUNCTION || kind == KC_SPECIAL || kind == KC_ASSEMBLER;
}


StatementBuffer& Buffer() { return State().Statement; }

// Steps back over the one character the constant evaluators read ahead.
void StepBack() {
  if (Buffer().cursor > 0) Buffer().cursor -= 1;
}

// True when the constant expression at the cursor, up to the end of the
// item, holds a float literal or a float constant; the cursor stays.
bool HoldsFloatConstant() {
  const StatementBuffer& sb = Buffer();
  std::uint32_t i = sb.cursor;
  int depth = 0;
  while (i < sb.lineLength) {
    const char c = sb.Upper(i);
    if (IsStatementEnd(c) || (c == ',' && depth == 0)) break;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '"') { // a quoted character is an integer
      i = QuotedTextEnd(i, QuoteRule::Plain).value_or(sb.lineLength);
      continue;
    }
    const bool number = IsDigit(c) || (c == '.' && IsDigit(sb.Upper(i + 1)));
    if (!number && !IsNameStart(c) && c != '$' && c != '%') {
      ++i;
      continue;
    }
    std::string token;
    for (; i < sb.lineLength; ++i) {
      const char t = sb.Upper(i);
      if (!(IsNameChar(t) || t == '#' || (number && t == '.'))) break;
      token += t;
    }
    if (number && token.find('.') != std::string::npos) return true;
    if (IsNameStart(c)) {
      MangleName(token);
      const int row = State().Variables.Find(token);
      if (row >= 0 && State().Variables[static_cast<std::size_t>(row)].type == TC_FLOAT_CONST) return true;
    }
  }
  return false;
}

// name AS constant expression, the cursor at the expression.
void DeclareConstantExpression(const std::string& name) {
  ResolvedOperand& r = State().Resolved;
  if (HoldsFloatConstant()) {
    EvaluateFloatConstantExpression();
    r.type = TC_FLOAT_CONST;
    DeclareConstant(name, r.text);
    return;
  }
  const ExactConstant value = EvaluateExactConstantExpression();
  r.type = TC_CONST;
  DeclareConstant(name, ConstantText(value.pattern), value.value);
}

bool StartsConstant(char c) { return IsValueStart(c) || c == '(' || c == '-' || c == '~'; }

// name AS word, where the word is no type: an alias or a constant. Returns
// false when the item is not understood.
bool DeclareAliasOrConstant(const std::string& name, std::uint32_t afterAs, char first) {
  StatementBuffer& sb = Buffer();
  std::string word = sb.wordBuffer;
  if (!FindVariable(false, word)) {
    if (StartsConstant(first)) {
      sb.cursor = afterAs;
      DeclareConstantExpression(name);
      return true;
    }
    if (FindLabel(false, word) == 1) {
      DeclareAlias(name, word);
      return true;
    }
    return false;
  }
  const std::uint32_t afterWord = sb.cursor;
  if (SkipBlanksPeekChar() == '.') {
    sb.cursor += 1;
    ReadToken();
    const std::string part = sb.wordBuffer;
    if (!part.empty() && IsNameStart(part[0])) {
      DeclareModifierAlias(name, word, part);
      return true;
    }
    if (!part.empty() && IsValueStart(part[0])) {
      DeclareBitAlias(name, word, part);
      return true;
    }
  }
  sb.cursor = afterWord;
  ResolveOperand(false, word);
  const std::uint8_t type = State().Resolved.type;
  // A float constant followed by more of an expression is one too.
  const char next = SkipBlanksPeekChar();
  const bool floatExpression = type == TC_FLOAT_CONST && next != ',' && !IsStatementEnd(next) && sb.InsideLine();
  sb.cursor = afterWord;
  if (type == TC_CONST || floatExpression) {
    sb.cursor = afterAs;
    DeclareConstantExpression(name);
  } else {
    DeclareAlias(name, word);
  }
  return true;
}

// Reads "[count]" after a name; false after an error. A count written with a
// number beyond 32 bits is taken as the largest count, never as what is left
// of it after wrapping, so the type's limit or the device's RAM refuses it.
bool ReadElementCount(const std::string& name, std::uint32_t& count) {
  StatementBuffer& sb = Buffer();
  sb.cursor += 1; // [
  const std::uint32_t start = sb.cursor;
  ReadToken();
  State().Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, sb.wordBuffer);
  if (State().Resolved.type != TC_CONST) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return false;
  }
  sb.cursor = start;
  bool& beyond = State().Literals.ParsedBeyond32Bits;
  beyond = false;
  count = EvaluateConstantExpression();
  if (beyond) count = 0xFFFFFFFFu;
  StepBack();
  if (count == 0) {
    ReportError(ERR_TEXT, "Too few elements in ARRAY '" + name + "' Declaration. Minimum value is 1");
    return false;
  }
  if (!CheckCloseBracket(SkipBlanksPeekChar())) return false;
  sb.cursor += 1;
  return true;
}

bool TooMany(const std::string& kind, const std::string& name, std::uint32_t count, std::uint32_t limit) {
  if (count <= limit) return false;
  ReportError(ERR_TEXT, "Too many elements in " + kind + " array '" + name + "' declaration. Maximum value is " +
                            std::to_string(limit));
  return true;
}

// STRING * n: refused on every core (the 16-bit core's form is not built).
void DeclareString(const std::string& name) {
  StatementBuffer& sb = Buffer();
  if (!Core().In(k16)) {
    // No core has them; the advice is the one the 16-bit core gives.
    ReportError(ERR_TEXT, ErrorMessage(ERR_ONLY_CORE16, "STRING variables") +
                              " (STRING variables are not built in this compiler: use a BYTE array with STR)");
    return;
  }
  if (SkipBlanksPeekChar() != '*') {
    ReportError(ERR_TEXT, "Missing Asterisk after STRING declaration");
    return;
  }
  sb.cursor += 1;
  PeekToken();
  if (sb.wordBuffer.empty() && SkipBlanksPeekChar() != '(') {
    ReportError(ERR_TEXT, "Missing String size value");
    return;
  }
  const std::uint32_t n = EvaluateConstantExpression();
  StepBack();
  if (n >= 256)
    ReportError(ERR_TEXT, "Too many elements in STRING '" + name + "' declaration. Maximum value is 255");
  else if (n == 0)
    ReportError(ERR_TEXT, "Too few elements in STRING '" + name + "' declaration. Minimum value is 1");
  else
    DeclareStringVariable(name, n);
}

// The type word after AS and what follows; false when the item is not
// understood.
bool DeclareTyped(const std::string& name, bool array, std::uint32_t count) {
  StatementBuffer& sb = Buffer();
  const bool core12 = IsCore12();
  const std::uint32_t afterAs = sb.cursor;
  const char first = SkipBlanksPeekChar();
  ReadToken();
  const std::string type = sb.wordBuffer;
  if (type == "FLOAT" || type == "DWORD") {
    if (core12) {
      ReportError(ERR_NOT_ON_CORE12, type + " variables");
    } else if (array) {
      ReportError(ERR_TEXT, type == "FLOAT" ? "FLOAT arrays not implemented"
                                            : "DWORD arrays not implemented yet. Hopefully, in the next release");
    } else if (type == "FLOAT") {
      DeclareFloatVariable(name);
    } else {
      DeclareDwordVariable(name);
    }
  } else if (type == "WORD") {
    if (array && TooMany("WORD", name, count, 128)) return true;
    array ? DeclareWordArray(name, count) : DeclareWordVariable(name);
  } else if (type == "BYTE") {
    if (array && TooMany("BYTE", name, count, 256)) return true;
    array ? DeclareByteArray(name, count) : DeclareByteVariable(name);
  } else if (type == "BIT" || type == "BOOLEAN") {
    if (array)
      ReportError(ERR_TEXT, "BIT arrays not supported in this version of the compiler");
    else
      DeclareBitVariable(name);
  } else if (type == "STRING") {
    DeclareString(name);
  } else {
    return DeclareAliasOrConstant(name, afterAs, first);
  }
  return true;
}

// One item of the list; false when the statement must end.
bool CompileDimItem(bool& warnedOfMissingAs) {
  StatementBuffer& sb = Buffer();
  ReadToken();
  std::string name = sb.wordBuffer;
  if (name.empty()) {
    ReportError(ERR_TEXT, "Missing Variable name");
    return false;
  }
  MangleName(name);
  if (IsProtectedName(name) || NamesAStatementOrFunction(name)) {
    RefuseKeywordName(name);
    return false;
  }
  bool array = false;
  std::uint32_t count = 0;
  if (SkipBlanksPeekChar() == '[') {
    if (!ReadElementCount(name, count)) return false;
    array = true;
  }
  if (SkipBlanksPeekChar() == '=') ReportError(ERR_TEXT, "DIM statement requires an AS directive");
  ReadToken();
  if (sb.wordBuffer != "AS") {
    if (!warnedOfMissingAs) ReportWarning(ERR_TEXT, "Missing AS keyword. Defaulting to BYTE size");
    warnedOfMissingAs = true;
    array ? DeclareByteArray(name, count) : DeclareByteVariable(name);
    return true;
  }
  if (!DeclareTyped(name, array, count)) {
    ReportError(ERR_TEXT, "Variable type declaration missing or incorrect");
    return false;
  }
  return true;
}

} // namespace

void CompileDim() {
  StatementBuffer& sb = Buffer();
  if (sb.statementLabel) {
    ReportError(ERR_TEXT, "Label not allowed on the same line as a DIM statement");
    return;
  }
  PeekToken();
  const std::string first = sb.wordBuffer;
  if (first.empty()) {
    ReportError(ERR_TEXT, "Missing Variable name");
    return;
  }
  if (NamesAStatementOrFunction(first)) {
    RefuseKeywordName(first);
    return;
  }
  sb.itemCount = 0;
  bool warnedOfMissingAs = false;
  while (CompileDimItem(warnedOfMissingAs)) {
    // A comma at the line's end asks for another item (reported missing).
    const char c = SkipBlanksPeekChar();
    const bool ends = IsStatementEnd(c) || !sb.InsideLine();
    if (!ExpectCommaOrEnd() || ends) break;
  }
  CheckEndOfStatement();
}
