// MAX and MIN in whole programs through the compiler, run in gpsim with the
// library each core's writer makes: unsigned comparisons of BYTE, WORD, BIT
// and constant operands, DWORDs compared whole and signed, constants beyond
// 16 bits, operands that are the destination, and MAX and MIN inside larger
// expressions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

struct Case {
  const char* name;
  int bytes;
  const char* line;
  std::uint32_t value;
};

const char* const kInputs =
    "DIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM W1 AS WORD\nDIM W2 AS WORD\nDIM T1 AS BIT\nDIM T0 AS BIT\n"
    "B1 = 200\nB2 = 7\nW1 = 65535\nW2 = 1000\nT1 = 1\nT0 = 0\n";

// Operands of up to 16 bits, on every core.
const Case kNarrow[] = {
    {"R1", 2, "R1 = W1 MAX 1", 65535},
    {"R2", 2, "R2 = W1 MIN 1", 1},
    {"R3", 2, "R3 = B1 MAX 1000", 1000},
    {"R4", 1, "R4 = B1 MAX 1000", 1000 & 255},
    {"R5", 2, "R5 = B1 MIN W2", 200},
    {"R6", 1, "R6 = T1 MAX T0", 1},
    {"R7", 1, "R7 = T1 MIN T0", 0},
    {"R8", 1, "R8 = B2 MAX B2", 7},
    {"R9", 2, "R9 = 1000 MIN 300", 300},
    {"R10", 2, "R10 = (B1 MAX B2) * 2 + (W2 MIN 3)", 403},
    {"R11", 1, "R11 = B2 MIN T1", 1},
    {"R12", 2, "R12 = W2 MAX (B1 + 1)", 1000},
    // A constant written with a minus is below every operand.
    {"R13", 1, "R13 = B2 MAX -5", 7},
    {"R14", 2, "R14 = -5 MAX W2", 1000},
    {"R15", 2, "R15 = B1 MIN -5", 65531},
    {"R16", 1, "R16 = -300 MIN W1", 212},
};

// DWORDs and wide constants, on the 14- and 16-bit cores.
// A DWORD orders as a signed number, as IF orders it.
const char* const kWideInputs =
    "DIM D1 AS DWORD\nDIM D2 AS DWORD\nDIM DN AS DWORD\nDIM DF AS DWORD\n"
    "D1 = 70000\nD2 = 65541\nDN = -1\nDF = -70000\n";
const Case kWide[] = {
    {"Q1", 4, "Q1 = D1 MAX B2", 70000},
    {"Q2", 4, "Q2 = B2 MAX D1", 70000},
    {"Q3", 4, "Q3 = D2 MIN 70000", 65541},
    {"Q4", 4, "Q4 = W1 MAX 100000", 100000},
    {"Q5", 2, "Q5 = D1 MIN W2", 1000},
    {"Q6", 4, "Q6 = D1 MIN D2", 65541},
    {"Q7", 4, "Q7 = 0 MIN DN", 0xFFFFFFFFu},
    {"Q8", 4, "Q8 = DN MAX 0", 0},
    {"Q9", 4, "Q9 = DN MAX B2", 7},
    {"Q10", 4, "Q10 = W1 MIN DN", 0xFFFFFFFFu},
    {"Q11", 4, "Q11 = DF MAX DN", 0xFFFFFFFFu},
    {"Q12", 4, "Q12 = DF MIN DN", 0u - 70000u},
    {"Q13", 4, "Q13 = DN MIN -5", 0u - 5u},
    {"Q14", 4, "Q14 = DN MAX -5", 0xFFFFFFFFu},
    {"Q15", 2, "Q15 = D1 MIN DF", 65536 - 4464},
    {"Q16", 1, "Q16 = DN MIN B1", 255},
    // A constant written with a minus keeps its value whatever the destination.
    {"Q17", 1, "Q17 = DN MAX -7369", 255},
    {"Q18", 2, "Q18 = D1 MIN -7369", 65536 - 7369},
    {"Q19", 1, "Q19 = B2 MAX -5", 7},
    {"Q20", 2, "Q20 = B2 MIN -5", 65531},
    {"Q21", 4, "Q21 = W2 MIN -3", 0u - 3u},
    {"Q22", 2, "Q22 = -3 MAX W2", 1000},
};

void RunCases(const std::string& device, const std::string& inputs, const Case* cases, std::size_t count, std::size_t batch) {
  const std::string header =
      "DEVICE " + device + "\n" + (rig::DeviceCore(device) == 14 ? "CONFIG XT_OSC, WDT_OFF, LVP_OFF\n" : "");
  for (std::size_t first = 0; first < count; first += batch) {
    std::string program = header + inputs;
    for (std::size_t i = first; i < std::min(first + batch, count); ++i) {
      const Case& c = cases[i];
      const char* type = c.bytes == 1 ? " AS BYTE\n" : c.bytes == 2 ? " AS WORD\n" : " AS DWORD\n";
      program += std::string("DIM ") + c.name + type + c.line + "\n";
    }
    rig::TempDir dir;
    rig::Compilation comp = rig::CompileWithLibrary(dir, "PROG.BAS", device, program + "FINISH:\nEND\n");
    ASSERT_TRUE(comp.Succeeded()) << comp.ResultText();
    rig::SimResult run = rig::RunToLabel(comp.assembly, "FINISH", 200000);
    ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
    for (std::size_t i = first; i < std::min(first + batch, count); ++i)
      EXPECT_EQ(Value(run, cases[i].name, cases[i].bytes), cases[i].value) << device << " " << cases[i].line;
  }
}

class MaxMinPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(MaxMinPrograms, ResultsInRam) {
  const std::string device = GetParam();
  const bool core12 = rig::DeviceCore(device) == 12;
  RunCases(device, kInputs, kNarrow, std::size(kNarrow), core12 ? 6 : std::size(kNarrow));
  if (!core12) RunCases(device, std::string(kInputs) + kWideInputs, kWide, std::size(kWide), std::size(kWide));
}

INSTANTIATE_TEST_SUITE_P(Devices, MaxMinPrograms, ::testing::ValuesIn(rig::kCompiledProgramDevices),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
