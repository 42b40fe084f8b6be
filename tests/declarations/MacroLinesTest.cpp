/*
 * Checks the functions that build a macro's assembler lines from plain values, with no source line
 * to scan and no compiler state to set up. They cover both sides of a macro, its header and local
 * names and the call with the lines describing its arguments. The parameter limit passed last
 * decides how many places are filled up.
 */
#include <gtest/gtest.h>

#include "declarations/Macro.h"

namespace {

std::string Places(unsigned from, unsigned to) {
  std::string text;
  for (unsigned i = from; i <= to; ++i) text += ",M@P" + std::to_string(i);
  return text;
}

MacroArgument Arg(std::uint8_t type, std::string text) {
  MacroArgument arg;
  arg.type = type;
  arg.text = std::move(text);
  return arg;
}

} // namespace

// Places the user did not name are filled with M@P and their number, so a header has as many
// parameters as the limit. A macro without parameters starts at M@P1, and one that already fills
// its limit gets none.
TEST(DeclMacroLines, HeaderHasEveryPlaceNamed) {
  EXPECT_EQ(MacroHeaderLine("ADDIT", {"A", "B"}, 20), "ADDIT\tMacro A,B" + Places(3, 20));
  EXPECT_EQ(MacroHeaderLine("NOARGS", {}, 20), "NOARGS\tMacro M@P1" + Places(2, 20));
  EXPECT_EQ(MacroHeaderLine("ONE", {"X"}, 1), "ONE\tMacro X");
  EXPECT_EQ(MacroLocalLines()[0],
            " Local PRM_EMPTY=0,BIT=1,BYTE=2,WORD=3,DWORD=4,FLOAT=5,LABEL=6,CHAR=7,STRING=9");
}

TEST(DeclMacroLines, CallLinePadsWithZeros) {
  EXPECT_EQ(MacroCallLine("MM", {}, 3), "\tMM 0,0,0");
  EXPECT_EQ(MacroCallLine("MM", {Arg(PRM_NUM8, "5"), Arg(PRM_CHAR, "'A'")}, 4),
            "\tMM 5,'A',0,0");
}

// Twelve arguments with a limit of 13 give five lines: the types split after the tenth item, the
// unused place 13 as 0, the bit number of place 12, and the details of the last argument.
TEST(DeclMacroLines, DescriptionListsBreakAfterTenItems) {
  std::vector<MacroArgument> args;
  for (int i = 0; i < 11; ++i) args.push_back(Arg(PRM_NUM8, "1"));
  MacroArgument flag = Arg(PRM_BIT, "FLAG");
  flag.bit = 3;
  args.push_back(flag);
  LastArgument last{true, PRM_BIT, "FLAG", 3};
  const auto lines = MacroDescriptionLines("MM", args, last, 13);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " Variable PRM_1=8,PRM_2=8,PRM_3=8,PRM_4=8,PRM_5=8,PRM_6=8,PRM_7=8,PRM_8=8,"
                      "PRM_9=8,PRM_10=8");
  EXPECT_EQ(lines[1], " Variable PRM_11=8,PRM_12=1");
  EXPECT_EQ(lines[2], " Variable PRM_13=0");
  EXPECT_EQ(lines[3], " Variable PRM_12_BIT=3");
  EXPECT_EQ(lines[4], " Variable MM_LST_PRM=1,LST_PRM_TYPE=1,LST_PRM_NAME=FLAG,LST_PRM_BIT=3");
}

TEST(DeclMacroLines, ArrayLengthsAndAnUnnamedLastArgument) {
  MacroArgument buf = Arg(PRM_BYTE_ARRAY_PTR, "BUF");
  buf.length = 8;
  // The length is written only for an argument that is marked as having one, here as PRM_1_LNG.
  buf.hasLength = true;
  // An empty LastArgument gives MM_LST_PRM=0 and no further details, and two arguments at a limit
  // of 2 leave no unused place to list.
  const auto lines = MacroDescriptionLines("MM", {buf, Arg(PRM_NUM16, "300")}, {}, 2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " Variable PRM_1=22,PRM_2=16");
  EXPECT_EQ(lines[1], " Variable PRM_1_LNG=8");
  EXPECT_EQ(lines[2], " Variable MM_LST_PRM=0");
}
