#pragma once
// The token numbers of the keyword lexicon (core/Lexicon.h), by name: the
// rest of the compiler acts on a word through its token and names it here,
// never by its number. Made from the rows of core/Keywords.def, which give
// every token its number and its spellings.
#include <algorithm>
#include <cstdint>

enum Token : std::int32_t {
#define KEYWORD(name, token, ...) TK_##name = token,
#define WORD(...)
#include "core/Keywords.def"
#undef KEYWORD
#undef WORD
};

// One past the highest token number.
inline constexpr std::int32_t kTokenCount = 1 + std::max({
#define KEYWORD(name, token, ...) token,
#define WORD(...)
#include "core/Keywords.def"
#undef KEYWORD
#undef WORD
});
