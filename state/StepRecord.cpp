/*
 * Turns the type and operator codes of an expression step into the short texts that name it.
 * Operator texts come from a constant table, while type letters go through the compiler state, so
 * their result can depend on the previous call.
 */
#include "state/StepRecord.h"

#include <array>

#include "state/CompilerState.h"
#include "state/Types.h"

namespace {

struct OperatorNames {
  const char* member;
  const char* shortName;
};

// Indexed by OperatorCode; codes 12 to 14 name no operator.
constexpr std::array<OperatorNames, 19> kOperators{{
    {"Add", "a"}, {"Sub", "s"}, {"Div", "d"}, {"Mod", "r"}, {"Mul", "m"}, {"MulHigh", "mh"},
    {"MulMid", "mm"}, {"And", "an"}, {"Or", "o"}, {"Xor", "x"}, {"Shl", "sl"}, {"Shr", "sr"},
    {"", ""}, {"", ""}, {"", ""},
    {"Max", "max"}, {"Min", "min"}, {"Rev", "rev"}, {"Dig", "dig"},
}};

} // namespace

std::string TypeLetterOf(std::uint32_t typeCode) {
  // Bound by reference, so a matching case stores its letter in the state. TC_LABEL after TC_WORD
  // has no case and still returns "W".
  std::string& last = State().Expr.LastTypeLetter;
  switch (typeCode) {
  case TC_BYTE: case TC_BYTE_ARRAY: last = "B"; break;
  case TC_WORD: case TC_WORD_ARRAY: last = "W"; break;
  case TC_DWORD: last = "D"; break;
  case TC_FLOAT: last = "F"; break;
  case TC_CONST: last = "C"; break;
  case TC_NEG_CONST: last = "S"; break;
  case TC_COMPL_CONST: last = "N"; break;
  case TC_BIT: last = "T"; break;
  case TC_W: last = "A"; break;
  default: break;
  }
  return last;
}

// Codes 12 to 14 pass this check and read the table's empty rows.
std::string OperatorMemberPrefix(std::uint32_t op) { return op < kOperators.size() ? kOperators[op].member : ""; }
std::string OperatorShortName(std::uint32_t op) { return op < kOperators.size() ? kOperators[op].shortName : ""; }
