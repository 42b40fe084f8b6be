// The names the last pass's text refers to, read once per entry and kept
// by number, are the names its lines give read anew: over a run of texts
// that change as the rounds of the last passes change them (an entry
// replaced, added, dropped, repeated, an earlier text again), and over
// enough different entries that the readings are forgotten on the way.
// The program's flow, read from the same readings of the entries, follows
// a text that changes in place between two readers.
#include <gtest/gtest.h>

#include <optional>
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

// Texts of the same length one after the other, each entry changed in
// place, the names of another text read between them: each flow is that of
// its own text.
TEST(ProgramReferredNames, FlowOfEachTextAsTheReadersTakeTurns) {
  support::FreshAtLine5(4, 12);
  struct Case {
    const char* label;
    TextList text;
    std::optional<int> depth;
    std::optional<std::size_t> s1;  // the line of label S1
  };
  const std::vector<Case> cases = {
      {"two calls deep", {"\tcall S1", "\tgoto $", "S1\tcall S2", "\tretlw 0", "S2\tretlw 0"}, 2, 2},
      {"the inner call gone", {"\tcall S1", "\tgoto $", "S1\tnop", "\tretlw 0", "S2\tretlw 0"}, 1, 2},
      {"S1 moved", {"\tcall S1", "\tgoto $", "S2\tnop", "\tretlw 0", "S1\tretlw 0"}, 1, 4},
      {"a call of itself", {"\tcall S1", "\tgoto $", "S1\tcall S1", "\tretlw 0", "S2\tretlw 0"}, std::nullopt, 2},
      {"two calls deep again", {"\tcall S1", "\tgoto $", "S1\tcall S2", "\tretlw 0", "S2\tretlw 0"}, 2, 2},
      {"no labels", {"\tnop", "\tgoto $", "\tnop", "\tretlw 0", "\tretlw 0"}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    State().AsmText = c.text;
    const ProgramFlow first(State().AsmText);
    State().AsmText = {"\tmovwf _A", "S9\tmovwf _B"};
    EXPECT_EQ(ProgramReferredNames().count("_B"), 1u) << c.label;
    State().AsmText = c.text;
    EXPECT_EQ(ProgramReferredNames().count("_B"), 0u) << c.label;
    const ProgramFlow again(State().AsmText);
    for (const ProgramFlow* flow : {&first, &again}) {
      EXPECT_EQ(flow->CallDepth(flow->Start()), c.depth) << c.label;
      EXPECT_EQ(flow->Label("S1"), c.s1) << c.label;
      EXPECT_EQ(flow->Lines().size(), c.text.size()) << c.label;
    }
  }
}

}  // namespace
