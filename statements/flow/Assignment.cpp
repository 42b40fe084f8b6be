// The assignment statement, [LET] target = [- | ~] value: the checks on the
// target, the sign, and the right side by its kind (a value function, a macro
// call, an expression, or a single operand moved into the target).
#include "core/ArrayIndex.h"
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "state/DispatchState.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "statements/flow/FlowStatements.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/Macro.h"
#include "declarations/VarCon.h"
#include "emit/Moves.h"
#include "expressions/OperandLoader.h"
#include "expressions/Expression.h"
#include "statements/flow/ArrayAssignment.h"
#include "statements/flow/StatementOperand.h"

namespace {

inline constexpr ErrorCode ERR_UNSUPPORTED_TYPE = 21;
inline constexpr ErrorCode ERR_FLOAT_COMPLEMENT = 74;

struct Target {
  std::uint8_t type;
  std::string name;
  std::uint8_t bit;
};

bool IsPlainVariableType(std::uint8_t type) {
  return type == TC_BYTE || type == TC_WORD || type == TC_DWORD || type == TC_BIT || type == TC_FLOAT;
}

// The sign applied to the target after a macro or a value function stored it.
void SignTarget(char sign, const Target& t) {
  if (sign == ' ') return;
  if (t.type == TC_FLOAT && sign == '~') {
    ReportError(ERR_UNSUPPORTED_TYPE, "FLOAT");
    return;
  }
  ApplySignInPlace(sign, t.type, t.name, t.bit);
}

// The scratch variable ZQ0 as wide as the type (its byte rows declared).
void EnsureScratchZQ0(std::uint8_t type) {
  EnsureSystemVariable("ZQ0");
  if (type == TC_WORD || type == TC_DWORD) EnsureSystemVariable("ZQ0H");
  if (type == TC_DWORD) {
    EnsureSystemVariable("ZQ0HH");
    EnsureSystemVariable("ZQ0HHH");
  }
}

// A signed integer value formed in ZQ0, then converted into the FLOAT.
// A negation or complement is formed at 32 bits, so that -WV of 60000 is
// -60000.0 and ~WV is -60001.0, as in a float step.
void SignedIntoFloat(char sign, std::uint8_t type, const std::string& source, int bit, const Target& t) {
  const std::uint8_t work = TC_DWORD;
  EnsureScratchZQ0(work);
  if (LoadValueInto(sign, type, source, bit, work, "ZQ0", 0)) LoadValueInto(' ', work, "ZQ0", 0, TC_FLOAT, t.name, 0);
}

// An integer constant into a FLOAT is the number's value: a number written
// out is unsigned up to 4294967295 (-2147483648 and 3000000000 are what they
// say), a named constant its signed 32-bit value, as in a float constant
// expression.
void AssignConstantToFloat(char sign, const std::string& text, const std::string& token, const Target& t) {
  const ResolvedOperand& r = State().Resolved;
  const std::uint32_t pattern = ParseConstantValue(text);
  std::int64_t value = static_cast<std::int32_t>(pattern);
  if (r.literalSign == '-')
    value = -static_cast<std::int64_t>(r.literalMagnitude);
  else if (r.literalSign == '~')
    value = ~r.literalMagnitude;
  else if (!token.empty() && IsValueStart(token[0]))
    value = pattern;
  // A complement is -X - 1, as of a run-time value.
  LoadConstantToFloat(std::to_string(sign == '-' ? -value : sign == '~' ? -value - 1 : value), t.name);
}

void AssignConstant(char sign, const std::string& text, const std::string& token, const Target& t) {
  if (t.type == TC_FLOAT) {
    AssignConstantToFloat(sign, text, token, t);
    return;
  }
  if (sign == ' ') WarnIfConstantOverflows(ParseConstantValue(text), t.type);
  LoadValueInto(sign, TC_CONST, text, 0, t.type, t.name, t.bit);
}

// The sign is part of the value, as when the same literal stands in an
// expression: B = -2.5 stores the truncation of -2.5.
void AssignFloatConstant(char sign, const std::string& text, const Target& t) {
  if (sign == '~') {
    ReportErrorCode(ERR_FLOAT_COMPLEMENT);
    return;
  }
  const std::string value = sign == '-' ? "-" + text : text;
  switch (t.type) {
  case TC_FLOAT: LoadConstantToFloat(value, t.name); break;
  case TC_BYTE: LoadFloatConstantToByte(value, t.name); break;
  case TC_WORD: LoadFloatConstantToWord(value, t.name); break;
  case TC_DWORD: LoadFloatConstantToDword(value, t.name); break;
  case TC_BIT: LoadFloatConstantToBit(value, t.name, t.bit); break;
  default: break;
  }
}

// A label's address; a sign applies to the address as it would to any value.
void AssignLabel(char sign, const std::string& label, const Target& t) {
  switch (t.type) {
  case TC_BYTE: LoadLabelAddressByte(label, t.name); break;
  case TC_WORD: LoadLabelAddressWord(label, t.name); break;
  case TC_DWORD: LoadLabelAddressDword(label, t.name); break;
  case TC_BIT: LoadLabelAddressBit(label, t.name, t.bit); break;
  case TC_FLOAT:
    EnsureScratchZQ0(TC_WORD);
    LoadLabelAddressWord(label, "ZQ0");
    ApplySignInPlace(sign, TC_WORD, "ZQ0", 0);
    MoveWordToFloat("ZQ0", t.name);
    return;
  default: return;
  }
  ApplySignInPlace(sign, t.type, t.name, t.bit);
}

void AssignArrayElement(char sign, std::uint8_t arrayType, const std::string& array, const Target& t) {
  StatementBuffer& sb = State().Statement;
  sb.wordBuffer = array;
  if (t.type == TC_FLOAT) {
    // A signed element is signed at 32 bits: -BA[1] of 5 is -5.0.
    const std::uint8_t work = sign != ' ' ? TC_DWORD : arrayType == TC_BYTE_ARRAY ? TC_BYTE : TC_WORD;
    EnsureScratchZQ0(work);
    arrayType == TC_BYTE_ARRAY ? LoadByteArrayElement(work, "ZQ0", 0) : LoadWordArrayElement(work, "ZQ0", 0);
    ApplySignInPlace(sign, work, "ZQ0", 0);
    LoadValueInto(' ', work, "ZQ0", 0, TC_FLOAT, t.name, 0);
    return;
  }
  arrayType == TC_BYTE_ARRAY ? LoadByteArrayElement(t.type, t.name, t.bit) : LoadWordArrayElement(t.type, t.name, t.bit);
  ApplySignInPlace(sign, t.type, t.name, t.bit);
}

// A single operand into a plain variable, by the operand's kind and the sign.
void AssignSingleOperand(char sign, const Target& t) {
  CompilerState& st = State();
  const std::optional<std::string> operand = ReadResolvedOperand();
  if (!operand) return;
  const std::string& token = *operand;
  const ResolvedOperand& r = st.Resolved;
  const std::uint8_t type = r.type;
  const std::string text = r.text;
  const int bit = type == TC_BIT ? static_cast<int>(r.size) : 0;
  switch (type) {
  case TC_CONST: AssignConstant(sign, text, token, t); return;
  case TC_FLOAT_CONST: AssignFloatConstant(sign, text, t); return;
  case TC_LABEL: AssignLabel(sign, text.empty() ? token : text, t); return;
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: AssignArrayElement(sign, type, token, t); return;
  case TC_FLOAT:
    if (sign == '~') {
      ReportError(ERR_UNSUPPORTED_TYPE, "FLOAT");
      return;
    }
    break;
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_BIT: break;
  default: return; // a name found nowhere was reported by the resolver
  }
  if (t.type == TC_FLOAT && sign != ' ' && type != TC_FLOAT) {
    SignedIntoFloat(sign, type, text, bit, t);
    return;
  }
  LoadValueInto(sign, type, text, bit, t.type, t.name, t.bit);
}

} // namespace

void CompileAssignment() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::string word = sb.statementKeyword;
  if (IsReservedWord(word)) {
    ReportError(ERR_PROTECTED_WORD, word);
    return;
  }
  if (TryCompileVarConDeclaration(word)) return;
  EmitSourceLineLabel();
  ResolvedOperand& r = st.Resolved;
  r.type = TC_NOT_FOUND;
  st.LookingUpDestination = true;
  ResolveOperand(true, word);
  st.LookingUpDestination = false;
  const Target target{r.type, r.text, static_cast<std::uint8_t>(r.type == TC_BIT ? r.size : 0)};
  if (target.type == TC_LABEL) {
    ReportError(ERR_TEXT, "Assignment variable cannot be a LABEL");
    return;
  }
  // A float constant is no more a variable than an integer one.
  if (target.type == TC_CONST || target.type == TC_FLOAT_CONST) {
    ReportError(ERR_TEXT, "Cannot assign a Variable to a Numeric constant");
    return;
  }
  if (target.type == TC_NOT_FOUND) return; // reported by the resolver
  if (target.type == TC_BYTE_ARRAY || target.type == TC_WORD_ARRAY) return AssignToArrayElement(word);
  if (SkipBlanksPeekChar() == '[') {
    ReportError(ERR_TEXT, "'" + word + "' is not an array");
    return;
  }

  char sign = ' ';
  std::string value;
  if (!ReadAssignmentRightSide(sign, value)) return;

  if (!value.empty() && LookupKeyword(value) >= 0 && !IsFunctionOperand(value, sign)) {
    ReadToken();
    if (CompileBuiltinFunction(value, target.type, target.name, target.bit))
      SignTarget(sign, target);
    else
      ReportError(ERR_TEXT, "Incorrect use of command " + value);
    return;
  }
  if (!value.empty() && FindMacro(false, value) == 1) {
    ReadToken();
    InvokeMacro(1, value, target.type, target.name, target.bit);
    SignTarget(sign, target);
    return;
  }
  if (CountExpressionOperands() > 1) {
    if (sign == ' ') {
      CompileCountedExpression(target.type, target.name, target.bit);
      return;
    }
    sb.cursor -= 1; // the sign belongs to the expression
    CompileExpression(target.type, target.name, target.bit);
    return;
  }
  if (IsPlainVariableType(target.type)) AssignSingleOperand(sign, target);
  SkipBlanksPeekChar();
}
