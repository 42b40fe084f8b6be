#include "expressions/OperatorDispatcher.h"
#include "expressions/Interpreter.h"

#include <cstdlib>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "state/DispatchState.h"
#include "core/Operands.h"
#include "emit/Mnemonics.h"
#include "operators/Generator_names.h"
#include "operators/Members.h"

namespace {

inline constexpr ErrorCode ERR_EXPRESSION_TYPE = 9; // "This type of expression not supported in <word>"

bool IsOperandLetter(char c) { return c == 'B' || c == 'C' || c == 'T' || c == 'W' || c == 'D' || c == 'F'; }
bool IsDestinationLetter(char c) { return c == 'A' || c == 'B' || c == 'T' || c == 'W' || c == 'D' || c == 'F'; }

StepAction Refuse(ErrorCode code, std::string text = {}) {
  return StepAction{StepActionKind::Refusal, {}, code, std::move(text)};
}

// The refusals of the operators that a FLOAT operand does not take: the
// error code, or code 9 with its text.
StepAction FloatOperandRefusal(std::uint32_t op) {
  switch (op) {
  case OP_MOD: return Refuse(52);
  case OP_AND: return Refuse(ERR_EXPRESSION_TYPE, "BITWISE AND");
  case OP_OR: return Refuse(ERR_EXPRESSION_TYPE, "BITWISE OR");
  case OP_XOR: return Refuse(ERR_EXPRESSION_TYPE, "BITWISE XOR");
  case OP_SHL: return Refuse(55);
  case OP_SHR: return Refuse(56);
  case OP_MAX: return Refuse(50);
  case OP_MIN: return Refuse(51);
  case OP_REV: return Refuse(57);
  case OP_DIG: return Refuse(48);
  default: return StepAction{};
  }
}

} // namespace

OperatorMemberRunner& MemberRunner() {
  static OperatorMemberRunner runner = &RunOperatorMember;
  return runner;
}

ExpressionTriple& CurrentTriple() { return State().Expr.Triple; }

bool IsKnownTypeCombination(std::string_view key) {
  return key.size() == 3 && IsOperandLetter(key[0]) && IsOperandLetter(key[1]) && IsDestinationLetter(key[2]);
}

StepAction PlanOperatorStep(std::uint32_t op, std::string_view key) {
  if (!IsKnownTypeCombination(key)) return StepAction{StepActionKind::UnknownKey, {}, ERR_TEXT, {}};
  const std::string prefix = OperatorMemberPrefix(op);
  if (prefix.empty()) return StepAction{};
  const bool floatOperand = key[0] == 'F' || key[1] == 'F';
  const bool wideOperand = floatOperand || key[0] == 'D' || key[1] == 'D';
  const char destination = key[2];

  if (op == OP_MULHIGH || op == OP_MULMID) {
    // Their result is the high or middle word of a product of 16-bit operands.
    if (wideOperand || destination == 'F') return Refuse(op == OP_MULHIGH ? 53 : 54);
    if (destination == 'D')
      return StepAction{StepActionKind::DwordResult, prefix + "_" + std::string(key.substr(0, 2)) + "W", 0, {}};
  } else if (floatOperand) {
    StepAction refusal = FloatOperandRefusal(op);
    if (refusal.kind == StepActionKind::Refusal) return refusal;
  }
  if (op == OP_AND && destination == 'F' && (key[0] == 'B' || key[0] == 'C'))
    return Refuse(ERR_EXPRESSION_TYPE, "BITWISE AND");
  return StepAction{StepActionKind::Member, prefix + "_" + std::string(key), 0, {}};
}

std::string SizedSignedConstant(char sign, const std::string& text, char destinationLetter) {
  const std::uint32_t v = ConstantPattern(text);
  const std::uint32_t value = sign == '-' ? 0u - v : ~v;
  switch (destinationLetter) {
  case 'A': case 'B': case 'T': return std::to_string(value & 0xFFu);
  case 'W': return std::to_string(value & 0xFFFFu);
  default: return ConstantText(value);
  }
}

void DispatchOperator() {
  ExpressionTriple& t = CurrentTriple();
  // A constant written with a sign is sized by the destination, not by its
  // partner: WD = B * -5 multiplies by 65531, the same modulo 65536 as by -5.
  // A step with a FLOAT works with values, not bit patterns: there the
  // constant is its signed value (FV * -10 multiplies by -10.0). MAX and MIN
  // order their operands, so their constant keeps its whole signed value too
  // (B = D MAX -5 with D = 1 gives 1, as with a variable holding -5). The
  // 12-bit core, which orders 16 bits at most and has no DWORD, has no operand
  // below a negative constant: MAX gives the other operand (as MAX 0 does)
  // and MIN the constant sized by the destination (as the constant MIN itself).
  const bool floatStep = t.key.size() == 3 && t.key.find('F') != std::string::npos;
  const bool ordered = t.op == OP_MAX || t.op == OP_MIN;
  for (int i = 0; i < 2; ++i) {
    StepSlot& slot = i == 0 ? t.operand1 : t.operand2;
    const char letter = t.key.size() == 3 ? t.key[static_cast<std::size_t>(i)] : '\0';
    if (letter != 'S' && letter != 'N') continue;
    if (floatStep)
      slot.text = letter == 'S' ? "-" + std::to_string(ConstantPattern(slot.text)) : std::to_string(~ConstantPattern(slot.text));
    else if (ordered && letter == 'S' && !IsCore12())
      slot.text = SizedSignedConstant('-', slot.text, 'D');
    else if (ordered && letter == 'S' && t.op == OP_MAX)
      slot.text = "0";
    else if (ordered && letter == 'S') {
      slot.text = SizedSignedConstant('-', slot.text, t.key[2]);
      StepSlot& other = i == 0 ? t.operand2 : t.operand1;
      other.text = slot.text;
      other.bit = 0;
      t.key[static_cast<std::size_t>(1 - i)] = 'C';
    }
    else
      slot.text = SizedSignedConstant(letter == 'S' ? '-' : '~', slot.text, t.key[2]);
    t.key[static_cast<std::size_t>(i)] = 'C';
  }

  // A FLOAT divided by a constant 0 is refused as the folded division is.
  if ((t.op == OP_DIV || t.op == OP_MOD) && floatStep && t.key[1] == 'C' &&
      std::strtod(t.operand2.text.c_str(), nullptr) == 0.0) {
    ReportErrorCode(ERR_DIVISION_BY_ZERO);
    return;
  }

  // ** and */ take 16-bit operands: a wider constant is refused, never cut.
  if ((t.op == OP_MULHIGH || t.op == OP_MULMID) && t.key.size() == 3)
    for (int i = 0; i < 2; ++i) {
      const StepSlot& slot = i == 0 ? t.operand1 : t.operand2;
      if (t.key[static_cast<std::size_t>(i)] == 'C' && ConstantPattern(slot.text) > 65535) {
        ReportMultiplyHighConstant(t.op == OP_MULHIGH ? "**" : "*/", std::to_string(ConstantPattern(slot.text)));
        return;
      }
    }

  const StepAction action = PlanOperatorStep(t.op, t.key);
  const MemberOperand x{t.operand1.text, static_cast<std::uint8_t>(t.operand1.bit & 0xFFu)};
  const MemberOperand y{t.operand2.text, static_cast<std::uint8_t>(t.operand2.bit & 0xFFu)};
  const MemberOperand d{t.destination.text, static_cast<std::uint8_t>(t.destination.bit & 0xFFu)};
  switch (action.kind) {
  case StepActionKind::UnknownKey:
    ReportError(ERR_TEXT, "Unrecognised, or Unsupported Expression type");
    return;
  case StepActionKind::Nothing: return;
  case StepActionKind::Refusal:
    if (action.text.empty())
      ReportErrorCode(action.code);
    else
      ReportError(action.code, action.text);
    return;
  case StepActionKind::DwordResult:
    EmitClrf(d.text + "HH");
    EmitClrf(d.text + "HHH");
    [[fallthrough]];
  case StepActionKind::Member:
    // A member of a family still to come is reported, never guessed at.
    if (!MemberRunner()(action.member, x, y, d)) ReportStatementNotAvailable(action.member);
    return;
  }
}
