// Every library routine, requested by a program of that one statement, on
// each core: the routine's scratch must be declared by what the program asks
// for, since no other statement declares it for it. Each program fills its
// RAM with known values around the statement, points FSR at one of them
// (where a write through address 0 would land on the 12- and 14-bit cores),
// runs the statement, and the run must arrive at its end with every byte it
// did not write unchanged and the statement's result right.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

enum Cores : unsigned { k12 = 1, k14 = 2, k16 = 4, kAll = 7, kWide = 6 };

// One statement and what it must leave: a variable's value (BYTE or WORD by
// its name), or a text in TXT (14- and 16-bit cores).
struct SweepCase {
  const char* statement; // PIN stands for a pin of the device's port
  unsigned cores;
  std::map<std::string, unsigned> results; // variable -> value it must hold after
  const char* text = nullptr;              // TXT's bytes up to its end 0
  const char* measured = "";               // a destination whose value the pins or time decide
};

// The operands: VB = 3, VR = 0x55, VW = 0, VW2 = 1000, VW3 = 7, VBT = 1.
const SweepCase kCases[] = {
    {"VR = NCD VB", kAll, {{"VR", 2}}},
    {"VR = DCD VB", kAll, {{"VR", 8}}},
    {"VW = NCD VW2", kAll, {{"VW", 10}}},
    {"VW = ABS VW2", kAll, {{"VW", 1000}}},
    {"VW = SQR VW2", kAll, {{"VW", 31}}},
    {"VR = VB MAX 5", kAll, {{"VR", 5}}},
    {"VR = VB MIN 5", kAll, {{"VR", 3}}},
    {"VW = VW2 MAX VW3", kAll, {{"VW", 1000}}},
    {"VW = VW2 MIN VW3", kAll, {{"VW", 7}}},
    {"VW = VW2 * VW3", kAll, {{"VW", 7000}}},
    {"VW = VW2 / VW3", kAll, {{"VW", 142}}},
    {"VW = VW2 // VW3", kAll, {{"VW", 6}}},
    {"VR = VB * VB", kAll, {{"VR", 9}}},
    {"VR = VW3 / VB", kAll, {{"VR", 2}}},
    {"VW = VW2 << VB", kAll, {{"VW", 8000}}},
    {"VW = VW2 >> VB", kAll, {{"VW", 125}}},
    {"VR = DIG VW2, 3", kAll, {{"VR", 1}}},
    {"VR = LOOKUPL VB, [1, 200, 5, VBT]", kAll, {{"VR", 1}}},
    {"VR = LOOKUPL VB, [1, 200, 5, VW2]", kAll, {{"VR", 232}}},
    {"VR = LOOKDOWNL VB, [1, 2, 3]", kAll, {{"VR", 2}}},
    {"SETBIT VW, VB", kAll, {{"VW", 8}}},
    {"CLEARBIT VW2, VB", kAll, {{"VW2", 992}}},
    {"VR = GETBIT VW2, VB", kAll, {{"VR", 1}}},
    {"IF VW2 > VW3 THEN VR = 1", kAll, {{"VR", 1}}},
    {"IF VW2 <= VW3 THEN VR = 1", kAll, {{"VR", 0x55}}},
    {"IF VW2 <> VW3 THEN VR = 1", kAll, {{"VR", 1}}},
    {"IF VB >= VW3 THEN VR = 1", kAll, {{"VR", 0x55}}},
    {"VR = SIN VB", kAll, {}, nullptr, "VR"},
    {"VR = COS VB", kAll, {}, nullptr, "VR"},
    {"DELAYMS 2", kAll, {}},
    {"DELAYMS VB", kAll, {}},
    {"DELAYUS 100", kAll, {}},
    {"DELAYUS VW2", kAll, {}},
    {"POT PIN, 255, VR", kAll, {}, nullptr, "VR"},
    {"VR = RCIN PIN, 1", kAll, {}, nullptr, "VR"},
    {"PULSOUT PIN, 100", kAll, {}},
    {"VW = PULSIN PIN, 1", kAll, {}, nullptr, "VW"},
    {"PWM PIN, 128, 5", kAll, {}},
    {"SOUND PIN, [100, 5]", kAll, {}},
    {"SERVO PIN, 100", kAll, {}},
    {"VW = COUNTER PIN, 5", kAll, {}, nullptr, "VW"},
    {"RANDOM VW2", kAll, {}, nullptr, "VW2"},
    {"HIGH VB", kAll, {}},
    {"LOW VB", kAll, {}},
    {"TOGGLE VB", kAll, {}},
    {"INPUT VB", kAll, {}},
    {"OUTPUT VB", kAll, {}},
    {"ROL VW2", kAll, {}, nullptr, "VW2"},
    {"SHOUT PIN, PIN, MSBFIRST, [VW2\\12, VB]", kAll, {}},
    {"SHIN PIN, PIN, LSBPOST_H, [VW\\16]", kAll, {}, nullptr, "VW"},
    {"SHIN PIN, PIN, MSBPRE, [VR]", kAll, {}, nullptr, "VR"},
    {"VW = SHIN PIN, PIN, MSBPRE, 12", kAll, {}, nullptr, "VW"},
    {"FREQOUT PIN, 5, 1000", kWide, {}},
    {"DTMFOUT PIN, [1]", kWide, {}},
    {"HPWM 1, 128, 1000", kWide, {}},
    {"EWRITE 0, [VB]", kWide, {}},
    {"VR = EREAD 0", kWide, {}, nullptr, "VR"},
    {"VR = ADIN 0", kWide, {}, nullptr, "VR"},
    {"STR TXT = STR$ (DEC VW2)", kWide, {}, "1000"},
    {"STR TXT = STR$ (DEC VB)", kWide, {}, "3"},
    {"STR TXT = STR$ (HEX VW2)", kWide, {}, "3E8"},
    {"STR TXT = STR$ (HEX VB)", kWide, {}, "3"},
    {"STR TXT = STR$ (BIN VB)", kWide, {}, "11"},
};

unsigned CoreBit(const std::string& device) {
  const int core = rig::DeviceCore(device);
  return core == 12 ? k12 : core == 14 ? k14 : k16;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

constexpr int kSentinels = 8;
constexpr unsigned kTextSize = 8;

std::string Program(const std::string& device, const SweepCase& c) {
  const bool core12 = CoreBit(device) == k12;
  const std::string port = core12 ? "GPIO" : "PORTB";
  std::string s = "DEVICE " + device + "\n";
  s += "DIM SN[" + std::to_string(kSentinels) + "] AS BYTE\n"
       "DIM VB AS BYTE\nDIM VR AS BYTE\nDIM VW AS WORD\nDIM VW2 AS WORD\nDIM VW3 AS WORD\nDIM VBT AS BIT\n";
  if (!core12) s += "DIM TXT[" + std::to_string(kTextSize) + "] AS BYTE\n";
  s += "VB = 3\nVR = $55\nVW = 0\nVW2 = 1000\nVW3 = 7\nVBT = 1\n";
  for (int i = 0; i < kSentinels; ++i) s += "SN[" + std::to_string(i) + "] = " + std::to_string(0xA0 + i) + "\n";
  if (!core12)
    for (unsigned i = 0; i < kTextSize; ++i) s += "TXT[" + std::to_string(i) + "] = $EE\n";
  // A write through INDF lands on a sentinel.
  if (!(CoreBit(device) == k16)) s += "ASM\n\tmovlw SN#4\n\tmovwf FSR\nENDASM\n";
  s += Replace(c.statement, "PIN", port + ".1") + "\n";
  s += "sweep_end:\nGOTO sweep_end\n";
  return s;
}

struct Outcome {
  std::string program;
  rig::Compilation compilation;
  rig::SimResult run;
};

Outcome RunCase(const std::string& device, const SweepCase& c) {
  Outcome o;
  o.program = Program(device, c);
  rig::TempDir dir;
  o.compilation = rig::CompileBasic(dir, "SWEEP.BAS", o.program);
  if (o.compilation.Succeeded()) o.run = rig::RunToLabel(o.compilation.assembly, "sweep_end", 4'000'000);
  return o;
}

class LibrarySweepPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(LibrarySweepPrograms, EachRoutineAloneKeepsRamAndGivesItsResult) {
  const std::string device = GetParam();
  std::vector<const SweepCase*> cases;
  for (const SweepCase& c : kCases)
    if (c.cores & CoreBit(device)) cases.push_back(&c);
  // Each program is its own: the statement alone decides what is declared.
  std::vector<Outcome> outcomes;
  for (const SweepCase* c : cases) outcomes.push_back(RunCase(device, *c));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const SweepCase& c = *cases[i];
    const Outcome& o = outcomes[i];
    SCOPED_TRACE(device + ": " + c.statement);
    ASSERT_TRUE(o.compilation.Succeeded()) << o.compilation.ResultText() << "\n" << o.program;
    ASSERT_TRUE(o.run.reachedLabel) << o.run.output.substr(0, 2000);
    EXPECT_FALSE(o.run.wasReset);
    const std::map<std::string, unsigned> before = {{"VB", 3}, {"VR", 0x55}, {"VW", 0}, {"VW2", 1000}, {"VW3", 7}};
    for (const auto& [name, value] : before) {
      const auto result = c.results.find(name);
      const unsigned expected = result != c.results.end() ? result->second : value;
      if (name == c.measured) continue;
      const unsigned actual = name == "VB" || name == "VR" ? o.run.Byte(name) : o.run.Word(name);
      EXPECT_EQ(actual, expected) << name;
    }
    for (int k = 0; k < kSentinels; ++k)
      EXPECT_EQ(o.run.Byte("SN#" + std::to_string(k)), 0xA0 + k) << "SN[" << k << "]";
    if (CoreBit(device) != k12) {
      const std::string text = c.text ? c.text : "";
      for (unsigned k = 0; k < kTextSize; ++k) {
        const unsigned want = k < text.size() ? static_cast<unsigned char>(text[k]) : c.text && k == text.size() ? 0 : 0xEE;
        EXPECT_EQ(o.run.Byte("TXT#" + std::to_string(k)), want) << "TXT[" << k << "]";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, LibrarySweepPrograms, ::testing::Values("12F509", "16F877A", "18F452"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
