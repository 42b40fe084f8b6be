#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "state/CompilerState.h"

TEST(VariableTableRows, FirstRowOfANameWinsAndReorderingKeepsLookupsRight) {
  VariableTable t;
  t.Append({"_A", "_A", 32, 0, 0, SK_USER, 1});
  t.Append({"B2", "B2", 33, 0, 0, SK_USER, 1});
  t.Append({"_A", "_A", 99, 0, 0, SK_USER, 1});
  EXPECT_EQ(t.Find("_A"), 0);
  EXPECT_EQ(t.Find("A"), -1);
  std::swap(t.Rows()[0], t.Rows()[1]);
  EXPECT_EQ(t.Find("B2"), 0);
  EXPECT_EQ(t.Find("_A"), 1);
  t.Rename(0, "C3");
  EXPECT_EQ(t.Find("B2"), -1);
  EXPECT_EQ(t.Find("C3"), 0);
  t.Clear();
  EXPECT_EQ(t.Count(), 0u);
  EXPECT_EQ(t.Find("_A"), -1);
}

TEST(VariableTableRows, RefusesRowsBeyondItsCapacity) {
  VariableTable t;
  for (std::size_t i = 0; i < VariableTable::kCapacity; ++i)
    ASSERT_TRUE(t.Append({"V" + std::to_string(i), "", 0, 0, 0, SK_USER, 0}));
  EXPECT_TRUE(t.Full());
  EXPECT_FALSE(t.Append({"EXTRA", "", 0, 0, 0, SK_USER, 0}));
  EXPECT_EQ(t.Find("EXTRA"), -1);
  EXPECT_EQ(t.Find("V4999"), 4999);
}

TEST(LabelAndMacroTables, KeepFirstSlotAndStopAtCapacity) {
  LabelTable labels;
  for (std::size_t i = 0; i < LabelTable::kCapacity; ++i)
    ASSERT_TRUE(labels.Add("L" + std::to_string(i)));
  EXPECT_TRUE(labels.Add("L5")); // already held
  EXPECT_EQ(labels.FirstBeyondCapacity(), nullptr);
  // Labels past the capacity are refused, yet held, so that the lines that
  // name them find them: the capacity is the one error.
  EXPECT_FALSE(labels.Add("ONE_TOO_MANY"));
  EXPECT_FALSE(labels.Add("TWO_TOO_MANY"));
  EXPECT_TRUE(labels.Contains("ONE_TOO_MANY"));
  EXPECT_TRUE(labels.Contains("TWO_TOO_MANY"));
  ASSERT_NE(labels.FirstBeyondCapacity(), nullptr);
  EXPECT_EQ(*labels.FirstBeyondCapacity(), "ONE_TOO_MANY");
  EXPECT_EQ(labels[5], "L5");
  for (std::size_t i = 0; i < LabelTable::kDuplicateCapacity; ++i)
    ASSERT_TRUE(labels.AddDuplicate("L5", {"PROG.BAS", static_cast<std::uint32_t>(i + 1)}));
  EXPECT_FALSE(labels.AddDuplicate("L5", {"PROG.BAS", 999}));
  EXPECT_EQ(labels.Duplicates().size(), LabelTable::kDuplicateCapacity);

  MacroTable macros;
  for (std::size_t i = 0; i < MacroTable::kCapacity; ++i)
    ASSERT_TRUE(macros.Add("M" + std::to_string(i)));
  EXPECT_FALSE(macros.Add("M300"));
  EXPECT_EQ(macros.Find("M7"), 7);
  EXPECT_EQ(macros.Find("M300"), -1);
}

TEST(FileNameTableSlots, HoldFiftyNumberedPaths) {
  FileNameTable files;
  EXPECT_TRUE(files.Set(1, "/p/MAIN.BAS"));
  EXPECT_TRUE(files.Set(49, "/p/INC48.BAS"));
  EXPECT_FALSE(files.Set(50, "/p/TOO_MANY.BAS"));
  EXPECT_EQ(files.Get(1), "/p/MAIN.BAS");
  EXPECT_EQ(files.Get(50), "");
}

// The index of names agrees with a plain map over thousands of names, through
// its growth, for names met once, again, and never.
TEST(SymbolIndexNames, AgreesWithAMapThroughGrowth) {
  SymbolIndex index;
  std::unordered_map<std::string, SymbolEntry> model;
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < 6000; ++i) {
    std::string name(1 + next() % 40, 'A');
    for (char& c : name) c = static_cast<char>("AB_#0Z9"[next() % 7]);
    if (next() % 3 == 0) {
      SymbolEntry& e = index.Entry(name);
      e.variable = i;
      e.label = (i & 1) != 0;
      model[name] = e;
    }
    const SymbolEntry* found = index.Find(name);
    const auto expected = model.find(name);
    ASSERT_EQ(found != nullptr, expected != model.end()) << name;
    if (found) {
      EXPECT_EQ(found->variable, expected->second.variable) << name;
      EXPECT_EQ(found->label, expected->second.label) << name;
    }
  }
  index.ForgetVariables();
  for (const auto& [name, e] : model) {
    ASSERT_NE(index.Find(name), nullptr) << name;
    EXPECT_EQ(index.Find(name)->variable, -1) << name;
    EXPECT_EQ(index.Find(name)->label, e.label) << name;
  }
  EXPECT_EQ(index.Find(""), nullptr);
}

// The label and variable tables share one index: each forgets only its own
// part of a name the other also holds.
TEST(SymbolIndexNames, LabelsAndVariablesShareTheIndex) {
  VariableTable variables;
  LabelTable labels;
  labels.ShareIndex(variables.Index());
  labels.Add("BOTH");
  labels.Add("LOOP");
  variables.Append({"BOTH", "BOTH", 32, 0, 0, SK_USER, 1});
  EXPECT_TRUE(labels.Contains("BOTH"));
  EXPECT_EQ(variables.Find("BOTH"), 0);
  EXPECT_EQ(variables.Find("LOOP"), -1);
  variables.Clear();
  EXPECT_TRUE(labels.Contains("BOTH"));
  EXPECT_EQ(variables.Find("BOTH"), -1);
  variables.Append({"LOOP", "LOOP", 33, 0, 0, SK_USER, 1});
  labels.Clear();
  EXPECT_FALSE(labels.Contains("LOOP"));
  EXPECT_FALSE(labels.Contains("BOTH"));
  EXPECT_EQ(variables.Find("LOOP"), 0);
  const SymbolEntry* e = variables.Look("LOOP");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->variable, 0);
  EXPECT_FALSE(e->label);
}

// Every byte of a name of any length moves its hash, and the hash reads no
// byte past the name (each name here fills a buffer of its own length).
TEST(SymbolIndexHash, EveryByteOfANameCountsAndNothingPastIt) {
  for (std::size_t n = 1; n <= 24; ++n) {
    const std::unique_ptr<char[]> name(new char[n]);
    std::fill(name.get(), name.get() + n, 'A');
    const std::uint32_t plain = SymbolIndex::Hash(std::string_view(name.get(), n));
    for (std::size_t i = 0; i < n; ++i) {
      name[i] = 'B';
      EXPECT_NE(SymbolIndex::Hash(std::string_view(name.get(), n)), plain) << n << " " << i;
      name[i] = 'A';
    }
  }
}
