// OREAD and OWRITE through the compiler, run in gpsim against a model of a
// 1-wire device on the program's bus pin. The master's pulls and releases
// of the line are logged (its direction writes: the line is low while the
// pin is an output; on the 12-bit core the writes to the direction copy in
// RAM, two cycles before each tris) and fed to the device model, which
// answers as a thermometer would: a presence pulse after each reset, its
// 8-byte ROM code after READ ROM (33h), its scratchpad after READ
// SCRATCHPAD (BEh) following SKIP ROM (CCh), and it records what any other
// command is followed by. Where it sends a 0 it holds the line low for 15 us
// from the start of the master's slot, so a master that samples later than
// the standard allows reads a 1. Its presence pulses alternate between the
// earliest and the latest the standard allows (15-75 us and 60-300 us after
// the release), so a sample outside 60-75 us misses one of them.
//
// The model's answer becomes a stimulus on the pin for the next run; the
// runs are repeated until the answer no longer changes (the program's path
// depends on the line only at its presence tests, and the last of them is
// the one test on the device's pin, so two runs settle it). Every slot is checked
// against the standard's timing, and the model's record of the whole
// conversation against what the statements ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

struct OneWireTarget {
  const char* device;
  const char* header;
  const char* dq;      // the bus pin, as the program names it
  const char* empty;   // a pin with only a pull-up: no device answers there
  const char* simDq;   // as gpsim names them
  const char* simEmpty;
  const char* tris;    // the direction register (its copy in RAM on the 12-bit core)
  int bit;
  int xtal;
};

void PrintTo(const OneWireTarget& t, std::ostream* os) { *os << t.device << " at XTAL " << t.xtal; }

const OneWireTarget kTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\n", "PORTB.0", "PORTB.1", "portb0", "portb1",
     "TRISB", 0, 4},
    {"16F877A", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\n", "PORTB.0", "PORTB.1", "portb0", "portb1",
     "TRISB", 0, 20},
    {"18F452", "DEVICE 18F452\n", "PORTB.0", "PORTB.1", "portb0", "portb1", "TRISB", 0, 4},
    {"18F452", "DEVICE 18F452\n", "PORTB.0", "PORTB.1", "portb0", "portb1", "TRISB", 0, 20},
    {"12F509", "DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\n", "GPIO.0", "GPIO.1", "gpio0", "gpio1",
     "TRISB", 0, 4},
    {"16F505", "DEVICE 16F505\nCONFIG HS_OSC, WDT_OFF, MCLRE_OFF\n", "PORTC.2", "PORTC.3", "portc2", "portc3",
     "TRISC", 2, 20},
    // Pins on two ports: the routines choose their port's code at run time.
    {"16F505", "DEVICE 16F505\nCONFIG HS_OSC, WDT_OFF, MCLRE_OFF\n", "PORTC.2", "PORTB.1", "portc2", "portb1",
     "TRISC", 2, 4},
};

const std::uint8_t kRom[8] = {0x28, 0xFF, 0x4C, 0x1D, 0x61, 0x16, 0x03, 0xA9};
const std::uint8_t kScratchpad[9] = {0x50, 0x05, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10, 0x1C};

int RomBit(int i) { return (kRom[i / 8] >> (i % 8)) & 1; }

// {DQ} and {EMPTY} are the pins; {ROMREST} the six ROM bytes into RA.
const char* const kProgram =
    "DIM R0 AS BYTE\nDIM RW AS WORD\nDIM RA[6] AS BYTE\n"
    "DIM F1 AS BIT\nDIM F2 AS BIT\nDIM F3 AS BIT\nDIM F4 AS BIT\nDIM BB AS BYTE\nDIM VB AS BYTE\nDIM FB AS BYTE\n"
    "DIM SP AS BYTE\nDIM W1 AS WORD\nDIM ARR[2] AS BYTE\nDIM B AS BYTE\n"
    "DIM ABS1 AS BYTE\nDIM ABS2 AS BYTE\nDIM ABS3 AS BYTE\nDIM PRES AS BYTE\n"
    "W1 = $1234 : ARR[0] = $A5 : ARR[1] = $5A : B = $0F\n"
    "ABS1 = 7 : ABS2 = 7 : ABS3 = 7 : PRES = 7 : F4 = 0 : BB = 7 : RW = $FFFF\n"
    // READ ROM: a byte, a WORD (one byte, zero-extended), six into the array
    "OWRITE {DQ}, 1, [$33]\n"
    "OREAD {DQ}, 0, [R0, RW, {ROMREST}]\n"
    // bit mode: five bits, then a byte skipped and one read
    "OWRITE {DQ}, 1, [$33]\n"
    "F1 = 1 : F2 = 1 : F3 = 1\n"
    "OREAD {DQ}, 4, [F1, F2, F3, F4, BB]\n"
    "FB = 0\n"
    "IF F1 = 1 THEN FB = FB + 1\n"
    "IF F2 = 1 THEN FB = FB + 2\n"
    "IF F3 = 1 THEN FB = FB + 4\n"
    "IF F4 = 1 THEN FB = FB + 8\n"
    "OREAD {DQ}, 0, [SKIP 1, VB]\n"
    // the value function, with the reset after it
    "OWRITE {DQ}, 1, [$CC, $BE]\n"
    "SP = OREAD {DQ}, 2\n"
    // bytes the model records: constants, a WORD's low byte, an element,
    // an expression, a table function and an array; then three bits and the
    // reset after
    "OWRITE {DQ}, 1, [$CC, $4E, W1, ARR[1], B + 1, LOOKDOWN B, [3, $0F], STR ARR\\2]\n"
    "OWRITE {DQ}, 6, [1, 0, 1]\n"
    // no device on the empty pin: each presence test jumps
    "OREAD {EMPTY}, 1, NODEV1, [VB]\n"
    "ABS1 = 0\n"
    "NODEV1:\n"
    "ABS1 = ABS1 + 1\n"
    // no reset before (mode 2): the byte goes out, the reset after jumps
    "OWRITE {EMPTY}, 2, NODEV2, [$CC]\n"
    "ABS2 = 0\n"
    "NODEV2:\n"
    "ABS2 = ABS2 + 1\n"
    // mode 0: no reset at all, so no presence test to fail
    "OWRITE {EMPTY}, 0, NODEV4, [$CC]\n"
    "ABS3 = 1\n"
    "NODEV4:\n"
    // a presence label with the device there: both resets pass
    "OWRITE {DQ}, 3, NODEV3, [$CC, $44]\n"
    "PRES = 1\n"
    "GOTO FINISH\n"
    "NODEV3:\n"
    "PRES = 2\n"
    "FINISH:\n"
    "GOTO FINISH\n";

// What the model hears: R a reset, a byte in hex, <n> n bits the device
// sent, b:... bits that make no whole byte before the next reset.
const char* const kConversation =
    "R 33 <64> R 33 <21> R CC BE <8> R R CC 4E 34 5A 10 01 A5 5A b:101 R R CC 44 R";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct Pull {
  std::uint64_t fall, rise;  // cycles of the master's pull and release
};

// The master's low pulses on the bus pin, from its direction writes.
std::vector<Pull> MasterPulls(const std::vector<rig::RegisterWrite>& writes, int bit) {
  std::vector<Pull> pulls;
  int level = 1;
  for (const rig::RegisterWrite& w : writes) {
    const int now = (w.value >> bit) & 1;
    if (now == level) continue;
    if (now == 0) pulls.push_back({w.cycle, 0});
    else if (!pulls.empty()) pulls.back().rise = w.cycle;
    level = now;
  }
  return pulls;
}

// The device: its conversation, the windows in which it holds the line low
// (as level changes for the stimulus), and every timing fault of the master.
struct DeviceAnswer {
  std::string conversation;
  std::vector<rig::LevelChange> changes;
  std::vector<std::string> faults;
};

DeviceAnswer Answer(const std::vector<Pull>& pulls, double cyclesPerUs) {
  DeviceAnswer a;
  enum { Idle, Command, Function, Rom, Scratch, Listen } phase = Idle;
  int sent = 0, resets = 0, heard = 0, bits = 0;
  std::string loose;
  auto us = [&](std::uint64_t cycles) { return static_cast<double>(cycles) / cyclesPerUs; };
  auto cycles = [&](double micro) { return static_cast<std::uint64_t>(micro * cyclesPerUs); };
  auto add = [&](const std::string& token) { a.conversation += (a.conversation.empty() ? "" : " ") + token; };
  auto hold = [&](std::uint64_t from, std::uint64_t to) {
    a.changes.push_back({from, 0});
    a.changes.push_back({to, 1});
  };
  auto flush = [&] {
    if (sent) add("<" + std::to_string(sent) + ">");
    if (!loose.empty()) add("b:" + loose);
    sent = 0;
    loose.clear();
    heard = bits = 0;
  };
  std::uint64_t lastRise = 0;
  bool afterReset = false;
  for (std::size_t i = 0; i < pulls.size(); ++i) {
    const Pull& p = pulls[i];
    char where[64];
    std::snprintf(where, sizeof where, "pulse %zu at cycle %llu: ", i, static_cast<unsigned long long>(p.fall));
    if (p.rise == 0) {
      a.faults.push_back(std::string(where) + "the line is never released");
      break;
    }
    const double low = us(p.rise - p.fall);
    if (i > 0) {
      const double gap = us(p.fall - lastRise);
      if (afterReset && gap < 480) a.faults.push_back(std::string(where) + "less than 480 us after a reset");
      if (gap < 1) a.faults.push_back(std::string(where) + "recovery shorter than 1 us");
      if (!afterReset && us(p.fall - pulls[i - 1].fall) < 61)
        a.faults.push_back(std::string(where) + "slot shorter than 60 us");
    }
    lastRise = p.rise;
    afterReset = false;
    if (low >= 400) {
      if (low < 480 || low > 500) a.faults.push_back(std::string(where) + "reset pulse of " + std::to_string(low) + " us");
      flush();
      add("R");
      // Presence: the earliest and the latest pulse the standard allows, in turn.
      const bool early = resets++ % 2 == 0;
      hold(p.rise + cycles(early ? 15 : 60), p.rise + cycles(early ? 75 : 300));
      phase = Command;
      afterReset = true;
      continue;
    }
    if (phase == Rom || phase == Scratch) {
      if (low < 1 || low > 15) a.faults.push_back(std::string(where) + "read slot low for " + std::to_string(low) + " us");
      const int bit = phase == Rom ? RomBit(sent % 64) : (kScratchpad[(sent / 8) % 9] >> (sent % 8)) & 1;
      if (bit == 0) hold(p.fall + 1, p.fall + cycles(15));
      ++sent;
      continue;
    }
    // The device samples 15-60 us after the pull: a 1 is released before
    // 15 us, a 0 held for 60 to 120 us.
    int bit = 0;
    if (low >= 1 && low < 15) bit = 1;
    else if (low < 60 || low > 120) a.faults.push_back(std::string(where) + "write slot low for " + std::to_string(low) + " us");
    heard |= bit << bits;
    loose += static_cast<char>('0' + bit);
    if (++bits < 8) continue;
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", heard);
    add(hex);
    loose.clear();
    const int command = heard;
    heard = bits = 0;
    if (phase == Command || phase == Function) {
      if (command == 0x33 && phase == Command) phase = Rom;
      else if (command == 0xCC && phase == Command) phase = Function;
      else if (command == 0xBE) phase = Scratch;
      else phase = Listen;
    }
  }
  flush();
  return a;
}

// Instruction cycles per microsecond (XTAL 3 and 14 are the colour-burst
// crystals of 3.58 and 14.32 MHz).
double CyclesPerUs(int xtal) { return xtal == 3 ? 3.579545 / 4 : xtal == 14 ? 14.31818 / 4 : xtal / 4.0; }

// Runs the compiled program against the device model until the model's
// answer settles: the last run, and the model's account of it.
DeviceAnswer Converse(const OneWireTarget& t, const rig::Compilation& c, rig::SimResult& run) {
  const bool core12 = rig::DeviceCore(t.device) == 12;
  const double cyclesPerUs = CyclesPerUs(t.xtal);
  rig::TempDir dir;
  const std::string log = dir.File("bus.log");
  char reg[16];
  std::snprintf(reg, sizeof reg, "reg%03x", static_cast<unsigned>(c.assembly.symbols.Value(t.tris)));
  std::string logged = core12 ? reg : t.tris;
  for (char& ch : logged) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::vector<rig::LevelChange> stimulus;
  DeviceAnswer answer;
  bool settled = false;
  for (int pass = 0; pass < 4 && !settled; ++pass) {
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    request.maxCycles = 8'000'000;
    request.setup = {"frequency " + std::to_string(t.xtal * 1000000), "module library libgpsim_modules",
                     "module load pullup rempty", "node nempty",
                     std::string("attach nempty ") + t.simEmpty + " rempty.pin"};
    for (const std::string& line : rig::LevelStimulus(t.simDq, "owdev", 1, stimulus)) request.setup.push_back(line);
    request.setup.push_back("log on " + log);
    request.setup.push_back(core12 ? "log w 0x" + std::string(reg + 3) : "log w " + logged);
    run = rig::Simulate(c.assembly, request);
    EXPECT_TRUE(run.reachedLabel) << run.output;
    if (!run.reachedLabel) return answer;
    answer = Answer(MasterPulls(rig::RegisterWrites(log, logged), t.bit), cyclesPerUs);
    bool same = answer.changes.size() == stimulus.size();
    for (std::size_t i = 0; same && i < stimulus.size(); ++i)
      same = answer.changes[i].cycle == stimulus[i].cycle && answer.changes[i].level == stimulus[i].level;
    settled = same;
    stimulus = answer.changes;
  }
  EXPECT_TRUE(settled) << "the device's answer still changes from run to run";
  return answer;
}

// An array element's address; on the 12-bit core an array runs on across
// the gaps between the banks' 16-byte windows (0x20-0x2F, 0x40-0x4F ...).
int ElementAddress(std::int64_t base, int index, bool core12) {
  int at = static_cast<int>(base);
  for (int i = 0; i < index; ++i)
    if (++at % 32 == 0 && core12) at += 16;
  return at;
}

class OneWirePrograms : public ::testing::TestWithParam<OneWireTarget> {};

TEST_P(OneWirePrograms, TalkToADeviceModelWithinStandardTiming) {
  const OneWireTarget& t = GetParam();
  const bool core12 = rig::DeviceCore(t.device) == 12;
  rig::TempDir dir;
  std::string program = Replace(Replace(kProgram, "{DQ}", t.dq), "{EMPTY}", t.empty);
  // STR is refused in OREAD lists on the 12-bit core: elements there.
  program = Replace(program, "{ROMREST}", core12 ? "RA[0], RA[1], RA[2], RA[3], RA[4], RA[5]" : "STR RA\\6");
  const std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(t.xtal) + "\n" + program;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();

  rig::SimResult run;
  const DeviceAnswer answer = Converse(t, c, run);
  if (!run.reachedLabel) return;
  EXPECT_EQ(answer.conversation, kConversation);
  for (const std::string& fault : answer.faults) ADD_FAILURE() << fault;

  EXPECT_EQ(run.Byte("R0"), kRom[0]);
  EXPECT_EQ(run.Word("RW"), kRom[1]) << "a WORD item takes one byte, zero-extended";
  for (int i = 0; i < 6; ++i) EXPECT_EQ(run.At(ElementAddress(run.symbols.Value("RA"), i, core12)), kRom[2 + i]) << "RA[" << i << "]";
  // Bit mode: the ROM's first five bits, one an item.
  EXPECT_EQ(run.Byte("FB"), RomBit(0) | RomBit(1) << 1 | RomBit(2) << 2 | RomBit(3) << 3);
  EXPECT_EQ(run.Byte("BB"), RomBit(4));
  int vb = 0;
  for (int i = 0; i < 8; ++i) vb |= RomBit(13 + i) << i;
  EXPECT_EQ(run.Byte("VB"), vb) << "SKIP 1 drops ROM bits 5-12; VB holds bits 13-20";
  EXPECT_EQ(run.Byte("SP"), kScratchpad[0]);
  EXPECT_EQ(run.Byte("ABS1"), 8) << "no presence at the reset before: the jump skips ABS1 = 0";
  EXPECT_EQ(run.Byte("ABS2"), 8) << "no presence at the reset after";
  EXPECT_EQ(run.Byte("ABS3"), 1) << "mode 0 with a presence label resets nothing and never jumps";
  EXPECT_EQ(run.Byte("PRES"), 1) << "the device answered both resets";
}

INSTANTIATE_TEST_SUITE_P(Devices, OneWirePrograms, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<OneWireTarget>& info) {
                           return std::string(info.param.device) + "_Xtal" + std::to_string(info.param.xtal);
                         });

// The other crystals the DECLARE accepts: a reset, READ ROM and two bytes,
// and a reset after them with the presence test, timed by the same model.
const char* const kShortProgram =
    "DIM R0 AS BYTE\nDIM R1 AS BYTE\nDIM PRES AS BYTE\nPRES = 0\n"
    "OWRITE {DQ}, 1, [$33]\n"
    "OREAD {DQ}, 2, NODEV, [R0, R1]\n"
    "PRES = 1\n"
    "NODEV:\n"
    "FINISH:\n"
    "GOTO FINISH\n";

struct Sweep {
  const OneWireTarget* target;
  std::vector<int> xtals;
};

void PrintTo(const Sweep& s, std::ostream* os) { *os << s.target->device; }

class OneWireCrystals : public ::testing::TestWithParam<Sweep> {};

TEST_P(OneWireCrystals, EverySlotWithinStandardTiming) {
  for (int xtal : GetParam().xtals) {
    OneWireTarget t = *GetParam().target;
    t.xtal = xtal;
    SCOPED_TRACE(std::string(t.device) + " at XTAL " + std::to_string(xtal));
    rig::TempDir dir;
    const std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(xtal) + "\n" +
                               Replace(kShortProgram, "{DQ}", t.dq);
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    rig::SimResult run;
    const DeviceAnswer answer = Converse(t, c, run);
    if (!run.reachedLabel) continue;
    EXPECT_EQ(answer.conversation, "R 33 <16> R");
    for (const std::string& fault : answer.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(run.Byte("R0"), kRom[0]);
    EXPECT_EQ(run.Byte("R1"), kRom[1]);
    EXPECT_EQ(run.Byte("PRES"), 1);
  }
}

// The colour-burst crystals, the long waits of the fast ones, and the
// 12-bit core's crystals besides 4 and 20.
INSTANTIATE_TEST_SUITE_P(Devices, OneWireCrystals,
                         ::testing::Values(Sweep{&kTargets[0], {3, 14, 33, 64}}, Sweep{&kTargets[2], {3, 10, 40, 64}},
                                           Sweep{&kTargets[5], {8, 16}}),
                         [](const ::testing::TestParamInfo<Sweep>& info) { return std::string(info.param.target->device); });

}  // namespace

namespace {

struct MessageCase {
  const char* device;
  const char* statement;
  const char* message;
};

// Each refusal on its line, word for word.
const MessageCase kMessages[] = {
    {"16F877A", "OREAD PORTB.0, B, [B]", "Must be a constant declaration for OREAD mode"},
    {"16F877A", "OWRITE PORTB.0, B, [B]", "Must be a constant declaration for OWRITE mode"},
    {"16F877A", "B = OREAD PORTB.0, B", "Must be a constant declaration for OREAD mode"},
    {"16F877A", "OWRITE PORTB.0, 1 + 1, [B]", "Expressions not supported at this position"},
    {"16F877A", "OREAD PORTB.0, 1, NOWHERE, [B]", "Invalid LABEL name"},
    {"16F877A", "OWRITE PORTB.0, 1, NOWHERE, [B]", "Presence LABEL not found"},
    {"16F877A", "B = OREAD PORTB.0, 1, NOWHERE", "Presence LABEL not found"},
    {"16F877A", "OWRITE PORTB.0, 1, [DEC B]", "DEC modifier is not supported with this command"},
    {"16F877A", "OWRITE PORTB.0, 1, [IHEX B]", "IHEX modifier is not supported with this command"},
    {"16F877A", "OWRITE PORTB.0, 1, [@B]", "ASCII modifier is not supported with this command"},
    {"16F877A", "OREAD PORTB.0, 1, [5]", "A constant cannot receive a value read from the bus"},
    {"16F877A", "OREAD PORTB.0, 1, [1.5]", "1.5 is an unsupported variable type/value at this position"},
    {"16F877A", "OREAD PORTB.0, 1, [\"A\"]", "A Quoted character string is not supported at this position"},
    {"16F877A", "OREAD PORTB.0, 1, [B", "Square closing bracket ']' missing"},
    {"16F877A", "OWRITE PORTB.0, 1, [STR B\\2]", "Must be a BYTE ARRAY variable for STR"},
    {"16F877A", "OREAD", "Variable or Value is Missing"},
    {"12F509", "OREAD GPIO.0, 1, [STR A\\2]", "STR not supported with 12-bit core devices"},
    // A port above 255 on the 14-bit core: its direction register is not
    // the port's address + 128 with IRP clear.
    {"16F946", "OWRITE PORTF.0, 1, [B]", "PORTF is out of reach of the 1-wire routines"},
    {"16F946", "B = OREAD PORTG.1, 1", "PORTG is out of reach of the 1-wire routines"},
};

TEST(OneWireMessages, EachOnItsLine) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string before = std::string("DEVICE ") + c.device + "\nDIM B AS BYTE\nDIM A[2] AS BYTE\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + c.statement + "\nFIN:\nSTOP\n");
    EXPECT_FALSE(compiled.Succeeded());
    const std::string expected = "Error at Line [4]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
}

}  // namespace

namespace {

std::string LibraryText(const rig::TempDir& dir) {
  std::ifstream in(dir.File("PROG.QMZ"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// #DISABLE puts a routine's #REQ line in its place (the user supplies the
// routine); the reset routine is written only for a reset entry that is
// written. (The 12-bit core takes neither #ENABLE nor #DISABLE.)
TEST(OneWireLibrary, DisabledFormsOnEachCore) {
  struct Case {
    const char* device;
    const char* disabled;
    std::vector<const char*> present, absent;
  };
  const char* const all = "OREAD, OWRITE, OWRESET1, OWRESET2";
  const Case cases[] = {
      {"16F877A", all, {"\nOWIN#REQ = 1\n", "\nOWOUT#REQ = 1\n", "\nOWRESET_1#REQ = 1\n", "\nOWRESET_2#REQ = 1\n"},
       {"ow@in", "ow@out", "ow@rst"}},
      {"18F452", all, {"\nOWIN#REQ = 1\n", "\nOWOUT#REQ = 1\n", "\nOWRESET_1#REQ = 1\n", "\nOWRESET_2#REQ = 1\n"},
       {"ow@in", "ow@out", "ow@rst"}},
      {"16F877A", "OWRESET1", {"\nOWRESET_1#REQ = 1\n", "\now@rst2 ", "\now@rst\n", "\now@in ", "\now@out "},
       {"ow@rst1"}},
      {"18F452", "OWRESET2", {"\nOWRESET_2#REQ = 1\n", "\now@rst1 ", "\now@rst\n"}, {"ow@rst2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + ": #DISABLE " + c.disabled);
    rig::TempDir dir;
    const std::string source = std::string("DEVICE ") + c.device +
                               "\n#ENABLE OREAD, OWRITE, OWRESET1, OWRESET2\n#DISABLE " + c.disabled + "\nEND\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const std::string library = LibraryText(dir);
    for (const char* text : c.present) EXPECT_NE(library.find(text), std::string::npos) << text << "\n" << library;
    for (const char* text : c.absent) EXPECT_EQ(library.find(text), std::string::npos) << text << "\n" << library;
  }
}

}  // namespace
