// LOOKUPL and LOOKDOWNL through the compiler, run in gpsim on a device of each
// core: entries that are constants, labels, WORD, BYTE and BIT variables,
// characters and signed constants; indexes past the end; an array element as
// the destination; every relation of LOOKDOWNL; the value-function form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// One BASIC source is assembled from these strings and compiled per device, then simulated up to
// FINISH, after which each result variable is compared with a table of expected values. The string
// order matters: declarations and presets come first, then the lookups, then the tail that holds
// the stop label. Each lookup line has its own destination, so one run checks them all. L7, L8 and
// K7 are preset because their lookups must leave them untouched.
const char* const kProgram =
    "DIM I AS BYTE\nDIM W1 AS WORD\nDIM B0 AS BYTE\nDIM T1 AS BIT\nDIM WA[3] AS WORD\n"
    "DIM L0 AS WORD\nDIM L1 AS WORD\nDIM L2 AS WORD\nDIM L3 AS WORD\nDIM L4 AS WORD\n"
    "DIM L5 AS WORD\nDIM L6 AS WORD\nDIM L7 AS WORD\nDIM L8 AS WORD\nDIM L9 AS BYTE\n"
    "DIM K0 AS BYTE\nDIM K1 AS BYTE\nDIM K2 AS BYTE\nDIM K3 AS BYTE\nDIM K4 AS BYTE\n"
    "DIM K5 AS BYTE\nDIM K6 AS BYTE\nDIM K7 AS BYTE\nDIM K8 AS BYTE\nDIM K9 AS BYTE\n"
    "W1 = 1234 : B0 = 200 : T1 = 1\n"
    "L7 = 777 : L8 = 888 : K7 = 99\n";

const char* const kLookupl =
    "LOOKUPL 0, [1000, LBL, W1, B0, T1, \"A\", -5], L0\n"
    "I = 1 : LOOKUPL I, [1000, LBL, W1, B0, T1, \"A\", -5], L1\n"
    "I = 2 : LOOKUPL I, [1000, LBL, W1, B0, T1, \"A\", -5], L2\n"
    "I = 3 : LOOKUPL I, [1000, LBL, W1, B0, T1, \"A\", -5], L3\n"
    "I = 4 : LOOKUPL I, [1000, LBL, W1, B0, T1, \"A\", -5], L4\n"
    "I = 5 : LOOKUPL I, [1000, LBL, W1, B0, T1, \"A\", -5], L5\n"
    "I = 6 : LOOKUPL I, [1000, LBL, W1, B0, T1, \"A\", -5], L6\n"
    "I = 7 : LOOKUPL I, [1000, LBL, W1, B0, T1, \"A\", -5], L7\n"
    "LOOKUPL 3, [1, 2, 3], L8\n"
    "I = 2 : LOOKUPL I, [7, 8, W1], WA[1]\n"
    "I = 1 : L9 = LOOKUPL I, [10, 20, 30]\n";

// Results are zero-based positions of the first entry for which "value relation entry" holds: 300
// < 400 first holds at position 3. As a WORD, -5 is 65536 - 5 = 65531, which is entry 1 of K8's
// table.
const char* const kLookdownl =
    "LOOKDOWNL 1234, [5, W1, 1234], K0\n"
    "LOOKDOWNL B0, [1, 2, 200, 200], K1\n"
    "LOOKDOWNL 300, < [100, 200, 300, 400, 500], K2\n"
    "LOOKDOWNL 300, > [500, 400, 300, 200], K3\n"
    "LOOKDOWNL 300, >= [500, 301, 300, 100], K4\n"
    "LOOKDOWNL 300, <= [100, 200, 300], K5\n"
    "LOOKDOWNL 300, <> [300, 300, 7], K6\n"
    "LOOKDOWNL 300, [1, 2], K7\n"
    "LOOKDOWNL -5, [5, 65531], K8\n"
    "K9 = LOOKDOWNL W1, [210, 1234]\n";

// LBL only supplies an address for the tables; the run ends at FINISH before reaching it.
const char* const kTail = "FINISH:\nSTOP\nLBL:\nSTOP\n";

class LookupLongPrograms : public ::testing::TestWithParam<const char*> {};

// The lines of `text` whose destination is one of `names`.
std::string Pick(const std::string& text, const std::vector<std::string>& names) {
  std::string picked, line;
  for (char ch : text) {
    line += ch;
    if (ch != '\n') continue;
    // The newline in the search anchors the name to the end of the line, where the statement forms
    // put their destination. The value forms end in a bracket, so L9 and K9 cannot be picked this
    // way.
    for (const std::string& name : names)
      if (line.find(name + "\n") != std::string::npos) picked += line;
    line.clear();
  }
  return picked;
}

struct Expect {
  const char* name;
  // Selects a two-byte or one-byte read, so it must agree with the variable's DIM.
  bool word;
  int value; // -1: the address of LBL
  const char* why;
};

TEST_P(LookupLongPrograms, EntriesRelationsAndDestinations) {
  const std::string device = GetParam();
  const Expect expects[] = {
      {"L0", true, 1000, ""}, {"L1", true, -1, "a label"}, {"L2", true, 1234, "a WORD variable"},
      {"L3", true, 200, "a BYTE variable"}, {"L4", true, 1, "a BIT"}, {"L5", true, 65, "a character"},
      {"L6", true, 65531, "a signed entry is sized as a WORD"},
      {"L7", true, 777, "an index past the end leaves the destination"},
      {"L8", true, 888, "a constant index past the end leaves the destination"},
      {"WA#1", true, 1234, "an array element as the destination"}, {"L9", false, 20, "the value form"},
      {"K0", false, 1, "a WORD entry compared with its value at run time"},
      {"K1", false, 2, "the first of repeated entries"}, {"K2", false, 3, "300 < e"}, {"K3", false, 3, "300 > e"},
      {"K4", false, 2, "300 >= e"}, {"K5", false, 2, "300 <= e"}, {"K6", false, 2, "300 <> e"},
      {"K7", false, 99, "nothing found leaves the destination"},
      {"K8", false, 1, "a signed value is sized as a WORD"}, {"K9", false, 1, "the value form"}};
  // The 12-bit core keeps each table in the lower half of a code page: a
  // 1024-word device takes a few tables of each kind.
  std::vector<std::string> names;
  // These names must be destinations that end their line, or Pick finds nothing and the check
  // reads a variable never assigned.
  if (device == "16F505")
    names = {"L4", "L6", "K0", "K8"};
  else
    for (const Expect& e : expects) names.push_back(e.name);
  std::string header = "DEVICE " + device + "\n";
  if (device == "16F877A") header += "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n";
  const std::string all = std::string(kLookupl) + kLookdownl;
  const std::string body = device == "16F505" ? Pick(all, names) : all;
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, header + kProgram + body + kTail);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (const Expect& e : expects) {
    // Variables whose lookups were left out of the program hold no result to check.
    if (std::find(names.begin(), names.end(), e.name) == names.end()) continue;
    // The address of LBL depends on the code generated, so it is read from this compilation's
    // symbols and cut to the 16 bits a WORD holds. Negative results are written unsigned in the
    // table, which leaves -1 free as the mark.
    const long expected = e.value < 0 ? (c.assembly.symbols.Value("LBL") & 0xFFFF) : e.value;
    const long got = e.word ? run.Word(e.name) : run.Byte(e.name);
    EXPECT_EQ(got, expected) << e.name << ": " << e.why;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, LookupLongPrograms, ::testing::Values("16F877A", "18F452", "16F505"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
