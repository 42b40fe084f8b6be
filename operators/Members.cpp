#include "operators/Members.h"

#include <map>
#include <string>
#include <vector>

#include "core/Diagnostics.h"
#include "operators/MemberTable.h"

namespace {

// Every built member by its name, over the families' tables.
const std::map<std::string_view, const MemberRow*>& Index() {
  static const std::map<std::string_view, const MemberRow*> index = [] {
    std::map<std::string_view, const MemberRow*> rows;
    for (std::span<const MemberRow> family : {kAdditionMembers, kSubtractionMembers, kAndMembers, kOrMembers, kXorMembers,
                                               kShlMembers, kShrMembers, kNegateMembers, kMultiplyMembers,
                                               kDivideMembers, kModulusMembers, kMultiplyHighMembers,
                                               kMultiplyMiddleMembers, kDigitMembers, kReverseMembers,
                                               kEqualityMembers, kOrderingMembers, kValueComparisonMembers,
                                               kFloatAdditionMembers, kFloatSubtractionMembers, kFloatMultiplyMembers,
                                               kFloatDivideMembers, kFloatAndMembers, kFloatOrMembers, kFloatXorMembers,
                                               kFloatShlMembers, kFloatShrMembers, kFloatMaxMembers, kFloatMinMembers,
                                               kFloatModMembers, kFloatRevMembers, kFloatDigMembers, kMaximumMembers, kMinimumMembers})
      for (const MemberRow& row : family) rows.emplace(row.name, &row);
    return rows;
  }();
  return index;
}

// The faults of every row, found once when the rows are first used.
const std::vector<std::string>& LoadFaults() {
  static const std::vector<std::string> faults = [] {
    std::vector<MemberRow> rows;
    for (const MemberRow* row : AllMemberRows()) rows.push_back(*row);
    return MemberRowFaults(rows);
  }();
  return faults;
}

} // namespace

std::vector<const MemberRow*> AllMemberRows() {
  std::vector<const MemberRow*> rows;
  for (const auto& [name, row] : Index()) rows.push_back(row);
  return rows;
}

const MemberRow* FindMemberRow(std::string_view name) {
  auto it = Index().find(name);
  return it == Index().end() ? nullptr : it->second;
}

bool OperatorMemberExists(std::string_view name) { return FindMemberRow(name) != nullptr; }

bool RunOperatorMember(std::string_view name, const MemberOperand& x, const MemberOperand& y,
                       const MemberOperand& d) {
  const MemberRow* row = FindMemberRow(name);
  if (row == nullptr) return false;
  if (!LoadFaults().empty()) {
    ReportError(ERR_TEXT, "internal fault in the operator rows: " + LoadFaults().front());
    return true;
  }
  RunMemberRow(*row, x, y, d);
  return true;
}
