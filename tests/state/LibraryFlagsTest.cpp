#include <gtest/gtest.h>

#include <set>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"

TEST(LibraryFlags, DirectiveTablesHaveTheirFullSizeAndUniqueNames) {
  EXPECT_EQ(EnableNameCount(), 137u);
  EXPECT_EQ(DisableNameCount(), 74u);
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < EnableNameCount(); ++i)
    EXPECT_TRUE(seen.insert(EnableNameAt(i).name).second) << EnableNameAt(i).name;
  seen.clear();
  for (std::size_t i = 0; i < DisableNameCount(); ++i) {
    const DisableName& row = DisableNameAt(i);
    EXPECT_TRUE(seen.insert(row.name).second) << row.name;
    if (row.name != "GLCD_LOW_LEVEL") {
      EXPECT_EQ(DisableFlagName(row.flags[0]), "Disable" + std::string(row.name));
    }
  }
}

TEST(LibraryFlags, EnableNamesSetTheirRequestFlags) {
  struct Case {
    const char* name;
    std::set<std::string_view> flags;
  } cases[] = {
      {"DELAYMS", {"NeedDl_ms"}},  {"SHOUT", {"NeedSh_ot"}},
      {"SHIN", {"NeedSh_in"}},     {"OUTSBIN32", {"NeedOut_sbin32"}},
      {"HBUSIN", {"NeedHbusin", "NeedMsspInit"}}, {"LONG_MODULUS", {}},
      {"FP_DISPLAY", {"NeedOut_float"}},
  };
  for (const Case& c : cases) {
    const EnableName* row = FindEnableName(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    LibraryRequestFlags flags;
    SetFlags(*row, flags);
    std::set<std::string_view> set;
    for (RequestFlag f : {&LibraryRequestFlags::NeedDl_ms, &LibraryRequestFlags::NeedSh_ot,
                          &LibraryRequestFlags::NeedSh_in, &LibraryRequestFlags::NeedOut_sbin32,
                          &LibraryRequestFlags::NeedHbusin, &LibraryRequestFlags::NeedMsspInit,
                          &LibraryRequestFlags::NeedOut_float})
      if (flags.*f) set.insert(RequestFlagName(f));
    EXPECT_EQ(set, c.flags) << c.name;
  }
  EXPECT_EQ(FindEnableName("CURSOR"), nullptr);
  EXPECT_EQ(FindEnableName("delayms"), nullptr);
}

TEST(LibraryFlags, GlcdLowLevelDisablesTheNineLowLevelRoutinesOnly) {
  LibraryDisableFlags flags;
  SetFlags(*FindDisableName("GLCD_LOW_LEVEL"), flags);
  int count = 0;
  for (const char* n : {"DisableGLCD_STROBE", "DisableGLCD_CHECK_PAGE", "DisableGLCD_SETUP",
                        "DisableGLCD_READBYTE", "DisableGLCD_PUTBYTE", "DisableGLCD_GETBYTE",
                        "DisableGLCD_GETPOS", "DisableGLCD_PIXEL", "DisableGLCD_PLOT"})
    count += flags.*FindDisableFlag(n);
  EXPECT_EQ(count, 9);
  EXPECT_FALSE(flags.DisableGLCD_CLS || flags.DisableGLCD_CURSOR || flags.DisableGLCD_CIRCLE ||
               flags.DisableGLCD_BOX || flags.DisableGLCD_LINE);
  EXPECT_EQ(FindDisableName("TOGGLE"), nullptr);
}

TEST(LibraryFlags, PassClearKeepsThe32BitDivideRequests) {
  ResetCompilerState();
  auto& r = State().Requests;
  r.NeedDv_32 = r.NeedDv_32w = r.NeedDl_ms = true;
  r.ClearForPass();
  EXPECT_TRUE(r.NeedDv_32 && r.NeedDv_32w);
  EXPECT_FALSE(r.NeedDl_ms);
  r.ClearForCompile();
  EXPECT_FALSE(r.NeedDv_32 || r.NeedDv_32w);
  EXPECT_EQ(FindRequestFlag("NeedNoSuchThing"), nullptr);
}
