// SHOUT and SHIN through the compiler, run in gpsim against a host model of a
// shift register. SHOUT: the program's writes to the port are logged and the
// model takes the data pin's level at each clock edge away from the idle
// level, which must give the bits of each item in the mode's order. SHIN: a
// first run logs the clock; a second run of the same program has a stimulus
// on the data pin that acts as a device shifting out a known value (the next
// bit after each pulse for the PRE modes, at each pulse's leading edge for the
// POST modes), and the variables must hold those values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

struct ShiftTarget {
  const char* device;
  const char* header;
  const char* port;     // the port of the three pins: data out 0, clock 1, data in 2
  const char* simPort;  // its name in gpsim
  bool core12;          // STR items are not taken on the 12-bit core
};

void PrintTo(const ShiftTarget& t, std::ostream* os) { *os << t.device; }

const ShiftTarget kTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\n", "PORTB", "portb", false},
    {"18F452", "DEVICE 18F452\n", "PORTB", "portb", false},
    // The 12-bit core: two-level stack, routines called in the first 256
    // words, directions through the TRIS copies.
    {"12F509", "DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\n", "GPIO", "gpio", true},
    {"16F505", "DEVICE 16F505\nCONFIG HS_OSC, WDT_OFF, MCLRE_OFF\nDECLARE XTAL 20\n", "PORTB", "portb", true},
    // A clock pulse held by a wait that counts where the value shifts
    // (ZQ0:ZQ0H), which keeps it aside meanwhile.
    {"16F877A_Delay", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\nDECLARE XTAL 20\nDECLARE SHIFT_DELAYUS 300\n",
     "PORTB", "portb", false},
    {"18F452_Delay", "DEVICE 18F452\nDECLARE XTAL 20\nDECLARE SHIFT_DELAYUS 300\n", "PORTB", "portb", false},
};

struct ShoutCase {
  const char* mode;
  const char* item;
  bool msbFirst, idleHigh;
  unsigned value;
  int bits;
  bool pinNumbers;  // the pins as numbers in variables (DP = 0, CP = 1: PORTB.0, PORTB.1)
};

// B = $A6, W1 = $1234; SARR holds $81, 0, $3C (a STR item sends each
// element as 8 bits, the 0 among them, in the mode's order within a byte).
const ShoutCase kShouts[] = {
    {"LSBFIRST", "B", false, false, 0xA6, 8, false},
    {"MSBFIRST", "B", true, false, 0xA6, 8, false},
    {"MSBFIRST_H", "W1\\16", true, true, 0x1234, 16, false},
    {"LSBFIRST_H", "W1\\16", false, true, 0x1234, 16, false},
    {"MSBFIRST", "$0D\\4", true, false, 0xD, 4, false},
    {"LSBFIRST_L", "B + 1\\5", false, false, 0xA7, 5, false},
    {"MSBFIRST_L", "W1\\12", true, false, 0x234, 12, false},
    {"LSBFIRST", "W1", false, false, 0x34, 8, false},
    {"5", "B\\3", true, true, 0x6, 3, false},
    {"MSBFIRST", "STR SARR", true, false, 0x81003C, 24, false},
    {"LSBFIRST_H", "STR SARR\\2", false, true, 0x0081, 16, false},
    {"MSBFIRST", "B", true, false, 0xA6, 8, true},
    // A table function with its count: its commas and brackets are its own.
    {"MSBFIRST", "LOOKDOWN B, [1, $A6, 3]\\3", true, false, 0x1, 3, false},
};

struct ShinCase {
  const char* mode;
  const char* target;  // the statement's item, or a value function's variable
  const char* read;    // the variable the test reads
  bool lsbFirst, post, idleHigh, valueForm;
  unsigned value;      // what the device shifts out
  int bits;
  bool pinNumbers;     // the pins as numbers in variables (DIN = 2, CP = 1)
};

const ShinCase kShins[] = {
    {"MSBPRE", "RMSB", "RMSB", false, false, false, false, 0xB4, 8, false},
    {"LSBPRE", "RLSB", "RLSB", true, false, false, false, 0xB4, 8, false},
    {"MSBPOST", "RW\\16", "RW", false, true, false, false, 0xC3A5, 16, false},
    {"LSBPOST_H", "RW2\\16", "RW2", true, true, true, false, 0x5A3C, 16, false},
    {"LSBPRE", "RN\\5", "RN", true, false, false, false, 0x13, 5, false},
    {"MSBPRE_H", "RARR[1]\\4", "RARR", false, false, true, false, 0x9, 4, false},
    {"MSBPOST_L", "RV", "RV", false, true, false, true, 0xABC, 12, false},
    {"LSBPRE_H", "RV2", "RV2", true, false, true, true, 0x5D, 8, false},
    // STR: each element 8 bits, the first element first.
    {"MSBPOST", "STR RSTR", "RSTR", false, true, false, false, 0xA50F3C, 24, false},
    {"LSBPRE", "STR RSTR2\\2", "RSTR2", true, false, false, false, 0x69C3, 16, false},
    {"MSBPRE", "RPIN", "RPIN", false, false, false, false, 0x3D, 8, true},
};

bool IsStr(const char* item) { return std::string(item).rfind("STR ", 0) == 0; }

// The cases a target takes: no STR items on the 12-bit core.
std::vector<ShoutCase> Shouts(const ShiftTarget& t) {
  std::vector<ShoutCase> cases;
  for (const ShoutCase& c : kShouts)
    if (!t.core12 || !IsStr(c.item)) cases.push_back(c);
  return cases;
}

std::vector<ShinCase> Shins(const ShiftTarget& t) {
  std::vector<ShinCase> cases;
  for (const ShinCase& c : kShins)
    if (!t.core12 || !IsStr(c.target)) cases.push_back(c);
  return cases;
}

std::string Program(const ShiftTarget& t) {
  std::string p = std::string(t.header) +
                  "DIM B AS BYTE\nDIM W1 AS WORD\nDIM RMSB AS BYTE\nDIM RLSB AS BYTE\nDIM RW AS WORD\nDIM RW2 AS WORD\n"
                  "DIM RN AS BYTE\nDIM RARR[3] AS BYTE\nDIM RV AS WORD\nDIM RV2 AS BYTE\n"
                  "DIM DP AS BYTE\nDIM CP AS BYTE\nDIM DIN AS BYTE\nDIM RPIN AS BYTE\nDP = 0 : CP = 1 : DIN = 2\n"
                  "B = $A6 : W1 = $1234 : RN = $FF\n";
  if (!t.core12)
    p += "DIM SARR[3] AS BYTE\nDIM RSTR[3] AS BYTE\nDIM RSTR2[3] AS BYTE\n"
         "SARR[0] = $81 : SARR[1] = 0 : SARR[2] = $3C : RSTR2[2] = $77\n";
  const std::string port = t.port;
  const std::string pins = port + ".0, " + port + ".1, ", inPins = port + ".2, " + port + ".1, ";
  const std::vector<ShoutCase> shouts = Shouts(t);
  auto shout = [&](const ShoutCase& c) {
    return std::string("SHOUT ") + (c.pinNumbers ? "DP, CP, " : pins) + c.mode + ", [" + c.item + "]\n";
  };
  // The first SHOUT runs in a subroutine: on the 12-bit core the routine's
  // own calls must still fit the two-level stack.
  const std::string first = shout(shouts[0]);
  p += "GOSUB FIRSTSHOUT\n";
  for (std::size_t i = 1; i < shouts.size(); ++i) p += shout(shouts[i]);
  for (const ShinCase& c : Shins(t)) {
    const std::string from = c.pinNumbers ? "DIN, CP, " : inPins;
    if (c.valueForm)
      p += std::string(c.target) + " = SHIN " + from + c.mode + ", " + std::to_string(c.bits) + "\n";
    else
      p += "SHIN " + from + c.mode + ", [" + c.target + "]\n";
  }
  return p + "FINISH:\nGOTO FINISH\nFIRSTSHOUT:\n" + first + "RETURN\n";
}

struct Edge {
  std::uint64_t cycle;
  bool leading;  // away from the idle level
  int data;      // the data pin's latch at the edge
};

// The clock edges of each statement in turn, the idle level of each taken
// from its mode; counts[i] leading edges belong to statement i.
std::vector<std::vector<Edge>> StatementEdges(const std::vector<rig::RegisterWrite>& writes,
                                              const std::vector<bool>& idleHigh, const std::vector<int>& counts) {
  std::vector<std::vector<Edge>> edges(counts.size());
  std::size_t k = 0;
  int clock = idleHigh.empty() ? 0 : idleHigh[0];
  int leading = 0;
  for (const rig::RegisterWrite& w : writes) {
    const int now = (w.value >> 1) & 1;
    if (now == clock) continue;
    const int idle = idleHigh[k] ? 1 : 0;
    const bool lead = clock == idle;
    clock = now;
    edges[k].push_back({w.cycle, lead, static_cast<int>(w.value & 1)});
    if (lead) ++leading;
    if (!lead && leading == counts[k]) {
      leading = 0;
      if (++k == counts.size()) break;
    }
  }
  return edges;
}

class ShinShoutPrograms : public ::testing::TestWithParam<ShiftTarget> {};

TEST_P(ShinShoutPrograms, ShiftRegisterModelSeesAndSendsTheBits) {
  const ShiftTarget& t = GetParam();
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Program(t));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();

  const std::vector<ShoutCase> shoutCases = Shouts(t);
  const std::vector<ShinCase> shinCases = Shins(t);
  std::vector<bool> idle;
  std::vector<int> counts;
  for (const ShoutCase& s : shoutCases) idle.push_back(s.idleHigh), counts.push_back(s.bits);
  for (const ShinCase& s : shinCases) idle.push_back(s.idleHigh), counts.push_back(s.bits);

  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;  // the targets with a SHIFT_DELAYUS wait 300 us a pulse
  const std::string log = dir.File("shift.log");
  const std::string simPort = t.simPort;
  request.setup = {"log on " + log, "log w " + simPort};
  rig::SimResult first = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(first.reachedLabel) << first.output;
  const std::vector<std::vector<Edge>> edges = StatementEdges(rig::RegisterWrites(log, simPort), idle, counts);

  for (std::size_t i = 0; i < shoutCases.size(); ++i) {
    const ShoutCase& s = shoutCases[i];
    SCOPED_TRACE(std::string("SHOUT ") + s.mode + " [" + s.item + "]");
    std::string seen, expected;
    for (const Edge& e : edges[i])
      if (e.leading) seen += static_cast<char>('0' + e.data);
    for (int b = 0; b < s.bits; ++b) {
      const int bit = s.msbFirst ? s.bits - 1 - b : b;
      expected += static_cast<char>('0' + ((s.value >> bit) & 1));
    }
    EXPECT_EQ(seen, expected);
    ASSERT_FALSE(edges[i].empty());
    EXPECT_FALSE(edges[i].back().leading) << "the clock ends at its idle level";
  }

  // The device: its first bit out from the end of the statement before
  // (PRE) or at the first leading edge (POST), each next bit after a pulse
  // or at the next leading edge.
  std::string points;
  int level = 0;
  auto drive = [&](std::uint64_t cycle, int bit) {
    if (bit == level) return;
    level = bit;
    points += (points.empty() ? "" : ", ") + std::to_string(cycle) + ", " + std::to_string(bit);
  };
  const std::size_t shouts = shoutCases.size();
  for (std::size_t j = 0; j < shinCases.size(); ++j) {
    const ShinCase& s = shinCases[j];
    const std::vector<Edge>& mine = edges[shouts + j];
    ASSERT_FALSE(mine.empty());
    const std::vector<Edge>& before = edges[shouts + j - 1];
    auto bitOut = [&](int n) { return static_cast<int>((s.value >> (s.lsbFirst ? n : s.bits - 1 - n)) & 1); };
    // The statement before takes its last sample a few cycles after its
    // last edge; this one's first comes after its pins and mode are loaded.
    int n = 0;
    if (!s.post) drive(before.back().cycle + 8, bitOut(n++));
    bool pulsed = false;
    for (const Edge& e : mine) {
      if (n >= s.bits) break;
      pulsed = pulsed || e.leading;
      // An edge to the idle level before the first pulse sets the clock up.
      if (pulsed && s.post == e.leading) drive(e.cycle + 1, bitOut(n++));
    }
  }
  request.setup = {"stimulus asynchronous_stimulus", "initial_state 0", "start_cycle 0",
                   "{ " + (points.empty() ? std::string("1, 0") : points) + " }", "name shdev", "end",
                   "node nshdev", "attach nshdev " + simPort + "2 shdev"};
  rig::SimResult second = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(second.reachedLabel) << second.output;
  for (const ShinCase& s : shinCases) {
    SCOPED_TRACE(std::string("SHIN ") + s.mode + " " + s.target);
    const unsigned mask = (1u << s.bits) - 1;
    const std::string read = s.read;
    if (read == "RARR") {
      // An array may run on into the next RAM bank (12-bit core): each
      // element has its own address.
      const std::int64_t element = second.symbols.Find("RARR#1").value_or(second.symbols.Value("RARR") + 1);
      EXPECT_EQ(second.At(static_cast<std::uint32_t>(element)), s.value & mask);
    } else if (read == "RSTR" || read == "RSTR2") {
      // The first element received first; an element past the count keeps
      // its value.
      const int bytes = s.bits / 8;
      for (int i = 0; i < bytes; ++i) {
        const int shift = s.lsbFirst ? 8 * i : 8 * (bytes - 1 - i);
        EXPECT_EQ(second.At(second.symbols.Value(read) + i), (s.value >> shift) & 255) << read << "[" << i << "]";
      }
      if (read == "RSTR2") {
        EXPECT_EQ(second.At(second.symbols.Value(read) + 2), 0x77);
      }
    } else if (read == "RW" || read == "RW2" || read == "RV") {
      EXPECT_EQ(second.Word(read), s.value & mask);
    } else {
      EXPECT_EQ(second.Byte(read), s.value & mask);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ShinShoutPrograms, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<ShiftTarget>& info) { return std::string(info.param.device); });

struct MessageCase {
  const char* device;
  const char* statement;
  const char* message;
};

// Each refusal on its line, word for word.
const MessageCase kMessages[] = {
    {"16F877A", "SHOUT PORTB.0, PORTB.1, B, [B]", "Must be a CONSTANT declaration for the MODE"},
    {"16F877A", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\B]", "Must be a CONSTANT value for the amount of shifts"},
    {"18F452", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\0]", "The amount of shifts must be from 1 to 255"},
    {"18F452", "B = SHIN PORTB.0, PORTB.1, MSBPRE, B", "Must be a CONSTANT value for the amount of shifts"},
    {"16F877A", "SHIN PORTB.0, PORTB.1, MSBPRE, [5]", "A constant cannot receive the bits shifted in"},
    {"16F877A", "SHIN PORTB.0, PORTB.1, MSBPRE, [\"AB\"]", "A Quoted character string is not supported at this position"},
    // Ports above 255 on the 14-bit core (the 16F946's direction registers
    // are not 128 above them, the 16C924's need IRP).
    {"16F946", "SHOUT PORTF.0, PORTB.1, MSBFIRST, [B]", "PORTF is out of reach of the SHIN and SHOUT routines"},
    {"16F946", "SHIN PORTB.0, PORTG.1, MSBPRE, [B]", "PORTG is out of reach of the SHIN and SHOUT routines"},
    {"16F946", "B = SHIN PORTG.2, PORTB.1, MSBPRE, 8", "PORTG is out of reach of the SHIN and SHOUT routines"},
    {"16C924", "SHOUT PORTB.0, PORTF.1, LSBFIRST, [B]", "PORTF is out of reach of the SHIN and SHOUT routines"},
};

TEST(ShinShoutMessages, EachOnItsLine) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string before = std::string("DEVICE ") + c.device + "\nDIM B AS BYTE\nGOTO FIN\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + c.statement + "\nFIN:\nSTOP\n");
    EXPECT_FALSE(compiled.Succeeded());
    const std::string expected = "Error at Line [4]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
}

}  // namespace
