// LOOKUP and LOOKDOWN through the compiler, run in gpsim on a device of each
// core: every case sets its destination to a marker first, so an index past
// the table (or a value found nowhere) shows as the marker left in place.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

constexpr unsigned kMarker = 99;

struct LookupCase {
  const char* setup;     // statements before the lookup ("" for none)
  const char* statement; // '@' stands for the destination
  unsigned expected;     // kMarker: left unchanged
  bool wide = false;     // needs DWORD variables (not on the 12-bit core)
};

const LookupCase kCases[] = {
    // Characters of a string and a constant, by a BYTE index.
    {"I = 0", "LOOKUP I, [\"AB\", 3], @", 65},
    {"I = 1", "LOOKUP I, [\"AB\", 3], @", 66},
    {"I = 2", "LOOKUP I, [\"AB\", 3], @", 3},
    {"I = 3", "LOOKUP I, [\"AB\", 3], @", kMarker},
    {"I = 255", "LOOKUP I, [\"AB\", 3], @", kMarker},
    // Constant indexes, inside and past the table.
    {"", "LOOKUP 1, [$3F, $06, $5B, $4F], @", 0x06},
    {"", "LOOKUP 4, [$3F, $06, $5B, $4F], @", kMarker},
    // Folded entries, WORD, DWORD and BIT indexes and a computed one.
    {"W1 = 2", "LOOKUP W1, [3 * 4, 1 + 1, 250 + 5], @", 255},
    {"W1 = 258", "LOOKUP W1, [10, 20, 30], @", kMarker},
    {"D1 = 1", "LOOKUP D1, [10, 20, 30], @", 20, true},
    {"D1 = 65537", "LOOKUP D1, [10, 20, 30], @", kMarker, true},
    {"T1 = 1", "LOOKUP T1, [10, 20], @", 20},
    {"T1 = 1", "LOOKUP T1, [10], @", kMarker},
    {"T1 = 0", "LOOKUP T1, [10], @", 10},
    {"I = 1", "LOOKUP I + 1, [10, 20, 30], @", 30},
    {"I = 2", "LOOKUP I + 1, [10, 20, 30], @", kMarker},
    // Characters above 127 are the entries 128 to 255.
    {"I = 1", "LOOKUP I, [\"A\xC8\"], @", 200},
    // LOOKDOWN: the first equal entry; a value found nowhere leaves the marker.
    {"I = 5", "LOOKDOWN I, [5, 7, 5], @", 0},
    {"I = 7", "LOOKDOWN I, [5, 7, 5], @", 1},
    {"I = 9", "LOOKDOWN I, [5, 7, 5], @", kMarker},
    {"", "LOOKDOWN 7, [5, 7, 5], @", 1},
    {"", "LOOKDOWN 300, [5, 7, 44], @", kMarker},
    {"W1 = 7", "LOOKDOWN W1, [5, 7, 5], @", 1},
    {"W1 = 261", "LOOKDOWN W1, [5, 7, 5], @", kMarker},
    {"I = 6", "LOOKDOWN I + 1, [5, 7, 5], @", 1},
    {"I = 200", "LOOKDOWN I, [\"A\xC8\"], @", 1},
    {"I = 67", "LOOKDOWN I, [\"0123456789ABCDEF\"], @", 12},
    // Value forms.
    {"I = 2", "@ = LOOKUP I, [10, 20, 30]", 30},
    {"I = 5", "@ = LOOKUP I, [10, 20, 30]", kMarker},
    {"I = 7", "@ = LOOKDOWN I, [5, 7, 5]", 1},
};

struct Target {
  const char* device;
  const char* header;
};

class LookupPrograms : public ::testing::TestWithParam<Target> {};

void RunCases(const Target& target, int first, int last) {
  const bool twelveBit = std::string(target.device) == "12F509";
  std::string declarations = "DIM I AS BYTE\nDIM W1 AS WORD\nDIM T1 AS BIT\n";
  if (!twelveBit) declarations += "DIM D1 AS DWORD\n";
  std::string program;
  std::vector<std::pair<std::string, unsigned>> expected;
  for (int k = first; k < last; ++k) {
    const LookupCase& c = kCases[k];
    if (c.wide && twelveBit) continue;
    const std::string r = "R" + std::to_string(k);
    declarations += "DIM " + r + " AS BYTE\n";
    std::string statement = c.statement;
    statement.replace(statement.find('@'), 1, r);
    program += r + " = " + std::to_string(kMarker) + "\n";
    if (*c.setup) program += std::string(c.setup) + "\n";
    program += statement + "\n";
    expected.emplace_back(r, c.expected);
  }
  const std::string source = std::string(target.header) + declarations + program + "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 100000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (const auto& [name, value] : expected) EXPECT_EQ(run.Byte(name), value) << name;
}

TEST_P(LookupPrograms, EveryEntryKindAndIndexPastTheTable) {
  const Target target = GetParam();
  const int count = static_cast<int>(std::size(kCases));
  // The 12-bit device's RAM holds a part of the results at a time.
  const int parts = std::string(target.device) == "12F509" ? 3 : 1;
  for (int part = 0; part < parts; ++part) RunCases(target, count * part / parts, count * (part + 1) / parts);
}

INSTANTIATE_TEST_SUITE_P(Devices, LookupPrograms,
                         ::testing::Values(Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"},
                                           Target{"18F452", "DEVICE 18F452\n"},
                                           Target{"12F509", "DEVICE 12F509\n"}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
