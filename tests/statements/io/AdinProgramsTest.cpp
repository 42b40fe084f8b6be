// ADIN through the compiler, run in gpsim with analogue voltages on the
// converter's inputs: the statement and the value function into each kind of
// destination, the channel as a constant and in a variable, and the control
// registers the routine leaves (channel, clock, converter on; what the
// program set itself kept). The converted values are gpsim's: full scale at
// 5 V, the others within one step of V / 5 V of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

constexpr double kVolts[] = {1.0, 2.5, 5.0}; // channels 0, 1, 2

struct Target {
  const char* device;
  const char* header;  // device, fuses and ADIN settings
  const char* prelude; // the program's own converter set-up
  const char* simPins[3];
  int bits;            // result width
  bool wide;           // DWORD and FLOAT destinations
  const char* control[2]; // registers read back after the last conversion
  unsigned expected[2];   // their values after ADIN on channel 1
  unsigned mask[2];       // their bits the device implements
};

const Target kTargets[] = {
    // Layout B: channel and clock in ADCON0; the program right-justifies.
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "ADCON1 = 128\n",
     {"porta0", "porta1", "porta2"}, 10, true, {"ADCON0", "ADCON1"}, {0xC9, 0x80}, {0xFD, 0xFF}},
    // The 8-bit form reads the top of a left-justified result.
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\nDECLARE ADIN_RES 8\nDECLARE ADIN_TAD 2\n",
     "ADCON1 = 0\n", {"porta0", "porta1", "porta2"}, 8, true, {"ADCON0", "ADCON1"}, {0x89, 0x00},
     {0xFD, 0xFF}},
    // Layout C: the clock in ANSEL, whose analogue-pin bits are kept.
    {"12F675", "DEVICE 12F675\nCONFIG INTRC_OSC_NOCLKOUT, WDT_OFF, MCLRE_OFF\n", "ADCON0 = 128\n",
     {"gpio0", "gpio1", "gpio2"}, 10, true, {"ADCON0", "ANSEL"}, {0x85, 0x3F}, {0xCF, 0x7F}},
    // Four channel bits from bit 2 of ADCON0, the clock in its top bits.
    {"16F887", "DEVICE 16F887\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", "ADCON1 = 128\n",
     {"porta0", "porta1", "porta2"}, 10, true, {"ADCON0", "ADCON1"}, {0xC5, 0x80}, {0xFD, 0xB0}},
    // Justification and reference in ADCON0 beside the channel, which keep
    // what the program set; the clock in ADCON1.
    {"16F690", "DEVICE 16F690\nCONFIG INTRC_OSC_NOCLKOUT, WDT_OFF, MCLRE_OFF\n", "ADCON0 = 128\n",
     {"porta0", "porta1", "porta2"}, 10, true, {"ADCON0", "ADCON1"}, {0x85, 0x30}, {0xFD, 0x70}},
    {"18F452", "DEVICE 18F452\n", "ADCON1 = 128\n", {"porta0", "porta1", "porta2"}, 10, true,
     {"ADCON0", "ADCON1"}, {0xC9, 0x80}, {0xFD, 0xCF}},
    // The clock in ADCON2, whose acquisition bits keep what the program set.
    {"18F4520", "DEVICE 18F4520\n", "ADCON2 = 168\n", {"porta0", "porta1", "porta2"}, 10, true,
     {"ADCON0", "ADCON2"}, {0x05, 0xAB}, {0x3D, 0xBF}},
    // The 12-bit core: the analogue pins chosen in ADCON0 itself are kept.
    {"10F222", "DEVICE 10F222\nCONFIG WDT_OFF, MCLRE_OFF\n", "ADCON0 = 192\n", {"gpio0", "gpio1", ""}, 8, false,
     {"ADCON0", "ADCON0"}, {0xC5, 0xC5}, {0xCF, 0xCF}},
};

unsigned Converted(const Target& t, int channel) {
  const double full = (1u << t.bits) - 1;
  return static_cast<unsigned>(std::lround(kVolts[channel] / 5.0 * full));
}

// The 12-bit device's few RAM bytes take the scalar forms only.
std::string Program(const Target& t) {
  std::string text = t.header;
  text += "DIM W0 AS WORD\nDIM W1 AS WORD\nDIM B0 AS BYTE\nDIM BT AS BIT\nDIM BB AS BYTE\nDIM CH AS BYTE\n"
          "DIM C0 AS BYTE\nDIM C1 AS BYTE\n";
  if (t.wide)
    text += "DIM W2 AS WORD\nDIM B1 AS BYTE\nDIM AR[3] AS WORD\nDIM BA[3] AS BYTE\nDIM D0 AS DWORD\n"
            "DIM F0 AS FLOAT\nDIM W3 AS WORD\n";
  text += t.prelude;
  text += "ADIN 0, W0\n"
          "CH = 1\n"
          "ADIN CH, W1\n"
          "B0 = ADIN 0\n"
          "ADIN CH, BT\n"
          "BB = BT\n";
  if (t.wide)
    text += "ADIN CH - 1, BA[CH]\n"
            "AR[2] = ADIN 1\n"
            "ADIN 0, AR[CH]\n"
            "W2 = ADIN 2\n"
            "ADIN 2, B1\n"
            "ADIN 1, D0\n"
            "F0 = ADIN 0\n"
            "W3 = F0\n";
  text += "ADIN 1, W1\n";
  text += std::string("C0 = ") + t.control[0] + "\nC1 = " + t.control[1] + "\nFINISH:\nSTOP\n";
  return text;
}

class AdinPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(AdinPrograms, ConvertsTheInputAndSetsTheControlRegisters) {
  const Target& t = GetParam();
  rig::TempDir dir;
  const std::string source = Program(t);
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << source;
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 200000;
  for (int n = 0; n < 3; ++n) {
    if (!*t.simPins[n]) continue;
    const std::string s = "adin" + std::to_string(n);
    char volts[16];
    std::snprintf(volts, sizeof volts, "%.2f", kVolts[n]);
    for (const std::string& line : {std::string("stimulus asynchronous_stimulus"), std::string("initial_state 0"),
                                     std::string("start_cycle 0"), std::string("analog"),
                                     "{ 1, " + std::string(volts) + " }", "name " + s, std::string("end"),
                                     "node n" + s, "attach n" + s + " " + t.simPins[n] + " " + s})
      request.setup.push_back(line);
  }
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;

  const unsigned v0 = Converted(t, 0), v1 = Converted(t, 1);
  auto near = [](unsigned got, unsigned want) { return got + 1 >= want && got <= want + 1; };
  EXPECT_PRED2(near, run.Word("W0"), v0);
  EXPECT_PRED2(near, run.Word("W1"), v1);
  EXPECT_PRED2(near, run.Byte("B0"), v0 & 255);
  EXPECT_EQ(run.Byte("BB"), run.Word("W1") & 1) << "a BIT takes bit 0";
  if (t.wide) {
    const std::uint32_t ba = run.symbols.Value("BA"), ar = run.symbols.Value("AR");
    EXPECT_PRED2(near, run.At(ba + 1), v0 & 255);
    EXPECT_PRED2(near, run.At(ar + 2) | run.At(ar + 3) << 8, v0);
    EXPECT_PRED2(near, run.At(ar + 4) | run.At(ar + 5) << 8, v1);
    EXPECT_EQ(run.Word("W2"), (1u << t.bits) - 1);
    EXPECT_EQ(run.Byte("B1"), ((1u << t.bits) - 1) & 255);
    EXPECT_PRED2(near, run.Dword("D0"), v1);
    EXPECT_PRED2(near, run.Word("W3"), v0);
  }
  for (int n = 0; n < 2; ++n)
    EXPECT_EQ(run.Byte(n ? "C1" : "C0") & t.mask[n], t.expected[n] & t.mask[n]) << t.control[n];
}

INSTANTIATE_TEST_SUITE_P(Devices, AdinPrograms, ::testing::ValuesIn(kTargets), [](const auto& info) {
  return std::string(info.param.device) + "_" + std::to_string(info.param.bits) + "bit";
});

} // namespace
