// The expression services of macro calls. Until the expression compiler is
// part of the build, arguments are scanned here: operands are counted and
// classified by resolving each name, constant expressions are folded by the
// constant evaluators, expressions of variables go to the expression compiler,
// and array elements are reported as not supported.
#include "declarations/MacroServices.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "operators/Negate.h"
#include "core/ExpressionSeam.h"
#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"

namespace {

// The result of one walk over an argument. The operand count covers only those outside brackets,
// while the findings take in names at every depth.
struct Scan {
  int operands = 0;
  bool grouped = false; // parentheses: needs the expression compiler
  ExpressionFindings found{true, true, false, false};
  bool anyFloatConstant = false;
};

bool IsOperandChar(char c) {
  return IsNameChar(c) || c == '.' || c == '#' || c == '@';
}

// Updates the findings for one operand. The token is a copy because MangleName changes it, and
// Resolved is put back after the lookup so that looking ahead leaves the caller's operand as it
// was.
void Classify(Scan& scan, std::string token) {
  CompilerState& st = State();
  const ResolvedOperand saved = st.Resolved;
  if (IsDigit(token[0]) || token[0] == '$' || token[0] == '%') {
    // A literal with a dot, such as 1.5, marks the argument as float; other literals leave the
    // integer assumption standing.
    if (token.find('.') != std::string::npos) scan.anyFloatConstant = true;
    return;
  }
  MangleName(token);
  ResolveOperand(false, token);
  const std::uint8_t type = st.Resolved.type;
  st.Resolved = saved;
  if (type == TC_CONST || type == TC_NEG_CONST || type == TC_COMPL_CONST) return;
  if (type == TC_FLOAT_CONST) {
    scan.anyFloatConstant = true;
    return;
  }
  // One variable is enough to clear both constant flags, and nothing later sets them again.
  scan.found.allIntegerConstants = scan.found.allConstantsWithFloat = false;
  if (type == TC_DWORD) scan.found.dwordOperand = true;
  if (type == TC_FLOAT) scan.found.floatOperand = true;
}

// Walks the argument at the cursor without moving it.
Scan ScanArgument() {
  const StatementBuffer& sb = State().Statement;
  Scan scan;
  int depth = 0;
  for (std::uint32_t pos = sb.cursor; pos < sb.lineLength;) {
    const char c = sb.Upper(pos);
    // Inside brackets a comma does not end the argument.
    if (depth == 0 && (c == ',' || c == '}' || IsStatementEnd(c))) break;
    if (c == '(' || c == '[') {
      scan.grouped = scan.grouped || c == '(';
      ++depth;
      ++pos;
      continue;
    }
    if (c == ')' || c == ']') {
      // A closing bracket with no opening one belongs to the surrounding list. When the caller has
      // already stepped over the '[' of "[B1]", the walk ends at the ']'.
      if (--depth < 0) break;
      ++pos;
      continue;
    }
    if (c == '"') { // a quoted character is a constant
      // Without an end quote the rest of the line is taken as the text, which also ends the walk.
      pos = QuotedTextEnd(pos, QuoteRule::Plain).value_or(sb.lineLength);
      if (depth == 0) ++scan.operands;
      continue;
    }
    if (!IsOperandChar(c)) {
      ++pos;
      continue;
    }
    std::string token;
    while (pos < sb.lineLength && IsOperandChar(sb.Upper(pos))) token += sb.Upper(pos++);
    const std::int32_t keyword = IsDigit(token[0]) ? -1 : LookupKeyword(token);
    // MAX and MIN may stand between operands, so they do not end the argument as other keywords do
    // outside brackets.
    if (keyword >= 0 && depth == 0 && token != "MAX" && token != "MIN") break; // next statement word
    if (keyword >= 0) continue; // an operator word
    if (depth == 0) ++scan.operands;
    Classify(scan, token);
  }
  // Leaves at most one constant flag set: 1+2 keeps the integer one, 1+2.5 keeps the float one,
  // and an argument with a variable keeps neither.
  if (!scan.anyFloatConstant) scan.found.allConstantsWithFloat = false;
  else scan.found.allIntegerConstants = false;
  return scan;
}

void NotSupported(const char* what) {
  std::string message = what;
  message += " cannot be a macro argument in this version";
  ReportError(ERR_TEXT, message);
}

} // namespace

int CountArgumentOperands() {
  const Scan scan = ScanArgument();
  // Callers only ask whether there are two or more, so a parenthesised single operand such as (A)
  // answers 2 to be treated as an expression. A[1] answers 1, as its index is not counted.
  return scan.grouped || scan.operands > 1 ? 2 : 1;
}

// Walks the argument again, so the cursor must still be at its start.
ExpressionFindings ScanExpression() { return ScanArgument().found; }

std::string EvaluateFloatConstantText() {
  EvaluateFloatConstantExpression();
  StatementBuffer& sb = State().Statement;
  // Steps back one character, as ExpressionArgument does after folding integers, but never before
  // the start of the line.
  if (sb.cursor > 0) --sb.cursor;
  return State().Resolved.text;
}

void CompileExpressionInto(std::uint8_t type, const std::string& name) {
  ExpressionCompilerEntries().compile(type, name, 0);
}

// A sign other than '-' is taken as '~'. Complement has no float form, so the caller must refuse
// '~' on a float before coming here; SingleOperandArgument does.
void NegateOrComplement(char sign, std::uint8_t type, const std::string& source,
                        const std::string& destination) {
  if (sign == '-') {
    if (type == TC_BYTE) CompileNegateByteToByte(source, destination);
    else if (type == TC_WORD) CompileNegateWordToWord(source, destination);
    else if (type == TC_DWORD) CompileNegateDwordToDword(source, destination);
    else CompileNegateFloatToFloat(source, destination);
    return;
  }
  if (type == TC_BYTE) CompileComplementByteToByte(source, destination);
  else if (type == TC_WORD) CompileComplementWordToWord(source, destination);
  else CompileComplementDwordToDword(source, destination);
}

void LoadArrayElement(bool, std::uint8_t, const std::string&) {
  NotSupported("An array element");
}
