/*
 * Keeps names in insertion-ordered tables and answers lookups through hash indexes. Variables are
 * found by way of a row number in the shared index, which is rebuilt lazily: changes that may move
 * or rename rows only mark it stale, and the next lookup rescans the rows. Labels keep just a mark
 * in that index, so each table clears its own part and leaves the other's. Macros have their own
 * map and also record who calls whom, to detect endless expansion.
 */
#include "state/SymbolTables.h"

#include <algorithm>
#include <cstring>

// ---- SymbolIndex --------------------------------------------------------------

std::size_t SymbolIndex::Probe(std::string_view name, std::uint32_t hash) const {
  // The mask needs a power-of-two size above zero, so callers check for or create the slots first.
  // The loop ends because Entry leaves at least half of them empty.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::int32_t at = slots_[i];
    if (at < 0) return i;
    const Node& node = nodes_[static_cast<std::size_t>(at)];
    if (node.hash == hash && SameName(node.name, name)) return i;
  }
}

const SymbolEntry* SymbolIndex::Find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const std::int32_t at = slots_[Probe(name, Hash(name))];
  return at < 0 ? nullptr : &nodes_[static_cast<std::size_t>(at)].entry;
}

SymbolEntry& SymbolIndex::Entry(std::string_view name) {
  // Keeps the load at one half: 32 names fit in 64 slots, and with 32 held the next call grows to
  // 128. It must come before Probe, since growing moves the slots.
  if (2 * (nodes_.size() + 1) > slots_.size()) Grow();
  const std::uint32_t hash = Hash(name);
  const std::size_t slot = Probe(name, hash);
  if (slots_[slot] < 0) {
    slots_[slot] = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back(Node{std::string(name), hash, SymbolEntry{}});
  }
  return nodes_[static_cast<std::size_t>(slots_[slot])].entry;
}

void SymbolIndex::Grow() {
  slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), -1);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t n = 0; n < nodes_.size(); ++n) {
    // Node names are distinct, so the stored hash is enough to reseat them without comparing text.
    std::size_t i = nodes_[n].hash & mask;
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::int32_t>(n);
  }
}

void SymbolIndex::ForgetVariables() {
  for (Node& node : nodes_) node.entry.variable = -1;
}

void SymbolIndex::ForgetLabels() {
  for (Node& node : nodes_) node.entry.label = false;
}

// ---- VariableTable ----------------------------------------------------------

void VariableTable::Reindex() const {
  // Old row numbers must go first, or the first-row test below would keep them.
  index_->ForgetVariables();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    SymbolEntry& e = index_->Entry(rows_[i].name);
    if (e.variable < 0) e.variable = static_cast<std::int32_t>(i); // first row wins
  }
  indexStale_ = false;
}

std::vector<VariableRow>& VariableTable::Rows() {
  // Marked when the reference is handed out, not when rows change, so take it again for changes
  // made after a lookup.
  indexStale_ = true;
  return rows_;
}

void VariableTable::Rename(std::size_t i, const std::string& name) {
  rows_[i].name = name;
  // Look's own check notices only a row asked for by its old name; finding the new name depends on
  // this mark.
  indexStale_ = true;
}

bool VariableTable::Append(VariableRow row) {
  if (Full()) return false;
  // A stale index is left alone, as the rebuild will pick up this row too. Otherwise the row count
  // before the push is the new row's number.
  if (!indexStale_) {
    SymbolEntry& e = index_->Entry(row.name);
    if (e.variable < 0) e.variable = static_cast<std::int32_t>(rows_.size());
  }
  rows_.push_back(std::move(row));
  return true;
}

const SymbolEntry* VariableTable::Look(std::string_view name) const {
  if (indexStale_) Reindex();
  const SymbolEntry* e = index_->Find(name);
  if (e && e->variable >= 0 && !SymbolIndex::SameName(rows_[static_cast<std::size_t>(e->variable)].name, name)) {
    Reindex(); // a row renamed behind our back
    e = index_->Find(name);
  }
  return e;
}

int VariableTable::Find(const std::string& name) const {
  const SymbolEntry* e = Look(name);
  // A name known only as a label has an entry whose variable is -1, so it too counts as not found.
  return e ? e->variable : -1;
}

void VariableTable::Clear() {
  rows_.clear();
  index_->ForgetVariables();
  indexStale_ = false;
}

// ---- LabelTable --------------------------------------------------------------

bool LabelTable::Add(const std::string& name, Place place) {
  // A name already held keeps its first place, and the answer is true even if it lies past the
  // capacity.
  if (Contains(name)) return true;
  index_->Entry(name).label = true;
  names_.push_back(name);
  places_.push_back(std::move(place));
  return names_.size() <= kCapacity;
}

bool LabelTable::AddDuplicate(const std::string& name, Place place) {
  if (duplicates_.size() >= kDuplicateCapacity) return false;
  // Duplicates are few: the first definition is looked for along the names.
  Place first;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) {
      first = places_[i];
      break;
    }
  duplicates_.push_back(Duplicate{name, std::move(place), std::move(first)});
  return true;
}

void LabelTable::Clear() {
  names_.clear();
  places_.clear();
  index_->ForgetLabels();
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
  // The slot number is the count before the push, so this line has to precede it.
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

// Adds the call to the caller's list, then walks the recorded calls from the callee. If A (slot 0)
// calls B (slot 1), nothing is found while B's list is empty; when B's body then calls A, the walk
// goes from 0 to 1, which is being defined, and returns true. A macro calling itself is caught at
// the first step.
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
    // Without this, a loop among macros not being defined would keep the walk going for ever.
    if (seen[at]) continue;
    seen[at] = true;
    if (std::find(defining.begin(), defining.end(), at) != defining.end()) return true;
    for (std::size_t next : entries_[at].calls) pending.push_back(next);
  }
  return false;
}

// ---- FileNameTable -----------------------------------------------------------

const std::string& FileNameTable::Get(std::size_t number) const {
  // Static, because the reference returned must outlive the call.
  static const std::string kNone;
  return number < kCapacity ? paths[number] : kNone;
}

bool FileNameTable::Set(std::size_t number, const std::string& path) {
  if (number >= kCapacity) return false;
  paths[number] = path;
  return true;
}
