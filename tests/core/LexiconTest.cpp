// Keyword lexicon: counts by class, edge cases and the core-gated words.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "state/CompilerState.h"
#include "core/Lexicon.h"

namespace {

// The two counts differ because several spellings can share a token, as DELAYMS and PAUSE share
// 17.
struct ClassCount {
  std::int32_t keywordClass;
  std::size_t spellings;
  std::size_t tokens;
};

TEST(FrontLexicon, CountsBySpellingAndTokenPerClass) {
  // The spellings add up to the 434 checked below, so no keyword belongs to a class missing here.
  // The tokens add up to 339 against 335 distinct ones, because four numbers serve two classes
  // each: 85 (REPEAT, SIN), 86 (UNTIL, COS), 226 (ENABLE, DW) and 227 (RESUME, DE). A token
  // therefore identifies a keyword only together with its class.
  const ClassCount expected[] = {
      {KC_STATEMENT, 275, 234}, {KC_FUNCTION, 63, 56}, {KC_SPECIAL, 6, 6},
      {KC_ASSEMBLER, 51, 38},   {KC_MODIFIER, 39, 5},
  };
  std::map<std::int32_t, std::size_t> spellings;
  std::map<std::int32_t, std::set<std::int32_t>> tokens;
  std::set<std::int32_t> allTokens;
  std::set<std::string> allSpellings;
  for (const KeywordSpelling& s : KeywordSpellings()) {
    ++spellings[s.keywordClass];
    tokens[s.keywordClass].insert(s.token);
    allTokens.insert(s.token);
    allSpellings.insert(s.spelling);
  }
  for (const ClassCount& c : expected) {
    EXPECT_EQ(spellings[c.keywordClass], c.spellings) << "class " << c.keywordClass;
    EXPECT_EQ(tokens[c.keywordClass].size(), c.tokens) << "class " << c.keywordClass;
  }
  EXPECT_EQ(KeywordSpellings().size(), 434u);
  EXPECT_EQ(allSpellings.size(), 434u);  // every spelling once
  EXPECT_EQ(allTokens.size(), 335u);
}

TEST(FrontLexicon, TokenNumbersWithoutSpelling) {
  std::set<std::int32_t> used;
  for (const KeywordSpelling& s : KeywordSpellings()) used.insert(s.token);
  std::set<std::int32_t> unused;
  for (std::int32_t t = 0; t <= 367; ++t)
    if (!used.count(t)) unused.insert(t);
  // With the two ranges below this makes 4 + 18 + 11 = 33 gaps. The 368 numbers from 0 to 367 less
  // 33 leave the 335 tokens counted in the test above, so none lies beyond 367.
  std::set<std::int32_t> expected = {233, 299, 324, 339};
  for (std::int32_t t = 205; t <= 222; ++t) expected.insert(t);
  for (std::int32_t t = 242; t <= 252; ++t) expected.insert(t);
  EXPECT_EQ(unused, expected);
}

TEST(FrontLexicon, EverySpellingFindsItselfOnTheSixteenBitCore) {
  ResetCompilerState();
  // The core matters because some words exist only on certain cores: LookupEdgeCases shows PUSH
  // not found on core 14 and POP not found on core 12.
  State().Device.CORE = CORE_16;
  for (const KeywordSpelling& s : KeywordSpellings()) {
    EXPECT_EQ(LookupKeyword(s.spelling), s.token) << s.spelling;
    // LookupKeyword returns only the token and leaves the class in the state, so the class must be
    // read before the next lookup overwrites it.
    EXPECT_EQ(State().KeywordClass, s.keywordClass) << s.spelling;
  }
}

struct LookupCase {
  const char* word;
  std::uint8_t core;
  std::int32_t token;
  std::int32_t keywordClass;
  bool reserved;
};

TEST(FrontLexicon, LookupEdgeCases) {
  // Lookup is case-sensitive and matches whole words: "delayms" and "LIN" fail although DELAYMS
  // and LINE exist. Modifiers take a digit count up to a limit, so DEC10, HEX8 and BIN16 are found
  // but DEC11, HEX9 and BIN17 are not. A word not found gives -1 for both token and class. Being
  // reserved does not follow from the class: MAX and SIN are both class 1, yet only MAX is
  // reserved.
  const LookupCase cases[] = {
      {"DELAYMS", 14, 17, 0, true},      {"PAUSE", 14, 17, 0, true},
      {"delayms", 14, -1, -1, false},    {"REPEAT", 14, 85, 0, true},
      {"SIN", 14, 85, 1, false},         {"UNTIL", 14, 86, 0, true},
      {"COS", 14, 86, 1, false},         {"ENABLE", 14, 226, 0, true},
      {"DW", 14, 226, 6, true},          {"DT", 14, 226, 6, true},
      {"RESUME", 14, 227, 0, true},      {"DE", 14, 227, 6, true},
      {"PUSH", 14, -1, -1, false},       {"POP", 12, -1, -1, false},
      {"PUSH", 18, 297, 0, true},        {"POP", 18, 298, 0, true},
      {"DEC5", 14, 340, 7, false},       {"HEX8", 14, 341, 7, false},
      {"BIN16", 14, 342, 7, false},      {"DEC10", 14, 340, 7, false},
      {"DEC11", 14, -1, -1, false},      {"HEX9", 14, -1, -1, false},
      {"BIN17", 14, -1, -1, false},      {"DEC30", 14, -1, -1, false},
      {"BANK3_START", 14, 185, 0, true}, {"BANK15_END", 14, 185, 0, true},
      {"BANK2_END", 14, 184, 0, true},   {"MAX", 14, 115, 1, true},
      {"MIN", 14, 116, 1, true},         {"REV", 14, 240, 1, true},
      {"BYTE", 14, 230, 0, true},        {"DWORD", 14, 241, 3, true},
      {"TO", 14, 27, 0, true},           {"QUIRN_SIN", 14, 325, 6, true},
      {"GOTO", 14, 32, 0, true},         {"ABS", 14, 111, 1, false},
      {"LEN", 14, 360, 1, false},        {"LOW", 14, 49, 1, false},
      {"DEC", 14, 340, 7, false},        {"LINE", 14, 335, 0, true},
      {"LINETO", 14, 337, 0, true},      {"LIN", 14, -1, -1, false},
      {"PRM_1", 14, 300, 6, true},       {"PRM_10", 14, 309, 6, true},
      {"PRM_16", 14, -1, -1, false},     {"CHR$", 14, 317, 1, false},
      {"STR$", 14, 317, 1, false},       {"WARNINGS", 14, 355, 3, true},
      {"", 14, -1, -1, false},           {"MYVAR", 14, -1, -1, false},
      {"INTERNAL_BUS", 14, 155, 0, true}, {"BUS_SCL", 14, 155, 0, true},
  };
  for (const LookupCase& c : cases) {
    ResetCompilerState();
    State().Device.CORE = c.core;
    EXPECT_EQ(LookupKeyword(c.word), c.token) << c.word;
    EXPECT_EQ(State().KeywordClass, c.keywordClass) << c.word;
    // A value no row expects is planted here, so the last check proves that IsReservedWord stores
    // the class itself and does not merely leave the one from LookupKeyword.
    State().KeywordClass = 99;
    EXPECT_EQ(IsReservedWord(c.word), c.reserved) << c.word;
    EXPECT_EQ(State().KeywordClass, c.keywordClass) << c.word << " (class after IsReservedWord)";
  }
}

// A set of words found by hash holds exactly the words it was made of, as a
// walk of its list finds them: every spelling of the lexicon (repeats
// included), and near misses of each.
TEST(FrontLexicon, WordSetHoldsExactlyItsWords) {
  // These are views and not copies, so the spellings they point to must outlive the checks below.
  std::vector<std::string_view> words;
  for (const KeywordSpelling& k : KeywordSpellings())
    if (k.token % 3 != 0) words.push_back(k.spelling); // a third of them left out
  // A repeated word must neither upset building the set nor change its answers.
  words.push_back(words.front());
  const WordSet set{std::span<const std::string_view>(words)};
  std::vector<std::string> asked = {"", "#", "x"};
  for (const KeywordSpelling& k : KeywordSpellings()) {
    const std::string word = k.spelling;
    std::string lower = word;
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    // A near miss can be a member in its own right: DEC without its last letter is DE, also a
    // keyword. The expected answer is therefore searched for in the list and not assumed to be
    // false. Taking substr(1) relies on no spelling being empty.
    asked.insert(asked.end(), {word, lower, word + "X", word.substr(1), word.substr(0, word.size() - 1)});
  }
  for (const std::string& word : asked)
    EXPECT_EQ(set.Contains(word), std::find(words.begin(), words.end(), word) != words.end()) << word;
  const WordSet small{"ELSE", "ENDIF", "WEND"};
  EXPECT_TRUE(small.Contains("ENDIF"));
  // END is only the beginning of a member, and a matching prefix is not enough.
  EXPECT_FALSE(small.Contains("END"));
  EXPECT_FALSE(small.Contains(""));
}

TEST(FrontLexicon, FailedLookupClearsTheStoredClass) {
  ResetCompilerState();
  LookupKeyword("SIN");
  EXPECT_EQ(State().KeywordClass, KC_FUNCTION);
  LookupKeyword("NOTAKEYWORD");
  // The failed lookup must overwrite the class left by SIN, or a caller reading KeywordClass would
  // take an unknown word for a function.
  EXPECT_EQ(State().KeywordClass, KC_NONE);
}

}  // namespace
