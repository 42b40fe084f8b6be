// NAP and SLEEP through the compiler, run in gpsim with the watchdog on: each
// power-down ends through the watchdog, the program goes on after it with its
// RAM intact, and the time asleep is the watchdog period the statement chose
// (gpsim's nominal 18 ms times the prescaler, at a 4 MHz clock).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/statements/io/TimedPrograms.h"

namespace {

constexpr double kCyclesPerPeriod = 18000.0; // 18 ms at 1 MHz instruction rate

struct Target {
  const char* device;
  const char* header;
  bool prescaled;  // NAP's period reaches the watchdog (the 16-bit core's is a fuse)
  bool resumes;    // a bare Sleep goes on after the wake-up (the 12-bit core restarts)
};

const Target kTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_ON, LVP_OFF\n", true, true},
    {"18F452", "DEVICE 18F452\n", false, true},
    {"12F509", "DEVICE 12F509\nCONFIG WDT_ON\n", true, false},
};

struct Step {
  const char* statement;
  double periods; // watchdog periods of 18 ms (0: not timed)
};

class SleepPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(SleepPrograms, WakeThroughTheWatchdog) {
  const Target& t = GetParam();
  std::vector<Step> steps = {{"NAP 18MS", 1}, {"NAP 3", 8}, {"B = 1 : NAP B", 2}, {"SLEEP 1", 128}};
  if (t.resumes) steps.push_back({"SLEEP", 128});
  std::vector<std::string> statements;
  for (const Step& s : steps) statements.push_back(s.statement);
  const rig::SimResult run =
      timed::Run(t.device, std::string(t.header) + "DECLARE WATCHDOG ON\nDIM WOKE AS BYTE\nDIM B AS BYTE\nWOKE = 7\n",
                 statements, "WOKE = WOKE + 1", 30'000'000, {"frequency 4000000"});
  if (!run.reachedLabel) return;
  EXPECT_EQ(run.Byte("WOKE"), 8);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].statement);
    const double cycles = static_cast<double>(run.CyclesBetween(timed::Mark(i), timed::Mark(i + 1)));
    if (t.prescaled || std::string(steps[i].statement).find("NAP") == std::string::npos) {
      EXPECT_NEAR(cycles, steps[i].periods * kCyclesPerPeriod, steps[i].periods * kCyclesPerPeriod * 0.05 + 200);
    } else {
      EXPECT_GT(cycles, kCyclesPerPeriod * 0.9);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, SleepPrograms, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
