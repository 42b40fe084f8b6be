/*
 * Checks the tables behind the enable and disable names and the two sets they fill. A name is
 * looked up to a row, the row's nonempty entries go into a LibraryRequestSet or a
 * LibraryDisableSet, and the set then answers by key. Request keys ignore the case of their first
 * letter, but the lookup of enable names does not. The pass-clearing test works on the shared
 * compiler state and so resets it first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "declarations/EnableDisable.h"
#include "state/CompilerState.h"
#include "state/LibraryFlags.h"

TEST(LibraryFlags, DirectiveTablesHaveTheirFullSizeAndUniqueNames) {
  EXPECT_EQ(EnableNameCount(), 137u);
  EXPECT_EQ(DisableNameCount(), 74u);
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < EnableNameCount(); ++i) {
    const EnableName& row = EnableNameAt(i);
    EXPECT_TRUE(seen.insert(row.name).second) << row.name;
    for (std::string_view request : row.requests) {
      // Unused slots of a row are empty, and FindRequestKey answers -1 for an empty key, so they
      // must be skipped.
      if (!request.empty()) {
        EXPECT_GE(FindRequestKey(request), 0) << row.name << " asks for " << request;
      }
    }
  }
  // Names must be unique within a table only; the same name may stand in both.
  seen.clear();
  for (std::size_t i = 0; i < DisableNameCount(); ++i) {
    const DisableName& row = DisableNameAt(i);
    EXPECT_TRUE(seen.insert(row.name).second) << row.name;
    // This row is a group: its name is no keyword itself but stands for several. Every other row
    // disables just its own name.
    if (row.name != "GLCD_LOW_LEVEL") {
      EXPECT_EQ(row.keywords[0], row.name);
      EXPECT_TRUE(row.keywords[1].empty()) << row.name;
      EXPECT_TRUE(IsDisableKeyword(row.name)) << row.name;
    }
  }
  EXPECT_FALSE(IsDisableKeyword("GLCD_LOW_LEVEL"));
}

TEST(LibraryFlags, EnableNamesAskForTheirRoutines) {
  struct Case {
    const char* name;
    std::vector<std::string_view> keys;
  } cases[] = {
      {"DELAYMS", {"dl@ms"}},  {"SHOUT", {"sh@ot"}},
      {"SHIN", {"sh@in"}},     {"OUTSBIN32", {"out@sbin32"}},
      {"HBUSIN", {"hbusin", "MsspInit"}}, {"LONG_MODULUS", {}},
      {"FP_DISPLAY", {"out@float"}},
  };
  for (const Case& c : cases) {
    const EnableName* row = FindEnableName(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    LibraryRequestSet set;
    for (std::string_view request : row->requests)
      if (!request.empty()) set.Request(request);
    std::set<std::string_view> got, want(c.keys.begin(), c.keys.end());
    for (std::string_view key : set.Keys()) got.insert(key);
    // Keys() gives the table's spelling, so the expected keys are put into that spelling before
    // comparing. Each must exist: a -1 from FindRequestKey would become a huge index.
    std::set<std::string_view> wantFolded;
    for (std::string_view key : want) wantFolded.insert(RequestKeyAt(static_cast<std::size_t>(FindRequestKey(key))));
    EXPECT_EQ(got, wantFolded) << c.name;
  }
  // No row at all differs from a row without requests, such as LONG_MODULUS above.
  EXPECT_EQ(FindEnableName("CURSOR"), nullptr);
  EXPECT_EQ(FindEnableName("delayms"), nullptr);
}

TEST(LibraryFlags, GlcdLowLevelDisablesTheNineLowLevelRoutinesOnly) {
  LibraryDisableSet set;
  for (std::string_view keyword : FindDisableName("GLCD_LOW_LEVEL")->keywords)
    if (!keyword.empty()) set.Disable(keyword);
  int count = 0;
  for (const char* n : {"GLCD_STROBE", "GLCD_CHECK_PAGE", "GLCD_SETUP", "GLCD_READBYTE", "GLCD_PUTBYTE",
                        "GLCD_GETBYTE", "GLCD_GETPOS", "GLCD_PIXEL", "GLCD_PLOT"})
    count += set.Disabled(n);
  EXPECT_EQ(count, 9);
  EXPECT_FALSE(set.Disabled("GLCD_CLS") || set.Disabled("GLCD_CURSOR") || set.Disabled("GLCD_CIRCLE") ||
               set.Disabled("GLCD_BOX") || set.Disabled("GLCD_LINE"));
  EXPECT_EQ(FindDisableName("TOGGLE"), nullptr);
  set.Clear();
  EXPECT_FALSE(set.Disabled("GLCD_PLOT"));
}

TEST(LibraryFlags, PassClearKeepsThe32BitDivideRequests) {
  ResetCompilerState();
  auto& r = State().Requests;
  r.Request("dv@32");
  r.Request("dv@32w");
  r.Request("dl@ms");
  // Clearing for a pass keeps both divide requests; only clearing for a compile drops them.
  r.ClearForPass();
  EXPECT_TRUE(r.Requested("dv@32") && r.Requested("dv@32w"));
  EXPECT_FALSE(r.Requested("dl@ms"));
  r.ClearForCompile();
  EXPECT_FALSE(r.Requested("dv@32") || r.Requested("dv@32w"));
}

// The set is keyed by label: the case of the first letter does not tell two
// labels apart ("Ow@in" is the routine ow@in), a request can be taken back,
// and the keys are the library's routines and options, each once.
TEST(LibraryFlags, TheRequestSetIsKeyedByLabel) {
  LibraryRequestSet r;
  EXPECT_FALSE(r.Requested("ow@in"));
  r.Request("Ow@in");
  EXPECT_TRUE(r.Requested("ow@in"));
  EXPECT_TRUE(r.Requested("Ow@in"));
  EXPECT_FALSE(r.Requested("ow@out"));
  r.Set("UsartInit", true);
  EXPECT_TRUE(r.Requested("usartInit"));
  r.Clear("ow@in");
  EXPECT_FALSE(r.Requested("Ow@in"));
  EXPECT_EQ(r.Keys(), std::vector<std::string_view>{"UsartInit"});
  EXPECT_EQ(FindRequestKey("Ee@rd"), FindRequestKey("ee@rd"));
  EXPECT_NE(FindRequestKey("Ee@rd"), FindRequestKey("ee@wr"));
  EXPECT_EQ(FindRequestKey("no@such"), -1);
  EXPECT_EQ(FindRequestKey(""), -1);
  EXPECT_EQ(FindRequestKey("Ee@rd/0"), -1);
  std::set<std::string> folded;
  for (std::size_t i = 0; i < RequestKeyCount(); ++i) {
    std::string key(RequestKeyAt(i));
    // Folds the first letter alone, as the lookup does, so two keys differing only there would
    // collide here.
    key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    EXPECT_TRUE(folded.insert(key).second) << key;
    EXPECT_EQ(FindRequestKey(RequestKeyAt(i)), static_cast<int>(i));
  }
  EXPECT_GT(RequestKeyCount(), 270u);
}

// Asking about an unknown key stops the program just as requesting it does, so a misspelt key
// cannot pass for one not requested.
TEST(LibraryFlagsDeathTest, AKeyTheLibraryLacksStopsTheCompiler) {
  LibraryRequestSet r;
  EXPECT_DEATH(r.Request("no@such"), "no routine no@such");
  EXPECT_DEATH((void)r.Requested("dl@mss"), "no routine dl@mss");
}
