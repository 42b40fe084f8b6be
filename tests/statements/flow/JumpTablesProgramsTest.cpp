// BRANCH, BRANCHL and ON ... GOTO / GOTOL / GOSUB through the compiler, run
// in gpsim on a device of each core: every table is driven by a FOR loop over
// the indexes 0 to n + 1, and each pass appends the entry it reached (or the
// fall-through) as one digit of a number kept in RAM.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct TableCase {
  const char* statement; // "BRANCH", "BRANCHL", "ON GOTO", "ON GOTOL", "ON GOSUB"
  const char* index;     // the index: I, W1, D1, T1, an expression of I, or a constant
  const char* setIndex;  // the statement that sets the index from I ("" for none)
  int labels;
  const char* org;       // "A" or "B": the table is placed near the end of a code page
  bool dword;            // needs DWORD variables
  bool core16;           // only on the 16-bit core
  // A table function as the index: the index it gives for I = 0, 1 ... (an
  // I past the list gives 0, as a table that finds nothing does).
  const char* values = "";
};

const TableCase kCases[] = {
    {"BRANCH", "I", "", 4, "A", false, false},
    {"BRANCH", "I", "", 3, "", false, false},
    {"BRANCH", "W1", "W1 = I", 3, "", false, false},
    {"BRANCH", "W1", "W1 = I + 256", 3, "", false, false},
    {"BRANCH", "D1", "D1 = I", 3, "", true, false},
    {"BRANCH", "D1", "D1 = I + 65536", 3, "", true, false},
    {"BRANCH", "I + 0", "", 3, "", false, false},
    {"BRANCH", "T1", "T1 = I", 1, "", false, false},
    {"BRANCH", "1", "", 3, "", false, false},
    {"BRANCHL", "I", "", 3, "", false, false},
    {"BRANCHL", "W1", "W1 = I", 3, "", false, false},
    {"BRANCHL", "W1", "W1 = I + 256", 3, "", false, false},
    {"BRANCHL", "D1", "D1 = I + 65536", 3, "", true, false},
    {"BRANCHL", "I + 0", "", 3, "", false, false},
    {"BRANCHL", "T1", "T1 = I", 2, "", false, false},
    {"BRANCHL", "2", "", 3, "", false, false},
    {"BRANCHL", "I", "", 3, "B", false, false},
    {"ON", "I", "", 3, "", false, false},
    {"ON", "W1", "W1 = I", 3, "", false, false},
    {"ON GOTOL", "I", "", 3, "", false, false},
    {"ON GOSUB", "I", "", 3, "", false, true},
    {"ON GOSUB", "W1", "W1 = I", 3, "", false, true},
    {"ON GOSUB", "I + 0", "", 3, "", false, true},
    {"ON", "1", "", 3, "", false, false},
    {"ON", "3", "", 3, "", false, false},
    {"ON GOTOL", "2", "", 3, "", false, false},
    {"ON GOSUB", "0", "", 3, "", false, true},
    // A table function as the index; 257 is no entry, whose low byte is.
    {"BRANCH", "LOOKUP I, [1, 2, 0, 5]", "", 3, "", false, false, "1,2,0,5"},
    {"BRANCHL", "LOOKDOWN I, [2, 0, 1]", "", 3, "", false, false, "1,2,0"},
    {"ON", "LOOKUP I, [2, 0, 7, 1]", "", 3, "", false, false, "2,0,7,1"},
    {"ON", "LOOKDOWN I, [3, 2, 1, 0]", "", 3, "", false, false, "3,2,1,0"},
    {"ON", "LOOKUPL I, [1, 257, 2]", "", 3, "", false, false, "1,257,2"},
    {"ON", "LOOKDOWNL I, < [1, 3, 4]", "", 3, "", false, false, "0,1,1,2"},
    {"ON GOTOL", "LOOKUP I, [1, 9, 2, 0]", "", 3, "", false, false, "1,9,2,0"},
    {"ON GOTOL", "LOOKDOWN I, [4, 0, 2]", "", 3, "", false, false, "1,0,2"},
    {"ON GOTOL", "LOOKUPL I, [257, 2, 1]", "", 3, "", false, false, "257,2,1"},
    {"ON GOTOL", "LOOKDOWNL I, >= [3, 1, 9]", "", 3, "", false, false, "0,1,1"},
    {"ON GOSUB", "LOOKUP I, [2, 1, 0]", "", 3, "", false, true, "2,1,0"},
    {"ON GOSUB", "LOOKDOWN I, [1, 2]", "", 3, "", false, true, "0,0,1"},
    {"ON GOSUB", "LOOKUPL I, [2, 513, 0]", "", 3, "", false, true, "2,513,0"},
    {"ON GOSUB", "LOOKDOWNL I, <> [0, 1]", "", 3, "", false, true, "1,0,0,0,0"},
};

// The digit each pass appends: the entry's number, or `fallThrough`; an ON
// GOSUB entry returns and so adds its number to the fall-through.
unsigned Expected(const TableCase& c) {
  const bool gosub = std::string(c.statement) == "ON GOSUB";
  const unsigned base = gosub ? 8 : 4;
  const unsigned fallThrough = gosub ? 4 : 3;
  const std::string index = c.index;
  const std::string set = c.setIndex;
  const bool constant = !index.empty() && index[0] >= '0' && index[0] <= '9';
  const bool bit = index == "T1";
  const unsigned passes = bit ? 2 : static_cast<unsigned>(c.labels) + 2;
  std::vector<unsigned> values;
  const std::string list = c.values;
  for (std::size_t at = 0; at < list.size(); at = list.find(',', at) + 1) {
    values.push_back(static_cast<unsigned>(std::stoul(list.substr(at))));
    if (list.find(',', at) == std::string::npos) break;
  }
  unsigned value = 0;
  for (unsigned i = 0; i < passes; ++i) {
    unsigned entry = constant ? static_cast<unsigned>(std::stoi(index)) : i;
    if (*c.values) entry = i < values.size() ? values[i] : 0;
    if (set.find("+ 256") != std::string::npos || set.find("+ 65536") != std::string::npos) entry += 256;
    unsigned digit = fallThrough;
    if (entry < static_cast<unsigned>(c.labels)) digit = gosub ? fallThrough + entry : entry;
    value = value * base + digit;
  }
  return value;
}

std::string TableProgram(const TableCase& c, int k, const std::string& org) {
  const std::string id = std::to_string(k);
  const std::string acc = "ACC" + id;
  const bool gosub = std::string(c.statement) == "ON GOSUB";
  const std::string index = c.index;
  const bool bit = index == "T1";
  std::string labels;
  for (int j = 0; j < c.labels; ++j) labels += (j ? ", " : "") + ("T" + id + "_" + std::to_string(j));
  std::string statement;
  const std::string form = c.statement;
  if (form == "BRANCH" || form == "BRANCHL")
    statement = form + " " + index + ", [" + labels + "]";
  else if (form == "ON")
    statement = "ON " + index + " GOTO " + labels;
  else
    statement = "ON " + index + " " + form.substr(3) + " " + labels;

  std::string text = acc + " = 0\n";
  text += "FOR I = 0 TO " + std::to_string(bit ? 1 : c.labels + 1) + "\n";
  if (*c.setIndex) text += std::string(c.setIndex) + "\n";
  text += acc + " = " + acc + " + " + acc + "\n" + acc + " = " + acc + " + " + acc + "\n";
  if (gosub) text += acc + " = " + acc + " + " + acc + "\n";
  if (!org.empty()) text += "GOTO P" + id + "\nORG " + org + "\nP" + id + ":\n";
  text += statement + "\n";
  text += acc + " = " + acc + " + " + (gosub ? "4" : "3") + "\n";
  text += "GOTO N" + id + "\n";
  for (int j = 0; j < c.labels; ++j) {
    text += "T" + id + "_" + std::to_string(j) + ": " + acc + " = " + acc + " + " + std::to_string(j);
    text += gosub ? " : RETURN\n" : " : GOTO N" + id + "\n";
  }
  text += "N" + id + ":\nNEXT\n";
  return text;
}

struct Target {
  const char* device;
  const char* header;
  const char* orgA;    // addresses a few words before a code page's end
  const char* orgB;
};

class JumpTablesPrograms : public ::testing::TestWithParam<Target> {};

// One program of the cases first ... last - 1 that the device runs.
void RunCases(const Target& target, int first, int last) {
  const bool core16 = std::string(target.device) == "18F452";
  const bool twelveBit = std::string(target.device) == "16F505";
  std::string declarations = "DIM I AS BYTE\nDIM W1 AS WORD\nDIM T1 AS BIT\n";
  if (!twelveBit) declarations += "DIM D1 AS DWORD\n";
  std::string program;
  std::vector<std::pair<std::string, unsigned>> expected;
  for (int k = first; k < last; ++k) {
    const TableCase& c = kCases[k];
    if ((c.dword && twelveBit) || (c.core16 && !core16)) continue;
    const std::string org = *c.org == 'A' ? target.orgA : *c.org == 'B' ? target.orgB : "";
    declarations += "DIM ACC" + std::to_string(k) + " AS WORD\n";
    program += TableProgram(c, k, org);
    expected.emplace_back("ACC" + std::to_string(k), Expected(c));
  }
  const std::string source = std::string(target.header) + declarations + program + "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 400000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (const auto& [name, value] : expected) EXPECT_EQ(run.Word(name), value) << name;
}

TEST_P(JumpTablesPrograms, EveryIndexReachesItsEntryOrFallsThrough) {
  const Target target = GetParam();
  const int count = static_cast<int>(std::size(kCases));
  // A device of 1024 words holds a few tables at a time (on the 12-bit core
  // each may be moved to the next half page).
  const std::string device = target.device;
  const int parts = device == "16F505" ? 10 : device == "16F84" ? 5 : 1;
  for (int part = 0; part < parts; ++part) RunCases(target, count * part / parts, count * (part + 1) / parts);
}

INSTANTIATE_TEST_SUITE_P(Devices, JumpTablesPrograms,
                         ::testing::Values(Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "2044", "4093"},
                                           Target{"16F84", "DEVICE 16F84\nCONFIG XT_OSC, WDT_OFF\n", "250", ""},
                                           Target{"18F452", "DEVICE 18F452\n", "4090", "8180"},
                                           Target{"16F505", "DEVICE 16F505\n", "505", ""}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace

namespace {

// The longest tables each core allows, probed at their first and last entry,
// just past them, and on both sides of 128 (where an entry's word number on
// the 14-bit core leaves one byte). `placed` puts the table's code at an
// address of its own (ORG), so that it crosses a code page. `chainFirst`
// puts the labels' code before the table, in the space the 12-bit core's
// runs of 85 entries leave below the first halves of the pages they take.
struct LongTable {
  const char* device;
  const char* header;
  const char* statement; // "BRANCH", "BRANCHL", "ON GOTOL" or "ON GOSUB"
  int labels;
  const char* placed = "";
  bool chainFirst = false;
};

class LongJumpTables : public ::testing::TestWithParam<LongTable> {};

TEST_P(LongJumpTables, ReachTheirLastEntry) {
  const LongTable& t = GetParam();
  const std::string form = t.statement;
  std::string labels;
  for (int j = 0; j < t.labels; ++j) labels += (j ? (j % 16 == 0 ? ", _\n" : ", ") : "") + ("Q" + std::to_string(j));
  std::vector<int> probes = {0, t.labels - 1, t.labels};
  if (t.labels > 128) probes.insert(probes.end(), {127, 128, 84, 85, 169, 170});
  std::string source = std::string(t.header) + "DIM X AS BYTE\nDIM R AS BYTE\n";
  for (std::size_t p = 0; p < probes.size(); ++p) source += "DIM R" + std::to_string(p + 1) + " AS BYTE\n";
  for (std::size_t p = 0; p < probes.size(); ++p)
    source += "X = " + std::to_string(probes[p]) + " : GOSUB DOTAB : R" + std::to_string(p + 1) + " = R\n";
  // An ON GOSUB entry returns its number; the other tables run into a chain
  // of increments, so entry j leaves n - j.
  const bool gosub = form == "ON GOSUB";
  const std::string table = form.rfind("ON ", 0) == 0 ? form.substr(0, 2) + " X " + form.substr(3) + " " + labels
                                                      : form + " X, [" + labels + "]";
  std::string chain;
  for (int j = 0; j < t.labels; ++j)
    chain += "Q" + std::to_string(j) + ": " + (gosub ? "R = " + std::to_string(j) + " : RETURN\n" : "INC R\n");
  if (!gosub) chain += "RETURN\n";
  source += "FINISH:\nSTOP\n" + std::string(t.chainFirst ? chain : "") + std::string(t.placed) + "DOTAB:\n";
  source += gosub ? "R = 255\n" + table + "\nRETURN\n" : "R = 0\n" + table + "\nR = 255\nRETURN\n";
  if (!t.chainFirst) source += chain;
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 20000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (std::size_t p = 0; p < probes.size(); ++p) {
    const int j = probes[p];
    const int expected = j >= t.labels ? 255 : gosub ? j : t.labels - j;
    EXPECT_EQ(run.Byte("R" + std::to_string(p + 1)), expected) << "index " << j;
  }
  if (*t.placed) {
    // The table crosses the code page boundary at 2048.
    const auto dotab = c.assembly.symbols.Value("DOTAB");
    EXPECT_LT(dotab, 2048);
    EXPECT_GT(dotab + 2 * t.labels, 2048);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, LongJumpTables,
    ::testing::Values(LongTable{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "BRANCH", 255},
                      LongTable{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "BRANCHL", 255},
                      LongTable{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "ON GOTOL", 255,
                                "ORG $780\n"},
                      LongTable{"18F452", "DEVICE 18F452\n", "BRANCH", 255},
                      LongTable{"18F452", "DEVICE 18F452\n", "BRANCHL", 255},
                      LongTable{"18F452", "DEVICE 18F452\n", "ON GOSUB", 255},
                      LongTable{"16F505", "DEVICE 16F505\n", "BRANCHL", 85},
                      LongTable{"16F505", "DEVICE 16F505\n", "BRANCHL", 130},
                      LongTable{"16F505", "DEVICE 16F505\n", "ON GOTOL", 130}),
    [](const auto& info) {
      std::string name = std::string(info.param.device) + "_" + info.param.statement + "_" +
                         std::to_string(info.param.labels);
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// gpsim models no 12-bit device of four code pages, which 255 labels need
// (three runs of 85 in the first halves of pages): on the 16F57 the table
// assembles, each run's entries lie in the first half of a page, and the
// selection reaches each run through its own label.
TEST(LongJumpTables12, TwoHundredFiftyFiveLabelsTakeThreeRuns) {
  std::string labels, chain;
  for (int j = 0; j < 255; ++j) {
    labels += (j ? (j % 16 == 0 ? ", _\n" : ", ") : "") + ("Q" + std::to_string(j));
    chain += "Q" + std::to_string(j) + ": INC R\n";
  }
  const std::string source = "DEVICE 16F57\nDIM X AS BYTE\nDIM R AS BYTE\nGOSUB DOTAB\nSTOP\n" + chain +
                             "RETURN\nDOTAB:\nBRANCHL X, [" + labels + "]\nRETURN\n";
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  int runs = 0;
  for (int n = 1; n < 40; ++n) {
    const std::string label = "jp@lb" + std::to_string(n);
    const auto found = c.assembly.symbols.Find(label);
    if (!found) continue;
    const auto at = *found;
    EXPECT_EQ(at & 256, 0) << label << " at " << at;
    EXPECT_LE((at & 255) + 255, 256) << label << " at " << at;
    ++runs;
  }
  EXPECT_EQ(runs, 3);
}

} // namespace
