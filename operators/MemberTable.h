#pragma once
// Operator members as rows of data (see operators/README.md): a member's name,
// "<Op>_<combination>", and its text: "mirror <member>", "delegate <member>",
// "error <code>", or its forms of lines.
#include <cstddef>
#include <span>
#include <string_view>

#include "operators/Members.h"

struct MemberRow {
  const char* name;
  const char* text;
};

// The families' tables, each in its family's member order.
extern const std::span<const MemberRow> kAdditionMembers;
extern const std::span<const MemberRow> kSubtractionMembers;
extern const std::span<const MemberRow> kAndMembers;
extern const std::span<const MemberRow> kOrMembers;
extern const std::span<const MemberRow> kXorMembers;
extern const std::span<const MemberRow> kShlMembers;
extern const std::span<const MemberRow> kShrMembers;
extern const std::span<const MemberRow> kNegateMembers;
extern const std::span<const MemberRow> kMultiplyMembers;
extern const std::span<const MemberRow> kDivideMembers;
extern const std::span<const MemberRow> kModulusMembers;
extern const std::span<const MemberRow> kMultiplyHighMembers;
extern const std::span<const MemberRow> kMultiplyMiddleMembers;
extern const std::span<const MemberRow> kDigitMembers;
extern const std::span<const MemberRow> kReverseMembers;
extern const std::span<const MemberRow> kMaximumMembers;
extern const std::span<const MemberRow> kMinimumMembers;

// The row of a member, or nullptr when none is built.
const MemberRow* FindMemberRow(std::string_view name);

// Runs one row with its operands (the interpreter of the rows' notation).
void RunMemberRow(const MemberRow& row, const MemberOperand& x, const MemberOperand& y, const MemberOperand& d);
