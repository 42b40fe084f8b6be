#include "core/Suggestions.h"

#include <algorithm>

#include "state/CompilerState.h"

namespace {

// Letters changed, added or dropped and neighbours swapped, each one step;
// stops counting past the limit.
std::size_t Distance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

}  // namespace

std::string NearestWord(std::string_view word, const std::vector<std::string_view>& candidates) {
  const std::size_t limit = word.size() < 3 ? 0 : word.size() < 5 ? 1 : 2;
  if (limit == 0) return {};
  std::string_view best;
  std::size_t bestDistance = limit + 1;
  for (std::string_view c : candidates) {
    if (c.empty() || c == word) continue;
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
