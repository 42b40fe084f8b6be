// DWORD values as decimal text, run in gpsim, one program per core. First
// each case's STR$ text beside the host's: DEC, SDEC and every digit count,
// for edge values and a random sample. Then a stream of pseudo-random values
// (a linear congruential sequence from a random seed) whose ten digits, as
// DEC10 writes them, the program checks against digits it gets by division,
// counting the values that differ and keeping the last.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

struct TextCase {
  std::string conversion;  // DEC, DEC7, SDEC, SDEC3 ...
  std::uint32_t value;
};

// The host's text: a digit count keeps that many low digits, zeros included;
// SDEC reads the value as signed.
std::string HostText(const std::string& conversion, std::uint32_t value) {
  const bool isSigned = conversion.rfind("SDEC", 0) == 0;
  const std::string digits = conversion.substr(isSigned ? 4 : 3);
  const std::int64_t v = isSigned ? static_cast<std::int64_t>(static_cast<std::int32_t>(value)) : value;
  const std::string sign = v < 0 ? "-" : "";
  std::string text = std::to_string(v < 0 ? -v : v);
  if (!digits.empty()) {
    const std::size_t n = std::stoul(digits);
    text = text.size() >= n ? text.substr(text.size() - n) : std::string(n - text.size(), '0') + text;
  }
  return sign + text;
}

// A value as the program assigns it: above 2^31 - 1 as its signed reading.
std::string Constant(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

std::vector<TextCase> TextCases() {
  std::vector<TextCase> cases;
  const std::uint32_t edges[] = {0u,          9u,          10u,         65535u,      65536u,      99999u,
                                 100000u,     999999999u,  1000000000u, 2147483647u, 2147483648u, 3999999999u,
                                 4000000000u, 4294967295u};
  for (const char* conversion : {"DEC", "SDEC", "DEC10", "SDEC9"})
    for (std::uint32_t v : edges) cases.push_back({conversion, v});
  // Every digit count on values whose digits all differ from their neighbours'.
  for (int count = 1; count <= 10; ++count)
    for (std::uint32_t v : {1234567890u, 4093826157u, 705u})
      cases.push_back({"DEC" + std::to_string(count), v});
  for (int count : {1, 5, 10}) cases.push_back({"SDEC" + std::to_string(count), 3000000000u});
  std::mt19937 random(32);
  for (int i = 0; i < 24; ++i)
    cases.push_back({i % 3 == 0 ? "SDEC" : i % 3 == 1 ? "DEC" : "DEC8", static_cast<std::uint32_t>(random())});
  return cases;
}

class DwordDecimal : public ::testing::TestWithParam<const char*> {};

TEST_P(DwordDecimal, TextAndDigitsAsTheHostWritesThem) {
  const std::vector<TextCase> cases = TextCases();
  constexpr int kStreamValues = 2000;
  std::mt19937 random(3232);
  const std::uint32_t seed = static_cast<std::uint32_t>(random());
  std::string program = "DIM D AS DWORD\nDIM V AS DWORD\nDIM T AS DWORD\nDIM LASTV AS DWORD\n"
                        "DIM TXT[12] AS BYTE\nDIM EXPT[12] AS BYTE\nDIM K AS BYTE\nDIM DG AS BYTE\n"
                        "DIM N AS WORD\nDIM CASENO AS BYTE\nDIM ERRS AS BYTE\nDIM LASTC AS BYTE\n"
                        "DIM VERRS AS BYTE\nDIM CHECKED AS BYTE\n"
                        "ERRS = 0 : LASTC = 0 : VERRS = 0 : LASTV = 0 : CHECKED = 0\n";
  for (std::size_t i = 0; i < cases.size(); ++i)
    program += "D = " + Constant(cases[i].value) + " : STR TXT = STR$ (" + cases[i].conversion + " D) : STR EXPT = \"" +
               HostText(cases[i].conversion, cases[i].value) + "\", 0 : CASENO = " + std::to_string(i) +
               " : GOSUB SAME\n";
  program += "V = " + Constant(seed) + " : N = 0\n"
             "REPEAT\n"
             "STR TXT = STR$ (DEC10 V)\n"
             "T = V : K = 10\n"
             "REPEAT\n"
             "K = K - 1\n"
             "DG = T // 10 : T = T / 10\n"
             "DG = DG + 48\n"
             "IF TXT[K] <> DG THEN\nIF VERRS < 255 THEN VERRS = VERRS + 1\nLASTV = V\nENDIF\n"
             "UNTIL K = 0\n"
             "IF TXT[10] <> 0 THEN\nIF VERRS < 255 THEN VERRS = VERRS + 1\nLASTV = V\nENDIF\n"
             "V = V * 1664525 : V = V + 1013904223\n"
             "N = N + 1\n"
             "UNTIL N = " + std::to_string(kStreamValues) + "\n"
             "CHECKED = 1\nFINISH:\nSTOP\n"
             "SAME:\nK = 0\nREPEAT\n"
             "IF TXT[K] <> EXPT[K] THEN\nERRS = ERRS + 1 : LASTC = CASENO : RETURN\nENDIF\n"
             "IF EXPT[K] = 0 THEN RETURN\n"
             "K = K + 1\nUNTIL K = 12\nRETURN\n";
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", GetParam(), program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("CHECKED"), 1);
  const TextCase& last = cases[run.Byte("LASTC")];
  EXPECT_EQ(run.Byte("ERRS"), 0) << "last wrong case: " << last.conversion << " " << last.value << ", expected "
                                 << HostText(last.conversion, last.value);
  EXPECT_EQ(run.Byte("VERRS"), 0) << "last wrong value: " << run.Dword("LASTV");
}

INSTANTIATE_TEST_SUITE_P(Cores, DwordDecimal, ::testing::Values("16F877A", "18F452"));

} // namespace
