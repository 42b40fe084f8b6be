// The README's lists of the words a name cannot take are the compiler's: the
// first list is every keyword a DIM refuses and every directive of the
// assembler the compiler knows, each refused; the second holds the words a
// DIM takes but no line can use as a name; the instructions it names are
// refused on the cores it names them for, and free on the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Lexicon.h"
#include "platform/Files.h"
#include "tests/rig/TempDir.h"
#include "tests/support/CompileHere.h"
#include "tests/support/Paths.h"

namespace {

std::string Section() {
  const std::string readme =
      platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/README.md").value_or("");
  const std::size_t at = readme.find("\n## Words a name cannot take\n");
  if (at == std::string::npos) return {};
  return readme.substr(at, readme.find("\n## ", at + 1) - at);
}

// The words of the n-th ```text block of the section.
std::vector<std::string> Block(const std::string& section, int n) {
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = section.find("```text\n", at);
    if (at == std::string::npos) return {};
    at += 8;
  }
  std::istringstream words(section.substr(at, section.find("```", at) - at));
  std::vector<std::string> list;
  for (std::string word; words >> word;) list.push_back(word);
  return list;
}

// The words between backticks in the part of the section from `from` up to
// `to`.
std::vector<std::string> Quoted(const std::string& section, const std::string& from, const std::string& to) {
  std::string flat;  // the README wraps its sentences anywhere
  for (const char c : section) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!flat.empty() && flat.back() != ' ')) flat += blank ? ' ' : c;
  }
  const std::size_t begin = flat.find(from);
  if (begin == std::string::npos) return {};
  const std::string part = flat.substr(begin, flat.find(to, begin) - begin);
  std::vector<std::string> list;
  for (std::size_t open = part.find('`'); open != std::string::npos; open = part.find('`', open + 1)) {
    const std::size_t close = part.find('`', open + 1);
    if (close == std::string::npos) break;
    list.push_back(part.substr(open + 1, close - open - 1));
    open = close;
  }
  return list;
}

bool Refused(const std::string& result) { return result.rfind("ERROR", 0) == 0; }

std::string Declare(const std::string& device, const std::string& word) {
  rig::TempDir dir;
  return support::CompileHere(dir, "NAME.BAS", "DEVICE " + device + "\nDIM " + word + " AS BYTE\n");
}

// The classes of the words a DIM refuses (a value function's too).
bool RefusedClass(std::int32_t keywordClass) {
  return keywordClass == KC_STATEMENT || keywordClass == KC_FUNCTION || keywordClass == KC_SPECIAL ||
         keywordClass == KC_ASSEMBLER;
}

TEST(ReadmeWords, TheListIsTheCompilersTable) {
  const std::string section = Section();
  ASSERT_FALSE(section.empty());
  const std::vector<std::string> listed = Block(section, 0);
  ASSERT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  const std::set<std::string> set(listed.begin(), listed.end());
  EXPECT_EQ(set.size(), listed.size()) << "a word listed twice";
  std::set<std::string> table;
  for (const KeywordSpelling& s : KeywordSpellings())
    if (RefusedClass(s.keywordClass)) table.insert(s.spelling);
  for (const std::string& word : table) EXPECT_TRUE(set.count(word)) << word << " is missing from the README";
  for (const std::string& word : listed) {
    // The words beyond the keywords are the assembler's directives.
    if (!table.count(word)) EXPECT_TRUE(IsAssemblerDirective(word)) << word << " is neither keyword nor directive";
    // Each is refused as a name, on the 16-bit core (PUSH and POP too).
    const std::string result = Declare("18F452", word);
    const bool protectedWord = result.find("' is a PROTECTED keyword") != std::string::npos;
    EXPECT_TRUE(Refused(result) && protectedWord) << word << "\n" << result;
  }
  for (const char* word : {"PUSH", "POP"}) EXPECT_FALSE(Refused(Declare("16F877A", word))) << word;
  for (const char* word : {"COUNT", "COUNTER", "CODE"}) EXPECT_TRUE(set.count(word)) << word;
  // The README's other examples: a SYMBOL and a label refused, the names it
  // offers instead and a label named by a value function taken.
  struct Case {
    const char* lines;
    bool refused;
  };
  for (const Case& c : {Case{"SYMBOL COUNTER = 5\n", true}, Case{"CODE:\nGOTO CODE\n", true},
                        Case{"COUNT:\nGOTO COUNT\n", false},
                        Case{"DIM COUNT_VALUE AS BYTE\nDIM CODE_DIGIT AS BYTE\nCOUNT_VALUE = CODE_DIGIT\n", false}}) {
    rig::TempDir dir;
    const std::string result = support::CompileHere(dir, "NAME.BAS", std::string("DEVICE 16F877A\n") + c.lines);
    EXPECT_EQ(Refused(result), c.refused) << c.lines << result;
  }
}

TEST(ReadmeWords, TheWordsNoLineCanUseAsANameAreListed) {
  const std::vector<std::string> listed = Block(Section(), 1);
  ASSERT_FALSE(listed.empty());
  const std::set<std::string> set(listed.begin(), listed.end());
  for (const KeywordSpelling& s : KeywordSpellings())
    if (s.keywordClass == KC_MODIFIER) EXPECT_TRUE(set.count(s.spelling)) << s.spelling;
  for (const std::string& word : listed) {
    rig::TempDir dir;
    EXPECT_FALSE(Refused(Declare("16F877A", word))) << word << ": the first list's";
    const std::string used =
        support::CompileHere(dir, "USE.BAS", "DEVICE 16F877A\nDIM " + word + " AS BYTE\n" + word + " = 1\n");
    EXPECT_TRUE(Refused(used)) << word << "\n" << used;
  }
}

TEST(ReadmeWords, TheInstructionsAreRefusedOnTheirCores) {
  const std::string section = Section();
  struct Group {
    const char* from;
    const char* to;
    std::vector<const char*> devices;  // where each is refused
    std::vector<const char*> freeOn;   // where each may name a variable
  };
  const Group groups[] = {
      {"the core's own (", " on every core;", {"16F877A", "18F452", "16F505"}, {}},
      {" on every core;", "on the 16-bit core alone", {"18F452"}, {"16F877A", "16F505"}},
      {"gpasm's pseudo-instructions", "and the macros", {"16F877A", "16F505"}, {}},
      {"and the macros", ". The device's", {"18F452"}, {}},
  };
  for (const Group& g : groups) {
    const std::vector<std::string> words = Quoted(section, g.from, g.to);
    ASSERT_FALSE(words.empty()) << g.from;
    for (const std::string& word : words) {
      for (const char* device : g.devices) EXPECT_TRUE(Refused(Declare(device, word))) << word << " on " << device;
      for (const char* device : g.freeOn) EXPECT_FALSE(Refused(Declare(device, word))) << word << " on " << device;
    }
  }
  EXPECT_NE(Declare("16F877A", "PORTB").find("Duplicate Variable 'PORTB'"), std::string::npos);
}

} // namespace
