// Interrupts taken while library routines run: a timer interrupts the
// program every few hundred cycles while it divides WORDs and DWORDs and
// waits in DELAYMS and DELAYUS. Every quotient and remainder must still be
// exact (the program checks q * d + r = n and r < d itself) and the delays
// must end. On a PIC18 a second timer interrupts at low priority
// (ON_LOW_INTERRUPT) besides the high-priority one.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

struct Target {
  const char* device;
  const char* setup;   // the timers and their interrupts
  const char* handlers; // the handlers, after the program's end
  bool low;            // a low-priority handler counts in LOWS
};

// 14-bit: timer 0 from the instruction clock without prescaler: an
// interrupt every 256 cycles.
const char kSetup14[] = "OPTION_REG = %10001000\nINTCON = %10100000\n";
// The handlers change W, the flags and (16-bit) the bank, which the context
// save and restore must hide from the interrupted code.
const char kHandler14[] =
    "ISR:\nBCF INTCON,2\nINCF HIGHS,F\nBTFSC STATUS,2\nINCF HIGHSH,F\nMOVLW 0x3C\nADDLW 0xE0\nCONTEXT RESTORE\n";

// 16-bit: priorities on; timer 0 (8 bits, no prescaler) at high priority,
// timer 2 (period 150) at low priority.
const char kSetup16[] =
    "RCON.7 = 1\nT0CON = %11001000\nINTCON2.2 = 1\nPR2 = 150\nT2CON = %00000100\nIPR1.1 = 0\nPIE1.1 = 1\n"
    "INTCON = %11100000\n";
const char kHandler16[] =
    "ISR:\nCONTEXT SAVE\nBCF INTCON,2\nINCF HIGHS,F\nBTFSC STATUS,2\nINCF HIGHSH,F\nMOVLW 0x3C\nADDLW 0xE0\nMOVLB 2\n"
    "CONTEXT RESTORE\n"
    "LOWISR:\nCONTEXT SAVE\nBCF PIR1,1\nINCF LOWS,F\nBTFSC STATUS,2\nINCF LOWSH,F\nMOVLW 0xA5\nADDLW 0x7B\nMOVLB 5\n"
    "CONTEXT RESTORE\n";

const Target kTargets[] = {
    {"16F877A", kSetup14, kHandler14, false},
    {"18F452", kSetup16, kHandler16, true},
    {"18F4520", kSetup16, kHandler16, true},
};

std::string Program(const Target& t) {
  std::string s = std::string("DEVICE ") + t.device + "\nDECLARE XTAL 4\n" +
                  "DIM HIGHS AS BYTE\nDIM HIGHSH AS BYTE\nDIM LOWS AS BYTE\nDIM LOWSH AS BYTE\n"
                  "DIM ERRS AS BYTE\nDIM IX AS BYTE\nDIM N AS WORD\nDIM D AS WORD\nDIM Q AS WORD\nDIM R AS WORD\n"
                  "DIM NN AS DWORD\nDIM DD AS DWORD\nDIM QQ AS DWORD\nDIM RR AS DWORD\nDIM FIN AS BYTE\n"
                  "ON_INTERRUPT GOTO ISR\n";
  if (t.low) s += "ON_LOW_INTERRUPT LOWISR\n";
  s += "GOTO MAIN\n";
  s += t.handlers;
  s += "MAIN:\nHIGHS = 0 : HIGHSH = 0 : LOWS = 0 : LOWSH = 0 : ERRS = 0 : FIN = 0\n";
  s += t.setup;
  s += "FOR IX = 1 TO 40\n"
       "N = 60000 - IX * 977\nD = IX * 3 + 1\nQ = N / D\nR = N // D\n"
       "IF R >= D THEN ERRS = ERRS + 1\nIF Q * D + R <> N THEN ERRS = ERRS + 1\n"
       "NN = 4000000000 - IX * 98765\nDD = IX * 1021 + 7\nQQ = NN / DD\nRR = NN // DD\n"
       "IF RR >= DD THEN ERRS = ERRS + 1\nIF QQ * DD + RR <> NN THEN ERRS = ERRS + 1\n"
       "NEXT\n"
       "DELAYMS 20\nFIN = 1\nDELAYUS 3000\nFIN = 2\n"
       "FINISH:\nSTOP\n";
  return s;
}

class InterruptsInLibraryRoutines : public ::testing::TestWithParam<Target> {};

TEST_P(InterruptsInLibraryRoutines, LeaveEveryResultExact) {
  const Target& t = GetParam();
  rig::TempDir dir;
  const std::string source = Program(t);
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText() << "\n" << source;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 5'000'000;
  request.setup = {"frequency 4000000"};
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_FALSE(run.wasReset);
  EXPECT_EQ(run.Byte("ERRS"), 0);
  EXPECT_EQ(run.Byte("FIN"), 2);
  EXPECT_EQ(run.Byte("IX"), 41);
  // Each timer interrupted hundreds of times.
  EXPECT_GT(run.Byte("HIGHS") + 256 * run.Byte("HIGHSH"), 200);
  if (t.low) {
    EXPECT_GT(run.Byte("LOWS") + 256 * run.Byte("LOWSH"), 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, InterruptsInLibraryRoutines, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
