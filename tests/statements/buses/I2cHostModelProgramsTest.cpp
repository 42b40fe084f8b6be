// BUSOUT and BUSIN with an address inside the device, run in gpsim against a
// host model of two 24LC-type EEPROMs on the software bus: one at $A0 that
// takes a one-byte address (a 24LC02), one at $A2 that takes two (a
// 24LC256). A read with an address is a write of the control byte and the
// address, a repeated START, the read control byte and the data; gpsim's own
// EEPROM modules do not take a repeated START (tests/README.md), so these
// transfers are proved here.
//
// The master's line changes are logged (its direction writes: a line is low
// while its pin is an output; on the 12-bit core the writes to the direction
// copy in RAM, two cycles before the tris) and fed to the model, which
// decodes START, repeated START, STOP and bytes on the wired-AND of the
// master's and its own levels, acknowledges its control byte, address bytes
// and data bytes, and drives the bits of the bytes read from the clock's
// fall to the next fall. Its answer becomes a stimulus on SDA for the next
// run of the same program; the first run has SDA held low (every
// acknowledge seen, every byte read 0), which gives the master's timing when
// everything is acknowledged, so the second run settles it unless a device
// does not answer. The model also checks each bus condition against the
// standard-mode minimums (the data set-up too), and after a STOP that ends a
// write it does not answer for 5 ms, as the chips do while they write.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

struct HostTarget {
  const char* device;
  const char* header;
  const char* sda;       // as the program names the pins
  const char* scl;
  const char* simSda;    // as gpsim names them
  const char* simScl;
  const char* direction; // the direction register (its copy in RAM on the 12-bit core)
  int sdaBit, sclBit;
  int xtal;
};

void PrintTo(const HostTarget& t, std::ostream* os) { *os << t.device << " at XTAL " << t.xtal; }

const HostTarget kTargets[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\n", "PORTC.4", "PORTC.3", "portc4", "portc3",
     "TRISC", 4, 3, 4},
    {"16F877A", "DEVICE 16F877A\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\n", "PORTC.4", "PORTC.3", "portc4", "portc3",
     "TRISC", 4, 3, 20},
    {"18F452", "DEVICE 18F452\n", "PORTC.4", "PORTC.3", "portc4", "portc3", "TRISC", 4, 3, 4},
    {"18F452", "DEVICE 18F452\n", "PORTC.4", "PORTC.3", "portc4", "portc3", "TRISC", 4, 3, 20},
    {"12F509", "DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\n", "GPIO.0", "GPIO.1", "gpio0", "gpio1",
     "TRISB", 0, 1, 4},
    {"16F505", "DEVICE 16F505\nCONFIG HS_OSC, WDT_OFF, MCLRE_OFF\n", "PORTB.0", "PORTB.1", "portb0", "portb1",
     "TRISB", 0, 1, 20},
};

// Writes through each address form, then reads them back through each read
// form with an address: a BYTE variable, a constant below 256 and a WORD
// variable, a constant above 255 (two bytes, high first), the value
// function and the statement; array elements; a read from an address no
// device answers.
const char* const kProgram =
    "DIM B AS BYTE\nDIM W1 AS WORD\nDIM ADB AS BYTE\nDIM ADW AS WORD\n"
    "DIM RV AS BYTE\nDIM RVW AS WORD\nDIM RB AS BYTE\nDIM RW AS WORD\nDIM RK AS BYTE\n"
    "DIM RW2 AS WORD\nDIM RQ AS BYTE\nDIM RK2 AS BYTE\nDIM OKIN AS BYTE\n"
    "DIM ARR[2] AS BYTE\nDIM RARR[2] AS BYTE\nDIM NAKIN AS BYTE\nDIM XKEEP AS BYTE\n"
    "B = $5A : W1 = $1234 : ADB = 16 : ADW = $0123 : OKIN = 7 : NAKIN = 7 : XKEEP = $99\n"
    "ARR[0] = $E1 : ARR[1] = $E2\n"
    "BUSOUT $A0, ADB, [B, W1, ARR[1]]\n"
    "DELAYMS 6\n"
    "BUSOUT $A2, ADW, [W1, \"Q\"]\n"
    "DELAYMS 6\n"
    "BUSOUT $A2, 300, [$77]\n"
    "DELAYMS 6\n"
    "RV = BUSIN $A0, ADB\n"
    "RVW = BUSIN $A2, ADW\n"
    "BUSIN $A0, ADB, [RB, RW]\n"
    "BUSIN $A0, 19, [RK]\n"
    "BUSIN $A2, ADW, [RW2, RQ]\n"
    "OKIN = STATUS & 1\n"
    "BUSIN $A2, 300, [RK2]\n"
    // an array element written and read back at 20, then no device at $A4
    "BUSOUT $A0, 20, [ARR[0]]\n"
    "DELAYMS 6\n"
    "BUSIN $A0, 20, [RARR[1]]\n"
    "BUSIN $A4, 0, [XKEEP]\n"
    "NAKIN = STATUS & 1\n"
    "FINISH:\nGOTO FINISH\n";

// The conversation the model records: S (START), Sr (repeated START), P
// (STOP); a byte the master sends, with + when a device acknowledged it; a
// byte a device sends as r.., with + when the master acknowledged it.
const char* const kConversation =
    "S A0+ 10+ 5A+ 12+ 34+ E2+ P "
    "S A2+ 01+ 23+ 12+ 34+ 51+ P "
    "S A2+ 01+ 2C+ 77+ P "
    "S A0+ 10+ Sr A1+ r5A P "
    "S A2+ 01+ 23+ Sr A3+ r12+ r34 P "
    "S A0+ 10+ Sr A1+ r5A+ r12+ r34 P "
    "S A0+ 13+ Sr A1+ rE2 P "
    "S A2+ 01+ 23+ Sr A3+ r12+ r34+ r51 P "
    "S A2+ 01+ 2C+ Sr A3+ r77 P "
    "S A0+ 14+ E1+ P "
    "S A0+ 14+ Sr A1+ rE1 P "
    "S A4 P";

struct Change {
  std::uint64_t cycle;
  int sda, scl;  // the master's levels: 1 released, 0 pulled low
};

std::vector<Change> MasterChanges(const std::vector<rig::RegisterWrite>& writes, int sdaBit, int sclBit,
                                  std::uint64_t delay) {
  std::vector<Change> changes;
  int sda = 1, scl = 1;
  for (const rig::RegisterWrite& w : writes) {
    const int a = static_cast<int>((w.value >> sdaBit) & 1), b = static_cast<int>((w.value >> sclBit) & 1);
    if (a == sda && b == scl) continue;
    sda = a;
    scl = b;
    changes.push_back({w.cycle + delay, a, b});
  }
  return changes;
}

struct Eeprom {
  int code;          // the control byte without its read bit
  int addressBytes;  // 1 (24LC02) or 2 (24LC256)
  std::map<unsigned, std::uint8_t> memory;
  unsigned pointer = 0;
};

struct ModelAnswer {
  std::string conversation;
  std::vector<rig::LevelChange> changes;  // the devices' SDA: 0 held low, 1 released
  std::vector<std::string> faults;
};

// The two devices on the master's changes.
ModelAnswer Answer(const std::vector<Change>& master, double cyclesPerUs, std::vector<Eeprom>& devices) {
  ModelAnswer a;
  auto us = [&](std::uint64_t from, std::uint64_t to) { return static_cast<double>(to - from) / cyclesPerUs; };
  auto add = [&](const std::string& token) { a.conversation += (a.conversation.empty() ? "" : " ") + token; };
  auto hex = [](unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", v & 255);
    return std::string(text);
  };
  auto fault = [&](std::uint64_t cycle, const std::string& what) {
    a.faults.push_back("cycle " + std::to_string(cycle) + ": " + what);
  };
  enum { Idle, Control, Address, Write, Read, Ignore } phase = Idle;
  Eeprom* dev = nullptr;
  int bits = 0, addressLeft = 0;
  unsigned shift = 0, sending = 0;
  // ackClock: the ninth clock of a byte; reading: the first byte read is
  // on its way (the read control byte's acknowledge is over).
  bool ackClock = false, reading = false, masterAck = false, inTransfer = false, wrote = false, haveStop = false;
  int drive = 1;  // the devices' own level on SDA
  std::uint64_t busyUntil = 0, lastStop = 0, lastSclRise = 0, lastSclFall = 0, lastStart = 0, lastData = 0;
  auto setDrive = [&](std::uint64_t cycle, int level) {
    if (level == drive) return;
    drive = level;
    a.changes.push_back({cycle + 1, level});
  };
  auto nextByte = [&](std::uint64_t cycle) {
    sending = dev->memory[dev->pointer];
    dev->pointer = (dev->pointer + 1) & (dev->addressBytes == 1 ? 0xFFu : 0xFFFFu);
    bits = 0;
    setDrive(cycle, static_cast<int>((sending >> 7) & 1));
  };
  int sda = 1, scl = 1;
  for (const Change& c : master) {
    if (c.scl != scl) {
      scl = c.scl;
      if (scl == 1) {
        // A bit is taken from the line while the clock is high.
        if (lastSclFall && us(lastSclFall, c.cycle) < 4.7) fault(c.cycle, "clock low for less than 4.7 us");
        if (lastData > lastSclFall && us(lastData, c.cycle) < 0.25) fault(c.cycle, "data set-up shorter than 250 ns");
        lastSclRise = c.cycle;
        const int bit = sda & drive;
        if (ackClock) {
          masterAck = bit == 0;
        } else if (phase == Control || phase == Address || phase == Write) {
          shift = shift << 1 | static_cast<unsigned>(bit);
          ++bits;
        }
        continue;
      }
      // The clock falls: the devices set their level for the next bit.
      if (us(lastSclRise, c.cycle) < 4.0) fault(c.cycle, "clock high for less than 4.0 us");
      if (lastStart > lastSclRise && us(lastStart, c.cycle) < 4.0) fault(c.cycle, "START hold shorter than 4.0 us");
      lastSclFall = c.cycle;
      if (ackClock) {
        ackClock = false;
        bits = 0;
        shift = 0;
        if (phase == Read && !reading) {
          reading = true;
          nextByte(c.cycle);
        } else if (phase == Read) {
          add("r" + hex(sending) + (masterAck ? "+" : ""));
          if (masterAck) {
            nextByte(c.cycle);
          } else {
            phase = Ignore;
            setDrive(c.cycle, 1);
          }
        } else {
          setDrive(c.cycle, 1);
        }
      } else if (phase == Read) {
        if (++bits == 8) {
          ackClock = true;
          setDrive(c.cycle, 1);
        } else {
          setDrive(c.cycle, static_cast<int>((sending >> (7 - bits)) & 1));
        }
      } else if ((phase == Control || phase == Address || phase == Write) && bits == 8) {
        const unsigned byte = shift & 255;
        bool ack = true;
        if (phase == Control) {
          dev = nullptr;
          for (Eeprom& d : devices)
            if (d.code == static_cast<int>(byte & 0xFE)) dev = &d;
          ack = dev && c.cycle >= busyUntil;
          if (!ack) phase = Ignore;
          else if (byte & 1) phase = Read;
          else {
            phase = Address;
            addressLeft = dev->addressBytes;
            dev->pointer = 0;
          }
          reading = false;
        } else if (phase == Address) {
          dev->pointer = (dev->pointer << 8 | byte) & (dev->addressBytes == 1 ? 0xFFu : 0xFFFFu);
          if (--addressLeft == 0) phase = Write;
        } else {
          dev->memory[dev->pointer] = static_cast<std::uint8_t>(byte);
          dev->pointer = (dev->pointer + 1) & (dev->addressBytes == 1 ? 0xFFu : 0xFFFFu);
          wrote = true;
        }
        add(hex(byte) + (ack ? "+" : ""));
        ackClock = true;
        setDrive(c.cycle, ack ? 0 : 1);
      }
      continue;
    }
    if (c.sda == sda) continue;
    const int lineBefore = sda & drive;
    sda = c.sda;
    const int lineAfter = sda & drive;
    if (scl == 0) {
      lastData = c.cycle;
      continue;
    }
    if (lineAfter == lineBefore) {
      fault(c.cycle, "the master changes SDA while the clock is high and a device holds it low");
      continue;
    }
    if (lineAfter == 0) {
      // START, or a repeated START within a transfer: the line was high
      // when the clock rose (else it could not fall now), and the clock has
      // been high for the set-up time.
      if (!inTransfer && haveStop && us(lastStop, c.cycle) < 4.7) fault(c.cycle, "bus free for less than 4.7 us");
      if (us(lastSclRise, c.cycle) < 4.7) fault(c.cycle, "START set-up shorter than 4.7 us");
      add(inTransfer ? "Sr" : "S");
      inTransfer = true;
      phase = Control;
      bits = 0;
      shift = 0;
      ackClock = false;
      lastStart = c.cycle;
    } else {
      if (us(lastSclRise, c.cycle) < 4.0) fault(c.cycle, "STOP set-up shorter than 4.0 us");
      add("P");
      if (wrote) busyUntil = c.cycle + static_cast<std::uint64_t>(5000 * cyclesPerUs);
      wrote = false;
      inTransfer = false;
      phase = Idle;
      ackClock = false;
      lastStop = c.cycle;
      haveStop = true;
    }
  }
  return a;
}

class I2cHostModelPrograms : public ::testing::TestWithParam<HostTarget> {};

TEST_P(I2cHostModelPrograms, ReadsWithAnAddressThroughARepeatedStart) {
  const HostTarget& t = GetParam();
  const bool core12 = rig::DeviceCore(t.device) == 12;
  rig::TempDir dir;
  const std::string source = std::string(t.header) + "DECLARE XTAL " + std::to_string(t.xtal) + "\nDECLARE SDA_PIN " +
                             t.sda + "\nDECLARE SCL_PIN " + t.scl + "\n" + kProgram;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const double cyclesPerUs = t.xtal / 4.0;
  const std::string log = dir.File("bus.log");
  char reg[16];
  std::snprintf(reg, sizeof reg, "reg%03x", static_cast<unsigned>(c.assembly.symbols.Value(t.direction)));
  std::string logged = core12 ? reg : t.direction;
  for (char& ch : logged) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // First run: SDA held low throughout.
  std::vector<rig::LevelChange> stimulus;
  int initial = 0;
  ModelAnswer answer;
  std::vector<Eeprom> devices;
  rig::SimResult run;
  bool settled = false;
  for (int pass = 0; pass < 4 && !settled; ++pass) {
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    request.maxCycles = 4'000'000;
    request.setup = {"frequency " + std::to_string(t.xtal * 1000000), "module library libgpsim_modules",
                     "module load pullup rscl", "node nscl", std::string("attach nscl ") + t.simScl + " rscl.pin"};
    for (const std::string& line : rig::LevelStimulus(t.simSda, "eesda", initial, stimulus))
      request.setup.push_back(line);
    request.setup.push_back("log on " + log);
    request.setup.push_back(core12 ? "log w 0x" + std::string(reg + 3) : "log w " + logged);
    run = rig::Simulate(c.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    devices = {{0xA0, 1, {}, 0}, {0xA2, 2, {}, 0}};
    answer = Answer(MasterChanges(rig::RegisterWrites(log, logged), t.sdaBit, t.sclBit, core12 ? 2 : 0), cyclesPerUs,
                    devices);
    bool same = initial == 1 && answer.changes.size() == stimulus.size();
    for (std::size_t i = 0; same && i < stimulus.size(); ++i)
      same = answer.changes[i].cycle == stimulus[i].cycle && answer.changes[i].level == stimulus[i].level;
    settled = same;
    stimulus = answer.changes;
    initial = 1;
  }
  EXPECT_TRUE(settled) << "the devices' answer still changes from run to run";
  EXPECT_EQ(answer.conversation, kConversation);
  for (const std::string& f : answer.faults) ADD_FAILURE() << f;
  EXPECT_EQ(run.Byte("RV"), 0x5A) << "BYTE address, value function";
  EXPECT_EQ(run.Word("RVW"), 0x1234) << "WORD address, value function";
  EXPECT_EQ(run.Byte("RB"), 0x5A) << "BYTE address, statement";
  EXPECT_EQ(run.Word("RW"), 0x1234);
  EXPECT_EQ(run.Byte("RK"), 0xE2) << "constant address below 256";
  EXPECT_EQ(run.Word("RW2"), 0x1234) << "WORD address, statement";
  EXPECT_EQ(run.Byte("RQ"), 'Q');
  EXPECT_EQ(run.Byte("OKIN"), 0) << "an acknowledged read ends with the carry clear";
  EXPECT_EQ(run.Byte("RK2"), 0x77) << "constant address above 255: two bytes";
  EXPECT_EQ(run.At(run.symbols.Value("RARR") + 1), 0xE1) << "an array element written and read";
  EXPECT_EQ(run.Byte("NAKIN"), 1) << "no device answers: the carry is set after the statement";
  EXPECT_EQ(run.Byte("XKEEP"), 0x99) << "nothing is stored when the device does not answer";
}

INSTANTIATE_TEST_SUITE_P(Devices, I2cHostModelPrograms, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<HostTarget>& info) {
                           return std::string(info.param.device) + "_Xtal" + std::to_string(info.param.xtal);
                         });

}  // namespace
