// 12-bit core: tables reached through a computed jump must lie in the first
// 256 words of a code page. Programs whose code fills that half of every page
// before their tables (80 to 95 % of the 12F509 and the 12F508) compile, with
// the tables at the program's start, and read the right entries in gpsim; a
// table no first half has room for is refused with the figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

// `lines` statements of straight code, two words each.
std::string Filler(int lines) {
  std::string text;
  for (int k = 0; k < lines; ++k) text += "F = F + " + std::to_string(2 + k % 5) + "\n";
  return text;
}

// The words the result line gives as used.
int WordsUsed(const rig::Compilation& c) {
  const std::size_t comma = c.statusLine.find(',');
  return comma == std::string::npos ? -1 : std::stoi(c.statusLine.substr(comma + 1));
}

struct Outcome {
  const char* name;
  int value;
};

const char* const kDeclarations =
    "DIM F AS BYTE\nDIM I AS BYTE\nDIM W AS WORD\nDIM R1 AS BYTE\nDIM R2 AS BYTE\nDIM R3 AS WORD\n"
    "DIM R4 AS BYTE\nDIM R5 AS BYTE\nDIM R6 AS BYTE\nDIM R7 AS BYTE\nDIM R8 AS BYTE\n";

// BRANCH to labels in page 0 (its Gotos reach the table's page alone) and
// BRANCHL, whose entries select their labels' pages.
const char* const kBranchTargets =
    "GOTO MAIN\nT0: R7 = 10 : GOTO BACK1\nT1: R7 = 11 : GOTO BACK1\nMAIN:\n";
const char* const kBranches = "I = 1 : BRANCH I, [T0, T1]\nBACK1:\nI = 2 : BRANCHL I, [L0, L1, L2]\nBACK2:\n";
const char* const kBranchlTargets =
    "L0: R8 = 20 : GOTO BACK2\nL1: R8 = 21 : GOTO BACK2\nL2: R8 = 22 : GOTO BACK2\n";

// Every table form after the code, each read twice (the second time with
// an index past its end or a value it does not hold).
const char* const kTables =
    "I = 2 : R1 = LOOKUP I, [5, 6, 7, 8]\n"
    "I = 1 : LOOKDOWN 30, [10, 30, 50], R2\n"
    "I = 3 : R3 = LOOKUPL I, [1000, 2000, 3000, 4000, 5000]\n"
    "W = 2500 : LOOKDOWNL W, < [1000, 2000, 3000, 4000], R4\n"
    "I = 9 : R5 = 77 : R5 = LOOKUP I, [1, 2]\n"
    "R6 = LOOKDOWN I, [4, 9, 9]\n";

const std::vector<Outcome> kOutcomes = {{"R1", 7}, {"R2", 1},  {"R3", 4000}, {"R4", 2},
                                        {"R5", 77}, {"R6", 1}, {"R7", 11},   {"R8", 22}};

struct Case {
  const char* device;
  int fillerLines;
  int leastWords, mostWords;  // 80 to 95 % of the device
};

TEST(TablesPastTheFirstHalf, CompileAndReadTheirEntries) {
  for (const Case& k : {Case{"12F509", 304, 820, 972}, Case{"12F508", 83, 410, 486}}) {
    rig::TempDir dir;
    const rig::Compilation c =
        rig::CompileBasic(dir, "PROG.BAS",
                          "DEVICE " + std::string(k.device) + "\n" + kDeclarations + kBranchTargets + "F = 0\n" +
                              Filler(k.fillerLines) + kTables + kBranches + "FINISH:\nSTOP\n" + kBranchlTargets);
    ASSERT_TRUE(c.Succeeded()) << k.device << "\n" << c.ResultText();
    EXPECT_GE(WordsUsed(c), k.leastWords) << k.device;
    EXPECT_LE(WordsUsed(c), k.mostWords) << k.device;
    const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH");
    for (const Outcome& o : kOutcomes) {
      const int value = o.value > 255 ? run.Byte(o.name) + 256 * run.Byte(std::string(o.name) + "H") : run.Byte(o.name);
      EXPECT_EQ(value, o.value) << k.device << " " << o.name;
    }
  }
}

// Where neither the first half of page 0 nor that of a later page has room,
// the table is refused with its size and the room left, not sent past the end
// of the device or into a page its jump cannot reach.
TEST(TablesPastTheFirstHalf, ATableNoFirstHalfHoldsIsRefusedWithTheFigures) {
  std::string entries;
  for (int k = 0; k < 240; ++k) entries += (k ? (k % 16 == 0 ? ", _\n" : ", ") : "") + std::to_string(k);
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(
      dir, "PROG.BAS", "DEVICE 12F508\n" + std::string(kDeclarations) + "F = 0\n" + Filler(95) +
                           "R1 = LOOKUP I, [" + entries + "]\nSTOP\n");
  EXPECT_FALSE(c.Succeeded());
  const std::string text = c.ResultText();
  EXPECT_NE(text.find("*** A table of 245 words must lie in the first 256 words of a code page"), std::string::npos)
      << text;
  EXPECT_NE(text.find("words left for tables"), std::string::npos) << text;
  EXPECT_EQ(text.find("fewer pages"), std::string::npos) << text;
  EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
}

} // namespace
