// BUTTON through the compiler, run in gpsim on a device of each core. A gpsim
// node ties the button pin to a second pin that the program drives, so the
// program itself presses and releases the button between the calls. Each
// call's workvar and whether it jumped are kept in RAM and compared with a
// model of the routine (debounce on the first press, then the delay and rate
// schedule). The debounce wait is measured in cycles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// One schedule: the operands and, per call, whether the button is down.
struct Schedule {
  const char* name;
  int down;   // the pin level that means pressed
  int delay;  // 0: no debounce, no repeat; 255: no repeat
  int rate;
  int action; // 1: jump when pressed, 0: jump when not
  bool pinNumber; // the pin as a number in a variable (through p@gen)
  std::vector<int> pressed;
};

const Schedule kSchedules[] = {
    {"Repeat", 0, 4, 2, 1, false, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1}},
    {"RepeatHighLevel", 1, 3, 1, 1, true, {0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0}},
    {"NoDebounce", 0, 0, 7, 1, false, {1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0}},
    {"NoRepeat", 1, 255, 9, 1, true, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {"JumpWhenReleased", 0, 2, 3, 0, false, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}},
    {"RateZero", 0, 2, 0, 1, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
};

// What the routine answers: the new workvar and whether the statement jumps.
struct Answer {
  int workvar;
  bool jumps;
};

Answer Model(const Schedule& s, bool pressed, int workvar) {
  const bool act = s.action != 0;
  if (!pressed) return {0, !act};
  if (workvar == 0) return {s.delay == 0 ? 255 : s.delay, act};
  if (workvar == 255) return {255, !act};
  if (workvar - 1 != 0) return {workvar - 1, !act};
  return {s.rate, act};
}

// Each call's workvar (R0, R1 ...) as the model has it; the calls that jump,
// one bit each, for the HITS the program counted.
unsigned ExpectWorkvars(const rig::SimResult& run, const Schedule& s) {
  int workvar = 0;
  unsigned hits = 0;
  for (std::size_t k = 0; k < s.pressed.size(); ++k) {
    const Answer a = Model(s, s.pressed[k] != 0, workvar);
    workvar = a.workvar;
    if (a.jumps) hits |= 1u << k;
    EXPECT_EQ(run.Byte("R" + std::to_string(k)), workvar) << "call " << k;
  }
  return hits;
}

// A device, its button and drive pins, and their gpsim names.
struct Target {
  const char* device;
  const char* header;
  const char* port;
  const char* simPort; // gpsim's name of the port's pins, without the number
};

const Target kTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "PORTB", "portb"},
    {"18F452", "DEVICE 18F452\n", "PORTB", "portb"},
    {"12F509", "DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\n", "GPIO", "gpio"},
    {"16F505", "DEVICE 16F505\nCONFIG INTRC_OSC_RB4EN, WDT_OFF, MCLRE_OFF\n", "PORTB", "portb"},
};

// The button pin is bit 0, the pin that drives it bit 1 (pin number 1 when
// the button is named by a number: pins 0-7 are the low pin port's).
std::string Program(const Target& t, const Schedule& s, int buttonDelay) {
  const std::string port = t.port;
  std::string text = std::string(t.header) + "DECLARE BUTTON_DELAY " + std::to_string(buttonDelay) + "\n";
  for (std::size_t k = 0; k < s.pressed.size(); ++k) text += "DIM R" + std::to_string(k) + " AS BYTE\n";
  text += "DIM WV AS BYTE\nDIM HITS AS WORD\nDIM PIN AS BYTE\nPIN = 0\n";
  const std::string pin = s.pinNumber ? "PIN" : port + ".0";
  const std::string operands = ", " + std::to_string(s.down) + ", " + std::to_string(s.delay) + ", " +
                               std::to_string(s.rate) + ", WV, " + std::to_string(s.action) + ", ";
  for (std::size_t k = 0; k < s.pressed.size(); ++k) {
    const std::string n = std::to_string(k);
    const bool high = (s.pressed[k] != 0) == (s.down != 0);
    text += std::string(high ? "HIGH " : "LOW ") + port + ".1\n";
    text += "BUTTON " + pin + operands + "H" + n + "\nGOTO N" + n + "\nH" + n + ":\n";
    text += "HITS = HITS + " + std::to_string(1u << k) + "\nN" + n + ":\nR" + n + " = WV\n";
  }
  return text + "FINISH:\nSTOP\n";
}

rig::SimRequest Request(const Target& t) {
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 3'000'000;
  request.setup = {"node button", std::string("attach button ") + t.simPort + "0 " + t.simPort + "1"};
  return request;
}

class ButtonPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(ButtonPrograms, FollowTheDelayAndRateSchedule) {
  const Target& t = GetParam();
  for (const Schedule& s : kSchedules) {
    SCOPED_TRACE(s.name);
    rig::TempDir dir;
    const std::string source = Program(t, s, 1);
    rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
    rig::SimResult run = rig::Simulate(compiled.assembly, Request(t));
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.Word("HITS"), ExpectWorkvars(run, s));
  }
}

// The first press waits BUTTON_DELAY milliseconds (XTAL 4: a thousand cycles
// each) before it acts; a delay above 255 ms is kept whole.
TEST_P(ButtonPrograms, FirstPressWaitsTheDebounceDelay) {
  const Target& t = GetParam();
  const Schedule once = {"Once", 0, 10, 1, 1, false, {1}};
  auto cyclesWith = [&](int ms) -> std::uint64_t {
    rig::TempDir dir;
    rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, Program(t, once, ms));
    EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SimResult run = rig::Simulate(compiled.assembly, Request(t));
    EXPECT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.Byte("R0"), 10);
    EXPECT_EQ(run.Word("HITS"), 1u);
    return run.cycles;
  };
  const std::uint64_t none = cyclesWith(0);
  for (int ms : {3, 300}) {
    const double waited = static_cast<double>(cyclesWith(ms) - none);
    EXPECT_NEAR(waited, 1000.0 * ms, 10.0 * ms) << ms << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ButtonPrograms, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.device); });

// The 10F320 keeps PORTA's direction register beside the port, not at its
// address with bit 7 set. The button pin starts as an output driving low:
// BUTTON makes it an input (the statement sets TRISA itself), so the pin that
// drives it decides, and the register at the port's address with bit 7 set is
// left alone.
TEST(ButtonPrograms, DirectionRegisterBesideThePort) {
  const Schedule s = {"Beside", 0, 2, 1, 1, false, {0, 1, 1, 1, 0, 1}};
  std::string source = "DEVICE 10F320\nCONFIG WDTE_OFF\nDIM WV AS BYTE\nDIM HITS AS BYTE\n";
  for (std::size_t k = 0; k < s.pressed.size(); ++k) source += "DIM R" + std::to_string(k) + " AS BYTE\n";
  source += "ANSELA = 0\nOUTPUT PORTA.0\nLOW PORTA.0\nOUTPUT PORTA.1\n"; // digital pins
  for (std::size_t k = 0; k < s.pressed.size(); ++k) {
    const std::string n = std::to_string(k);
    source += std::string(s.pressed[k] ? "LOW" : "HIGH") + " PORTA.1\nBUTTON PORTA.0, 0, 2, 1, WV, 1, H" + n +
              "\nGOTO N" + n + "\nH" + n + ":\nHITS = HITS + " + std::to_string(1u << k) + "\nN" + n + ":\nR" + n +
              " = WV\n";
  }
  source += "FINISH:\nSTOP\n";
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", "10F320", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 1'000'000;
  request.setup = {"node button", "attach button ra0 ra1"};
  request.queries = {"trisa"};
  const rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("HITS"), ExpectWorkvars(run, s));
  EXPECT_EQ(run.Value("trisa") & 3, 1u); // the button pin an input, the drive pin an output
}

} // namespace
