#include "declarations/VarCon.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "declarations/Dim.h"
#include "declarations/InstructionNames.h"
#include "expressions/Interpreter.h"

namespace {


StatementBuffer& Buffer() { return State().Statement; }

bool StartsConstant(char c) { return IsValueStart(c) || c == '('; }

// The constant expression at the remembered cursor, declared under the name.
void DeclareConstantAt(const std::string& name, std::uint32_t at) {
  Buffer().cursor = at;
  const ExactConstant value = EvaluateExactConstantExpression();
  State().Resolved.type = TC_CONST;
  DeclareConstant(name, ConstantText(value.pattern), value.value);
}

void CompileCon(const std::string& name, std::uint32_t at, char c) {
  StatementBuffer& sb = Buffer();
  ReportReminder(ERR_TEXT, "Not TAVRIN+ syntax. Recognised only for Backward compatability. Use SYMBOL instead");
  ReadTokenWithDots();
  const std::string word = sb.wordBuffer;
  if (word.empty() && c != '(') {
    ReportError(ERR_TEXT, "Missing Constant value");
    return;
  }
  if (State().CompilePass < 4 && CheckDuplicateVariable(name)) return;
  if (IsProtectedName(name)) {
    RefuseKeywordName(name);
    return;
  }
  if (FindLabel(false, word) == 1) {
    DeclareAlias(name, word);
    return;
  }
  if (StartsConstant(c)) {
    DeclareConstantAt(name, at);
    return;
  }
  if (word.empty() || !IsNameStart(word[0])) {
    ReportError(ERR_TEXT, "Constant declaration missing");
    return;
  }
  ResolveOperand(true, word);
  const ResolvedOperand target = State().Resolved;
  switch (target.type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: case TC_BYTE_ARRAY: case TC_WORD_ARRAY:
    DeclareAlias(name, target.text);
    break;
  case TC_BIT:
    DeclareBitAlias(name, target.text, std::to_string(target.size));
    break;
  case TC_CONST:
    DeclareConstantAt(name, at);
    break;
  default:
    ReportError(ERR_TEXT, "Unknown CONSTANT Declaration");
    return;
  }
  CheckEndOfStatement();
}

// "[count]" after BYTE or WORD in the VAR form; false after an error.
bool ReadVarCount(const std::string& name, const char* type, std::uint32_t limit, std::uint32_t& count) {
  StatementBuffer& sb = Buffer();
  sb.cursor += 1; // [
  count = EvaluateConstantExpression();
  if (sb.cursor > 0) sb.cursor -= 1;
  const std::string head = std::string("elements in ") + type + " array '" + name + "' declaration. ";
  if (count > limit) {
    ReportError(ERR_TEXT, "Too many " + head + "Maximum value is " + std::to_string(limit));
    return false;
  }
  if (count == 0) {
    ReportError(ERR_TEXT, "Too few " + head + "Minimum value is 1");
    return false;
  }
  if (!CheckCloseBracket(SkipBlanksPeekChar())) return false;
  sb.cursor += 1;
  return true;
}

// name VAR target, where the target is a variable or a constant.
void DeclareVarAlias(const std::string& name, std::uint32_t at) {
  StatementBuffer& sb = Buffer();
  const std::uint8_t type = State().Resolved.type;
  if (type == TC_BIT) {
    DeclareBitAlias(name, State().Resolved.text, std::to_string(State().Resolved.size));
    return;
  }
  if (type == TC_CONST) {
    DeclareConstantAt(name, at);
    return;
  }
  // A DWORD or FLOAT variable or a WORD array takes no modifier here: a
  // plain alias, as CON makes of them.
  if (type == TC_DWORD || type == TC_FLOAT || type == TC_WORD_ARRAY) {
    DeclareAlias(name, State().Resolved.text);
    return;
  }
  if (type != TC_BYTE && type != TC_WORD && type != TC_BYTE_ARRAY) return;
  sb.cursor = at;
  ReadToken();
  const std::string target = sb.wordBuffer;
  if (SkipBlanksPeekChar() != '.') {
    DeclareAlias(name, target);
    return;
  }
  sb.cursor += 1;
  FindVariable(false, target);
  if (State().Resolved.type == TC_BYTE || State().Resolved.type == TC_BYTE_ARRAY) {
    ReportErrorCode(ERR_INVALID_CAST);
    return;
  }
  ReadToken();
  DeclareModifierAlias(name, target, sb.wordBuffer);
}

void CompileVar(const std::string& name, std::uint32_t at, char c) {
  StatementBuffer& sb = Buffer();
  ReportReminder(ERR_TEXT, "Not TAVRIN+ syntax. Recognised only for Backward compatability. Use DIM instead");
  ReadTokenWithDots();
  const std::string word = sb.wordBuffer;
  if (word.empty()) {
    ReportError(ERR_TEXT, "Missing Variable name");
    return;
  }
  if (CheckDuplicateVariable(name)) return;
  if (IsProtectedName(name)) {
    RefuseKeywordName(name);
    return;
  }
  const bool bracket = SkipBlanksPeekChar() == '[';
  std::uint32_t count = 0;
  if (word == "BYTE" || word == "WORD") {
    const bool isWord = word == "WORD";
    if (!bracket) {
      isWord ? DeclareWordVariable(name) : DeclareByteVariable(name);
    } else if (ReadVarCount(name, word.c_str(), isWord ? 128 : 256, count)) {
      isWord ? DeclareWordArray(name, count) : DeclareByteArray(name, count);
    }
  } else if (word == "DWORD" || word == "FLOAT" || word == "BIT") {
    if (bracket) {
      ReportError(ERR_TEXT, word == "BIT" ? "BIT arrays are not supported" : word + " arrays not implemented");
      return;
    }
    if (word == "DWORD") DeclareDwordVariable(name);
    else if (word == "FLOAT") DeclareFloatVariable(name);
    else DeclareBitVariable(name);
  } else if (StartsConstant(c)) {
    DeclareConstantAt(name, at);
  } else if (IsNameStart(word[0])) {
    ResolveOperand(true, word);
    DeclareVarAlias(name, at);
  }
  CheckEndOfStatement();
}

} // namespace

void CompileVarConDeclaration(const std::string& name, const std::string& keyword) {
  StatementBuffer& sb = Buffer();
  ReadToken(); // VAR or CON
  const std::uint32_t at = sb.cursor;
  const char c = SkipBlanksPeekChar();
  sb.cursor = at;
  if (keyword == "CON")
    CompileCon(name, at, c);
  else
    CompileVar(name, at, c);
}

bool TryCompileVarConDeclaration(const std::string& name) {
  StatementBuffer& sb = Buffer();
  const std::uint32_t start = sb.cursor;
  PeekWord();
  const std::string keyword = sb.wordBuffer;
  sb.cursor = start;
  if (keyword != "VAR" && keyword != "CON") return false;
  std::string mangled = name;
  MangleName(mangled);
  CompileVarConDeclaration(mangled, keyword);
  return true;
}
