// A DWORD beside a constant above 2147483647 where the range allows it, run in
// gpsim: = and <> (in IF and as a CASE value) and assignments keep the
// constant's 32-bit pattern, so $FFFFFFFF is -1 and 3000000000 is
// -1294967296, which the signed orderings then place below 0; the largest and
// smallest signed constants order as themselves. Each relation sets or clears
// a bit of its own, and the bits that must be set are counted.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

struct Relation {
  const char* condition;
  bool holds;
};

// Tested with DV0 = $FFFFFFFF (-1), then with DV0 = 3000000000, then with
// DV0 = 2147483647 (the relations of each group hold or not as marked).
const char* const kAssignments[] = {"DV0 = $FFFFFFFF", "DV0 = 3000000000", "DV0 = 2147483647"};
const Relation kRelations[][6] = {
    {{"DV0 = $FFFFFFFF", true},
     {"DV0 = -1", true},
     {"DV0 <> 4294967295", false},
     {"DV0 < 0", true},
     {"4294967295 = DV0", true},
     {"DV0 >= -2147483648", true}},
    {{"DV0 = 3000000000", true},
     {"DV0 = -1294967296", true},
     {"DV0 <> 3000000000", false},
     {"DV0 < -1294967295", true},
     {"DV0 > -1294967296", false},
     {"DV0 <= 2147483647", true}},
    {{"DV0 = 2147483647", true},
     {"DV0 <= 2147483647", true},
     {"DV0 > 2147483646", true},
     {"DV0 >= -2147483648", true},
     {"DV0 = $7FFFFFFF", true},
     {"DV0 <> 2147483647", false}},
};

class ComparisonsDwordRangePrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ComparisonsDwordRangePrograms, EqualityAndAssignmentsKeepThePattern) {
  const std::string device = GetParam();
  std::string source = "DEVICE " + device + "\n";
  if (device == "16F877A") source += "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n";
  source += "DIM DV0 AS DWORD\nDIM KEPT AS DWORD\nDIM R0 AS BYTE\nDIM R1 AS BYTE\nDIM R2 AS BYTE\n"
            "DIM C0 AS BYTE\nDIM C1 AS BYTE\nDIM C2 AS BYTE\n";
  int expected[3] = {0, 0, 0};
  for (int group = 0; group < 3; ++group) {
    const std::string r = "R" + std::to_string(group);
    source += std::string(kAssignments[group]) + "\n" + r + " = 0\n";
    for (int i = 0; i < 6; ++i) {
      const Relation& rel = kRelations[group][i];
      source += "IF " + std::string(rel.condition) + " THEN " + r + "." + std::to_string(i) + " = 1\n";
      if (rel.holds) expected[group] |= 1u << i;
    }
    // A CASE value compares as = does.
    const std::string c = "C" + std::to_string(group);
    source += "SELECT DV0\nCASE 1\n" + c + " = 9\nCASE " + std::string(kAssignments[group]).substr(6) + "\n" + c +
              " = 1\nCASE ELSE\n" + c + " = 2\nENDSELECT\n";
  }
  source += "KEPT = 3000000000\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (int group = 0; group < 3; ++group) {
    EXPECT_EQ(run.Byte("R" + std::to_string(group)), expected[group]) << kAssignments[group];
    EXPECT_EQ(run.Byte("C" + std::to_string(group)), 1) << kAssignments[group];
  }
  EXPECT_EQ(run.Dword("DV0"), 2147483647u);
  EXPECT_EQ(run.Dword("KEPT"), 3000000000u);
}

INSTANTIATE_TEST_SUITE_P(Devices, ComparisonsDwordRangePrograms,
                         ::testing::ValuesIn(rig::kCompiledProgramDevicesWide), support::ParamName{});

}  // namespace
