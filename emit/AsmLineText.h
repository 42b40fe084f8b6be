#pragma once
// The small pieces of reading a line of assembler text that every reader of
// it shares: blanks, words compared without case, and where the comment
// starts, as gpasm reads them.
#include <cstddef>
#include <string_view>

namespace asm_text {

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Whether `a` is the word `lower` (written in lower case), in either case.
inline bool SameWord(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != lower[i]) return false;
  return true;
}

// Where a line's comment starts (its length when it has none): the first
// `;` outside a quoted string or character.
inline std::size_t CommentStart(std::string_view line) {
  // The characters that matter here: `;` and the quotes.
  struct Special {
    bool is[256] = {};
    constexpr Special() { is[int{';'}] = is[int{'"'}] = is[int{'\''}] = true; }
  };
  static constexpr Special kSpecial{};
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!quote && !kSpecial.is[static_cast<unsigned char>(c)]) continue;
    if (quote) {
      if (c == '\\' && i + 1 < line.size()) ++i;
      else if (c == quote) quote = 0;
    } else if (c == ';') {
      return i;
    } else {
      // A string, a character constant ('c', '\'') or the quote of H'1F':
      // each closes.
      quote = c;
    }
  }
  return line.size();
}

}  // namespace asm_text
