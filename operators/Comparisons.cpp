// The comparison dispatcher, the folds every comparison member shares, and
// the small services of the comparison rows (labels, the truth-value tail,
// the routines' scratch bytes and the float requests).
#include "operators/Comparisons.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/Diagnostics.h"
#include "core/ErrorCodes.h"
#include "core/Operands.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "operators/Generator_names.h"
#include "state/CompilerState.h"
#include "state/LibraryFlags.h"

namespace {

constexpr ErrorCode kSignOnUnsigned = 77;    // "SIGN comparison on an unsigned variable"
constexpr ErrorCode kTwosComplement = 41;    // reminder: two's complement values are operated on

// The relation codes and the families they name, by form.
struct Relation {
  std::string_view code;
  std::string_view own;      // the branch family that jumps when the relation holds
  std::string_view inverse;  // the one that jumps when it does not
  std::string_view value;    // the truth-value family
};

constexpr Relation kRelations[] = {
    {"E", "BranchIfEqual", "BranchIfNotEqual", "CompareEqual"},
    {"NE", "BranchIfNotEqual", "BranchIfEqual", "CompareNotEqual"},
    {"G", "BranchIfGreater", "BranchIfLessOrEqual", "CompareGreater"},
    {"L", "BranchIfLess", "BranchIfGreaterOrEqual", "CompareLess"},
    {"GE", "BranchIfGreaterOrEqual", "BranchIfLess", "CompareGreaterOrEqual"},
    {"LE", "BranchIfLessOrEqual", "BranchIfGreater", "CompareLessOrEqual"},
};

const Relation* FindRelation(std::string_view code) {
  for (const Relation& r : kRelations)
    if (r.code == code) return &r;
  return nullptr;
}

// The relation code of a member's family ("BranchIfLessOrEqual" -> "LE").
std::string_view RelationOfFamily(std::string_view family) {
  for (const Relation& r : kRelations)
    if (r.own == family || r.value == family) return r.code;
  return {};
}

bool IsOperandLetter(char c) { return c == 'B' || c == 'C' || c == 'T' || c == 'W' || c == 'D' || c == 'F'; }

// The largest value an operand of this letter holds, or 0 for a DWORD,
// FLOAT or constant, which no constant can lie beyond.
std::uint32_t RangeOf(char letter) {
  switch (letter) {
  case 'B': return 255;
  case 'T': return 1;
  case 'W': return 65535;
  default: return 0;
  }
}

// Whether `x rel y` holds for x beyond every value of y (constantLeft) or
// y beyond every value of x.
bool HoldsBeyond(std::string_view rel, bool constantLeft) {
  if (rel == "E") return false;
  if (rel == "NE") return true;
  const bool greater = rel == "G" || rel == "GE";
  return constantLeft ? greater : !greater;
}

// The fixed outcome of a relation with a constant, when the constant alone
// decides it: beyond the other operand's range, or 0 in a relation every
// unsigned value satisfies or none does. Returns 0 (not fixed), 1 (always)
// or -1 (never).
int FixedOutcome(std::string_view rel, char lx, char ly, const MemberOperand& x, const MemberOperand& y) {
  const bool constantLeft = lx == 'C' && ly != 'C';
  const bool constantRight = ly == 'C' && lx != 'C';
  if (!constantLeft && !constantRight) return 0;
  const std::uint32_t range = RangeOf(constantLeft ? ly : lx);
  if (range == 0) return 0;
  const std::uint32_t k = ConstantPattern(constantLeft ? x.text : y.text);
  if (k > range) return HoldsBeyond(rel, constantLeft) ? 1 : -1;
  if (k != 0) return 0;
  if (constantRight && rel == "GE") return 1;  // x >= 0
  if (constantRight && rel == "L") return -1;  // x < 0
  if (constantLeft && rel == "LE") return 1;   // 0 <= y
  if (constantLeft && rel == "G") return -1;   // 0 > y
  return 0;
}

std::string Negated(std::uint32_t v, int width) {
  const std::uint32_t negated = 0u - v;
  if (width == 32) return std::to_string(static_cast<std::int32_t>(negated));
  return std::to_string(negated & ((1u << width) - 1u));
}

// A constant written with a minus sign, against an operand of letter
// `other`: rewritten into the pattern the members read. Returns false when
// the relation is refused.
bool RewriteNegative(std::string& text, char other, bool ordering) {
  int width = 32;
  switch (other) {
  case 'B':
  case 'T':
  case 'W':
    if (ordering) {
      ReportErrorCode(kSignOnUnsigned);
      return false;
    }
    ReportReminder(kTwosComplement, "");
    width = other == 'W' ? 16 : 8;
    break;
  case 'F':
    text = "-" + text;
    return true;
  default:
    break;
  }
  // The value the operand would hold after an assignment of the negative
  // constant: its two's complement at the operand's width.
  text = Negated(ParseConstantValue(text), width);
  return true;
}

} // namespace

std::string NewComparisonLabel() { return "cp@lb" + std::to_string(++State().Labelno.comparisons); }

void JumpOnZero(bool whenSet, const std::string& label) {
  if (Core().Can(Capability::Branches)) {
    ResetRamBank();
    if (whenSet)
      EmitBz(label);
    else
      EmitBnz(label);
    return;
  }
  EmitBitTestJump(whenSet ? 1 : 0, "STATUS", 2, label);
}

void EmitTruthValueTail(const std::string& trueLabel) {
  // Both paths leave in bank 0: the jump came through a bank reset.
  ResetRamBank();
  EmitClrw();
  if (State().Device.PIC_PAGES <= 1) {
    if (Core().Can(Capability::Branches))
      EmitBra("$ + 4");
    else
      EmitGoto("$ + 2");
    EmitLabelLine(trueLabel);
    EmitMovlw("1");
    return;
  }
  const std::string end = NewComparisonLabel();
  EmitJump(end);
  EmitLabelLine(trueLabel);
  EmitMovlw("1");
  EmitLabelLine(end);
}

bool ConstantsRelate(const std::string& left, std::string_view relation, const std::string& right) {
  const float a = static_cast<float>(std::strtod(left.c_str(), nullptr));
  const float b = static_cast<float>(std::strtod(right.c_str(), nullptr));
  if (relation == "=") return a == b;
  if (relation == "!=") return a != b;
  if (relation == ">=") return a >= b;
  if (relation == ">") return a > b;
  if (relation == "<=") return a <= b;
  return a < b;
}

void DeclareCompareRoutineVars() {
  constexpr ByCore<const char*> kWork{"ZQ4", "GPR", "GPR"};  // the routines' work byte
  EnsureSystemVariable(kWork.On(Core()));
  for (const char* name : {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H"}) EnsureSystemVariable(name);
}

namespace {

void DeclareFloatTestVars(bool withTemp) {
  EnsureSystemVariable("_AEXP");
  DeclareAargVars();
  EnsureSystemVariable("_BEXP");
  DeclareBargVars();
  if (withTemp) EnsureSystemVariable("_FP_TEMPB0");
}

} // namespace

void RequestFloatEqualTest() {
  DeclareFloatTestVars(false);
  State().Requests.Request("TAEQB@32");
}

void RequestFloatGreaterOrEqualTest() {
  DeclareFloatTestVars(true);
  State().Requests.Request("TAGEB@32");
}

void RequestFloatGreaterTest() {
  DeclareFloatTestVars(true);
  State().Requests.Request("TAGTB@32");
}

void RequestFloatLessTest() {
  DeclareFloatTestVars(true);
  State().Requests.Request("TALTB@32");
}

bool RunComparisonMember(std::string_view name, const MemberOperand& x, const MemberOperand& y,
                         const std::string& label) {
  if (!OperatorMemberExists(name)) return false;
  const std::size_t underscore = name.rfind('_');
  const std::string_view family = name.substr(0, underscore);
  const char lx = name[underscore + 1], ly = name[underscore + 2];
  const bool value = family.starts_with("Compare");
  const bool integers = lx != 'F' && ly != 'F' && !(lx == 'C' && ly == 'C');
  if (const int fixed = FixedOutcome(RelationOfFamily(family), lx, ly, x, y)) {
    if (value) {
      if (fixed > 0)
        EmitMovlw("1");
      else
        EmitClrw();
      return true;
    }
    EmitClrwdt();
    if (fixed > 0) EmitJump(label);
    return true;
  }
  if (integers) EmitClrwdt();
  return RunOperatorMember(name, x, y, {label, 0});
}

bool DwordConstantInRange(std::string_view relation, const std::string& text, char sign) {
  // A float constant beside a DWORD stands for its whole part.
  const bool real = IsFloatLiteralText(text);
  const double magnitude = real ? std::trunc(std::strtod(text.c_str(), nullptr)) : ParseConstantValue(text);
  const double value = sign == '-' ? -magnitude : sign == '~' ? -magnitude - 1 : magnitude;
  const bool ordering = relation != "E" && relation != "NE";
  const std::int64_t lowest = INT32_MIN, highest = ordering ? INT32_MAX : UINT32_MAX;
  if (value >= static_cast<double>(lowest) && value <= static_cast<double>(highest)) return true;
  const std::string shown = real ? (sign == ' ' ? "" : std::string(1, sign)) + text
                                 : std::to_string(static_cast<std::int64_t>(value));
  ReportError(ERR_TEXT, "Constant " + shown + " is out of range " +
                            (ordering ? "for ordering a DWORD, which is signed" : "beside a DWORD") + " (" +
                            std::to_string(lowest) + " to " + std::to_string(highest) + ")");
  return false;
}

void CompileComparison(int form, std::string_view key, const std::string& leftText, int leftBit,
                       const std::string& rightText, int rightBit, const std::string& label, char signMark) {
  std::string left = leftText, right = rightText;
  const Relation* relation = key.size() >= 3 ? FindRelation(key.substr(0, key.size() - 2)) : nullptr;
  char lx = key.size() >= 3 ? key[key.size() - 2] : '?';
  char ly = key.size() >= 3 ? key[key.size() - 1] : '?';
  // A string function's result against a constant, in an equality only, is a byte.
  if (relation != nullptr && (relation->code == "E" || relation->code == "NE")) {
    if (lx == 'Z' && ly == 'C') lx = 'B';
    else if (lx == 'C' && ly == 'Z') ly = 'B';
  }
  if (relation == nullptr || !IsOperandLetter(lx) || !IsOperandLetter(ly)) {
    ReportError(ERR_TEXT, "Unknown or Unsupported Comparison");
    return;
  }
  const bool ordering = relation->code != "E" && relation->code != "NE";
  const bool lessRelation = relation->code == "L" || relation->code == "LE";
  auto wide = [](char c) { return c == 'D' || c == 'F'; };
  if (lessRelation && lx == 'C' && !wide(ly) && ParseConstantValue(left) == 0) ReportReminder(kTwosComplement, "");
  if (lessRelation && ly == 'C' && !wide(lx) && ParseConstantValue(right) == 0) ReportReminder(kTwosComplement, "");
  // A FLOAT's constant partner is read as a real: a whole number written in
  // another base ($10, %101) becomes its decimal value first.
  if (lx == 'C' && ly == 'F' && !IsFloatLiteralText(left)) left = std::to_string(ParseConstantValue(left));
  if (ly == 'C' && lx == 'F' && !IsFloatLiteralText(right)) right = std::to_string(ParseConstantValue(right));
  if (signMark == '-') {
    if (lx == 'C' && !RewriteNegative(left, ly, ordering)) return;
    if (ly == 'C' && !RewriteNegative(right, lx, ordering)) return;
  }
  const std::string_view family = form == 1 ? relation->value : form == 2 ? relation->inverse : relation->own;
  const std::string member = std::string(family) + "_" + lx + ly;
  RunComparisonMember(member, {left, static_cast<std::uint8_t>(leftBit)}, {right, static_cast<std::uint8_t>(rightBit)},
                      label);
}
