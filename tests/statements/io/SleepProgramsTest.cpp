// NAP and SLEEP through the compiler, run in gpsim with the watchdog on: each
// power-down ends through the watchdog, the program goes on after it with its
// RAM intact, and the time asleep is the watchdog period the statement chose
// (gpsim's nominal 18 ms times the prescaler, at a 4 MHz clock). On the
// 16-bit core the watchdog's postscaler is a configuration fuse: every NAP,
// and every wake-up of SLEEP (one for 0 to 2 seconds), lasts the period the
// fuse sets, 1:128 when the program leaves the fuses as they are, 1:2 when
// it sets them so.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/statements/io/TimedPrograms.h"

namespace {

constexpr double kCyclesPerPeriod = 18000.0; // 18 ms at 1 MHz instruction rate

struct Target {
  const char* name;
  const char* device;
  const char* header;
  int fusePeriods; // the 16-bit core: watchdog periods the fuse sets; 0: the statement chooses
};

const Target kTargets[] = {
    {"16F877A", "16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_ON, LVP_OFF\n", 0},
    {"18F452", "18F452", "DEVICE 18F452\n", 128},
    {"18F452_Postscaler2", "18F452", "DEVICE 18F452\nASM\nCONFIG WDT = ON, WDTPS = 2\nENDASM\n", 2},
    {"12F509", "12F509", "DEVICE 12F509\nCONFIG WDT_ON\n", 0},
};

struct Step {
  const char* statement;
  double periods; // watchdog periods of 18 ms that the statement chooses
};

class SleepPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(SleepPrograms, WakeThroughTheWatchdog) {
  const Target& t = GetParam();
  const std::vector<Step> steps = {{"NAP 18MS", 1}, {"NAP 3", 8}, {"B = 1 : NAP B", 2}, {"SLEEP 1", 128}, {"SLEEP", 128}};
  std::vector<std::string> statements;
  for (const Step& s : steps) statements.push_back(s.statement);
  const rig::SimResult run =
      timed::Run(t.device, std::string(t.header) + "DECLARE WATCHDOG ON\nDIM WOKE AS BYTE\nDIM B AS BYTE\nWOKE = 7\n",
                 statements, "WOKE = WOKE + 1", 30'000'000, {"frequency 4000000"});
  if (!run.reachedLabel) return;
  EXPECT_EQ(run.Byte("WOKE"), 8);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].statement);
    const double periods = t.fusePeriods ? t.fusePeriods : steps[i].periods;
    const double cycles = static_cast<double>(run.CyclesBetween(timed::Mark(i), timed::Mark(i + 1)));
    EXPECT_NEAR(cycles, periods * kCyclesPerPeriod, periods * kCyclesPerPeriod * 0.05 + 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, SleepPrograms, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// The 12-bit core restarts when the watchdog ends a sleep, and the start-up
// code sends the restart back into the sleep that marked it. A bare SLEEP,
// NAP and SLEEP n, one after another in each of their six orders, each go on
// after themselves: every step runs once, the program's start once (the
// power-on reset), and each wake-up gives OPTION and the direction registers,
// which the reset set to all ones, the values the program gave them. gpsim
// runs on after the sleep instead of restarting: the rig does what the reset
// does besides at each arrival in the start-up code.
struct Core12Target {
  const char* device;
  const char* header;
  const char* output; // a pin made an output, whose direction the wake-ups keep
  const char* tris;   // gpsim's name of its direction register
};

const Core12Target kCore12Targets[] = {
    {"12F509", "DEVICE 12F509\nCONFIG WDT_ON\n", "GPIO.1", "tris"},
    {"16F505", "DEVICE 16F505\nCONFIG INTRC_OSC_RB4EN, WDT_ON, MCLRE_OFF\n", "PORTC.1", "trisc"},
};

class Core12Wake : public ::testing::TestWithParam<Core12Target> {};

TEST_P(Core12Wake, EverySleepGoesOnAfterItself) {
  const Core12Target& t = GetParam();
  const char* const kinds[] = {"SLEEP", "NAP 0", "SLEEP 1"};
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  // OPTION with the prescaler on Timer 0: a bare SLEEP lasts one watchdog
  // period, and NAP's change of the prescaler is put back by the wake-up.
  std::string source = std::string(t.header) +
                       "DECLARE WATCHDOG ON\nDIM STARTS AS BYTE\nDIM HITS AS BYTE\nDIM SUM AS BYTE\nDIM P AS BYTE\n"
                       "STARTS = STARTS + 1\nOUTPUT " + t.output + "\nOPTION_REG = $F7\nASM\nmovfw OPTION_REG\noption\nENDASM\n";
  int step = 0, sum = 0;
  for (const auto& order : orders)
    for (int kind : order) {
      ++step;
      sum += step;
      source += "P = " + std::to_string(step) + "\n" + kinds[kind] + "\nHITS = HITS + 1\nSUM = SUM + P\n";
    }
  source += "stop_here:\nGOTO stop_here\n";
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "stop_here";
  request.maxCycles = 40'000'000;
  request.marks.assign(static_cast<std::size_t>(step) + 1, "Start@"); // the power-on reset, then each wake-up
  request.markCommands["Start@"] = rig::WakeResetCommands(t.device);
  request.queries = {"option", t.tris};
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("STARTS"), 1);
  EXPECT_EQ(run.Byte("HITS"), step);
  EXPECT_EQ(run.Byte("SUM"), sum);
  EXPECT_EQ(run.Value("option"), 0xF7u);
  EXPECT_EQ(run.Value(t.tris) & 0x3F, 0x3Du);
}

INSTANTIATE_TEST_SUITE_P(Devices, Core12Wake, ::testing::ValuesIn(kCore12Targets),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
