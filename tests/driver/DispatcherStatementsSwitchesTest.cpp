// PORTB_PULLUPS and ALL_DIGITAL compiled for the 16-bit core and for 12-bit
// devices whose only port is GPIO, run in gpsim: the registers they write
// hold the values that switch the pull-ups and the analogue inputs.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/rig/Rig.h"

namespace {

const char* const kProgram =
    "start_here:\n"
    "PORTB_PULLUPS = ON\n"
    "ALL_DIGITAL = ON\n"
    "switched_on:\n"
    "PORTB_PULLUPS = OFF\n"
    "ALL_DIGITAL = OFF\n"
    "switched_off:\n"
    "@ goto switched_off\n";

struct Target {
  const char* device;
  // The pull-up switch: a file register by name, or (12-bit) gpsim's OPTION
  // register; the bit is 0 with the pull-ups on.
  const char* pullupRegister;
  int pullupBit;
  // ALL_DIGITAL's register and the values ON and OFF leave in its low four
  // bits; none on the 12-bit core, where the registers named stay as they are.
  const char* digitalRegister;
  int digitalOn, digitalOff;
  std::vector<const char*> untouched;
};

class Switches : public ::testing::TestWithParam<Target> {};

bool Core12(const Target& t) { return std::string(t.pullupRegister) == "option"; }

int PullupBit(const rig::SimResult& run, const Target& t) {
  const std::uint64_t value = Core12(t) ? run.Value("option") : run.Byte(t.pullupRegister);
  return static_cast<int>((value >> t.pullupBit) & 1);
}

TEST_P(Switches, WriteTheirRegisters) {
  const Target t = GetParam();
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, std::string("DEVICE ") + t.device + "\n" + kProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::string ignored = "\t*** No analogue ports on this device. ALL_DIGITAL Command ignored! ***";
  const auto warnings = std::count_if(c.messages.begin(), c.messages.end(), [&](const std::string& m) {
    return m.size() > ignored.size() && m.compare(m.size() - ignored.size(), ignored.size(), ignored) == 0;
  });
  EXPECT_EQ(warnings, Core12(t) ? 2 : 0) << c.ResultText();

  auto runTo = [&](const char* label) {
    rig::SimRequest request;
    request.stopAtLabel = label;
    request.maxCycles = 1000;
    if (Core12(t)) request.queries = {"option"};
    rig::SimResult run = rig::Simulate(c.assembly, request);
    EXPECT_TRUE(run.reachedLabel) << label << "\n" << run.output;
    return run;
  };
  const rig::SimResult start = runTo("start_here");
  const rig::SimResult on = runTo("switched_on");
  const rig::SimResult off = runTo("switched_off");

  EXPECT_EQ(PullupBit(start, t), 1);  // reset value: pull-ups off
  EXPECT_EQ(PullupBit(on, t), 0);
  EXPECT_EQ(PullupBit(off, t), 1);
  if (Core12(t)) {
    // The OPTION copy holds what went into OPTION; the weak pull-ups lift
    // the open inputs GP0 and GP1 (which gpsim then leaves floating high).
    EXPECT_EQ(on.Byte("OPTION_REG"), on.Value("option"));
    EXPECT_EQ(off.Byte("OPTION_REG"), off.Value("option"));
    for (int pin : {0, 1}) {
      EXPECT_FALSE(start.Pin("GPIO", pin)) << pin;
      EXPECT_TRUE(on.Pin("GPIO", pin)) << pin;
    }
  } else {
    EXPECT_EQ(on.Byte(t.digitalRegister) & 0x0F, t.digitalOn);
    EXPECT_EQ(off.Byte(t.digitalRegister) & 0x0F, t.digitalOff);
  }
  for (const char* name : t.untouched) {
    EXPECT_EQ(on.Byte(name), start.Byte(name)) << name;
    EXPECT_EQ(off.Byte(name), start.Byte(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, Switches,
                         ::testing::Values(Target{"18F452", "INTCON2", 7, "ADCON1", 7, 0, {}},
                                           Target{"18F4550", "INTCON2", 7, "ADCON1", 15, 0, {}},
                                           Target{"12F509", "option", 6, "", 0, 0, {}},
                                           Target{"12F510", "option", 6, "", 0, 0, {"ADCON0", "CM1CON0"}}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
