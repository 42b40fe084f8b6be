// The decimal digits of a WORD (bcd@16, behind every DEC item of a word) for
// every one of the 65,536 values on each core: the program counts the
// expected digits up in decimal beside the value, calls the routine and
// compares its five digits, counting the values that differ and keeping the
// last. Then DEC, SDEC and digit counts as text, through STR$, for edge
// values and a random sample against the host's formatting, of WORDs and of
// DWORDs (whose digits are checked besides for a stream of values against
// division).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/TestNames.h"

namespace {

// The routine's result registers are copied into the program's own bytes.
const char* const kEveryValue =
    // The bytes the assembler lines name first, so that they lie in the first
    // RAM bank of a 12-bit device, where those lines reach them.
    "DIM VW AS WORD\nDIM RLO AS BYTE\nDIM RHI AS BYTE\nDIM RTOP AS BYTE\n"
    "DIM E0 AS BYTE\nDIM E1 AS BYTE\nDIM E2 AS BYTE\nDIM E3 AS BYTE\nDIM E4 AS BYTE\nDIM PK AS BYTE\n"
    "DIM ERRS AS BYTE\nDIM LASTV AS WORD\nDIM CHECKED AS BYTE\n"
    "GOTO START\n"
    // Never run: it brings the routine into the library.
    "RSOUT DEC VW\n"
    "START:\n"
    "VW = 0 : E0 = 0 : E1 = 0 : E2 = 0 : E3 = 0 : E4 = 0 : ERRS = 0 : LASTV = 0 : CHECKED = 0\n"
    "REPEAT\n"
    "ASM\n"
    "\tmovf VW,w\n\tmovwf ZQ2\n\tmovf VWH,w\n\tmovwf ZQ2H\n\tcall bcd@16\n"
    "\tmovf ZQ2,w\n\tmovwf RLO\n\tmovf ZQ2H,w\n\tmovwf RHI\n\tmovf ZQ3,w\n\tmovwf RTOP\n"
    "ENDASM\n"
    "PK = E1 << 4 : PK = PK | E0 : IF PK <> RLO THEN GOSUB BAD\n"
    "PK = E3 << 4 : PK = PK | E2 : IF PK <> RHI THEN GOSUB BAD\n"
    "IF E4 <> RTOP THEN GOSUB BAD\n"
    "E0 = E0 + 1\n"
    "IF E0 = 10 THEN\nE0 = 0 : E1 = E1 + 1\n"
    "IF E1 = 10 THEN\nE1 = 0 : E2 = E2 + 1\n"
    "IF E2 = 10 THEN\nE2 = 0 : E3 = E3 + 1\n"
    "IF E3 = 10 THEN\nE3 = 0 : E4 = E4 + 1\nENDIF\nENDIF\nENDIF\nENDIF\n"
    "VW = VW + 1\n"
    "UNTIL VW = 0\n"
    "CHECKED = 1\n"
    "FINISH:\nSTOP\n"
    "BAD:\n"
    "IF ERRS < 255 THEN ERRS = ERRS + 1\n"
    "LASTV = VW\n"
    "RETURN\n";

class DecimalDigits : public ::testing::TestWithParam<const char*> {};

TEST_P(DecimalDigits, EveryWordGivesItsFiveDigits) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", GetParam(), kEveryValue);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 60'000'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("ERRS"), 0) << "last wrong value: " << run.Word("LASTV");
  EXPECT_EQ(run.Byte("CHECKED"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cores, DecimalDigits, ::testing::Values("16F877A", "18F452", "12F509"),
                         support::ParamName{});

// ------------------------------------------------------------------ text

struct TextCase {
  std::string conversion;  // DEC, DEC3, SDEC ...
  std::uint32_t value;
};

// The host's text of a conversion of a value of `bits` bits: a digit count
// keeps that many low digits, zeros included; SDEC reads the value as signed.
std::string HostText(const std::string& conversion, std::uint32_t value, int bits) {
  const bool isSigned = conversion.rfind("SDEC", 0) == 0;
  const std::string digits = conversion.substr(isSigned ? 4 : 3);
  const std::int64_t v = !isSigned ? value
                         : bits == 16 ? static_cast<std::int64_t>(static_cast<std::int16_t>(value))
                                      : static_cast<std::int64_t>(static_cast<std::int32_t>(value));
  std::string sign = v < 0 ? "-" : "";
  std::string text = std::to_string(v < 0 ? -v : v);
  if (!digits.empty()) {
    const std::size_t n = std::stoul(digits);
    text = text.size() >= n ? text.substr(text.size() - n) : std::string(n - text.size(), '0') + text;
  }
  return sign + text;
}

// Each case's text through STR$ beside the host's, compared by the routine
// SAME up to the end of the host's text (TXT and EXPT of `length` bytes); the
// number of the last case that differs is kept. A DWORD value above 2^31 - 1
// is assigned as its signed reading.
std::string TextCasesProgram(const std::vector<TextCase>& cases, const std::string& variable, int bits) {
  std::string program;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::uint32_t v = cases[i].value;
    program += variable + " = " + (bits == 32 ? std::to_string(static_cast<std::int32_t>(v)) : std::to_string(v)) +
               " : STR TXT = STR$ (" + cases[i].conversion + " " + variable + ") : STR EXPT = \"" +
               HostText(cases[i].conversion, v, bits) + "\", 0 : CASENO = " + std::to_string(i) + " : GOSUB SAME\n";
  }
  return program;
}

std::string SameRoutine(int length) {
  return "SAME:\nK = 0\nREPEAT\n"
         "IF TXT[K] <> EXPT[K] THEN\nERRS = ERRS + 1 : LASTC = CASENO : RETURN\nENDIF\n"
         "IF EXPT[K] = 0 THEN RETURN\n"
         "K = K + 1\nUNTIL K = " + std::to_string(length) + "\nRETURN\n";
}

void ExpectCasesMatched(const rig::SimResult& run, const std::vector<TextCase>& cases, int bits) {
  EXPECT_EQ(run.Byte("CHECKED"), 1);
  const TextCase& last = cases[run.Byte("LASTC")];
  EXPECT_EQ(run.Byte("ERRS"), 0) << "last wrong case: " << last.conversion << " " << last.value << ", expected "
                                 << HostText(last.conversion, last.value, bits);
}

std::vector<TextCase> TextCases() {
  std::vector<TextCase> cases;
  const std::uint16_t edges[] = {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 10009, 32767, 32768, 40960, 59999,
                                 60000, 65535};
  for (const char* conversion : {"DEC", "SDEC", "DEC1", "DEC3", "DEC5", "SDEC2"})
    for (std::uint16_t v : edges) cases.push_back({conversion, v});
  std::mt19937 random(62);
  for (int i = 0; i < 60; ++i)
    cases.push_back({i % 3 == 0 ? "SDEC" : i % 3 == 1 ? "DEC" : "DEC4", static_cast<std::uint16_t>(random())});
  return cases;
}

class DecimalText : public ::testing::TestWithParam<const char*> {};

TEST_P(DecimalText, WordsAsTheHostWritesThem) {
  const std::vector<TextCase> cases = TextCases();
  const std::string program = "DIM VW AS WORD\nDIM TXT[8] AS BYTE\nDIM EXPT[8] AS BYTE\nDIM K AS BYTE\n"
                              "DIM CASENO AS BYTE\nDIM ERRS AS BYTE\nDIM LASTC AS BYTE\nDIM CHECKED AS BYTE\n"
                              "ERRS = 0 : LASTC = 0 : CHECKED = 0\n" +
                              TextCasesProgram(cases, "VW", 16) + "CHECKED = 1\nFINISH:\nSTOP\n" + SameRoutine(8);
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", GetParam(), program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 5'000'000);
  ASSERT_TRUE(run.reachedLabel);
  ExpectCasesMatched(run, cases, 16);
}

INSTANTIATE_TEST_SUITE_P(Cores, DecimalText, ::testing::Values("16F877A", "18F452"),
                         support::ParamName{});

// ------------------------------------------------------------------ DWORD

// DEC, SDEC and every digit count of DWORD values: edges, values whose
// digits all differ from their neighbours', a random sample.
std::vector<TextCase> DwordTextCases() {
  std::vector<TextCase> cases;
  const std::uint32_t edges[] = {0u,          9u,          10u,         65535u,      65536u,      99999u,
                                 100000u,     999999999u,  1000000000u, 2147483647u, 2147483648u, 3999999999u,
                                 4000000000u, 4294967295u};
  for (const char* conversion : {"DEC", "SDEC", "DEC10", "SDEC9"})
    for (std::uint32_t v : edges) cases.push_back({conversion, v});
  for (int count = 1; count <= 10; ++count)
    for (std::uint32_t v : {1234567890u, 4093826157u, 705u}) cases.push_back({"DEC" + std::to_string(count), v});
  for (int count : {1, 5, 10}) cases.push_back({"SDEC" + std::to_string(count), 3000000000u});
  std::mt19937 random(32);
  for (int i = 0; i < 24; ++i)
    cases.push_back({i % 3 == 0 ? "SDEC" : i % 3 == 1 ? "DEC" : "DEC8", static_cast<std::uint32_t>(random())});
  return cases;
}

class DwordDecimal : public ::testing::TestWithParam<const char*> {};

// The text cases, then a stream of pseudo-random values (a linear
// congruential sequence from a random seed) whose ten digits, as DEC10
// writes them, the program checks against digits it gets by division,
// counting the values that differ and keeping the last.
TEST_P(DwordDecimal, TextAndDigitsAsTheHostWritesThem) {
  const std::vector<TextCase> cases = DwordTextCases();
  constexpr int kStreamValues = 2000;
  std::mt19937 random(3232);
  const std::int32_t seed = static_cast<std::int32_t>(random());
  const std::string program =
      "DIM D AS DWORD\nDIM V AS DWORD\nDIM T AS DWORD\nDIM LASTV AS DWORD\n"
      "DIM TXT[12] AS BYTE\nDIM EXPT[12] AS BYTE\nDIM K AS BYTE\nDIM DG AS BYTE\n"
      "DIM N AS WORD\nDIM CASENO AS BYTE\nDIM ERRS AS BYTE\nDIM LASTC AS BYTE\n"
      "DIM VERRS AS BYTE\nDIM CHECKED AS BYTE\n"
      "ERRS = 0 : LASTC = 0 : VERRS = 0 : LASTV = 0 : CHECKED = 0\n" +
      TextCasesProgram(cases, "D", 32) + "V = " + std::to_string(seed) + " : N = 0\n" +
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
      "UNTIL N = " + std::to_string(kStreamValues) + "\n" +
      "CHECKED = 1\nFINISH:\nSTOP\n" + SameRoutine(12);
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", GetParam(), program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000'000);
  ASSERT_TRUE(run.reachedLabel);
  ExpectCasesMatched(run, cases, 32);
  EXPECT_EQ(run.Byte("VERRS"), 0) << "last wrong value: " << run.Dword("LASTV");
}

INSTANTIATE_TEST_SUITE_P(Cores, DwordDecimal, ::testing::Values("16F877A", "18F452"),
                         support::ParamName{});

} // namespace
