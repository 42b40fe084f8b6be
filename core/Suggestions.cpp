#include "core/Suggestions.h"

#include <algorithm>

#include "state/CompilerState.h"

namespace {

// Letters changed, added or dropped and neighbours swapped, each one step;
// any count past the limit is limit + 1. Only the cells within `limit` of
// the diagonal can hold a count within it, so only those are worked out, and
// the work stops at the first row whose counts all lie past it: a name far
// from the word costs a few cells, never the whole table.
std::size_t Distance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = a.size(), m = b.size();
  const std::size_t beyond = limit + 1;
  if ((n > m ? n - m : m - n) > limit) return beyond;
  // Three rows of the table (the one before last for a swap), cells outside
  // the band counted as beyond.
  std::vector<std::size_t> rows(3 * (m + 1), beyond);
  std::size_t* before = rows.data();
  std::size_t* previous = before + (m + 1);
  std::size_t* current = previous + (m + 1);
  for (std::size_t j = 0; j <= std::min(m, limit); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t first = i > limit ? i - limit : 1;
    const std::size_t last = std::min(m, i + limit);
    std::fill(current, current + m + 1, beyond);
    if (i <= limit) current[0] = i;
    std::size_t least = current[0];
    for (std::size_t j = first; j <= last; ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      std::size_t d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
      current[j] = std::min(d, beyond);
      least = std::min(least, current[j]);
    }
    if (least > limit) return beyond;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[m];
}

}  // namespace

std::string NearestWord(std::string_view word, const std::vector<std::string_view>& candidates) {
  const std::size_t limit = word.size() < 3 ? 0 : word.size() < 5 ? 1 : 2;
  if (limit == 0) return {};
  std::string_view best;
  std::size_t bestDistance = limit + 1;
  for (std::string_view c : candidates) {
    if (c.empty() || c == word) continue;
    ++State().SuggestionDistances;
    const std::size_t distance = Distance(word, c, limit);
    if (distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return std::string(best);
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  const std::string nearest = NearestWord(word, candidates);
  return nearest.empty() ? std::string() : " (did you mean " + nearest + "?)";
}

std::vector<std::string_view> DeclaredNames(NamePlace place) {
  std::vector<std::string_view> names;
  const VariableTable& table = State().Variables;
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const VariableRow& row = table[i];
    switch (row.kind) {
      case SK_SYSTEM_FIXED: case SK_SYSTEM: case SK_BYTE_ELEMENT: case SK_WORD_ELEMENT:
      case SK_BYTE_ELEMENT_AT: case SK_WORD_ELEMENT_AT: case SK_WORD_ARRAY_HIGH: case SK_WORD_ARRAY_AT_HIGH:
      case SK_CONTEXT: case SK_USB:
        continue;
      default: break;
    }
    const bool constant = row.type == TC_CONST || row.type == TC_FLOAT_CONST || row.type == TC_LABEL ||
                          row.kind == SK_CONSTANT || row.kind == SK_NO_LIST_CONSTANT;
    // The compiler's predefined constants and the reserved function words
    // (rows without a register behind them).
    if (row.kind == SK_PREDEFINED && (constant || row.text.empty())) continue;
    if (place == NamePlace::Destination && constant) continue;
    std::string_view name = row.name;
    if (name.find('#') != std::string_view::npos) continue;
    // A one-letter name is kept with a leading '_'.
    if (name.size() == 2 && name[0] == '_') name.remove_prefix(1);
    names.push_back(name);
  }
  return names;
}
