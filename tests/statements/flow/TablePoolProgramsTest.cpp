// 12-bit core: tables reached through a computed jump must lie in the first
// 256 words of a code page. Programs whose code fills that half of every page
// before their tables (80 to 95 % of the 12F509 and the 12F508) compile, with
// the tables at the program's start, and read the right entries in gpsim; so
// do programs whose code fits only without the words a table's alignment
// leaves empty, and BRANCH tables whose labels lie in page 0 before or after
// them. A table no first half has room for is refused with the figures, and
// one whose labels lie in a later page, where no first half can take it, with
// that cause.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/support/BaselineCore.h"
#include "tests/support/TestNames.h"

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

// One table and the code around it: `before` and `after` lines of straight
// code, two words each. BRANCH and ON GOTO set R5 to 3 through the table's
// third label, which stands right after the statement or, for a BRANCH to
// the top, at the program's start (page 0); LOOKUP sets R1 to 33.
enum class Shape { Lookup, BranchAfter, OnGotoAfter, BranchToTop };

std::string Tabled(const std::string& device, Shape shape, int before, int after) {
  std::string text = "DEVICE " + device + "\nDIM B AS BYTE\nDIM PADV AS BYTE\nDIM R1 AS BYTE\nDIM R5 AS BYTE\nB = 2\n";
  const char* const targets = "R5 = 99 : GOTO N5\nLBA: R5 = 1 : GOTO N5\nLBB: R5 = 2 : GOTO N5\nLBC: R5 = 3\nN5:\n";
  if (shape == Shape::BranchToTop)
    text += "GOTO START\nLBA: R5 = 1 : GOTO N5\nLBB: R5 = 2 : GOTO N5\nLBC: R5 = 3 : GOTO N5\nSTART:\n";
  for (int k = 0; k < before; ++k) text += "PADV = PADV + " + std::to_string(2 + k % 5) + "\n";
  switch (shape) {
  case Shape::Lookup: text += "R1 = LOOKUP B, [11, 22, 33, 44]\n"; break;
  case Shape::BranchAfter: text += "BRANCH B, [LBA, LBB, LBC]\n" + std::string(targets); break;
  case Shape::OnGotoAfter: text += "ON B GOTO LBA, LBB, LBC\n" + std::string(targets); break;
  case Shape::BranchToTop: text += "BRANCH B, [LBA, LBB, LBC]\nR5 = 99\nN5:\n"; break;
  }
  for (int k = 0; k < after; ++k) text += "PADV = PADV + " + std::to_string(2 + k % 5) + "\n";
  return text + "FIN:\nGOTO FIN\n";
}

// The value the program's table gives (R1 or R5) once it has run to FIN: in
// gpsim, or on the host model of the core for the 16F57.
int TableResult(const rig::Compilation& c, const std::string& device, Shape shape) {
  const std::string name = shape == Shape::Lookup ? "R1" : "R5";
  if (device == "16F57") {
    const support::BaselineRun run = support::RunBaseline(c.assembly, 2048, "FIN");
    EXPECT_TRUE(run.reachedLabel) << device;
    return run.Byte(c.assembly.symbols, name);
  }
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FIN");
  EXPECT_TRUE(run.reachedLabel) << device << "\n" << run.output;
  return run.Byte(name);
}

int Expected(Shape shape) { return shape == Shape::Lookup ? 33 : 3; }

struct Placed {
  const char* device;
  Shape shape;
  int before, after;
};

// Each program fits its device with its table at the program's start, where
// it stood past the end of the device (a one-page device), in the page after
// its labels', or after a gap its alignment left that the code needed.
TEST(TablesPastTheFirstHalf, ProgramsThatFitCompileWhereverTheirTableStands) {
  const Placed cases[] = {
      {"12F508", Shape::BranchAfter, 130, 0},   // its labels past the end with it
      {"12F508", Shape::OnGotoAfter, 130, 0},
      {"12F509", Shape::BranchToTop, 135, 0},   // moved into page 1, away from its labels
      {"16F57", Shape::BranchToTop, 150, 0},
      {"12F509", Shape::Lookup, 140, 300},      // 226 words left empty before it
      {"16F505", Shape::Lookup, 111, 333},      // moved by its guard
      {"16F57", Shape::Lookup, 140, 820},
      {"12F509", Shape::BranchAfter, 120, 360}, // moved into page 1, its labels back into page 0
  };
  for (const Placed& k : cases) {
    SCOPED_TRACE(std::string(k.device) + " " + std::to_string(k.before) + "/" + std::to_string(k.after));
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Tabled(k.device, k.shape, k.before, k.after));
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    EXPECT_EQ(TableResult(c, k.device, k.shape), Expected(k.shape));
  }
}

// ON GOTO (as BRANCH) jumps only within its table's page. With its labels in
// page 1 and its statement past the first half of that page, the only first
// half with room for its table is page 0's: the refusal says so, whether the
// labels stand before the statement or after it.
TEST(TablesPastTheFirstHalf, LabelsInALaterPageThanTheTableCanTakeAreTheCauseNamed) {
  const std::string labelsBefore =
      "DEVICE 12F509\nDIM B AS BYTE\nDIM F AS BYTE\nDIM R5 AS BYTE\nB = 2\n" + Filler(270) +
      "GOTO START\nLBA: R5 = 1 : GOTO N5\nLBB: R5 = 2 : GOTO N5\nLBC: R5 = 3 : GOTO N5\nSTART:\n" + Filler(110) +
      "ON B GOTO LBA, LBB, LBC\nR5 = 99\nN5:\nFIN:\nGOTO FIN\n";
  for (const std::string& program : {Tabled("12F509", Shape::OnGotoAfter, 390, 0), labelsBefore}) {
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
    EXPECT_FALSE(c.Succeeded());
    const std::string text = c.ResultText();
    EXPECT_NE(text.find("*** The table of ON GOTO must lie in the first 256 words of its labels' code page, as its "
                        "jump reaches that page alone, and label LBA lies beyond page 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Use ON GOTOL"), std::string::npos) << text;
    EXPECT_EQ(text.find("words left for tables"), std::string::npos) << text;
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
  }
}

// A table that goes to the program's start only to give back the words its
// move to page 1 left empty, whose labels after it stay in page 1 there, goes
// back where it stood: the program's size is the cause named, not the page
// of its labels.
TEST(TablesPastTheFirstHalf, ATablePooledForRoomAloneKeepsItsLabelsInReach) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Tabled("12F509", Shape::BranchAfter, 240, 255));
  EXPECT_FALSE(c.Succeeded());
  const std::string text = c.ResultText();
  EXPECT_NE(text.find("The program code does not fit in the PICmicro"), std::string::npos) << text;
  EXPECT_EQ(text.find("beyond page 0"), std::string::npos) << text;
}

// A sweep over where a table stands and how full the device is: LOOKUP and
// BRANCH (its labels after it, or at the top) at the start, the middle and
// the end of 85 and 97 % of the words of a device of one, two and four
// pages. Every program whose code and table fit compiles and gives
// the table's value. A refusal is right only where they do not fit: the
// program without the table, and the table's words, need more than the
// device has (allowing a few words for the jumps a moved table takes), or a
// BRANCH's labels lie beyond page 0 where no first half of their page can
// take its table (refused with that cause, or too large with the words the
// table's move to the next page leaves empty). TAVRIN_TABLESWEEP=full widens it to fill levels of 70 to
// 99 %, each percent, five positions, ON GOTO too and the 16F505, and prints
// the figures:
//   TAVRIN_TABLESWEEP=full build/tavrin_tests --gtest_filter='*TableSweep*'
struct SweepDevice {
  const char* device;
  int words;
};

class TableSweep : public ::testing::TestWithParam<SweepDevice> {};

bool FullSweep() { return std::getenv("TAVRIN_TABLESWEEP") != nullptr; }

// The program's words, as the result line gives them; -1 when it failed.
int CompiledWords(const std::string& device, Shape shape, int before, int after, bool table = true) {
  rig::TempDir dir;
  std::string text = Tabled(device, shape, before, after);
  if (!table) {
    // The same code with no table: the statement and its labels left out.
    text = "DEVICE " + device + "\nDIM B AS BYTE\nDIM PADV AS BYTE\nDIM R1 AS BYTE\nDIM R5 AS BYTE\nB = 2\n";
    for (int k = 0; k < before + after; ++k) text += "PADV = PADV + " + std::to_string(2 + k % 5) + "\n";
    text += "FIN:\nGOTO FIN\n";
  }
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", text);
  return c.Succeeded() ? WordsUsed(c) : -1;
}

TEST_P(TableSweep, EveryProgramWhoseTableFitsCompilesAndReadsIt) {
  const SweepDevice& d = GetParam();
  const bool full = FullSweep();
  std::vector<int> percents = {85, 97};
  std::vector<double> positions = {0, 0.5, 1};
  if (full) {
    percents.clear();
    for (int p = 70; p <= 99; ++p) percents.push_back(p);
    positions = {0, 0.25, 0.5, 0.75, 1};
  }
  std::vector<Shape> shapes = {Shape::Lookup, Shape::BranchAfter, Shape::BranchToTop};
  if (full) shapes.push_back(Shape::OnGotoAfter);
  const auto shapeName = [](Shape shape) {
    return shape == Shape::Lookup        ? "LOOKUP"
           : shape == Shape::BranchAfter ? "BRANCH, labels after"
           : shape == Shape::OnGotoAfter ? "ON GOTO, labels after"
                                         : "BRANCH, labels at the top";
  };
  // The words a table takes beyond the program without it, with its table
  // where nothing moves it (at the start of a small program).
  std::map<int, int> without;
  auto wordsWithout = [&](int lines) {
    auto found = without.find(lines);
    if (found == without.end())
      found = without.emplace(lines, CompiledWords(d.device, Shape::Lookup, lines, 0, false)).first;
    return found->second;
  };
  for (const Shape shape : shapes) {
    const int cost = CompiledWords(d.device, shape, 20, 0) - wordsWithout(20);
    int compiled = 0, tooLarge = 0, beyondPage0 = 0, movedWithLabels = 0;
    for (const int percent : percents) {
      const int lines = (d.words * percent / 100 - 12) / 2;
      for (const double position : positions) {
        const int before = static_cast<int>(lines * position);
        const std::string what = std::string(d.device) + ", " + shapeName(shape) + ", " + std::to_string(percent) +
                                 " %, " + std::to_string(before) + " lines before it";
        SCOPED_TRACE(what);
        rig::TempDir dir;
        const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Tabled(d.device, shape, before, lines - before));
        if (c.Succeeded()) {
          ++compiled;
          EXPECT_EQ(TableResult(c, d.device, shape), Expected(shape));
          continue;
        }
        const std::string text = c.ResultText();
        if (text.find("lies beyond page 0") != std::string::npos && shape != Shape::BranchToTop &&
            (before * 2 + 12) / 512 >= 1) {
          ++beyondPage0;
          continue;
        }
        // A few words for the jumps to and over a table at the program's start.
        constexpr int kSlack = 6;
        const bool fits = wordsWithout(lines) >= 0 && wordsWithout(lines) + cost + kSlack <= d.words - 2;
        // Code that runs into the last word, where the reset vector's jump
        // stands, is reported by the assembler.
        const bool tooLargeNamed = text.find("does not fit") != std::string::npos ||
                                   text.find("Overwriting previous address contents") != std::string::npos;
        if (!fits && tooLargeNamed) {
          ++tooLarge;
          continue;
        }
        // Labels after a BRANCH in a later page than page 0 go with its table
        // to the next page's start, and the words that move leaves empty
        // count: no first half of their own page takes the table.
        if (tooLargeNamed && shape != Shape::Lookup && shape != Shape::BranchToTop && (before * 2 + 12) / 512 >= 1) {
          ++movedWithLabels;
          continue;
        }
        ADD_FAILURE() << "refused, needing " << wordsWithout(lines) << " + " << cost << " words:\n" << text;
      }
    }
    if (full)
      std::printf("%s, %s: %d programs, %d compiled and ran right, %d too large, %d refused for labels beyond "
                  "page 0, %d too large with the words their table's move left empty\n",
                  d.device, shapeName(shape), static_cast<int>(percents.size() * positions.size()), compiled, tooLarge,
                  beyondPage0, movedWithLabels);
  }
}

std::vector<SweepDevice> SweepDevices() {
  std::vector<SweepDevice> devices = {{"12F508", 512}, {"12F509", 1024}, {"16F57", 2048}};
  if (FullSweep()) devices.push_back({"16F505", 1024});
  return devices;
}

INSTANTIATE_TEST_SUITE_P(Devices, TableSweep, ::testing::ValuesIn(SweepDevices()), support::DeviceName());

} // namespace
