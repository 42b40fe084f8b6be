#include "state/SymbolTables.h"

#include <algorithm>

// ---- VariableTable ----------------------------------------------------------

void VariableTable::Reindex() const {
  index_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) index_.emplace(rows_[i].name, i); // first row wins
  indexStale_ = false;
}

std::vector<VariableRow>& VariableTable::Rows() {
  indexStale_ = true;
  return rows_;
}

void VariableTable::Rename(std::size_t i, const std::string& name) {
  rows_[i].name = name;
  indexStale_ = true;
}

bool VariableTable::Append(VariableRow row) {
  if (Full()) return false;
  if (!indexStale_) index_.emplace(row.name, rows_.size());
  rows_.push_back(std::move(row));
  return true;
}

int VariableTable::Find(const std::string& name) const {
  if (indexStale_) Reindex();
  auto it = index_.find(name);
  if (it != index_.end() && rows_[it->second].name != name) { // a row renamed behind our back
    Reindex();
    it = index_.find(name);
  }
  if (it == index_.end()) return -1;
  return static_cast<int>(it->second);
}

void VariableTable::Clear() {
  rows_.clear();
  index_.clear();
  indexStale_ = false;
}

// ---- LabelTable --------------------------------------------------------------

bool LabelTable::Add(const std::string& name) {
  if (Contains(name)) return true;
  if (Full()) return false;
  if (index_.emplace(name, names_.size()).second) names_.push_back(name);
  return true;
}

bool LabelTable::AddDuplicateLine(std::uint32_t line) {
  if (duplicates_.size() >= kDuplicateCapacity) return false;
  duplicates_.push_back(line);
  return true;
}

void LabelTable::Clear() {
  names_.clear();
  index_.clear();
  duplicates_.clear();
}

// ---- MacroTable --------------------------------------------------------------

int MacroTable::Find(const std::string& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? -1 : static_cast<int>(it->second);
}

bool MacroTable::Add(const std::string& name) {
  if (Find(name) >= 0) return true;
  if (Full()) return false;
  index_.emplace(name, entries_.size());
  entries_.push_back(MacroEntry{name, 0, false, {}});
  return true;
}

void MacroTable::Clear() {
  entries_.clear();
  index_.clear();
  defining.clear();
  CurrentMacroType = 1;
}

bool MacroTable::CallClosesLoop(std::size_t callee) {
  if (defining.empty() || callee >= entries_.size()) return false;
  const std::size_t caller = defining.back();
  std::vector<std::size_t>& calls = entries_[caller].calls;
  if (std::find(calls.begin(), calls.end(), callee) == calls.end()) calls.push_back(callee);
  // Does the callee reach the caller (or any macro still being defined)?
  std::vector<bool> seen(entries_.size(), false);
  std::vector<std::size_t> pending{callee};
  while (!pending.empty()) {
    const std::size_t at = pending.back();
    pending.pop_back();
    if (seen[at]) continue;
    seen[at] = true;
    if (std::find(defining.begin(), defining.end(), at) != defining.end()) return true;
    for (std::size_t next : entries_[at].calls) pending.push_back(next);
  }
  return false;
}

// ---- FileNameTable -----------------------------------------------------------

const std::string& FileNameTable::Get(std::size_t number) const {
  static const std::string kNone;
  return number < kCapacity ? paths[number] : kNone;
}

bool FileNameTable::Set(std::size_t number, const std::string& path) {
  if (number >= kCapacity) return false;
  paths[number] = path;
  return true;
}
