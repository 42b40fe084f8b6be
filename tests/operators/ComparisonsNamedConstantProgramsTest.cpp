// A named constant, or a constant expression, compares as the number it
// stands for written in its place, run in gpsim: a negative one beside a
// BYTE or WORD is its two's complement in = and <> (as -5 is), beside a
// FLOAT and another constant it is negative, beside a DWORD it orders as
// itself (a sign or complement before its name applied), and a DWORD's = and
// <> take the 32-bit pattern of one above 2147483647. Each relation is
// written both ways, with the name and with the number, and sets a bit of
// its own; the bits that must be set are counted.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

struct Pair {
  const char* named;    // the relation with a named constant or an expression
  const char* written;  // the same with the number written in its place
  bool holds;
};

// With B0 = 251, W0 = 65531, D0 = -5, F0 = -4.5 and DBIG = 3000000000.
const Pair kPairs[] = {
    {"B0 = NEG5", "B0 = -5", true},
    {"B0 <> NEG5", "B0 <> -5", false},
    {"NEG5 = B0", "-5 = B0", true},
    {"W0 = NEG5", "W0 = -5", true},
    {"W0 = 0 - 5", "W0 = -5", true},
    {"D0 = NEG5", "D0 = -5", true},
    {"D0 < NEG5 + 1", "D0 < -4", true},
    {"D0 >= -NEG5", "D0 >= 5", false},
    {"D0 <= ~NEG5", "D0 <= 4", true},
    {"D0 > NEG5 * 2", "D0 > -10", true},
    {"F0 < NEG5", "F0 < -5", false},
    {"F0 > NEG5", "F0 > -5", true},
    {"F0 > NEG5 - 1", "F0 > -6", true},
    {"NEG5 < 0", "-5 < 0", true},
    {"DBIG = BIG", "DBIG = 3000000000", true},
    {"DBIG <> BIG", "DBIG <> 3000000000", false},
    {"DBIG = 2147483647 + 852516353", "DBIG = 3000000000", true},
};

class ComparisonsNamedConstantPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ComparisonsNamedConstantPrograms, AsTheNumberWrittenInItsPlace) {
  const std::string device = GetParam();
  std::string source = "DEVICE " + device + "\n";
  if (device == "16F877A") source += "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n";
  source +=
      "DIM B0 AS BYTE\nDIM W0 AS WORD\nDIM D0 AS DWORD\nDIM DBIG AS DWORD\nDIM F0 AS FLOAT\n"
      "DIM NAMED AS DWORD\nDIM WRITTEN AS DWORD\nDIM CASES AS BYTE\n"
      "SYMBOL NEG5 = -5\nSYMBOL BIG = 3000000000\n"
      "B0 = 251\nW0 = 65531\nD0 = -5\nF0 = -4.5\nDBIG = 3000000000\nNAMED = 0\nWRITTEN = 0\n";
  std::uint32_t expected = 0;
  for (std::size_t i = 0; i < std::size(kPairs); ++i) {
    const Pair& p = kPairs[i];
    const std::string bit = "." + std::to_string(i);
    source += std::string("IF ") + p.named + " THEN NAMED" + bit + " = 1\n";
    source += std::string("IF ") + p.written + " THEN WRITTEN" + bit + " = 1\n";
    if (p.holds) expected |= 1u << i;
  }
  // A CASE value alike.
  source += "CASES = 0\nSELECT B0\nCASE NEG5\nCASES.0 = 1\nENDSELECT\n"
            "SELECT D0\nCASE NEG5 TO ~NEG5\nCASES.1 = 1\nENDSELECT\n"
            "SELECT DBIG\nCASE BIG\nCASES.2 = 1\nENDSELECT\n";
  source += "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const std::uint32_t named = run.Dword("NAMED"), written = run.Dword("WRITTEN");
  for (std::size_t i = 0; i < std::size(kPairs); ++i) {
    const bool want = (expected >> i) & 1;
    EXPECT_EQ(((named >> i) & 1) != 0, want) << kPairs[i].named;
    EXPECT_EQ(((written >> i) & 1) != 0, want) << kPairs[i].written;
  }
  EXPECT_EQ(run.Byte("CASES"), 7);
}

INSTANTIATE_TEST_SUITE_P(Devices, ComparisonsNamedConstantPrograms,
                         ::testing::ValuesIn(rig::kCompiledProgramDevicesWide), support::ParamName{});

}  // namespace
