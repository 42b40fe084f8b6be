#pragma once
// Operator members as rows of data (see operators/README.md): a member's name,
// "<Op>_<combination>", and its text: "mirror <member>", "delegate <member>",
// "error <code>", or its forms of lines.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
extern const std::span<const MemberRow> kEqualityMembers;        // BranchIfEqual_, BranchIfNotEqual_
extern const std::span<const MemberRow> kOrderingMembers;        // BranchIfGreaterOrEqual_ ... BranchIfLess_
extern const std::span<const MemberRow> kValueComparisonMembers; // CompareEqual_ ... CompareLess_
extern const std::span<const MemberRow> kFloatAdditionMembers;
extern const std::span<const MemberRow> kFloatSubtractionMembers;
extern const std::span<const MemberRow> kFloatMultiplyMembers;
extern const std::span<const MemberRow> kFloatDivideMembers;
extern const std::span<const MemberRow> kFloatAndMembers;
extern const std::span<const MemberRow> kFloatOrMembers;
extern const std::span<const MemberRow> kFloatXorMembers;
extern const std::span<const MemberRow> kFloatShlMembers;
extern const std::span<const MemberRow> kFloatShrMembers;
extern const std::span<const MemberRow> kFloatMaxMembers;
extern const std::span<const MemberRow> kFloatMinMembers;
extern const std::span<const MemberRow> kFloatModMembers;
extern const std::span<const MemberRow> kFloatRevMembers;
extern const std::span<const MemberRow> kFloatDigMembers;
extern const std::span<const MemberRow> kMaximumMembers;
extern const std::span<const MemberRow> kMinimumMembers;

// The row of a member, or nullptr when none is built.
const MemberRow* FindMemberRow(std::string_view name);

// Runs one row with its operands (the interpreter of the rows' notation).
void RunMemberRow(const MemberRow& row, const MemberOperand& x, const MemberOperand& y, const MemberOperand& d);

// Every built member row, over the families' tables.
std::vector<const MemberRow*> AllMemberRows();

// The faults of rows: a line whose first word is no word of the rows and no
// instruction the rows can write, or a member named that does not exist.
// The rows are checked when they are first loaded; a compilation that uses
// them while any is faulty is refused.
std::vector<std::string> MemberRowFaults(std::span<const MemberRow> rows);
