#pragma once
// The keyword lexicon: every word the BASIC dialect reserves, with the token
// number the rest of the compiler acts on and the class of the word, as the
// rows of core/Keywords.def give them.
//
//   LookupKeyword(word)   token 0..367, or -1; stores the class in
//                         State().KeywordClass (-1 when no keyword)
//   IsReservedWord(word)  the word may not be used as a name
//   KeywordSpellings()    the whole table (for tests and listings)
//
// Words are matched exactly and case-sensitively: callers pass upper-cased
// words from the scanner. PUSH and POP are keywords on the 16-bit core only.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

// Classes of keywords, as stored in State().KeywordClass.
enum KeywordClassValue : std::int32_t {
  KC_NONE = -1,       // not a keyword
  KC_STATEMENT = 0,   // statements, directives, declarations, setting names, type words
  KC_FUNCTION = 1,    // value functions
  KC_SPECIAL = 3,     // DWORD, STRING, FILE_REF, WARNINGS, REMINDERS, LABEL_BANK_RESETS
  KC_ASSEMBLER = 6,   // assembler-level words, PRM_n, QUIRN_*
  KC_MODIFIER = 7,    // DEC, HEX, BIN families, REP, WAIT
};

// Token of a word that is not a keyword.
inline constexpr std::int32_t kNoKeyword = -1;

struct KeywordSpelling {
  const char* spelling;
  std::int32_t token;
  std::int32_t keywordClass;
};

// Returns the word's token, or -1; stores its class in State().KeywordClass.
std::int32_t LookupKeyword(std::string_view word);

// True when the word may not name a variable, constant, label or macro: the
// tokens of MAX, MIN and REV, and every word of class 0, 3 or 6. Leaves the
// word's class stored, as LookupKeyword does.
bool IsReservedWord(std::string_view word);
// The word (upper case) is a directive or operator of the assembler, which
// it would not take as a label or a symbol of the program.
bool IsAssemblerDirective(std::string_view word);

// LOOKUP, LOOKDOWN, LOOKUPL and LOOKDOWNL: the value functions whose
// arguments end in a bracketed table (LOOKUP I, [1, 2]), so that a comma of
// theirs is never a separator of the text they stand in.
bool IsTableFunction(std::string_view word);

// Every spelling of the lexicon, in the order of its rows.
std::span<const KeywordSpelling> KeywordSpellings();

// The spelling the word is, or null; unlike LookupKeyword it stores nothing
// and knows PUSH and POP on every core.
const KeywordSpelling* FindKeywordSpelling(std::string_view word);

// A fixed set of words (literals, which stay where they are), found by the
// short hash of the symbol tables instead of compared one by one: the line
// loop and the dispatcher ask whether a statement's word is one of a list
// at every statement.
class WordSet {
public:
  WordSet(std::initializer_list<std::string_view> words) : WordSet(std::span<const std::string_view>(words)) {}
  explicit WordSet(std::span<const std::string_view> words);
  bool Contains(std::string_view word) const;

private:
  std::vector<std::string_view> words_;
  std::vector<std::uint32_t> hashes_;
  std::vector<std::int32_t> slots_; // index into words_, -1 for an empty slot
};
