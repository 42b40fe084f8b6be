// FOR var = start TO end [STEP [-]step] ... NEXT [var]: the loop head (start
// assignment, loop top, exit test), the body through the line loop, and the
// step code at the NEXT. The end value is evaluated once, before the loop top;
// temporaries it and the start value need live until the NEXT.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/LineLoopSeam.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/Macro.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/Expression.h"
#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"
#include "expressions/OperandLoader.h"
#include "operators/Comparisons.h"
#include "state/CompilerState.h"
#include "statements/flow/FlowStatements.h"
#include "statements/flow/Loops.h"
#include "statements/flow/StatementOperand.h"

namespace {

constexpr std::string_view kNeedVariable =
    "BYTE, WORD,or DWORD type variable Required. Try a REPEAT-UNTIL loop instead";
constexpr std::string_view kNoBitValue = "BIT type variables are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead";

struct Loop {
  LoopOperand variable;
  std::string variableWord; // the loop variable as the FOR names it
  LoopOperand start;
  LoopOperand end;
  LoopOperand step{"", TC_CONST, 1};
  // A float constant as the end: the whole number the exit test takes is
  // known once the direction is (counting up 2.5 ends after 2, down after 3).
  std::optional<double> realEnd;
  bool up = true;
  std::string top, exit;
  std::int32_t savedDepth = 0;
};

bool IsIntegerVariable(std::uint8_t type) { return type == TC_BYTE || type == TC_WORD || type == TC_DWORD; }

bool IsIntegerConstant(std::uint8_t type) {
  return type == TC_CONST || type == TC_NEG_CONST || type == TC_COMPL_CONST;
}

// A constant's value as the program gives it: a number with the sign before
// it, or a named constant's own value (negated or complemented by a sign
// before its name).
std::int64_t WrittenValue(const ResolvedOperand& r, const std::string& token) {
  const char sign = token.empty() ? ' ' : token[0];
  const bool signedName = (sign == '-' || sign == '~') && token.size() > 1 && !IsValueStart(token[1]);
  if (!signedName) return r.exactValue;
  return sign == '-' ? -r.exactValue : -r.exactValue - 1;
}

// A constant as a loop operand: its 32-bit value; a negative one is sized by
// the loop variable, as in an assignment to it.
LoopOperand ConstantOperand(std::int64_t written, const LoopOperand& variable) {
  auto value = static_cast<std::uint32_t>(written);
  if (written < 0) {
    if (variable.type == TC_BYTE) value &= 0xFFu;
    if (variable.type == TC_WORD) value &= 0xFFFFu;
  }
  return {"", TC_CONST, value};
}

// The end constant: beside a DWORD loop variable, which the exit test orders
// signed, it lies in the DWORD's range. False after reporting one outside.
bool ConstantEnd(std::int64_t written, Loop& loop) {
  if (loop.variable.type == TC_DWORD && !DwordConstantInRange("LE", written)) return false;
  loop.end = ConstantOperand(written, loop.variable);
  return true;
}

// A float constant as the end: its text (a '-' before it when negative),
// negated when a '-' stood before its name. Beside a DWORD loop variable it
// lies in the DWORD's range; false after reporting one outside.
bool RealEnd(const std::string& text, bool negated, Loop& loop) {
  const bool textNegative = !text.empty() && text[0] == '-';
  const bool negative = textNegative != negated;
  const std::string magnitude = textNegative ? text.substr(1) : text;
  if (loop.variable.type == TC_DWORD && !DwordConstantInRange("LE", magnitude, negative ? '-' : ' ')) return false;
  const double value = std::strtod(magnitude.c_str(), nullptr);
  loop.realEnd = negative ? -value : value;
  return true;
}

bool Fail(std::string_view message) {
  ReportError(ERR_TEXT, message);
  return false;
}

bool RefusedMacro(const std::string& word) {
  if (word.empty() || FindMacro(false, word) != 1) return false;
  ReportError(ERR_MACRO_CALL_POSITION, word);
  return true;
}

// A macro's value into a new temporary of the macro's type; a held one for
// the end value, which the exit test reads on every pass.
bool MacroValue(const std::string& word, std::string_view floatRefusal, LoopOperand& into, bool held) {
  const std::uint8_t type = State().Macros.CurrentMacroType;
  if (type == TC_FLOAT) return Fail("Macro call " + word + std::string(floatRefusal));
  if (!IsIntegerVariable(type)) return Fail(kNoBitValue);
  ReadToken();
  const std::string temporary = held ? AllocHeldTemporary(type) : AllocTemporary(type);
  InvokeMacro(1, word, type, temporary, 0);
  into = {temporary, type, 0};
  return true;
}

// More than one operand, all integer constants: their value.
bool FoldConstants(LoopOperand& into) {
  CompilerState& st = State();
  if (!st.Expr.Scan.integerFold) return false;
  into = {"", TC_CONST, EvaluateConstantExpression()};
  st.Statement.cursor -= 1; // the evaluator reads one character ahead
  return true;
}

bool ReadLoopVariable(Loop& loop) {
  CompilerState& st = State();
  PeekToken();
  const std::string word = st.Statement.wordBuffer;
  if (RefusedMacro(word)) return false;
  if (!word.empty() && (IsReservedWord(word) || LookupKeyword(word) != kNoKeyword)) {
    ReportError(ERR_PROTECTED_WORD, word);
    return false;
  }
  const std::optional<std::string> token = ReadResolvedOperand();
  if (!token) return false;
  const ResolvedOperand& r = st.Resolved;
  if (r.type == TC_NOT_FOUND) return false; // reported by the resolver
  if (r.type == TC_QUOTED) {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return false;
  }
  if (r.type == TC_BYTE_ARRAY || r.type == TC_WORD_ARRAY)
    return Fail("Cannot use an array as first variable in a FOR-NEXT statement. Try a REPEAT-UNTIL loop instead");
  if (!IsIntegerVariable(r.type)) return Fail(kNeedVariable);
  loop.variable = {r.text, r.type, 0};
  loop.variableWord = *token;
  return true;
}

bool ReadStartValue(Loop& loop) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const LoopOperand& v = loop.variable;
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (!word.empty() && FindMacro(false, word) == 1)
    return MacroValue(word, " cannot return a Float type variable in a FOR-NEXT statement", loop.start, false);
  if (CountExpressionOperands() > 1) {
    if (!FoldConstants(loop.start)) {
      CompileExpression(v.type, v.name, 0);
      loop.start = v;
    }
    return true;
  }
  if (!word.empty() && LookupKeyword(word) != kNoKeyword) {
    ReadToken();
    if (!CompileBuiltinFunction(word, v.type, v.name, 0)) return false;
    loop.start = v;
    return true;
  }
  const std::optional<std::string> token = ReadResolvedOperand();
  if (!token) return false;
  const ResolvedOperand r = st.Resolved;
  if (IsIntegerConstant(r.type)) {
    loop.start = ConstantOperand(WrittenValue(r, *token), v);
    return true;
  }
  switch (r.type) {
  case TC_NOT_FOUND: return false;
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_FLOAT_CONST: return Fail("Floating point constants are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead");
  case TC_BIT: return Fail(kNoBitValue);
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY:
    sb.wordBuffer = *token;
    r.type == TC_BYTE_ARRAY ? LoadByteArrayElement(v.type, v.name, 0) : LoadWordArrayElement(v.type, v.name, 0);
    loop.start = v;
    return true;
  default:
    if (!IsIntegerVariable(r.type)) return Fail(kNeedVariable);
    loop.start = {r.text, r.type, 0};
    return true;
  }
}

// The value functions whose value is a byte.
bool IsByteFunction(const std::string& word) {
  for (std::string_view name : {"BUSIN", "DIG", "EREAD", "INKEY", "LCDREAD", "LOOKDOWN", "LOOKUP", "PEEK", "PIXEL", "POT",
                                "READ", "RSIN", "SHIN", "SIN", "COS", "OREAD", "HRSIN", "NCD", "SQR", "LREAD", "GETBIT"})
    if (word == name) return true;
  return false;
}

// The end value, once, into an operand the exit test reads on every pass: a
// computed value goes into a held temporary wide enough that it is not cut
// (the loop's body may call a subroutine whose expressions use the
// temporaries' stack from its bottom).
bool LoadForOperand(Loop& loop) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const LoopOperand& v = loop.variable;
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (!word.empty() && FindMacro(false, word) == 1)
    return MacroValue(word, " cannot return a float type variable in a FOR-NEXT statement", loop.end, true);
  if (CountExpressionOperands() > 1) {
    if (st.Expr.Scan.integerFold) {
      const ExactConstant folded = EvaluateExactConstantExpression();
      sb.cursor -= 1; // the evaluator reads one character ahead
      return ConstantEnd(folded.value, loop);
    }
    if (st.Expr.Scan.floatFold) {
      // A float constant expression ends the loop where its value is, as the
      // float constant it comes to would.
      EvaluateFloatConstantExpression();
      sb.cursor -= 1;
      return RealEnd(st.Resolved.text, false, loop);
    }
    const std::uint8_t type = v.type == TC_DWORD || st.Expr.Scan.dwordOperand ? TC_DWORD : TC_WORD;
    const std::string temporary = AllocHeldTemporary(type);
    CompileExpression(type, temporary, 0);
    loop.end = {temporary, type, 0};
    return true;
  }
  if (!word.empty() && LookupKeyword(word) != kNoKeyword) {
    const std::uint32_t before = sb.cursor;
    const std::uint8_t type = IsByteFunction(word) ? TC_BYTE : v.type == TC_DWORD ? TC_DWORD : TC_WORD;
    const std::string temporary = AllocHeldTemporary(type);
    ReadToken();
    if (CompileBuiltinFunction(word, type, temporary, 0)) {
      loop.end = {temporary, type, 0};
      return true;
    }
    ReleaseHeldTemporary();
    sb.cursor = before;
  }
  const std::optional<std::string> token = ReadResolvedOperand();
  if (!token) return false;
  const ResolvedOperand r = st.Resolved;
  if (IsIntegerConstant(r.type)) return ConstantEnd(WrittenValue(r, *token), loop);
  switch (r.type) {
  case TC_NOT_FOUND: return false;
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_FLOAT_CONST: {
    if ((*token)[0] == '~') {
      ReportErrorCode(ERR_FLOAT_COMPLEMENT);
      return false;
    }
    // Its text holds a sign written before a number, and a named constant's
    // own; a sign before a name is the token's.
    const bool negatedName = token->size() > 1 && (*token)[0] == '-' && IsNameStart((*token)[1]);
    return RealEnd(r.text, negatedName, loop);
  }
  case TC_FLOAT: return Fail("Floating point variables are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead");
  case TC_BIT: return Fail(kNoBitValue);
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: {
    const bool words = r.type == TC_WORD_ARRAY;
    const std::uint8_t type = words ? TC_WORD : TC_BYTE;
    const std::string temporary = AllocHeldTemporary(type);
    sb.wordBuffer = *token;
    words ? LoadWordArrayElement(type, temporary, 0) : LoadByteArrayElement(type, temporary, 0);
    loop.end = {temporary, type, 0};
    return true;
  }
  default:
    if (!IsIntegerVariable(r.type)) {
      ReportError(ERR_UNSUPPORTED_TYPE, *token);
      return false;
    }
    loop.end = {r.text, r.type, 0};
    return true;
  }
}

// STEP [-]value: a variable or a constant, never an expression; the value is
// a magnitude and the '-' gives the direction.
bool ReadStep(Loop& loop) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (CountExpressionOperands() >= 2) return Fail("Expressions not supported as STEP value");
  if (SkipBlanksPeekChar() == '-') {
    ++sb.cursor;
    loop.up = false;
  }
  const std::optional<std::string> token = ReadResolvedOperand();
  if (!token) return false;
  const ResolvedOperand r = st.Resolved;
  if (IsIntegerConstant(r.type)) {
    loop.step = {"", TC_CONST, ParseConstantValue(r.text)};
    return true;
  }
  switch (r.type) {
  case TC_NOT_FOUND: return false;
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_BIT: return Fail("BIT type variables are not valid for STEP");
  case TC_FLOAT: return Fail("Floating point variables are not valid for STEP");
  case TC_FLOAT_CONST: return Fail("Floating point constants are not valid for STEP");
  default:
    if (!IsIntegerVariable(r.type)) {
      ReportError(ERR_UNSUPPORTED_TYPE, *token);
      return false;
    }
    loop.step = {r.text, r.type, 0};
    return true;
  }
}

void AssignStart(const Loop& loop) {
  const LoopOperand& v = loop.variable;
  const LoopOperand& s = loop.start;
  if (s.type == TC_CONST) {
    const std::string text = ConstantText(s.value);
    if (v.type == TC_BYTE) LoadConstantToByte(text, v.name);
    if (v.type == TC_WORD) LoadConstantToWord(text, v.name);
    if (v.type == TC_DWORD) LoadConstantToDword(text, v.name);
    return;
  }
  if (s.name != v.name) LoadValueInto(' ', s.type, s.name, 0, v.type, v.name, 0);
}

// The head up to the exit test; false after an error.
bool CompileLoopHead(Loop& loop) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (!ReadLoopVariable(loop)) return false;
  loop.top = "fr@lb" + std::to_string(++st.Labelno.general);
  loop.exit = "nx@lb" + std::to_string(++st.Labelno.general);
  if (SkipBlanksPeekChar() != '=') return Fail("Equals operator '=' missing");
  ++sb.cursor;
  loop.savedDepth = st.TemporaryDepth;
  if (!ReadStartValue(loop)) return false;
  ReadToken();
  if (sb.wordBuffer != "TO") return Fail("FOR statement's 'TO' directive missing");
  if (!LoadForOperand(loop)) return false;
  PeekWord();
  if (sb.wordBuffer == "STEP") {
    ReadLetterWord();
    if (!ReadStep(loop)) return false;
  }
  if (loop.realEnd) {
    // The whole number the loop variable passes the end at: the end's value
    // rounded down counting up, up counting down.
    const double whole = loop.up ? std::floor(*loop.realEnd) : std::ceil(*loop.realEnd);
    constexpr double kBeyond = 4294967295.0; // past every BYTE, WORD and DWORD value
    loop.end = ConstantOperand(static_cast<std::int64_t>(std::clamp(whole, -kBeyond, kBeyond)), loop.variable);
  }
  AssignStart(loop);
  EmitLabelLine(loop.top);
  EmitLoopExitTest(loop.up, loop.variable, loop.end, loop.exit);
  return true;
}

// The NEXT at the cursor. A variable named after it must be the loop's own:
// a NEXT that names another closes no loop of that name, so it is an error
// here rather than a silent close of the innermost loop.
void CompileNextStep(const Loop& loop) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (RefusedMacro(word)) return;
  if (!word.empty()) {
    ReadTokenWithDots();
    if (FindVariable(true, word) && st.Resolved.text != loop.variable.name)
      ReportError(ERR_TEXT, "NEXT " + word + " does not match FOR " + loop.variableWord);
  }
  EmitNextStep(loop.up, loop.variable, loop.step, loop.top);
  EmitLabelLine(loop.exit);
  while (st.TemporaryDepth > loop.savedDepth) ReleaseTemporary();
}

// After the NEXT the statements that follow it on its line are compiled by
// the line loop that compiled the FOR, with the enclosing loop's exit label.
void ContinueAfterNext() { State().Statement.statementKeyword = "FOR"; }

void ReportMissingNext(std::uint32_t forLine, const std::string& forFile) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint32_t line = st.CurrentLineNumber;
  const std::string file = st.CurrentFileName;
  const bool lineError = sb.lineHasError;
  st.CurrentLineNumber = forLine;
  st.CurrentFileName = forFile;
  // A FOR line with an error of its own may have had its NEXT in the rest of
  // the line the error left unread: that error alone is reported.
  sb.lineHasError = st.ErrorLines.count({forLine + 1, forFile}) != 0;
  ReportError(ERR_TEXT, "] FOR without NEXT");
  st.CurrentLineNumber = line;
  st.CurrentFileName = file;
  sb.lineHasError = lineError || sb.lineHasError;
  sb.cursor = sb.lineLength;
  sb.statementKeyword.clear();
}

} // namespace

void CompileFor() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  const std::uint32_t forLine = st.CurrentLineNumber;
  const std::string forFile = st.CurrentFileName;
  Loop loop;
  if (!CompileLoopHead(loop)) return;

  // A body that starts on the FOR's own line.
  char next = SkipBlanksPeekChar();
  if (sb.InsideLine() && next != '\'' && next != ';') {
    if (next == ':') {
      ++sb.cursor;
      SkipBlanksPeekChar();
    }
    CompileBodyStatements(loop.exit);
    if (sb.statementKeyword == "NEXT") {
      CompileNextStep(loop);
      ContinueAfterNext();
      return;
    }
  }
  ++st.LineIndex;
  const int closed = CompileBodyLines(loop.exit);
  if (sb.statementKeyword == "NEXT") {
    CompileNextStep(loop);
    if (sb.cursor > sb.lineLength) sb.cursor = sb.lineLength;
    ContinueAfterNext();
    return;
  }
  if (closed == 0) return; // a closer of the enclosing block, left for it
  ReportMissingNext(forLine, forFile);
}
