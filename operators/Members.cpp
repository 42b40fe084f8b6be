#include "operators/Members.h"

#include "operators/Integer_addition.h"
#include "operators/Integer_subtraction.h"

bool RunOperatorMember(std::string_view name, const MemberOperand& x, const MemberOperand& y,
                       const MemberOperand& d) {
  if (name == "Add_BCB") {
    Add_BCB(x.text, y.text, d.text);
    return true;
  }
  if (name == "Sub_BCB") {
    Sub_BCB(x.text, y.text, d.text);
    return true;
  }
  return false;
}
