/*
 * Finds an operator member's row by name and runs it on the given operands. Lookups go through one
 * hash index, built from the family tables on first use and kept for the rest of the run. Before a
 * row is interpreted, its text is checked for faults, and the outcome is remembered per row. A
 * faulty row becomes a reported error instead of being run.
 */
#include "operators/Members.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Diagnostics.h"
#include "state/SymbolTables.h"
#include "operators/Member_table.h"

namespace {

// Every built member by its name, over the families' tables.
// Members' names are short: the symbol tables' hash of a few multiplies serves.
struct ShortNameHash {
  std::size_t operator()(std::string_view name) const { return SymbolIndex::Hash(name); }
};

const std::unordered_map<std::string_view, const MemberRow*, ShortNameHash>& Index() {
  static const std::unordered_map<std::string_view, const MemberRow*, ShortNameHash> index = [] {
    std::unordered_map<std::string_view, const MemberRow*, ShortNameHash> rows;
    // The keys are views of the rows' own name text and the values point into the tables, so the
    // tables must outlive the index. If a name occurs twice, emplace keeps the row from the
    // earlier table.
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

// The faults of one row, found the first time the row is run (every row is
// checked by the tests; a compile checks only the rows it uses).
const std::vector<std::string>& RowFaults(const MemberRow& row) {
  static std::unordered_map<const MemberRow*, std::vector<std::string>> checked;
  auto found = checked.find(&row);
  // An empty list is stored too, so a sound row run ten times is checked once. The key is the
  // row's address, and references to map elements survive rehashing, so the returned list stays
  // valid.
  if (found == checked.end()) found = checked.emplace(&row, MemberRowFaults({&row, 1})).first;
  return found->second;
}

} // namespace

std::vector<const MemberRow*> AllMemberRows() {
  std::vector<const MemberRow*> rows;
  for (const auto& [name, row] : Index()) rows.push_back(row);
  // Hash order is unspecified, so sorting gives a repeatable list. The views compare the text,
  // where bare pointers would compare addresses.
  std::sort(rows.begin(), rows.end(), [](const MemberRow* a, const MemberRow* b) { return std::string_view(a->name) < std::string_view(b->name); });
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
  if (const std::vector<std::string>& faults = RowFaults(*row); !faults.empty()) {
    ReportError(ERR_TEXT, "internal fault in the operator rows: " + faults.front());
    // True here means the member exists, not that it ran; false is kept for an unknown name.
    return true;
  }
  RunMemberRow(*row, x, y, d);
  return true;
}
