// The names the last pass's text refers to, read once per entry and kept
// by number, are the names its lines give read anew: over a run of texts
// that change as the rounds of the last passes change them (an entry
// replaced, added, dropped, repeated, an earlier text again), and over
// enough different entries that the readings are forgotten on the way.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/SystemVariables.h"
#include "driver/ProgramFlow.h"
#include "state/CompilerState.h"
#include "tests/support/State.h"

namespace {

std::set<std::string> Anew(const TextList& text) {
  std::set<std::string> names;
  for (const std::string& entry : text) {
    std::string_view rest = entry;
    for (std::size_t cut; !rest.empty(); rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1)) {
      cut = rest.find('\n');
      AddReferredNames(rest.substr(0, cut), names);
    }
  }
  return names;
}

// The names read through ProgramReferredNames, both ways it answers: each
// name it lists once, and each name asked for (those it lists, those of
// `probes`) counted as listed.
void ExpectSameNames(const TextList& text, const std::vector<std::string>& probes, const std::string& label) {
  State().AsmText = text;
  const std::set<std::string> expected = Anew(text);
  const ReferredNames& names = ProgramReferredNames();
  std::multiset<std::string> listed;
  for (const std::string* name : names) listed.insert(*name);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected) << label;
  EXPECT_EQ(listed.size(), expected.size()) << label << ": a name listed twice";
  EXPECT_EQ(names.size(), expected.size()) << label;
  for (const std::string& name : expected) EXPECT_EQ(names.count(name), 1u) << label << ": " << name;
  for (const std::string& probe : probes) EXPECT_EQ(names.count(probe), expected.count(probe)) << label << ": " << probe;
}

const std::vector<std::string> kProbes = {"ZQ0", "ZQ3", "ZQ3H", "A", "_A", "B", "LOOP", "PORTB", "STATUS",
                                          "MOVWF", "S@ST", "NEVER", "", "zq0"};

TEST(ProgramReferredNames, SameAsTheLinesReadAnewOverChangingTexts) {
  support::FreshAtLine5(4, 12);
  struct Case {
    const char* label;
    TextList text;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one line", {"\tmovlw 5", "\tmovwf _A"}},
      {"a line replaced", {"\tmovlw 5", "\tmovwf _B"}},
      {"lines added, one recurring", {"\tmovlw 5", "\tmovwf _B", "LOOP\tmovf ZQ0,w", "\tmovwf _B", "\tgoto LOOP"}},
      {"an entry of several lines", {"\tmovf ZQ3,w\n\tmovwf ZQ3H\n\tcall S@ST", "\tmovwf _B"}},
      {"an equate and a comment", {"ZQ9 = 12", "\tmovwf PORTB ; NEVER", "\tbsf STATUS,0"}},
      {"back to an earlier text", {"\tmovlw 5", "\tmovwf _A"}},
      {"the same text again", {"\tmovlw 5", "\tmovwf _A"}},
      {"lines dropped", {"\tmovwf _A"}},
      {"empty again", {}},
  };
  for (const Case& c : cases) ExpectSameNames(c.text, kProbes, c.label);
}

TEST(ProgramReferredNames, SameAfterTheReadingsAreForgotten) {
  support::FreshAtLine5(4, 12);
  // More different entries and names than the readings keep: the names
  // read before the readings went are read again, by new numbers.
  const TextList first = {"\tmovf ZQ0,w", "\tmovwf _A", "LOOP\tgoto LOOP"};
  ExpectSameNames(first, kProbes, "before");
  constexpr int kTexts = 5;
  constexpr int kEntries = 7000;
  for (int t = 0; t < kTexts; ++t) {
    TextList text;
    for (int e = 0; e < kEntries; ++e) {
      const std::string n = std::to_string(t * kEntries + e);
      text.push_back("\tmovwf V" + n + "\n\tmovf W" + n + ",w");
    }
    text.push_back("\tmovwf _A");
    ExpectSameNames(text, {"V0", "W" + std::to_string(t * kEntries), "_A", "ZQ0"}, "text " + std::to_string(t));
  }
  ExpectSameNames(first, kProbes, "after");
}

}  // namespace
