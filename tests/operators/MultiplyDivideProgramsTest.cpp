// Multiplication, division and modulus in whole programs through the compiler,
// run in gpsim with the library each core's writer makes: averages and
// remainders inside larger expressions, a divisor of 0 as a constant and as a
// variable, DWORD products and quotients up to 4294967295.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "tests/rig/Rig.h"

namespace {

std::uint32_t Value(const rig::SimResult& run, const std::string& name, int bytes) {
  std::uint32_t v = 0;
  const char* const suffix[] = {"", "H", "HH", "HHH"};
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | run.Byte(name + suffix[i]);
  return v;
}

struct Expect {
  const char* name;
  int bytes;
  std::uint32_t value;
};

const char* const kWordProgram =
    "DIM TOTAL AS WORD\n"
    "DIM CNT AS BYTE\n"
    "DIM AVG AS WORD\n"
    "DIM X AS WORD\n"
    "DIM RM AS BYTE\n"
    "DIM Z AS BYTE\n"
    "DIM Q1 AS WORD\n"
    "DIM Q2 AS WORD\n"
    "DIM M1 AS WORD\n"
    "DIM M2 AS WORD\n"
    "DIM E1 AS WORD\n"
    "DIM P1 AS WORD\n"
    "DIM B1 AS BYTE\n"
    "DIM B2 AS BYTE\n"
    "TOTAL = 1234\n"
    "CNT = 7\n"
    "AVG = TOTAL / CNT\n"              // 176
    "X = 12345\n"
    "RM = X // 10\n"                   // 5
    "Z = 0\n"
    "Q1 = TOTAL / Z\n"                 // a zero divisor at run time
    "Q2 = TOTAL / 0\n"                 // and as a constant: the same
    "M1 = TOTAL // Z\n"
    "M2 = TOTAL // 0\n"
    "E1 = (TOTAL + 6) / CNT * 3 + X // 100\n"  // 177 * 3 + 45
    "P1 = X * 300\n"                   // modulo 65536
    "B1 = CNT * 257\n"                 // modulo 256: 7
    "B2 = X / 65538\n";                // a divisor wider than the dividend: 0

const Expect kWordResults[] = {
    {"AVG", 2, 176}, {"RM", 1, 5},       {"Q1", 2, 65535}, {"Q2", 2, 65535}, {"M1", 2, 1234},
    {"M2", 2, 1234}, {"E1", 2, 576},     {"P1", 2, (12345u * 300u) & 0xFFFF}, {"B1", 1, 7}, {"B2", 1, 0},
};

const char* const kDwordProgram =
    "DIM A AS WORD\n"
    "DIM B AS WORD\n"
    "DIM D AS DWORD\n"
    "DIM DD AS DWORD\n"
    "DIM DQ AS DWORD\n"
    "DIM DR AS DWORD\n"
    "DIM DZ AS DWORD\n"
    "DIM DQ0 AS DWORD\n"
    "DIM DQ1 AS DWORD\n"
    "DIM DM0 AS DWORD\n"
    "DIM DP AS DWORD\n"
    "DIM W AS WORD\n"
    "A = 65535\n"
    "B = 65535\n"
    "D = A * B\n"                      // 4294836225
    "DD = 4294967295\n"
    "DQ = DD / 10\n"
    "DR = DD // 10\n"
    "DZ = 0\n"
    "DQ0 = DD / DZ\n"                  // a zero divisor at run time
    "DQ1 = DD / 0\n"                   // and as a constant: the same
    "DM0 = 1234567 // DZ\n"
    "DP = D / 65537 + 7\n"
    "W = A / DD\n"                     // the DWORD divisor whole: 0
    "FINISH:\nEND\n";

const Expect kDwordResults[] = {
    {"_D", 4, 4294836225u},  {"DQ", 4, 429496729u}, {"DR", 4, 5},  {"DQ0", 4, 0xFFFFFFFFu}, {"DQ1", 4, 0xFFFFFFFFu},
    {"DM0", 4, 1234567},     {"DP", 4, 4294836225u / 65537u + 7}, {"_W", 2, 0},
};

// Compiles the program for the device, runs it to FINISH and compares.
void Check(const std::string& device, const std::string& program, std::span<const Expect> results) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  for (const Expect& e : results) EXPECT_EQ(Value(run, e.name, e.bytes), e.value) << device << " " << e.name;
}

class MultiplyDividePrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(MultiplyDividePrograms, ResultsInRam) {
  const std::string device = GetParam();
  Check(device, std::string(kWordProgram) + "FINISH:\nEND\n", kWordResults);
  if (device == "16F877A" || device == "18F452") Check(device, kDwordProgram, kDwordResults);
}

INSTANTIATE_TEST_SUITE_P(Devices, MultiplyDividePrograms, ::testing::ValuesIn(rig::kCompiledProgramDevices),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
