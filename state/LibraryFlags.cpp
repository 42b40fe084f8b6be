/*
 * Turns routine keys into table positions and keeps one on/off flag per position for the routines
 * a program requests. The key table is built once, at the first lookup, from the list function in
 * RequestKeySeam, so that function must be set before any lookup. Disabled keywords are a separate
 * plain list that never consults the table.
 */
#include "state/LibraryFlags.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>

namespace {

char FoldFirst(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Keys compare with their first letter's case folded: "Ow@in" is "ow@in".
struct KeyHash {
  using is_transparent = void;
  // Must agree with KeyEqual: the first letter is folded and the rest hashed as it stands, so
  // "Ow@in" meets "ow@in" but "oW@in" does not.
  std::size_t operator()(std::string_view key) const {
    if (key.empty()) return 0;
    return std::hash<std::string_view>{}(key.substr(1)) * 31 + static_cast<unsigned char>(FoldFirst(key[0]));
  }
};

struct KeyEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return FoldFirst(a[0]) == FoldFirst(b[0]) && a.substr(1) == b.substr(1);
  }
};

struct KeyTable {
  std::vector<std::string> names;
  std::unordered_map<std::string, int, KeyHash, KeyEqual> index;
};

const KeyTable& Table() {
  static const KeyTable table = [] {
    KeyTable t;
    std::vector<std::string_view> keys;
    if (RequestKeySeam().list) RequestKeySeam().list(keys);
    for (std::string_view key : keys) {
      // Of keys differing only in the first letter's case, the first listed wins. Skipping the
      // others before numbering keeps positions free of gaps.
      if (key.empty() || t.index.find(key) != t.index.end()) continue;
      t.index.emplace(std::string(key), static_cast<int>(t.names.size()));
      t.names.emplace_back(key);
    }
    return t;
  }();
  return table;
}

// A key the library does not list: a fault of the code that names it.
[[noreturn]] void UnknownKey(std::string_view key) {
  std::fprintf(stderr, "internal fault: the library has no routine %.*s\n", static_cast<int>(key.size()), key.data());
  std::abort();
}

std::size_t KnownKey(std::string_view key) {
  const int index = FindRequestKey(key);
  if (index < 0) UnknownKey(key);
  return static_cast<std::size_t>(index);
}

} // namespace

RequestKeySource& RequestKeySeam() {
  static RequestKeySource seam;
  return seam;
}

int FindRequestKey(std::string_view key) {
  const KeyTable& t = Table();
  const auto found = t.index.find(key);
  return found == t.index.end() ? -1 : found->second;
}

std::size_t RequestKeyCount() { return Table().names.size(); }

std::string_view RequestKeyAt(std::size_t index) { return Table().names.at(index); }

void LibraryRequestSet::Set(std::string_view key, bool on) {
  const std::size_t index = KnownKey(key);
  // The flags stay empty until something is switched on, then grow to the full table at once; a
  // position beyond the end counts as off.
  if (index >= on_.size()) {
    if (!on) return;
    on_.resize(RequestKeyCount());
  }
  on_[index] = on;
}

bool LibraryRequestSet::Requested(std::string_view key) const {
  const std::size_t index = KnownKey(key);
  return index < on_.size() && on_[index];
}

void LibraryRequestSet::ClearForPass() {
  // These two requests outlast the pass, so they are read before the flags are cleared. Both keys
  // must be in the table, or KnownKey aborts.
  const bool dv32 = Requested("dv@32"), dv32w = Requested("dv@32w");
  on_.clear();
  Set("dv@32", dv32);
  Set("dv@32w", dv32w);
}

std::vector<std::string_view> LibraryRequestSet::Keys() const {
  std::vector<std::string_view> keys;
  // The result follows table order, not the order of the requests.
  for (std::size_t i = 0; i < on_.size(); ++i)
    if (on_[i]) keys.push_back(RequestKeyAt(i));
  return keys;
}

void LibraryDisableSet::Disable(std::string_view keyword) {
  if (!Disabled(keyword)) keywords_.emplace_back(keyword);
}

bool LibraryDisableSet::Disabled(std::string_view keyword) const {
  // Compares exactly, with no folding of the first letter, unlike the request keys.
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}
