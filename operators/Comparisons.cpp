// The comparison dispatcher, the folds every comparison member shares, and
// the small services of the comparison rows (labels, the truth-value tail,
// the routines' scratch bytes and the float requests).
#include "operators/Comparisons.h"

#include <algorithm>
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

// The relation with its operands exchanged (c < x is x > c).
std::string_view Mirrored(std::string_view code) {
  if (code == "L") return "G";
  if (code == "G") return "L";
  if (code == "LE") return "GE";
  if (code == "GE") return "LE";
  return code;
}

bool IsDecimalDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsZeroConstant(const std::string& text) {
  if (IsDecimalDigits(text)) return text.find_first_not_of('0') == std::string::npos;
  return ParseConstantValue(text) == 0;
}

// A whole number's text in decimal, whatever base it was written in; decimal
// digits beyond 32 bits stay as they are.
std::string DecimalWholeText(const std::string& text) {
  if (IsDecimalDigits(text)) return std::to_string(std::strtoull(text.c_str(), nullptr, 10));
  return std::to_string(ParseConstantValue(text));
}

bool IsIntegerLetter(char c) { return c == 'B' || c == 'W' || c == 'T' || c == 'D'; }

// A relation the constants alone decide: W := 1 or 0 for a value family, or
// for a branch family a jump when its relation holds.
void EmitDecided(bool value, bool holds, const std::string& label) {
  if (value) {
    if (holds)
      EmitMovlw("1");
    else
      EmitClrw();
    return;
  }
  EmitClrwdt();
  if (holds) EmitJump(label);
}

// What a constant beside an integer operand comes to.
enum class Beside { Compared, Decided };

// A float constant's text (and the sign mark before it) beside a BYTE, WORD,
// BIT or DWORD: the integer compares with its value, not its whole part. A
// value with a fraction becomes the whole number on the right side of it for
// the relation (x < 2.5 is x < 3, x <= 2.5 is x <= 2, x > -2.5 is x > -3);
// in = and <> it decides the relation alone (never equal), `equalHolds`
// telling the outcome. `relation` reads the constant on the right. A value
// beyond any the operand holds keeps a magnitude past its range (4294967295);
// a negative one beside an unsigned operand keeps its sign for the dispatcher
// (refused in an ordering; its two's complement in = and <>).
Beside WholeForm(std::string& text, char& sign, std::string_view relation, char other, bool& equalHolds) {
  std::string_view digits = text;
  bool negative = sign == '-';
  if (!digits.empty() && digits[0] == '-') {
    digits.remove_prefix(1);
    negative = !negative;
  }
  if (!IsFloatLiteralText(digits)) return Beside::Compared;
  const double magnitude = std::strtod(std::string(digits).c_str(), nullptr);
  const double v = negative ? -magnitude : magnitude;
  double whole = v;
  if (v != std::floor(v)) {
    if (relation == "E" || relation == "NE") {
      equalHolds = relation == "NE";
      return Beside::Decided;
    }
    whole = relation == "L" || relation == "GE" ? std::ceil(v) : std::floor(v);
  }
  double kept = std::fabs(whole);
  // -v and -(v modulo 2^32) have the same pattern in 8, 16 and 32 bits.
  if (negative && other != 'D') kept = std::fmod(kept, 4294967296.0);
  kept = std::min(kept, 4294967295.0);
  text = std::to_string(static_cast<std::uint64_t>(kept));
  sign = negative ? '-' : ' ';
  return Beside::Compared;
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
    EmitDecided(value, fixed > 0, label);
    return true;
  }
  if (integers) EmitClrwdt();
  return RunOperatorMember(name, x, y, {label, 0});
}

namespace {

// Reports a constant outside a DWORD's range for the relation; false then.
bool DwordValueInRange(std::string_view relation, double value, const std::string& shown) {
  const bool ordering = relation != "E" && relation != "NE";
  const std::int64_t lowest = INT32_MIN, highest = ordering ? INT32_MAX : UINT32_MAX;
  if (value >= static_cast<double>(lowest) && value <= static_cast<double>(highest)) return true;
  ReportError(ERR_TEXT, "Constant " + shown + " is out of range " +
                            (ordering ? "for ordering a DWORD, which is signed" : "beside a DWORD") + " (" +
                            std::to_string(lowest) + " to " + std::to_string(highest) + ")");
  return false;
}

} // namespace

bool DwordConstantInRange(std::string_view relation, const std::string& text, char sign) {
  if (IsFloatLiteralText(text)) {
    const double magnitude = std::strtod(text.c_str(), nullptr);
    return DwordValueInRange(relation, sign == '-' ? -magnitude : magnitude, (sign == '-' ? "-" : "") + text);
  }
  // A whole number: decimal digits (a value held within 2^62), or a number
  // of 32 bits in any base.
  const std::int64_t whole = IsDecimalDigits(text) ? static_cast<std::int64_t>(std::strtoull(text.c_str(), nullptr, 10))
                                                   : std::int64_t{ParseConstantValue(text)};
  return DwordConstantInRange(relation, sign == '-' ? -whole : sign == '~' ? -whole - 1 : whole);
}

bool DwordConstantInRange(std::string_view relation, std::int64_t value) {
  return DwordValueInRange(relation, static_cast<double>(value), std::to_string(value));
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
  // A constant beside an integer operand: a float constant compares by its
  // value, and a whole number past 32 bits (a constant expression that went
  // beyond them) beside a BYTE, WORD or BIT by its 32-bit pattern, as the
  // expression computed at run time would be.
  for (const bool constantLeft : {true, false}) {
    std::string& text = constantLeft ? left : right;
    const char mine = constantLeft ? lx : ly, other = constantLeft ? ly : lx;
    if (mine != 'C' || !IsIntegerLetter(other)) continue;
    bool equalHolds = false;
    const std::string_view seen = constantLeft ? Mirrored(relation->code) : relation->code;
    if (WholeForm(text, signMark, seen, other, equalHolds) == Beside::Decided) {
      const bool holds = form == 2 ? !equalHolds : equalHolds;
      EmitDecided(form == 1, holds, label);
      return;
    }
    if (other != 'D' && IsDecimalDigits(text) && text.size() > 9)
      text = std::to_string(std::strtoull(text.c_str(), nullptr, 10) & 0xFFFFFFFFull);
  }
  auto wide = [](char c) { return c == 'D' || c == 'F'; };
  if (lessRelation && lx == 'C' && !wide(ly) && IsZeroConstant(left)) ReportReminder(kTwosComplement, "");
  if (lessRelation && ly == 'C' && !wide(lx) && IsZeroConstant(right)) ReportReminder(kTwosComplement, "");
  // A FLOAT's constant partner is read as a real: a whole number written in
  // another base ($10, %101) becomes its decimal value first.
  if (lx == 'C' && ly == 'F' && !IsFloatLiteralText(left)) left = DecimalWholeText(left);
  if (ly == 'C' && lx == 'F' && !IsFloatLiteralText(right)) right = DecimalWholeText(right);
  if (signMark == '-') {
    if (lx == 'C' && !RewriteNegative(left, ly, ordering)) return;
    if (ly == 'C' && !RewriteNegative(right, lx, ordering)) return;
  }
  const std::string_view family = form == 1 ? relation->value : form == 2 ? relation->inverse : relation->own;
  const std::string member = std::string(family) + "_" + lx + ly;
  RunComparisonMember(member, {left, static_cast<std::uint8_t>(leftBit)}, {right, static_cast<std::uint8_t>(rightBit)},
                      label);
}
