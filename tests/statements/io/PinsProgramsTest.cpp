// HIGH, LOW, INPUT, OUTPUT and TOGGLE through the compiler, run in gpsim on a
// device of each core. One program walks the pins through a chain of
// statements and copies the port or its direction register into RAM after
// each, so every form (port bit, constant pin, pin number in a BYTE or WORD,
// expression, whole port) is checked against the state the chain leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// {LO} and {HI} stand for the ports of pins 0-7 and 8-15, {TLO} and {THI} for
// their direction registers (on the 12-bit core the RAM copy).
struct Step {
  const char* statements;
  char reg;          // 'P' {LO}, 'T' {TLO}, 'p' {HI}, 't' {THI}
  unsigned expected; // compared under the device's mask of usable pins
};

const Step kSteps[] = {
    {"LOW {LO}", 'P', 0x00},
    {"", 'T', 0x00},
    {"HIGH {LO}.0", 'P', 0x01},
    {"X = 1 : HIGH X", 'P', 0x03},
    {"HIGH 4", 'P', 0x13},
    {"LOW {LO}.0", 'P', 0x12},
    {"WX = 4 : LOW WX", 'P', 0x02},
    {"TOGGLE {LO}.5", 'P', 0x22},
    {"TOGGLE 1", 'P', 0x20},
    {"X = 5 : TOGGLE X", 'P', 0x00},
    {"WX = 5 : TOGGLE WX", 'P', 0x20},
    {"X = 5 : HIGH X - 4", 'P', 0x22},
    {"INPUT {LO}.4", 'T', 0x10},
    {"X = 5 : INPUT X", 'T', 0x30},
    {"OUTPUT 4", 'T', 0x20},
    {"OUTPUT X", 'T', 0x00},
    {"WX = 1 : INPUT WX", 'T', 0x02},
    {"INPUT 0", 'T', 0x03},
    {"INPUT {LO}", 'T', 0xFF},
    {"OUTPUT {LO}.1", 'T', 0xFD},
    {"OUTPUT {LO}", 'T', 0x00},
    {"HIGH {LO}", 'P', 0xFF},
    {"INPUT {LO}.1 : LOW {LO}.1", 'P', 0xFD},
    {"", 'T', 0x00},
    // Pins 8-15 are the high pin port's, by constant and by variable alike.
    {"LOW {HI}", 'p', 0x00},
    {"HIGH 9", 'p', 0x02},
    {"X = 12 : HIGH X", 'p', 0x12},
    {"TOGGLE 9", 'p', 0x10},
    {"X = 13 : TOGGLE X", 'p', 0x30},
    {"INPUT 12", 't', 0x10},
    {"X = 8 : INPUT X", 't', 0x11},
    {"OUTPUT 8", 't', 0x10},
    {"LOW 12", 't', 0x00},
    {"INPUT 5", 'T', 0x20},
};

struct Target {
  const char* device;
  const char* header;
  const char* lo;
  const char* hi;
  const char* tlo;
  const char* thi;
  unsigned mask; // pins that are plain outputs on the device as configured
  const char* trisQuery; // gpsim's direction register of the low port (12-bit core)
  unsigned trisMask = 0xFF; // bits of the direction register that read back
};

std::string Fill(std::string text, const Target& t) {
  const std::pair<std::string, std::string> names[] = {
      {"{TLO}", t.tlo}, {"{THI}", t.thi}, {"{LO}", t.lo}, {"{HI}", t.hi}};
  for (const auto& [key, value] : names)
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  return text;
}

class PinsPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(PinsPrograms, PortAndDirectionAfterEveryForm) {
  const Target& t = GetParam();
  std::string declarations = "DIM X AS BYTE\nDIM WX AS WORD\n";
  std::string program;
  int k = 0;
  for (const Step& step : kSteps) {
    const std::string r = "R" + std::to_string(k++);
    declarations += "DIM " + r + " AS BYTE\n";
    if (*step.statements) program += Fill(step.statements, t) + "\n";
    const char* source = step.reg == 'P' ? "{LO}" : step.reg == 'T' ? "{TLO}" : step.reg == 'p' ? "{HI}" : "{THI}";
    program += r + " = " + Fill(source, t) + "\n";
  }
  const std::string source = std::string(t.header) + declarations + program + "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 100000;
  if (*t.trisQuery) request.queries = {t.trisQuery};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  k = 0;
  for (const Step& step : kSteps) {
    const std::string r = "R" + std::to_string(k++);
    const unsigned mask = (step.reg == 'P' || step.reg == 'p') ? t.mask : t.trisMask;
    EXPECT_EQ(run.Byte(r) & mask, step.expected & mask) << r << ": " << step.statements;
  }
  // The 12-bit core's copy and the real direction register agree.
  if (*t.trisQuery) {
    EXPECT_EQ(run.Value(t.trisQuery), 0x20u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PinsPrograms,
    ::testing::Values(Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "PORTB", "PORTC", "TRISB", "TRISC", 0xFF, ""},
                      Target{"18F452", "DEVICE 18F452\n", "PORTB", "PORTC", "TRISB", "TRISC", 0xFF, ""},
                      Target{"12F509", "DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\n", "GPIO", "GPIO", "TRISIO", "TRISIO", 0x33, "tris"},
                      // The 14-bit devices whose only port is GPIO: its
                      // direction register is TRISIO itself.
                      Target{"12F675", "DEVICE 12F675\nCONFIG INTRC_OSC_NOCLKOUT, WDT_OFF, MCLRE_OFF\nANSEL = 0\nCMCON = 7\n",
                             "GPIO", "GPIO", "TRISIO", "TRISIO", 0x37, "", 0x3F},
                      Target{"12F629", "DEVICE 12F629\nCONFIG INTRC_OSC_NOCLKOUT, WDT_OFF, MCLRE_OFF\nCMCON = 7\n",
                             "GPIO", "GPIO", "TRISIO", "TRISIO", 0x37, "", 0x3F}),
    [](const auto& info) { return std::string(info.param.device); });

// Every pin statement on every 14-bit device whose only port is GPIO
// compiles and assembles (gpsim has models of only some of them).
TEST(PinsSinglePort14, EveryDeviceCompiles) {
  for (const char* device : {"12F609", "12F615", "12F617", "12F629", "12F635", "12F675", "12F683"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileWithLibrary(
        dir, "PROG.BAS", device,
        std::string("DEVICE ") + device +
            "\nDIM X AS BYTE\nHIGH GPIO.0\nLOW GPIO.1\nTOGGLE GPIO.2\nINPUT GPIO.3\nOUTPUT GPIO.4\n"
            "X = 5\nHIGH X\nINPUT GPIO\nOUTPUT GPIO\n");
    EXPECT_TRUE(c.Succeeded()) << c.ResultText();
  }
}

} // namespace
