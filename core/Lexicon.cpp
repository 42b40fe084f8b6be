/*
 * Flattens the keyword rows into one list of spellings on first use and indexes that list by hash,
 * so that a word leads to its token and class. The lookup that depends on the core leaves the
 * class in the shared compiler state, where the reserved-word test reads it straight afterwards.
 * Apart from this table, a fixed list answers for assembler directives, and a small
 * open-addressing hash set serves callers that bring their own word lists.
 */
#include "core/Lexicon.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "core/Tokens.h"
#include "state/CompilerState.h"

namespace {

// The most spellings of one row (BANK3_START and its 25 synonyms).
constexpr std::size_t kMostSpellings = 26;

struct Row {
  std::int32_t token;
  std::int32_t keywordClass;
  const char* spellings[kMostSpellings];  // the unused end is null
};

// A row's spellings come as one parenthesised argument, so their commas do not split it; putting
// this name before the parentheses turns them into a call that strips them.
#define SPELLINGS(...) __VA_ARGS__
#define KEYWORD(name, token, keywordClass, spellings, statement, value) \
  {token, KC_##keywordClass, {SPELLINGS spellings}},
#define WORD(...)
constexpr Row kRows[] = {
#include "core/Keywords.def"
};
#undef KEYWORD
#undef WORD
#undef SPELLINGS

const std::vector<KeywordSpelling>& AllSpellings() {
  static const std::vector<KeywordSpelling> all = [] {
    std::vector<KeywordSpelling> v;
    for (const Row& row : kRows)
      for (const char* spelling : row.spellings)
        if (spelling) v.push_back({spelling, row.token, row.keywordClass});
    return v;
  }();
  return all;
}

// Keywords are short: the symbol index's hash of a few multiplies serves.
struct ShortWordHash {
  std::size_t operator()(std::string_view word) const { return SymbolIndex::Hash(word); }
};

// The index points into the list of AllSpellings, which must therefore not change once built.
// emplace keeps the first entry, so a spelling found in two rows belongs to the earlier one.
const std::unordered_map<std::string_view, const KeywordSpelling*, ShortWordHash>& SpellingIndex() {
  static const auto index = [] {
    std::unordered_map<std::string_view, const KeywordSpelling*, ShortWordHash> m;
    for (const KeywordSpelling& s : AllSpellings()) m.emplace(s.spelling, &s);
    return m;
  }();
  return index;
}

}  // namespace

const KeywordSpelling* FindKeywordSpelling(std::string_view word) {
  const auto& index = SpellingIndex();
  auto it = index.find(word);
  return it == index.end() ? nullptr : it->second;
}

std::int32_t LookupKeyword(std::string_view word) {
  CompilerState& st = State();
  // Cleared before the search, so that an unknown word, or PUSH or POP off the 16-bit core, does
  // not leave the class of an earlier lookup behind.
  st.KeywordClass = KC_NONE;
  const KeywordSpelling* s = FindKeywordSpelling(word);
  if (!s) return kNoKeyword;
  if ((s->token == TK_PUSH || s->token == TK_POP) && !IsCore16())
    return kNoKeyword;
  st.KeywordClass = s->keywordClass;
  return s->token;
}

bool IsReservedWord(std::string_view word) {
  std::int32_t token = LookupKeyword(word);
  // These three are reserved by token, whatever their class.
  if (token == TK_MAX || token == TK_MIN || token == TK_REV) return true;
  std::int32_t cls = State().KeywordClass;
  return cls == KC_STATEMENT || cls == KC_SPECIAL || cls == KC_ASSEMBLER;
}

bool IsTableFunction(std::string_view word) {
  return word == "LOOKUP" || word == "LOOKDOWN" || word == "LOOKUPL" || word == "LOOKDOWNL";
}

bool IsAssemblerDirective(std::string_view word) {
  static constexpr std::string_view kDirectives[] = {
      "__BADRAM", "__BADROM", "__CONFIG", "__FUSES", "__IDLOCS", "__MAXRAM", "__MAXROM", "ACCESS_OVR",
      "BANKISEL", "BANKSEL", "CBLOCK", "CODE", "CODE_PACK", "CONFIG", "CONSTANT", "DA", "DATA", "DB",
      "DE", "DT", "DTM", "DW", "ELSE", "END", "ENDC", "ENDIF", "ENDM", "ENDW", "EQU", "ERROR",
      "ERRORLEVEL", "EXITM", "EXPAND", "EXTERN", "FILL", "GLOBAL", "HIGH", "IDATA", "IDATA_ACS", "IF",
      "IFDEF", "IFNDEF", "INCLUDE", "LIST", "LOCAL", "LOW", "MACRO", "MESSG", "NOEXPAND", "NOLIST",
      "ORG", "PAGE", "PAGESEL", "PAGESELW", "PROCESSOR", "RADIX", "RES", "SET", "SPACE", "SUBTITLE",
      "TITLE", "UDATA", "UDATA_ACS", "UDATA_OVR", "UDATA_SHR", "UPPER", "VARIABLE", "WHILE"};
  for (std::string_view directive : kDirectives)
    if (word == directive) return true;
  return false;
}

std::span<const KeywordSpelling> KeywordSpellings() { return AllSpellings(); }

WordSet::WordSet(std::span<const std::string_view> words) {
  // The size stays a power of two, so that a mask can replace the modulo, and at least twice the
  // word count: 5 words need 10 and get 16 slots. At least half the slots thus stay empty, which
  // ends every probe.
  std::size_t size = 8;
  while (size < 2 * words.size()) size *= 2;
  slots_.assign(size, -1);
  for (std::string_view word : words) {
    // Searches the part built so far, so a repeated word is stored once.
    if (Contains(word)) continue;
    const std::uint32_t hash = SymbolIndex::Hash(word);
    std::size_t i = hash & (size - 1);
    while (slots_[i] >= 0) i = (i + 1) & (size - 1);
    // The slot takes the index the word is about to get, so this must come before the push_back.
    slots_[i] = static_cast<std::int32_t>(words_.size());
    words_.push_back(word);
    hashes_.push_back(hash);
  }
}

bool WordSet::Contains(std::string_view word) const {
  const std::uint32_t hash = SymbolIndex::Hash(word);
  const std::size_t mask = slots_.size() - 1;
  // Probes from the word's home slot, wrapping at the end, in the same order as the constructor;
  // an empty slot proves the word absent, since none is ever removed.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::int32_t at = slots_[i];
    if (at < 0) return false;
    if (hashes_[static_cast<std::size_t>(at)] == hash && words_[static_cast<std::size_t>(at)] == word) return true;
  }
}
