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

namespace {

// A PIC18 high-priority interrupt may arrive while the low-priority handler
// runs, after it saved the interrupted code's context: each handler must keep
// its own copies of W, STATUS, BSR and FSR0, or the low handler's restore
// hands the interrupted code the values the low handler itself had.
//
// gpsim (0.31) takes no interrupt while a handler runs, so the high-priority
// interrupt is taken where the low handler calls the high one's entry: that
// is what the device does on a high-priority interrupt (the return address
// pushed, a jump to the vector's handler, and its RETFIE back), at the worst
// moment, when every register the handlers share is changed. The low
// interrupt itself is a real one, raised by its flag.
const char kNestedProgram[] =
    "DEVICE 18F452\nDECLARE XTAL 4\n"
    "DIM WOUT AS BYTE\nDIM SOUT AS BYTE\nDIM BOUT AS BYTE\nDIM F0L AS BYTE\nDIM F0H AS BYTE\n"
    "DIM LW AS BYTE\nDIM LS AS BYTE\nDIM LB AS BYTE\nDIM LF0L AS BYTE\nDIM LF0H AS BYTE\n"
    "DIM HIGHS AS BYTE\nDIM LOWS AS BYTE\n"
    "ON_INTERRUPT GOTO ISR\nON_LOW_INTERRUPT LOWISR\n"
    "GOTO MAIN\n"
    // The high handler changes everything it must hide.
    "ISR:\nCONTEXT SAVE\nINCF HIGHS,F\nMOVLW 0x11\nADDLW 0x01\nMOVLB 7\nLFSR 0,0x3CD\nCONTEXT RESTORE\n"
    // The low handler changes everything too, is interrupted, and records
    // what it has once the high handler returned.
    "LOWISR:\nCONTEXT SAVE\nBCF PIR1,1\nINCF LOWS,F\nLFSR 0,0x2AB\nMOVLB 5\nMOVLW 0x80\nADDLW 0x80\n"
    "CALL ISR\n"
    "MOVFF WREG,LW\nMOVFF STATUS,LS\nMOVFF BSR,LB\nMOVFF FSR0L,LF0L\nMOVFF FSR0H,LF0H\n"
    "CONTEXT RESTORE\n"
    "MAIN:\nHIGHS = 0 : LOWS = 0\n"
    // Priorities on; timer 2's interrupt at low priority, raised by its flag.
    "RCON.7 = 1\nIPR1.1 = 0\nPIE1.1 = 1\nINTCON = %11000000\n"
    "MOVLW 3\nMOVWF STATUS\nMOVLB 3\nLFSR 0,0x123\nMOVLW 0x5A\n"
    "BSF PIR1,1\nNOP\nNOP\n"
    "MOVFF WREG,WOUT\nMOVFF STATUS,SOUT\nMOVFF BSR,BOUT\nMOVFF FSR0L,F0L\nMOVFF FSR0H,F0H\n"
    "FINISH:\nSTOP\n";

TEST(InterruptsOn18F452, HighPriorityInsideTheLowHandlerLeavesBothContexts) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "18F452", kNestedProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 100'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("LOWS"), 1);
  EXPECT_EQ(run.Byte("HIGHS"), 1);
  // The low handler has its own values back: 0x80 + 0x80 gives 0 with
  // carry, digit carry (clear: 0 + 0), zero and overflow.
  EXPECT_EQ(run.Byte("LW"), 0x00);
  EXPECT_EQ(run.Byte("LS") & 0x1F, 0x0D);
  EXPECT_EQ(run.Byte("LB"), 5);
  EXPECT_EQ(run.Byte("LF0L"), 0xAB);
  EXPECT_EQ(run.Byte("LF0H"), 0x02);
  // The interrupted code has its own.
  EXPECT_EQ(run.Byte("WOUT"), 0x5A);
  EXPECT_EQ(run.Byte("SOUT") & 0x1F, 0x03);
  EXPECT_EQ(run.Byte("BOUT"), 3);
  EXPECT_EQ(run.Byte("F0L"), 0x23);
  EXPECT_EQ(run.Byte("F0H"), 0x01);
}

} // namespace
