// The value functions ABS, NCD, DCD, SQR, DIG, DIV32, PEEK, VARPTR, RANDOM and
// SEED in whole programs through the compiler, run in gpsim with the library
// each core's writer makes; the expected values are worked out on the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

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

std::uint32_t HostNcd(std::uint32_t v) {
  std::uint32_t n = 0;
  for (std::uint32_t b = 0; b < 16; ++b)
    if (v & (1u << b)) n = b + 1;
  return n;
}

std::uint32_t HostSqr(std::uint32_t v) {
  std::uint32_t r = 0;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

std::uint32_t HostDigit(std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) v /= 10;
  return v % 10;
}

// The 16-bit sequence of rn@dm from a seed.
std::uint32_t HostRandom(std::uint32_t& seed) {
  std::uint32_t lo = seed & 255, hi = seed >> 8;
  if ((lo | hi) == 0) lo = 1;
  if (lo & 16) hi ^= 128;
  if (lo & 4) hi ^= 128;
  if (lo & 2) hi ^= 128;
  const std::uint32_t carry = hi >> 7;
  const std::uint32_t newLo = ((lo << 1) | carry) & 255;
  const std::uint32_t carry2 = lo >> 7;
  const std::uint32_t newHi = ((hi << 1) | carry2) & 255;
  seed = newHi << 8 | newLo;
  return seed;
}

// Functions of BYTE and WORD values on every core: the result variable, its
// size, the statement and the value the host works out.
struct Case {
  const char* name;
  int bytes;
  const char* line;
  std::uint32_t value;
};

const char* const kCommonInputs =
    "DIM A AS BYTE\nDIM B AS BYTE\nDIM C AS BYTE\nDIM W3 AS WORD\nDIM W4 AS WORD\n"
    "A = 5\nB = 200\nC = 0\nW3 = 40000\nW4 = 12345\n";

const Case kCommonCases[] = {
    {"R1", 2, "R1 = ABS -300", 300},
    {"R2", 1, "R2 = NCD 300", 9},
    {"R3", 2, "R3 = DCD 3", 8},
    {"R4", 1, "R4 = SQR 40000", 200},
    {"R5", 1, "R5 = DIG 12345, 2", 3},
    {"R6", 1, "R6 = SQR W3", 200},
    {"R7", 1, "R7 = NCD (A + 1)", 3},
    {"R8", 2, "R8 = A * 7 + NCD (W4 + 3 + A)", 35 + HostNcd(12345 + 3 + 5)},
    {"R9", 1, "R9 = ABS B", 56},                      // a BYTE is signed
    {"R10", 2, "R10 = ABS 200", 200},                 // a constant keeps its value
    {"R11", 1, "R11 = NCD C", 0},
    {"R12", 1, "R12 = SQR B", HostSqr(200)},
    {"R13", 2, "R13 = DCD 8", 256},
    {"R14", 1, "R14 = DIG W4, A - 1", HostDigit(12345, 4)},
    {"R15", 1, "R15 = 2 + DIG W4, 1", 2 + 4},
    {"R16", 1, "R16 = SQR 65535", 255},
    {"R17", 2, "R17 = ABS (A - B) * 2", 390},         // the parentheses end ABS's argument
    {"R18", 1, "R18 = NCD 32768 + 1", 16},            // without them the argument runs on
    {"R19", 1, "R19 = DCD A + 1", 64},
    {"R20", 1, "R20 = SQR W3 + 24", HostSqr(40024)},
    {"R21", 2, "R21 = NCD (A + 1) + A * 7", HostNcd(6 + 35)},  // NCD takes all that follows
    {"R22", 2, "R22 = 1000 - ABS(A - B) - NCD W4", 1000 - 195 - HostNcd(12345)},
    {"R23", 1, "R23 = DIG(W4, 1) + 1", 4 + 1},         // the parentheses end DIG's arguments
    {"R24", 1, "R24 = 3 * DIG (W4, A - 4) + DIG(W4, 0)", 3 * 4 + 5},
    // One operand in parentheses is that operand; with more after them the
    // argument runs on as without them.
    {"R25", 1, "R25 = SQR(W3)", 200},
    {"R26", 1, "R26 = NCD(W4)", HostNcd(12345)},
    {"R27", 2, "R27 = DCD(A)", 32},
    {"R28", 1, "R28 = SQR((B))", HostSqr(200)},
    {"R29", 1, "R29 = 2 * NCD(B)", 2 * 8},
    {"R30", 1, "R30 = SQR(W3) + 24", HostSqr(40024)},
    {"R31", 1, "R31 = 0 : IF SQR(W3) = 200 THEN R31 = 1", 1},
};

// DWORD values, DIV32, PEEK, VARPTR and RANDOM on the 14- and 16-bit cores.
const char* const kWideProgram =
    "DIM A AS BYTE\n"
    "DIM WA AS WORD\n"
    "DIM WB AS WORD\n"
    "DIM D1 AS DWORD\n"
    "DIM D2 AS DWORD\n"
    "DIM DV AS DWORD\n"
    "DIM Q1 AS WORD\n"
    "DIM Q2 AS WORD\n"
    "DIM Q3 AS WORD\n"
    "DIM Q4 AS WORD\n"
    "DIM G1 AS BYTE\n"
    "DIM G2 AS BYTE\n"
    "DIM RV AS WORD\n"
    "DIM RR1 AS WORD\n"
    "DIM RR2 AS WORD\n"
    "DIM RR3 AS BYTE\n"
    "DIM P1 AS BYTE\n"
    "DIM P2 AS BYTE\n"
    "DIM P3 AS BYTE\n"
    "DIM P4 AS BYTE\n"
    "DIM P5 AS BYTE\n"
    "DIM Q5 AS WORD\n"
    "DIM PA AS WORD\n"
    "DIM VP AS WORD\n"
    "DIM FAR1 AS BYTE AT 300\n"
    "DIM FAR2 AS BYTE AT 170\n"
    "A = 5\n"
    "D1 = ABS -70000\n"                  // 70000
    "DV = 123456789\n"
    "D2 = ABS DV\n"
    "G1 = DIG DV, 7\n"                   // 2
    "G2 = DIG 4000000000, 9\n"           // 4
    "WA = 300\n"
    "WB = 1000\n"
    "Q1 = WA * WB\n"
    "Q1 = DIV32 7\n"                     // 300000 / 7
    "Q2 = WA * WB\n"
    "Q2 = DIV32 WB\n"                    // 300
    "Q5 = WA * WB\n"
    "Q5 = DIV32(7)\n"                    // 300000 / 7, one operand in parentheses
    "WA = 40000\n"
    "WB = 50000\n"
    "Q3 = WA * WB\n"
    "Q3 = DIV32 60000\n"                 // a divisor of 32768 or more: the
    "Q4 = WA * WB\n"                     // partial remainder passes 16 bits
    "WB = 40001\n"
    "Q4 = DIV32 WB\n"
    "FAR1 = 77\n"
    "FAR2 = 66\n"
    "P1 = PEEK 300\n"                    // 77
    "PA = VARPTR FAR1\n"
    "P2 = PEEK PA\n"                     // 77 through a WORD address
    "PA = VARPTR(FAR2)\n"
    "P3 = PEEK PA\n"                     // 66
    "P4 = PEEK 170\n"                    // 66
    "P5 = PEEK(300)\n"                   // 77
    "VP = VARPTR FAR1\n"                 // 300
    "SEED 1234\n"
    "RR1 = RANDOM\n"
    "RANDOM RR2\n"
    "RR3 = 1 + RANDOM\n";

std::vector<Expect> WideResults() {
  std::uint32_t seed = 1234;
  const std::uint32_t r1 = HostRandom(seed);
  const std::uint32_t r2 = HostRandom(seed);
  const std::uint32_t r3 = (1 + HostRandom(seed)) & 255;
  return {
      {"D1", 4, 70000}, {"D2", 4, 123456789}, {"G1", 1, 2}, {"G2", 1, 4}, {"Q1", 2, 300000 / 7},
      {"Q2", 2, 300}, {"Q3", 2, 2000000000u / 60000},
      {"Q4", 2, 2000000000u / 40001}, {"P1", 1, 77}, {"P2", 1, 77}, {"P3", 1, 66}, {"P4", 1, 66}, {"P5", 1, 77}, {"Q5", 2, 300000 / 7}, {"VP", 2, 300},
      {"RR1", 2, r1}, {"RR2", 2, r2}, {"RR3", 1, r3},
  };
}

std::string Named(const std::string& name) {
  // Names the assembler knows otherwise are written with a leading "_".
  static const char* const kClash[] = {"A", "B", "C", "W", "D", "X"};
  for (const char* c : kClash)
    if (name == c) return "_" + name;
  return name;
}

void Check(const std::string& device, const std::string& program, std::span<const Expect> results) {
  rig::TempDir dir;
  const std::string header =
      "DEVICE " + device + "\n" + (rig::DeviceCore(device) == 14 ? "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n" : "");
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, header + program + "FINISH:\nEND\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 400000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  for (const Expect& e : results)
    EXPECT_EQ(Value(run, Named(e.name), e.bytes), e.value) << device << " " << e.name;
}

class ValueFunctionPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ValueFunctionPrograms, CommonResultsInRam) {
  const std::string device = GetParam();
  const std::string settings = device == "18F452" ? "DECLARE QUIRN_COMPATIBLE_SQR ON\n" : "";
  // The 12-bit devices hold a few cases a program.
  const std::size_t batch = rig::DeviceCore(device) == 12 ? 4 : std::size(kCommonCases);
  for (std::size_t first = 0; first < std::size(kCommonCases); first += batch) {
    std::string program = settings + kCommonInputs;
    std::vector<Expect> results;
    for (std::size_t i = first; i < std::min(first + batch, std::size(kCommonCases)); ++i) {
      const Case& c = kCommonCases[i];
      program += std::string("DIM ") + c.name + (c.bytes == 1 ? " AS BYTE\n" : " AS WORD\n") + c.line + "\n";
      results.push_back({c.name, c.bytes, c.value});
    }
    Check(device, program, results);
  }
}

TEST_P(ValueFunctionPrograms, WideResultsInRam) {
  const std::string device = GetParam();
  if (device != "16F877A" && device != "18F452") GTEST_SKIP() << "no DWORDs";
  const std::vector<Expect> results = WideResults();
  Check(device, kWideProgram, results);
}

INSTANTIATE_TEST_SUITE_P(Devices, ValueFunctionPrograms, ::testing::ValuesIn(rig::kCompiledProgramDevices),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

namespace {

// The 14-bit square root and bit encoder over every 16-bit input, summed in
// gpsim and compared with the host's sums.
TEST(ValueFunctionRoutines, SquareRootAndEncoderOverEveryWord) {
  std::uint32_t roots = 0, encodings = 0;
  for (std::uint32_t n = 0; n <= 65535; ++n) {
    roots += HostSqr(n);
    encodings += HostNcd(n);
  }
  rig::TempDir dir;
  const std::string program =
      "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"
      "DIM N AS WORD\nDIM SM AS DWORD\nDIM NS AS DWORD\nDIM R AS BYTE\n"
      "SM = 0\nNS = 0\n"
      "FOR N = 0 TO 65534\nR = SQR N\nSM = SM + R\nNS = NS + NCD N\nNEXT\n"
      "SM = SM + SQR 65535\nNS = NS + NCD 65535\n"
      "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 120000000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  EXPECT_EQ(Value(run, "SM", 4), roots);
  EXPECT_EQ(Value(run, "NS", 4), encodings);
}

} // namespace

namespace {

// The errors of the value functions, one a line, as the result file lists them.
TEST(ValueFunctionErrors, GoldenTexts) {
  rig::TempDir dir;
  const std::string program =
      "DEVICE 16F877A\nDIM X AS BYTE\nDIM D AS DWORD\nDIM F AS FLOAT\n"
      "SEED PRINT\n"
      "X = NCD 70000\n"
      "X = SQR 100000\n"
      "X = NCD D\n"
      "X = NCD F\n"
      "X = DIG 123\n"
      "X = ABS \"AB\"\n"
      "SEED 5 EXTRA\n"
      "X = PEEK\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", program);
  EXPECT_EQ(c.statusLine, "ERROR");
  const char* const expected[] = {
      "Incorrect use of command PRINT",
      "Values larger than 65535 not supported with NCD",
      "32-bit square root only available on 16-bit core devices",
      "D is an unsupported variable type/value at this position",
      "Floating point not supported with NCD",
      "Comma missing, or command terminated incorrectly",
      "A Quoted character string is not supported at this position",
      "Unrecognised characters ' EXTRA '",
      "Variable or Value is Missing",
  };
  ASSERT_EQ(c.messages.size(), std::size(expected)) << c.ResultText();
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const std::string line = "Error at Line [" + std::to_string(i + 5) + "]\tIn file [";
    EXPECT_EQ(c.messages[i].rfind(line, 0), 0u) << c.messages[i];
    EXPECT_NE(c.messages[i].find(std::string("*** ") + expected[i] + "! ***"), std::string::npos) << c.messages[i];
  }
}

} // namespace
