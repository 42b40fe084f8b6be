// BUSOUT, BUSIN and the bus primitives through the compiler, run in gpsim
// against gpsim's own 24xx-type I2C EEPROM (I2C-EEPROM2k) on the program's
// SDA and SCL pins, each with a pull-up. The program writes bytes into the
// EEPROM, reads them back, talks to an address no device answers, and uses
// BSTART/BSTOP with the bytes-alone forms; RAM then holds what the EEPROM
// answered. On the 14- and 16-bit devices the master's line changes are
// logged (its TRIS writes: a line is low while its pin is an output) and
// decoded into START, STOP and bytes, which must be the transfers the
// statements ask for, each bus condition within the standard-mode minimums,
// and the clock at 90 kHz or more from XTAL 20 on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/I2cEeprom.h"
#include "tests/rig/Pattern.h"
#include "tests/rig/Rig.h"

namespace {

struct BusTarget {
  const char* device;
  const char* header;
  const char* sda;      // as the program names the pin
  const char* scl;
  const char* simSda;   // as gpsim names it
  const char* simScl;
  const char* tris;     // the direction register gpsim logs; empty: no trace
  int sdaBit, sclBit;
  int xtal;
};

void PrintTo(const BusTarget& t, std::ostream* os) { *os << t.device << " at XTAL " << t.xtal; }

const BusTarget kTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\n", "PORTC.4", "PORTC.3", "portc4", "portc3", "trisc",
     4, 3, 4},
    {"16F877A", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\n", "PORTC.4", "PORTC.3", "portc4", "portc3", "trisc",
     4, 3, 20},
    {"18F452", "DEVICE 18F452\n", "PORTC.4", "PORTC.3", "portc4", "portc3", "trisc", 4, 3, 4},
    {"18F452", "DEVICE 18F452\n", "PORTC.4", "PORTC.3", "portc4", "portc3", "trisc", 4, 3, 20},
    {"18F452", "DEVICE 18F452\n", "PORTC.4", "PORTC.3", "portc4", "portc3", "trisc", 4, 3, 40},
    {"12F509", "DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\n", "GPIO.0", "GPIO.1", "gpio0", "gpio1", "", 0,
     1, 4},
};

// Every statement's transfers, and the trace the master makes of them: a
// byte as its hex value and the level of the ninth clock as the master
// leaves it (1: released, the device's acknowledge is not in the master's
// log; 0: the master acknowledges a byte read).
const char* const kProgram =
    "DIM B AS BYTE\n"
    "DIM W1 AS WORD\n"
    "DIM ARR[3] AS BYTE\n"
    "DIM RBYTE AS BYTE\n"
    "DIM RWORD AS WORD\n"
    "DIM RARR[3] AS BYTE\n"
    "DIM RTEXT AS BYTE\n"
    "DIM XKEEP AS BYTE\n"
    "DIM RAW AS BYTE\n"
    "DIM OKOUT AS BYTE\n"
    "DIM OKIN AS BYTE\n"
    "DIM NAKOUT AS BYTE\n"
    "DIM NAKIN AS BYTE\n"
    "DIM VW AS WORD\n"
    "DIM VX AS BYTE\n"
    "B = $5A : W1 = $1234 : ARR[1] = $C3 : XKEEP = $99\n"
    "OKOUT = 7 : OKIN = 7 : NAKOUT = 7 : NAKIN = 7\n"
    // a byte, a WORD (high byte first), an element and text, from address 16
    "BUSOUT $A0, 16, [B, W1, ARR[1], \"AB\"]\n"
    "OKOUT = STATUS & 1\n"
    "DELAYMS 10\n"
    // the address alone: the EEPROM's address pointer is set to 16
    "BUSOUT $A0, 16, []\n"
    // reads from the pointer on: every byte acknowledged but the last
    "BUSIN $A0, [RBYTE, RWORD, RARR[2], RTEXT]\n"
    "OKIN = STATUS & 1\n"
    // no device at $A2: STOP after the control byte and nothing more
    "BUSOUT $A2, 0, [1, 2]\n"
    "NAKOUT = STATUS & 1\n"
    "BUSIN $A2, 0, [XKEEP]\n"
    "NAKIN = STATUS & 1\n"
    // the primitives with the bytes-alone forms: $77 written at 20, then read
    "BSTART\nBUSOUT $A0\nBUSOUT 20\nBUSOUT $77\nBSTOP\n"
    "DELAYMS 10\n"
    "BSTART : BUSOUT $A0 : BUSOUT 20 : BSTOP\n"
    "BSTART : BUSOUT $A1 : BUSIN RAW : BSTOP\n"
    // the value function: bytes alone (the high byte acknowledged), then a
    // transfer to an address no device answers, which leaves VX as it was
    "BSTART : BUSOUT $A0 : BUSOUT 16 : BSTOP\n"
    "BSTART : BUSOUT $A1 : VW = BUSIN : BSTOP\n"
    "VX = $99\n"
    "VX = BUSIN $A2, 16\n";

// STR items in read lists: an array read in a transfer (its last element
// not acknowledged) and as bytes alone between BSTART and BSTOP (each but
// the last acknowledged). A 0 among the bytes is data.
const char* const kStrProgram =
    "DIM SIN3[3] AS BYTE\n"
    "DIM SALONE[3] AS BYTE\n"
    "SALONE[2] = $99\n"
    "BUSOUT $A0, 32, [$11, 0, $33]\n"
    "DELAYMS 10\n"
    "BUSOUT $A0, 32, []\n"
    "BUSIN $A0, [STR SIN3]\n"
    "BSTART : BUSOUT $A0 : BUSOUT 33 : BSTOP\n"
    "BSTART : BUSOUT $A1 : BUSIN STR SALONE\\2 : BSTOP\n";

// The 14- and 16-bit cores also send STR items, numbers as text and REP:
// from 40 on the EEPROM must hold 0, $7E, 5, "1235A$CZZ90!?-15", 0, $7E, 5.
// A device that does not answer takes no byte of a number or an array after
// its control byte, and the carry is set after the statement.
const char* const kItemProgram =
    "DIM TBUF[3] AS BYTE\n"
    "DIM SW AS WORD\n"
    "DIM RBUF[22] AS BYTE\n"
    "DIM NAKDEC AS BYTE\n"
    "DIM NAKSTR AS BYTE\n"
    "TBUF[0] = 0 : TBUF[1] = $7E : TBUF[2] = 5 : SW = -15 : NAKDEC = 7 : NAKSTR = 7\n"
    "BUSOUT $A0, 40, [STR TBUF\\3, DEC 123, HEX2 B]\n"
    "DELAYMS 10\n"
    "BUSOUT $A0, 48, [IHEX 12, REP \"Z\"\\2, @B, \"!?\"]\n"
    "DELAYMS 10\n"
    "BUSOUT $A0, 56, [SDEC SW]\n"
    "DELAYMS 10\n"
    "BSTART : BUSOUT $A0 : BUSOUT 59 : BUSOUT STR TBUF : BSTOP\n"
    "DELAYMS 10\n"
    "BUSOUT $A0, 40, []\n"
    "BUSIN $A0, [STR RBUF]\n"
    "BUSOUT $A2, 0, [DEC 123, 7]\n"
    "NAKDEC = STATUS & 1\n"
    "BUSOUT $A2, [STR TBUF]\n"
    "NAKSTR = STATUS & 1\n";

const char* const kFinish = "FINISH:\nGOTO FINISH\n";
const unsigned char kItemBytes[22] = {0,   0x7E, 5,   '1', '2', '3', '5', 'A', '$', 'C', 'Z',
                                      'Z', '9',  '0', '!', '?', '-', '1', '5', 0,   0x7E, 5};

bool Core12(const char* device) { return std::string(device) == "12F509"; }

std::string Program(const char* device) {
  // The 12-bit device has no RAM for more: its STR reads run on their own.
  return std::string(kProgram) + (Core12(device) ? "" : std::string(kStrProgram) + kItemProgram) + kFinish;
}

const char* const kTrace =
    "S A0/1 10/1 5A/1 12/1 34/1 C3/1 41/1 42/1 P "
    "S A0/1 10/1 P "
    "S A1/1 FF/0 FF/0 FF/0 FF/0 FF/1 P "
    "S A2/1 P "
    "S A2/1 P "
    "S A0/1 14/1 77/1 P "
    "S A0/1 14/1 P "
    "S A1/1 FF/0 P "
    "S A0/1 10/1 P "
    "S A1/1 FF/0 FF/0 P "
    "S A2/1 P"
    // STR
    " S A0/1 20/1 11/1 00/1 33/1 P"
    " S A0/1 20/1 P S A1/1 FF/0 FF/0 FF/1 P"
    " S A0/1 21/1 P"
    " S A1/1 FF/0 FF/0 P"
    // numbers as text, REP, STR, and two transfers no device answers
    " S A0/1 28/1 00/1 7E/1 05/1 31/1 32/1 33/1 35/1 41/1 P"
    " S A0/1 30/1 24/1 43/1 5A/1 5A/1 39/1 30/1 21/1 3F/1 P"
    " S A0/1 38/1 2D/1 31/1 35/1 P"
    " S A0/1 3B/1 00/1 7E/1 05/1 P"
    " S A0/1 28/1 P S A1/1 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0 FF/0"
    " FF/0 FF/0 FF/0 FF/0 FF/1 P"
    " S A2/1 P"
    " S A2/1 P";

struct Change {
  std::uint64_t cycle;
  int sda, scl;
};

// The levels of the two lines after each logged TRIS write that changes one.
std::vector<Change> LineChanges(const std::string& logPath, const std::string& tris, int sdaBit, int sclBit) {
  std::ifstream in(logPath);
  std::vector<Change> changes{{0, 1, 1}};
  const rig::Pattern cycleLine(R"(^0x([0-9A-Fa-f]+) )");
  const rig::Pattern write("Wrote: 0x([0-9A-Fa-f]+) to " + tris + R"(\()", true);
  std::uint64_t cycle = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> m;
    if (cycleLine.Search(line, &m)) cycle = std::stoull(m[1], nullptr, 16);
    if (!write.Search(line, &m)) continue;
    const unsigned value = static_cast<unsigned>(std::stoul(m[1], nullptr, 16));
    const int sda = (value >> sdaBit) & 1, scl = (value >> sclBit) & 1;
    if (sda != changes.back().sda || scl != changes.back().scl) changes.push_back({cycle, sda, scl});
  }
  return changes;
}

// Where the master's changes break a standard-mode minimum (microseconds):
// the clock low 4.7 and high 4.0, the data set 0.25 before the clock
// rises, a START 4.7 after the clock rose and 4.7 after the STOP before it,
// held 4.0 before the clock falls, and a STOP 4.0 after the clock rose.
std::vector<std::string> StandardModeFaults(const std::vector<Change>& changes, double cyclesPerUs) {
  std::vector<std::string> faults;
  std::uint64_t rise = 0, fall = 0, data = 0, start = 0, stop = 0;
  bool started = false, stopped = false;
  auto check = [&](std::uint64_t from, std::uint64_t to, double least, const char* what) {
    if (static_cast<double>(to - from) < least * cyclesPerUs)
      faults.push_back(std::string(what) + " at cycle " + std::to_string(to) + ": " +
                       std::to_string(static_cast<double>(to - from) / cyclesPerUs) + " us");
  };
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const Change& a = changes[i - 1];
    const Change& b = changes[i];
    if (a.scl != b.scl) {
      if (b.scl == 1) {
        if (fall) check(fall, b.cycle, 4.7, "clock low");
        if (data > fall) check(data, b.cycle, 0.25, "data set-up");
        rise = b.cycle;
      } else {
        check(rise, b.cycle, 4.0, "clock high");
        if (started && start > rise) check(start, b.cycle, 4.0, "START hold");
        fall = b.cycle;
      }
    } else if (b.scl == 0) {
      data = b.cycle;
    } else if (b.sda == 0) {
      check(rise, b.cycle, 4.7, "START set-up");
      if (stopped) check(stop, b.cycle, 4.7, "bus free");
      start = b.cycle;
      started = true;
    } else {
      check(rise, b.cycle, 4.0, "STOP set-up");
      stop = b.cycle;
      stopped = true;
    }
  }
  return faults;
}

// Each transfer's clock: its rises, and their rate in kHz from the first to
// the last.
struct Clock {
  std::size_t rises;
  double kHz;
};

std::vector<Clock> ClockRates(const std::vector<Change>& changes, double cyclesPerUs) {
  std::vector<Clock> clocks;
  std::vector<std::uint64_t> rises;
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const Change& a = changes[i - 1];
    const Change& b = changes[i];
    if (a.scl == 0 && b.scl == 1) rises.push_back(b.cycle);
    if (a.scl == 1 && b.scl == 1 && a.sda != b.sda) {
      if (rises.size() > 1)
        clocks.push_back({rises.size(), 1000.0 * static_cast<double>(rises.size() - 1) * cyclesPerUs /
                                            static_cast<double>(rises.back() - rises.front())});
      rises.clear();
    }
  }
  return clocks;
}

// START (S), STOP (P) and nine-bit bytes ("A0/1"); bits of an unfinished
// byte before a START or STOP are dropped (a STOP is made from a clock with
// SDA low).
std::string Decode(const std::vector<Change>& changes) {
  std::string trace;
  unsigned bits = 0, count = 0;
  auto add = [&](const std::string& token) {
    if (!trace.empty()) trace += ' ';
    trace += token;
  };
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const Change& a = changes[i - 1];
    const Change& b = changes[i];
    if (a.scl == 1 && b.scl == 1 && a.sda != b.sda) {
      add(b.sda == 0 ? "S" : "P");
      bits = count = 0;
    } else if (a.scl == 0 && b.scl == 1) {
      bits = bits << 1 | static_cast<unsigned>(b.sda);
      if (++count == 9) {
        char text[16];
        std::snprintf(text, sizeof text, "%02X/%u", bits >> 1, bits & 1);
        add(text);
        bits = count = 0;
      }
    }
  }
  return trace;
}

// What the STR and item statements leave in RAM.
void CheckStrReads(const rig::SimResult& run) {
  const unsigned sin3 = run.symbols.Value("SIN3"), alone = run.symbols.Value("SALONE");
  const unsigned char sent[3] = {0x11, 0, 0x33};
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(run.At(sin3 + i), sent[i]) << "SIN3[" << i << "]";
  for (unsigned i = 0; i < 2; ++i) EXPECT_EQ(run.At(alone + i), sent[i + 1]) << "SALONE[" << i << "]";
  EXPECT_EQ(run.At(alone + 2), 0x99) << "STR SALONE\\2 reads two bytes";
}

void CheckItems(const rig::SimResult& run, const char* device) {
  if (Core12(device)) return;
  CheckStrReads(run);
  const unsigned rbuf = run.symbols.Value("RBUF");
  for (unsigned i = 0; i < std::size(kItemBytes); ++i) EXPECT_EQ(run.At(rbuf + i), kItemBytes[i]) << "RBUF[" << i << "]";
  EXPECT_EQ(run.Byte("NAKDEC"), 1) << "no acknowledge during a number: the carry is set after the statement";
  EXPECT_EQ(run.Byte("NAKSTR"), 1);
}

class I2cPrograms : public ::testing::TestWithParam<BusTarget> {};

TEST_P(I2cPrograms, TalkToAnEepromAndMeetStandardModeTiming) {
  const BusTarget& t = GetParam();
  rig::TempDir dir;
  const std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(t.xtal) +
                             "\nDECLARE SDA_PIN " + t.sda + "\nDECLARE SCL_PIN " + t.scl + "\n" + Program(t.device);
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  request.setup = rig::I2cEepromSetup(t.xtal * 1000000, t.simSda, t.simScl);
  const std::string log = dir.File("bus.log");
  if (*t.tris) {
    request.setup.push_back("log on " + log);
    request.setup.push_back(std::string("log w ") + t.tris);
  }
  rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("RBYTE"), 0x5A);
  EXPECT_EQ(run.Word("RWORD"), 0x1234);
  EXPECT_EQ(run.At(run.symbols.Value("RARR") + 2), 0xC3);
  EXPECT_EQ(run.Byte("RTEXT"), 'A');
  EXPECT_EQ(run.Byte("OKOUT"), 0) << "an acknowledged BUSOUT ends with the carry clear";
  EXPECT_EQ(run.Byte("OKIN"), 0);
  EXPECT_EQ(run.Byte("NAKOUT"), 1) << "no acknowledge: the carry is set after the statement";
  EXPECT_EQ(run.Byte("NAKIN"), 1);
  EXPECT_EQ(run.Byte("XKEEP"), 0x99) << "nothing is stored when the device does not answer";
  EXPECT_EQ(run.Byte("RAW"), 0x77);
  EXPECT_EQ(run.Word("VW"), 0x5A12);
  EXPECT_EQ(run.Byte("VX"), 0x99);
  CheckItems(run, t.device);
  if (!*t.tris) return;
  const std::vector<Change> changes = LineChanges(log, t.tris, t.sdaBit, t.sclBit);
  EXPECT_EQ(Decode(changes), kTrace);
  const double cyclesPerUs = t.xtal / 4.0;
  for (const std::string& fault : StandardModeFaults(changes, cyclesPerUs)) ADD_FAILURE() << fault;
  // The clock within the transfers: the bytes sent (the first transfer,
  // nine bytes) and read (the longest, 23 bytes), the time between bytes
  // included.
  const std::vector<Clock> clocks = ClockRates(changes, cyclesPerUs);
  ASSERT_FALSE(clocks.empty());
  const double sent = clocks.front().kHz;
  const double read = std::max_element(clocks.begin(), clocks.end(), [](const Clock& a, const Clock& b) {
                        return a.rises < b.rises;
                      })->kHz;
  std::printf("%s at XTAL %d: %.1f kHz sending, %.1f kHz reading\n", t.device, t.xtal, sent, read);
  if (t.xtal >= 20) {
    EXPECT_GE(sent, 90.0);
    EXPECT_GE(read, 90.0);
  }
}

TEST(I2cStrPrograms, TwelveBitCoreReadsArrays) {
  rig::TempDir dir;
  const std::string source = std::string("DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\n") +
                             "DECLARE SDA_PIN GPIO.0\nDECLARE SCL_PIN GPIO.1\n" + kStrProgram + kFinish;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  request.setup = rig::I2cEepromSetup(4000000, "gpio0", "gpio1");
  rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  CheckStrReads(run);
}

// The same program through the MSSP module (HBUSOUT, HBUSIN, HBSTART,
// HBSTOP) on its pins RC4 (SDA) and RC3 (SCL).
//
// gpsim's MSSP keeps SDA low through the acknowledge clock after a byte
// whose last bit is 0, as a device answering would: with no device on the
// bus, a program that sends such a byte sees an acknowledge, so a check that
// no device answers proves nothing about the program after it. The
// transfers no device answers go to $A3 instead of $A2: a read control byte,
// its last bit 1, which no device on this bus answers either (the EEPROM
// answers $A0 and $A1).
std::string MsspProgram(const char* device) {
  std::string program = Program(device);
  for (const char* word : {"BUSOUT", "BUSIN", "BSTART", "BSTOP"}) {
    const std::string plain = word, mssp = "H" + plain;
    for (std::size_t at = program.find(plain); at != std::string::npos; at = program.find(plain, at + mssp.size()))
      program.replace(at, plain.size(), mssp);
  }
  for (std::size_t at = program.find("$A2"); at != std::string::npos; at = program.find("$A2", at))
    program.replace(at, 3, "$A3");
  return program;
}

TEST_P(I2cPrograms, TheMsspTalksToAnEeprom) {
  const BusTarget& t = GetParam();
  if (!*t.tris) GTEST_SKIP() << "no MSSP on the device";
  rig::TempDir dir;
  // Then reads with an address: control byte, address, repeated START
  // (RSEN), read control byte, data.
  std::string program = MsspProgram(t.device);
  program.insert(program.find(kFinish),
                 "DIM HA AS BYTE\nDIM HB AS BYTE\nDIM HOK AS BYTE\nHA = HBUSIN $A0, 16\nHBUSIN $A0, 17, [HB]\n"
                 "HOK = STATUS & 1\n");
  const std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(t.xtal) + "\n" + program;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  request.setup = rig::I2cEepromSetup(t.xtal * 1000000, "portc4", "portc3");
  rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("RBYTE"), 0x5A);
  EXPECT_EQ(run.Word("RWORD"), 0x1234);
  EXPECT_EQ(run.At(run.symbols.Value("RARR") + 2), 0xC3);
  EXPECT_EQ(run.Byte("RTEXT"), 'A');
  EXPECT_EQ(run.Byte("OKOUT"), 0);
  EXPECT_EQ(run.Byte("OKIN"), 0);
  EXPECT_EQ(run.Byte("NAKOUT"), 1);
  EXPECT_EQ(run.Byte("NAKIN"), 1);
  EXPECT_EQ(run.Byte("XKEEP"), 0x99);
  EXPECT_EQ(run.Byte("RAW"), 0x77);
  EXPECT_EQ(run.Word("VW"), 0x5A12);
  EXPECT_EQ(run.Byte("VX"), 0x99);
  CheckItems(run, t.device);
  EXPECT_EQ(run.Byte("HA"), 0x5A) << "the value function with an address";
  EXPECT_EQ(run.Byte("HB"), 0x12) << "the statement with an address";
  EXPECT_EQ(run.Byte("HOK"), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, I2cPrograms, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<BusTarget>& info) {
                           return std::string(info.param.device) + "_Xtal" + std::to_string(info.param.xtal);
                         });

struct MessageCase {
  const char* statement;
  const char* message;
};

// Each refusal on its line, word for word.
const MessageCase kMessages[] = {
    {"BUSIN $A0, 0, [5]", "A constant cannot receive a value read from the bus"},
    {"BUSIN 5", "A constant cannot receive a value read from the bus"},
    {"BUSIN $A0, 0, [B + 1]", "Expressions cannot be used in this position"},
    {"BUSIN $A0, 0, [DEC B]", "DEC modifier is not supported with this command"},
    {"BUSIN $A0, 0, [\"AB\"]", "A Quoted character string is not supported at this position"},
    {"BUSOUT $A0, 0, [FIN]", "FIN is an unsupported variable type/value at this position"},
    {"BUSOUT", "Variable or Value is Missing"},
    {"BUSOUT $A0, 0, [B", "Square closing bracket ']' missing"},
    {"HBUSOUT $A0, 0, [B]", "PICmicro device does not contain an MSSP module"},
    {"HBUSIN $A0, 0, [B]", "PICmicro device does not contain an MSSP module"},
    {"B = HBUSIN $A0, 0", "PICmicro device does not contain an MSSP module"},
};

// The 12-bit core sends no STR array and no number as text: its library
// has no character sender.
const MessageCase kMessages12[] = {
    {"BUSOUT STR ARR", "STR modifier not supported with 12-bit core devices"},
    {"BUSOUT $A0, 0, [STR ARR\\2]", "STR modifier not supported with 12-bit core devices"},
    {"BUSOUT $A0, 0, [B, DEC B]", "DEC modifier not supported with 12-bit core devices"},
    {"BUSOUT $A0, 0, [IHEX B]", "IHEX modifier not supported with 12-bit core devices"},
    {"BUSOUT $A0, 0, [REP \"A\"\\3]", "REP modifier not supported with 12-bit core devices"},
};

TEST(I2cMessages, EachOnItsLine) {
  for (const MessageCase& c : kMessages12) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string before = "DEVICE 12F509\nDIM B AS BYTE\nDIM ARR[4] AS BYTE\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + c.statement + "\nSTOP\n");
    EXPECT_FALSE(compiled.Succeeded());
    const std::string expected = "Error at Line [4]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string device = std::string(c.statement).find("HBUS") != std::string::npos ? "16F84" : "16F877A";
    const std::string before = "DEVICE " + device + "\nDIM B AS BYTE\nGOTO FIN\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + c.statement + "\nFIN:\nSTOP\n");
    EXPECT_FALSE(compiled.Succeeded());
    const std::string expected = "Error at Line [4]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
}

// The primitives alone assemble: BUSACK and HBUSACK bring in the read
// routines that hold the acknowledge clock, the stops and starts theirs.
TEST(I2cPrimitives, AssembleAlone) {
  for (const char* program : {"BSTART\nBUSACK\nBSTOP\nBRESTART\n", "HBSTART\nHBUSACK\nHBSTOP\nHBRESTART\n"}) {
    for (const char* device : {"16F877A", "18F452"}) {
      SCOPED_TRACE(std::string(device) + ": " + program);
      rig::TempDir dir;
      rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE ") + device + "\n" + program);
      EXPECT_TRUE(c.Succeeded()) << c.ResultText();
    }
  }
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", "DEVICE 12F509\nBSTART\nBUSACK\nBSTOP\nBRESTART\n");
  EXPECT_TRUE(c.Succeeded()) << c.ResultText();
}

}  // namespace

namespace {

// HBSTART gives the MSSP its pins: made outputs before it, RC3 (SCL) and
// RC4 (SDA) are inputs after it, the other pins of the port as they were.
// (gpsim reads TRISC as 0 to the program while the module holds the pins,
// so the register is taken from its dump.)
TEST(I2cMssp, StartMakesTheModulesPinsInputs) {
  for (const char* device : {"16F877A", "18F452"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const std::string source = std::string("DEVICE ") + device + "\nTRISC = 0\nHBSTART\nHBSTOP\nFINISH:\nGOTO FINISH\n";
    rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    request.setup = {"module library libgpsim_modules", "module load pullup rsda", "module load pullup rscl",
                     "node nsda", "node nscl", "attach nsda portc4 rsda.pin", "attach nscl portc3 rscl.pin"};
    rig::SimResult run = rig::Simulate(c.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.At(run.symbols.Value("TRISC")), 0x18);
  }
}

}  // namespace
