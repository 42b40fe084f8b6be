#pragma once
// The comparison generators: for a relation between two operands, code that
// jumps to a label when the relation holds (BranchIfEqual_BW, BranchIfGreater_DC
// ...) or leaves its truth value, 1 or 0, in W (CompareLess_WC ...). Members
// are rows of data found by their names (operators/README.md), run by the
// member interpreter; CompileComparison is the one door conditions and CASE
// values go through.
//
// BYTE, WORD and BIT operands compare unsigned in every form; a DWORD orders
// as a signed 32-bit number, the other operand widened with zeros; a
// constant is its 32-bit pattern. A constant beyond the range of a BYTE, BIT
// or WORD operand decides the relation while compiling.
#include <string>
#include <string_view>

#include "operators/Members.h"

// What CompileComparison makes of a relation.
enum class CompareForm : int {
  TruthValue = 1,   // W := 1 when the relation holds, else 0
  JumpIfFalse = 2,  // jump to the label when it does not hold
  JumpIfTrue = 3,   // jump to the label when it holds
};

// The relation `key` (relation code and the two operand letters: "EBC",
// "GEWD", "NEFF") between the left and right operand texts, in the form
// asked for (any value other than 1 and 2 acts as 3). `signMark` is '-' when
// the constant of the relation was written with a minus sign, whose text is
// then the constant's magnitude. Reports unknown keys and negative constants
// in an ordering with an unsigned operand; writes no code for them.
void CompileComparison(int form, std::string_view key, const std::string& left, int leftBit, const std::string& right,
                       int rightBit, const std::string& label, char signMark = ' ');

// A number written beside a DWORD (or a DWORD expression): its magnitude as
// text (a whole number in any base, or a float constant, which stands for
// its whole part) and the sign before it ('-', '~' or ' '). A DWORD is
// signed, so in an ordering (< <= > >=, a CASE relation or range, a loop's
// end; `relation` is the relation code) the number must lie in -2147483648 to
// 2147483647, and in = and <>, which compare the 32-bit pattern ($FFFFFFFF
// is -1), in -2147483648 to 4294967295. Reports one outside, naming the
// range, and returns false.
bool DwordConstantInRange(std::string_view relation, const std::string& text, char sign);

// Runs one comparison member by its name, with the folds every member shares
// (a constant outside the other operand's range, the unsigned zero cases) and
// the watchdog line. `label` is ignored by the Compare (truth value) members.
// Returns false, writing nothing, when no member of that name is built.
bool RunComparisonMember(std::string_view name, const MemberOperand& x, const MemberOperand& y,
                         const std::string& label = {});

// A fresh comparison label, "cp@lb" and the next number of the comparison
// label counter (which restarts in every pass).
std::string NewComparisonLabel();

// A jump to a local label when the zero flag is set (whenSet) or clear; the
// RAM bank returns to 0 first on every core.
void JumpOnZero(bool whenSet, const std::string& label);

// After a branch comparison that jumps to trueLabel when its relation holds
// and falls through when it does not: W := 1 or 0 accordingly.
void EmitTruthValueTail(const std::string& trueLabel);

// Two constants compared while compiling, both read as reals rounded to
// single precision; relation is one of = != >= > <= <.
bool ConstantsRelate(const std::string& left, std::string_view relation, const std::string& right);

// The scratch bytes of the run-time comparison routines (t@eb ... t@lt).
void DeclareCompareRoutineVars();

// The float library's comparison routines: each declares the float
// accumulators it uses and requests its routine.
void RequestFloatEqualTest();
void RequestFloatGreaterOrEqualTest();
void RequestFloatGreaterTest();
void RequestFloatLessTest();
