#pragma once
// The one entry through which the operator dispatcher, and the statements that
// call a single generator (INC, DEC, NEXT, the array code ...), reach the
// operator families. A member is found by its name, "<Op>_<combination>":
// Add_BCB computes BYTE = BYTE + constant.
#include <cstdint>
#include <string>
#include <string_view>

struct MemberOperand {
  std::string text;      // a variable's or scratch register's name, or a constant's decimal text
  std::uint8_t bit = 0;  // the bit number, read only for a T letter
};

// Runs the member called `name` with operand 1, operand 2 and the destination
// (ignored for an A destination). Returns false, having emitted nothing, when
// no member of that name is built.
bool RunOperatorMember(std::string_view name, const MemberOperand& x, const MemberOperand& y,
                       const MemberOperand& d);

// True when a member of that name is built.
bool OperatorMemberExists(std::string_view name);
