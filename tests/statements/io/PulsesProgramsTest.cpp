// PULSOUT, PULSIN, RCIN, COUNTER, PWM, HPWM and SERVO through the compiler,
// run in gpsim on a 14- and a 16-bit device. Widths and times are checked in
// instruction cycles: the cycle counter at labels around a statement, gpsim
// stimuli of known edges on an input pin, and Timer0 counting the rising
// edges a PWM pin makes (the pin tied to T0CKI by a node).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// A device of each core, with what differs: the port the programs use
// (written PORTB in them), Timer0 counting rising edges on T0CKI (RA4; none
// on the 12-bit device), the cycles of one PWM step, the widest crystal the
// tests take, and whether the device has DWORD variables and readable
// direction registers.
struct Target {
  const char* device;
  const char* header;
  const char* port;
  const char* simPort;
  const char* timerSetup; // null: no edge counting
  const char* timer;
  int pwmStep;
  int maxXtal;
  bool wide;
};

const Target kTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "PORTB", "portb", "OPTION_REG = $A8\n", "TMR0",
     17, 24, true},
    {"18F452", "DEVICE 18F452\n", "PORTB", "portb", "T0CON = $E8\n", "TMR0L", 19, 24, true},
    {"12F509", "DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\n", "GPIO", "gpio", nullptr, "", 17, 4, false},
};

// The program for the target's port.
std::string ForTarget(const Target& t, std::string source) {
  const std::string port = t.port;
  for (std::size_t at = source.find("PORTB"); at != std::string::npos; at = source.find("PORTB", at + port.size()))
    source.replace(at, 5, port);
  return source;
}

rig::Compilation Compile(const rig::TempDir& dir, const Target& t, const std::string& source) {
  return rig::CompileWithLibrary(dir, "PROG.BAS", t.device, ForTarget(t, source));
}

// Compiles the program for the target and runs it to the label FINISH; a
// failure to compile or to get there is a test failure (the run is then
// empty: reachedLabel false).
rig::SimResult RunProgram(const Target& t, const std::string& source, rig::SimRequest request = {}) {
  rig::TempDir dir;
  rig::Compilation compiled = Compile(dir, t, source);
  EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  if (!compiled.Succeeded()) return {};
  if (request.maxCycles == rig::SimRequest{}.maxCycles) request.maxCycles = 200000;
  request.stopAtLabel = "FINISH";
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  EXPECT_TRUE(run.reachedLabel) << run.output;
  return run;
}

class PulsesPrograms : public ::testing::TestWithParam<Target> {};

// A stimulus on one pin: the level changes at the given cycles (from the
// initial level, toggling at each), repeating every period cycles when
// period is not 0.
std::vector<std::string> Stimulus(const std::string& pin, int initial, const std::vector<std::uint64_t>& edges,
                                  std::uint64_t period = 0) {
  std::vector<std::string> lines = {"stimulus asynchronous_stimulus", "initial_state " + std::to_string(initial),
                                    "start_cycle 0"};
  if (period) lines.push_back("period " + std::to_string(period));
  std::string data = "{ ";
  int level = initial;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    level ^= 1;
    data += (k ? ", " : "") + std::to_string(edges[k]) + ", " + std::to_string(level);
  }
  lines.push_back(data + " }");
  lines.push_back("name s" + pin);
  lines.push_back("end");
  lines.push_back("node n" + pin);
  lines.push_back("attach n" + pin + " " + pin + " s" + pin);
  return lines;
}

// PULSOUT holds the pin toggled for ten instruction cycles per unit, at any
// crystal, whatever register form the width takes; width 0 makes no pulse
// but leaves the pin an output. Measured as the time between labels around
// each statement against the width-1 pulse, and the pin's level afterwards.
TEST_P(PulsesPrograms, PulsoutHoldsTenCyclesPerUnit) {
  const Target& t = GetParam();
  const std::vector<unsigned> widths = {1, 2, 37, 255, 256, 1000, 0};
  for (int xtal : {4, 20}) {
    if (xtal > t.maxXtal) continue;
    SCOPED_TRACE(xtal);
    std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(xtal) +
                         "\nDIM WID AS WORD\nDIM PN AS BYTE\nDIM LEVEL AS BYTE\nLOW PORTB.0\nPN = 2\n";
    rig::SimRequest request;
    for (std::size_t k = 0; k < widths.size(); ++k) {
      const std::string n = std::to_string(k);
      source += "WID = " + std::to_string(widths[k]) + "\nA" + n + ":\nPULSOUT PORTB.0, WID\nB" + n + ":\n";
      request.marks.push_back("A" + n);
      request.marks.push_back("B" + n);
    }
    // The pin-number entry (2: PORTB.2) and the initial-state form.
    source += "PULSOUT PN, 3\nPULSOUT PORTB.1, 4, LOW\nLEVEL = PORTB\nFINISH:\nSTOP\n";
    rig::SimResult run = RunProgram(t, source, request);
    if (!run.reachedLabel) return;
    const std::uint64_t base = run.CyclesBetween("A0", "B0");
    for (std::size_t k = 1; k + 1 < widths.size(); ++k)
      EXPECT_EQ(run.CyclesBetween("A" + std::to_string(k), "B" + std::to_string(k)) - base, 10u * (widths[k] - 1))
          << "width " << widths[k];
    EXPECT_LT(run.CyclesBetween("A6", "B6"), base) << "width 0 makes no pulse";
    EXPECT_FALSE(run.Pin(t.port, 0)) << "the pin returns to its level";
    EXPECT_EQ(run.Byte("LEVEL") & 3, 2) << "LOW: the pin starts high and the pulse goes low";
    if (t.wide) {
      EXPECT_EQ(run.Byte("TRISB") & 7, 0) << "the three pins are outputs";
    }
  }
}

// PULSIN measures the next pulse at the level (waiting out one under way), in
// units of ten cycles; RCIN the time the pin stays at the level.
// The stimulus makes pulses of known widths; the program measures them in
// turn into variables of each kind.
TEST_P(PulsesPrograms, PulsinAndRcinMeasureTheStimulus) {
  const Target& t = GetParam();
  // High pulses of 1000 cycles at 3000, 3000 at 8000, 500 at 14000 and 20000
  // at 20000; a low pulse of 2000 at 47000; high from 49000 to 52000.
  const std::vector<std::uint64_t> edges = {3000,  4000,  8000,  11000, 14000, 14500,
                                            20000, 40000, 45000, 47000, 49000, 52000};
  const std::string source = std::string(t.header) +
                             "DIM W1 AS WORD\nDIM W2 AS WORD\nDIM B1 AS BYTE\nDIM D1 AS " + (t.wide ? "DWORD" : "WORD") +
                             "\nDIM PN AS BYTE\n"
                             "DIM ARR[4] AS WORD\nDIM R1 AS WORD\nDIM R2 AS WORD\n"
                             "PN = 0\n"
                             "PULSIN PORTB.0, HIGH, W1\n"
                             "W2 = PULSIN PN, 1\n"
                             "PULSIN PORTB.0, 1, B1\n"
                             "PULSIN PORTB.0, HIGH, ARR[2]\n"
                             "PULSIN PORTB.0, LOW, D1\n"
                             "RCIN PORTB.0, LOW, R2\n"
                             "RC:\n"
                             "RCIN PORTB.0, HIGH, R1\n"
                             "FINISH:\nSTOP\n";
  rig::SimRequest request;
  request.marks = {"RC"};
  request.setup = Stimulus(std::string(t.simPort) + "0", 0, edges);
  rig::SimResult run = RunProgram(t, source, request);
  if (!run.reachedLabel) return;
  // The count starts at 1 but the edge is seen up to a pass late and the
  // counting wait starts a few cycles after it: width / 10 within 2.
  auto near = [](unsigned got, unsigned want) { return got + 2 >= want && got <= want + 2; };
  EXPECT_PRED2(near, run.Word("W1"), 100u);
  EXPECT_PRED2(near, run.Word("W2"), 300u);
  EXPECT_PRED2(near, run.Byte("B1"), 50u);
  const std::uint32_t arr = run.symbols.Value("ARR");
  EXPECT_PRED2(near, run.At(arr + 4) | run.At(arr + 5) << 8, 2000u);
  EXPECT_PRED2(near, t.wide ? run.Dword("D1") : run.Word("D1"), 200u);
  // RCIN LOW while the pin is high returns at once with 1; RCIN HIGH counts
  // until the pin falls at 52000.
  EXPECT_EQ(run.Word("R2"), 1u);
  const std::uint64_t at = run.markCycles.at("RC");
  ASSERT_LT(at, 52000u);
  const unsigned want = static_cast<unsigned>((52000 - at) / 10);
  EXPECT_NEAR(run.Word("R1"), want, 3.0);
}

// COUNTER counts the rising edges in the given milliseconds: a square wave
// of 100 cycles gives ms x XTAL x 10000 / 4 / 100 edges, and the statement
// takes that long (and the multiplication that sets it up). XTAL 24 needs a loop constant above 255.
TEST_P(PulsesPrograms, CounterCountsEdgesForTheTime) {
  const Target& t = GetParam();
  for (int xtal : {4, 20, 24}) {
    if (xtal > t.maxXtal) continue;
    SCOPED_TRACE(xtal);
    const std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(xtal) +
                               "\nDIM W1 AS WORD\nDIM W2 AS WORD\nDIM PN AS BYTE\nPN = 1\nA0:\n"
                               "COUNTER PORTB.1, 10, W1\nB0:\nW2 = COUNTER PN, 3\nFINISH:\nSTOP\n";
    rig::SimRequest request;
    request.maxCycles = 1'000'000;
    request.marks = {"A0", "B0"};
    request.setup = Stimulus(std::string(t.simPort) + "1", 0, {50, 100}, 100);
    rig::SimResult run = RunProgram(t, source, request);
    if (!run.reachedLabel) return;
    const unsigned perMs = static_cast<unsigned>(xtal) * 250u / 100u;
    auto near = [](unsigned got, unsigned want) { return got + 2 >= want && got <= want + 2; };
    EXPECT_PRED2(near, run.Word("W1"), 10 * perMs);
    EXPECT_PRED2(near, run.Word("W2"), 3 * perMs);
    const double cycles = static_cast<double>(run.CyclesBetween("A0", "B0"));
    // Besides the sampling, the multiplication of the time.
    const double sampling = 10.0 * xtal * 250.0;
    EXPECT_GE(cycles, sampling);
    EXPECT_LE(cycles, sampling + 350.0);
  }
}

// PWM: in each cycle of 256 steps (17 instruction cycles each on the 14-bit
// core, 19 on the 16-bit core) the pin is high
// for exactly duty steps, spread by the carry of a duty accumulator. Timer0
// counts the pin's rising edges (the pin tied to T0CKI), checked against a
// model of the accumulator, and the time against the steps.
TEST_P(PulsesPrograms, PwmSpreadsTheDutyOverEachCycle) {
  const Target& t = GetParam();
  struct Case {
    int duty;
    int cycles;
  };
  const Case kCases[] = {{64, 2}, {128, 1}, {200, 3}, {1, 4}, {255, 1}, {0, 1}, {37, 0}};
  const bool edges = t.timerSetup != nullptr;
  std::string source = std::string(t.header) + "DIM PN AS BYTE\nDIM TR AS BYTE\nPN = 0\n" +
                       (edges ? t.timerSetup : "") + "LOW PORTB.0\n";
  rig::SimRequest request;
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const std::string n = std::to_string(k);
    source += "DIM E" + n + " AS BYTE\n" + (edges ? std::string(t.timer) + " = 0\n" : "") + "A" + n + ":\n";
    source += (k % 2 ? "PWM PN, " : "PWM PORTB.0, ") + std::to_string(kCases[k].duty) + ", " +
              std::to_string(kCases[k].cycles) + "\nB" + n + ":\n";
    if (edges) source += "E" + n + " = " + t.timer + "\n";
    if (k == 0 && t.wide) source += "TR = TRISB\n";
    source += "LOW PORTB.0\n";
    request.marks.push_back("A" + n);
    request.marks.push_back("B" + n);
  }
  source += "FINISH:\nSTOP\n";
  if (edges) request.setup = {"node npwm", "attach npwm portb0 porta4"};
  rig::SimResult run = RunProgram(t, source, request);
  if (!run.reachedLabel) return;
  const std::uint64_t none = run.CyclesBetween("A6", "B6");
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const Case& c = kCases[k];
    SCOPED_TRACE(c.duty);
    unsigned acc = 0, rises = 0;
    bool level = false;
    for (int step = 0; step < 256 * c.cycles; ++step) {
      acc += static_cast<unsigned>(c.duty);
      const bool high = acc > 255;
      acc &= 255;
      if (high && !level) ++rises;
      level = high;
    }
    if (edges) {
      EXPECT_EQ(run.Byte("E" + std::to_string(k)), rises & 255);
    }
    if (c.cycles) {
      EXPECT_NEAR(static_cast<double>(run.CyclesBetween("A" + std::to_string(k), "B" + std::to_string(k)) - none),
                  256.0 * t.pwmStep * c.cycles, 80.0);
    }
  }
  if (t.wide) {
    EXPECT_EQ(run.Byte("TR") & 1, 1) << "PWM leaves its pin an input";
  }
}

// HPWM sets Timer2 and the CCP module for the frequency and duty: the
// prescaler from A = XTAL x 10^6 / 1024 / frequency, PR2 from the
// instruction rate / prescaler / frequency - 1, and the 10-bit duty from the
// period x duty / 64, for several crystals on both channels. A frequency
// below the lowest that Timer2 makes at the crystal (a period of 256 counts
// at the prescaler 16) is raised to that lowest, 0 included.
struct HpwmCall {
  int channel, duty;
  unsigned frequency;
};

struct HpwmRegisters {
  unsigned t2con, pr2, ccprl, ccpcon;
};

// The period count of the prescaler 16 fits Timer2 from this frequency up.
unsigned HpwmLowest(int xtal) {
  const std::uint32_t slowest = static_cast<std::uint32_t>(xtal) * 1000000u / 64u;
  unsigned f = 1;
  while (slowest / f > 256) ++f;
  return f;
}

HpwmRegisters HpwmModel(int xtal, const HpwmCall& c) {
  const std::uint32_t clock = static_cast<std::uint32_t>(xtal) * 1000000u;
  const unsigned frequency = std::max(c.frequency, HpwmLowest(xtal));
  const std::uint32_t q = (clock >> 10) / frequency;
  const unsigned prescaleBits = (q & 255) == 0 ? 0 : (q & 255) < 4 ? 1 : 3;
  const std::uint32_t prescale = prescaleBits == 0 ? 1 : prescaleBits == 1 ? 4 : 16;
  const std::uint32_t p = ((clock >> 2) / prescale / frequency) & 0xFFFF;
  const std::uint32_t product = p * (c.duty == 255 ? 65535u : static_cast<std::uint32_t>(c.duty));
  const unsigned ccpcon = 12 | ((product >> 7) & 1) << 5 | ((product >> 6) & 1) << 4;
  return {prescaleBits | 4, (p - 1) & 255, (product >> 8) & 255, ccpcon};
}

TEST_P(PulsesPrograms, HpwmSetsTimerTwoAndTheCcpModule) {
  const Target& t = GetParam();
  if (!t.wide) GTEST_SKIP() << "no 12-bit device has a CCP module";
  const HpwmCall kCalls[] = {{1, 128, 1000}, {2, 64, 2000}, {1, 255, 5000}, {2, 10, 250}, {1, 0, 20000},
                             {1, 128, 0},    {2, 128, 100},  {1, 128, 1215}, {1, 128, 1216}};
  for (int xtal : {4, 8, 20}) {
    SCOPED_TRACE(xtal);
    std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(xtal) +
                         "\nDECLARE CCP1_PIN PORTC.2\nDECLARE CCP2_PIN PORTC.1\nDIM CH AS BYTE\nDIM FREQ AS WORD\n";
    for (std::size_t k = 0; k < std::size(kCalls); ++k) {
      const HpwmCall& c = kCalls[k];
      const std::string n = std::to_string(k);
      source += "DIM T" + n + " AS BYTE\nDIM P" + n + " AS BYTE\nDIM L" + n + " AS BYTE\nDIM C" + n + " AS BYTE\n";
      // The channel and frequency from variables, the duty a constant.
      source += "CH = " + std::to_string(c.channel) + "\nFREQ = " + std::to_string(c.frequency) + "\nHPWM CH, " +
                std::to_string(c.duty) + ", FREQ\nT" + n + " = T2CON\nP" + n + " = PR2\n";
      source += c.channel == 1 ? "L" + n + " = CCPR1L\nC" + n + " = CCP1CON\n" : "L" + n + " = CCPR2L\nC" + n + " = CCP2CON\n";
      // Timer 2 stopped between the calls: gpsim's 18F model fails when
      // the period changes under a running PWM.
      source += "T2CON = 0\n";
    }
    source += "FINISH:\nSTOP\n";
    rig::SimResult run = RunProgram(t, source);
    if (!run.reachedLabel) return;
    for (std::size_t k = 0; k < std::size(kCalls); ++k) {
      const HpwmRegisters want = HpwmModel(xtal, kCalls[k]);
      const std::string n = std::to_string(k);
      SCOPED_TRACE(n);
      EXPECT_EQ(run.Byte("T" + n) & 7, want.t2con);
      EXPECT_EQ(run.Byte("P" + n), want.pr2);
      EXPECT_EQ(run.Byte("L" + n), want.ccprl);
      EXPECT_EQ(run.Byte("C" + n) & 0x3F, want.ccpcon);
    }
    EXPECT_EQ(run.Byte("TRISC") & 6, 0) << "both CCP pins are outputs";
  }
}

// HPWM's output leaves by the pin the device's description names for CCP1
// (RC2 on both devices): with CCP1_PIN declared to it, Timer0 counts the
// PWM's rising edges there (5 kHz for 10 ms); with the default PORTB.2 the
// pin stays an input and no edge arrives, as HPWM's reminder warns.
TEST_P(PulsesPrograms, HpwmLeavesByTheDevicesCcpPin) {
  const Target& t = GetParam();
  if (!t.wide) GTEST_SKIP() << "no 12-bit device has a CCP module";
  for (const bool declared : {true, false}) {
    SCOPED_TRACE(declared);
    const std::string source = std::string(t.header) + (declared ? "DECLARE CCP1_PIN PORTC.2\n" : "") +
                               "DIM EDGES AS BYTE\n" + t.timerSetup + "HPWM 1, 128, 5000\n" + t.timer +
                               " = 0\nDELAYMS 10\nEDGES = " + t.timer + "\nFINISH:\nSTOP\n";
    rig::SimRequest request;
    request.setup = {"node nccp", "attach nccp portc2 porta4"};
    rig::SimResult run = RunProgram(t, source, request);
    if (!run.reachedLabel) return;
    if (declared)
      EXPECT_NEAR(run.Byte("EDGES"), 50, 2);
    else
      EXPECT_EQ(run.Byte("EDGES"), 0);
  }
}

// SERVO drives its pin high for the microseconds given, then low: at XTAL 4
// one cycle a microsecond, at XTAL 20 five.
TEST_P(PulsesPrograms, ServoHoldsThePinForTheMicroseconds) {
  const Target& t = GetParam();
  for (int xtal : {4, 20}) {
    if (xtal > t.maxXtal) continue;
    SCOPED_TRACE(xtal);
    const std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(xtal) +
                               "\nDIM W1 AS WORD\nDIM B1 AS BYTE\nW1 = 2000\nB1 = 100\n"
                               "A0:\nSERVO PORTB.1, 1500\nB0:\nSERVO PORTB.1, W1\nC0:\nSERVO PORTB.1, B1\nD0:\n"
                               "FINISH:\nSTOP\n";
    rig::SimRequest request;
    request.marks = {"A0", "B0", "C0", "D0"};
    rig::SimResult run = RunProgram(t, source, request);
    if (!run.reachedLabel) return;
    const double perUs = xtal / 4.0;
    EXPECT_NEAR(static_cast<double>(run.CyclesBetween("A0", "B0")), 1500 * perUs, 20 * perUs);
    EXPECT_NEAR(static_cast<double>(run.CyclesBetween("B0", "C0")), 2000 * perUs, 20 * perUs);
    EXPECT_NEAR(static_cast<double>(run.CyclesBetween("C0", "D0")), 100 * perUs, 20 * perUs);
    EXPECT_FALSE(run.Pin(t.port, 1));
    if (t.wide) {
      EXPECT_EQ(run.Byte("TRISB") & 2, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, PulsesPrograms, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
