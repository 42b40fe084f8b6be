#pragma once
// The operator dispatcher: the one place that knows which operator member
// compiles a step. It sizes the constants written with "-" or "~" by the
// step's destination, looks the key up among the 216 type combinations and
// runs the member "<Op>_<key>" (Add_BCB ...), or reports why it cannot.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Diagnostics.h"
#include "state/StepRecord.h"
#include "operators/Members.h"

enum class StepActionKind {
  UnknownKey,  // error 1 "Unrecognised, or Unsupported Expression type"
  Nothing,     // an operator code no operator uses: no code, no message
  Member,      // the member named `member`
  DwordResult, // the destination's upper word cleared, then the WORD member `member`
  Refusal,     // error `code` (with `text` when it is not empty)
};

struct StepAction {
  StepActionKind kind = StepActionKind::Nothing;
  std::string member;
  ErrorCode code = 0;
  std::string text;
};

// True for the 216 keys: operands B C T W D F, destinations A B T W D F.
bool IsKnownTypeCombination(std::string_view key);

// What the dispatcher does for an operator and a key (after the folding).
StepAction PlanOperatorStep(std::uint32_t op, std::string_view key);

// The value a constant written with "-" (magnitude) or "~" (value) takes
// beside a destination letter: the negation or complement cut to the
// destination's width (A B T 8 bits, W 16 bits, D F and any other 32 bits).
std::string SizedSignedConstant(char sign, const std::string& text, char destinationLetter);

// The runner of operator members the dispatcher calls: RunOperatorMember,
// unless a test puts a recorder in its place.
using OperatorMemberRunner = bool (*)(std::string_view name, const MemberOperand& x, const MemberOperand& y,
                                      const MemberOperand& d);
OperatorMemberRunner& MemberRunner();

// Compiles the step in State()'s triple (whose key the grammar has built).
void DispatchOperator();

// The triple of the step being compiled.
ExpressionTriple& CurrentTriple();
