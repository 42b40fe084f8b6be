// One-statement programs around arrays pushed to every side of a bank
// boundary: none ends with a name that only the last pass declared (the
// generators choose their code by where RAM is laid out, which moves once the
// system variables are placed). Compiled in this process without the
// assembler, so the sweep stays cheap.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"

namespace {

// Statements over the arrays BUF (BYTE) and WBUF (WORD) and the variables B, W.
const char* const kStatements[] = {
    "HSEROUT [STR BUF\\4]",
    "HRSOUT STR BUF\\4",
    "RSOUT STR BUF\\4",
    "PRINT STR BUF\\4",
    "SEROUT PORTB.0, 84, [STR BUF\\4]",
    "DEBUG STR BUF\\4",
    "HSEROUT [STR BUF]",
    "HSEROUT [REP \"*\"\\B]",
    "HSERIN [STR BUF\\4]",
    "HRSIN STR BUF\\4",
    "RSIN STR BUF\\4",
    "SERIN PORTB.0, 84, [STR BUF\\4]",
    "HSERIN [WAIT(\"A\"), STR BUF\\4\\13]",
    "STR BUF = \"HELLO\"",
    "STRN BUF = \"HI\"",
    "STR BUF = STR$(DEC B)",
    "STR BUF = STR$(HEX W)",
    "BUSOUT $A0, 0, [STR BUF\\4]",
    "BUSIN $A0, 0, [STR BUF\\4]",
    "SHOUT PORTB.0, PORTB.1, MSBFIRST, [STR BUF\\4]",
    "SHIN PORTB.0, PORTB.1, MSBPRE, [STR BUF\\4]",
    "OWRITE PORTB.0, 1, [STR BUF\\4]",
    "OREAD PORTB.0, 1, [STR BUF\\4]",
    "BUF[B] = W",
    "W = BUF[B] + WBUF[B]",
    "WBUF[B] = WBUF[W] * 3",
    "CLEAR",
    "B = LOOKUP B, [1, 2, 3]",
    "BUF[B] = LOOKDOWNL W, [100, 200, 300]",
    "W = LOOKUPL B, [1000, W, 3]",
    "FOR B = 0 TO 7 : BUF[B] = B : NEXT",
    "IF BUF[B] = WBUF[B] THEN B = 1",
    "INC BUF[B]",
    "W = B * W / 3",
    "B = EREAD B",
    "EWRITE B, [BUF[B], W]",
    "DELAYMS W",
    "PULSOUT PORTB.0, W",
    "HPWM 1, 128, 5000",
};

// A device and filler sizes that put BUF and WBUF near a bank's end before
// and after the system variables take their place.
struct SweepDevice {
  const char* device;
  std::vector<int> fillers;
};

std::ostream& operator<<(std::ostream& out, const SweepDevice& d) { return out << d.device; }

class LastPassSweep : public ::testing::TestWithParam<SweepDevice> {};

TEST_P(LastPassSweep, NoStatementDeclaresANameOnlyTheLastPassSees) {
  const std::string device = GetParam().device;
  rig::TempDir dir;
  int compiled = 0;
  for (const int filler : GetParam().fillers) {
    const std::string head = "DEVICE " + device + "\nDIM FL[" + std::to_string(filler) +
                             "] AS BYTE\nDIM BUF[8] AS BYTE\nDIM WBUF[4] AS WORD\nDIM B AS BYTE\nDIM W AS WORD\n";
    for (const char* statement : kStatements) {
      const std::string result = support::CompileHere(dir, "SWEEP.BAS", head + statement + "\nSTOP\n");
      EXPECT_EQ(result.find("Internal error"), std::string::npos)
          << device << ", FL[" << filler << "]: " << statement << "\n" << result;
      if (result.rfind(device + ",", 0) == 0) ++compiled;
    }
  }
  // Most statements exist on every device: the sweep compiles, not only refuses.
  EXPECT_GT(compiled, static_cast<int>(GetParam().fillers.size() * std::size(kStatements)) / 3) << device;
}

INSTANTIATE_TEST_SUITE_P(Devices, LastPassSweep,
                         ::testing::Values(SweepDevice{"16F877A", {64, 72, 76, 80, 84, 88}},
                                           SweepDevice{"16F74", {64, 72, 80, 88}},
                                           SweepDevice{"16F628A", {64, 72, 80, 88}},
                                           SweepDevice{"18F452", {64, 96, 112, 120}},
                                           SweepDevice{"16F505", {2, 6, 10, 14}}),
                         [](const ::testing::TestParamInfo<SweepDevice>& info) {
                           return std::string("Pic") + info.param.device;
                         });

}  // namespace
