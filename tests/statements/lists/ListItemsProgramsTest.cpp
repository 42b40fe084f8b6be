// The value items of the lists that send whole values, item kind by item
// kind, on each core, through the compiler and run in gpsim: every list
// statement sends a constant (of one, two and four bytes), a float
// constant, the variables of each type holding values, a bit, the elements
// of a BYTE and a WORD array and an expression, and what arrives must be
// each value's bytes in the statement's order: low byte first for the serial
// outputs and EWRITE (a FLOAT's exponent first, as it lies in RAM), high
// byte first for BUSOUT and HBUSOUT. A float constant sends what a FLOAT variable holding
// it sends.
//
// One program a device holds every statement: the USART's bytes are read
// from gpsim's log of TXREG, the software serial ones decoded from the
// port's writes, BUSOUT's from gpsim's I2C EEPROM (read back into RAM) and
// EWRITE's from the data EEPROM (read back with EREAD).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/I2cEeprom.h"
#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/TestNames.h"

namespace {

using Bytes = std::vector<unsigned>;

// An item and its bytes, lowest first.
struct ItemKind {
  const char* name;
  const char* item;
  Bytes bytes;
  // Not on the 12-bit core: DWORD and FLOAT; and the tables, each of which
  // the core starts in the first half of a code page, past what this
  // program's page holds (its RSOUT test, Rsout12Tables, takes them).
  bool wide;
};

const ItemKind kItems[] = {
    {"byte constant", "7", {7}, false},
    {"word constant", "300", {0x2C, 0x01}, false},
    {"dword constant", "70000", {0x70, 0x11, 0x01, 0x00}, true},
    {"float constant", "1.5", {127, 64, 0, 0}, true},
    {"negative float constant", "-2.25", {128, 0x90, 0, 0}, true},
    {"BYTE", "B", {5}, false},
    {"WORD", "W", {0x34, 0x12}, false},
    {"DWORD", "D", {0x78, 0x56, 0x34, 0x12}, true},
    {"FLOAT", "F", {127, 64, 0, 0}, true},
    {"BIT", "BT", {1}, false},
    {"BYTE element", "A[1]", {0xC3}, false},
    {"WORD element", "WA[1]", {0xEF, 0xBE}, false},
    {"expression", "B + 1", {6, 0}, false},
    // A table function is a value function: a WORD, 0 where it finds nothing.
    {"table function", "LOOKUP B, [1, 2, 3, 4, 5, 66]", {66, 0}, true},
    {"long table function", "LOOKUPL B, [1, 2, 3, 4, 5, $1234]", {0x34, 0x12}, true},
    {"table that finds nothing", "LOOKDOWN B, [9, \"A,]\"]", {0, 0}, true},
    {"table function in an expression", "LOOKDOWNL W, > [$2000, $1000] + 1", {2, 0}, true},
    {"table function in a sum", "LOOKUP B, [1, 2, 3, 4, 5, 6] + 1", {7, 0}, true},
};

// The greatest number of bytes of an item: the stride of the items in the
// EEPROMs.
constexpr unsigned kStride = 4;
// Where HBUSOUT's items go in the EEPROM, past BUSOUT's.
constexpr unsigned kHbusBase = 128;

bool Core12(const std::string& device) { return device == "12F509" || device == "16F505"; }

std::vector<const ItemKind*> ItemsOf(const std::string& device) {
  std::vector<const ItemKind*> items;
  for (const ItemKind& k : kItems)
    if (!k.wide || !Core12(device)) items.push_back(&k);
  return items;
}

std::string ListOf(const std::vector<const ItemKind*>& items) {
  std::string list;
  for (const ItemKind* k : items) list += (list.empty() ? "" : ", ") + std::string(k->item);
  return list;
}

// The bytes a list of the items sends, in the statement's order.
Bytes Expected(const std::vector<const ItemKind*>& items, bool highFirst) {
  Bytes all;
  for (const ItemKind* k : items) {
    if (highFirst) all.insert(all.end(), k->bytes.rbegin(), k->bytes.rend());
    else all.insert(all.end(), k->bytes.begin(), k->bytes.end());
  }
  return all;
}

std::string Show(const Bytes& bytes) {
  std::string out;
  for (unsigned b : bytes) out += std::to_string(b) + " ";
  return out;
}

Bytes FramesOn(const std::string& log, const std::string& port, int pin, std::size_t count, double bitCycles,
               std::string& faults) {
  std::vector<rig::RegisterWrite> writes = rig::RegisterWrites(log, port);
  if (writes.size() > count * 10) writes.resize(count * 10);
  Bytes bytes;
  for (const rig::Frame& f : rig::DecodeFrames(writes, pin, 8, false, bitCycles, faults)) bytes.push_back(f.data);
  return bytes;
}

const char* const kVariables =
    "DIM B AS BYTE\nDIM W AS WORD\nDIM BT AS BIT\nDIM A[3] AS BYTE\nDIM WA[3] AS WORD\nDIM I AS BYTE\n";
const char* const kValues = "B = 5 : W = $1234 : BT = 1 : A[1] = $C3 : WA[1] = $BEEF\n";

class ListValueItems : public ::testing::TestWithParam<const char*> {};

// The 14- and 16-bit cores: HSEROUT, HRSOUT, RSOUT, DEBUG, SEROUT, BUSOUT,
// HBUSOUT and EWRITE.
TEST_P(ListValueItems, EveryStatementSendsEachItemsBytes) {
  const std::string device = GetParam();
  const std::vector<const ItemKind*> items = ItemsOf(device);
  const std::string list = ListOf(items);
  const std::size_t count = items.size() * kStride;
  std::string source = "DEVICE " + device + "\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 9600\n" +
                       "DECLARE SERIAL_BAUD 9600\nDECLARE RSOUT_PIN PORTB.0\nDECLARE RSOUT_MODE 0\n" +
                       "DECLARE SDA_PIN PORTC.4\nDECLARE SCL_PIN PORTC.3\n" + kVariables +
                       "DIM D AS DWORD\nDIM F AS FLOAT\nDIM BUSBACK[" + std::to_string(count) + "] AS BYTE\nDIM EEBACK[" +
                       std::to_string(count) + "] AS BYTE\nDIM HBUSBACK[" + std::to_string(count) + "] AS BYTE\n" +
                       kValues + "D = $12345678 : F = 1.5\n";
  source += "HSEROUT [" + list + "]\nHRSOUT " + list + "\n";
  source += "RSOUT " + list + "\nDEBUG " + list + "\n";
  source += "SEROUT PORTD.0, 84, [" + list + "]\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string at = std::to_string(i * kStride);
    source += "BUSOUT $A0, " + at + ", [" + items[i]->item + "]\nDELAYMS 10\n";
    source += "EWRITE " + at + ", [" + items[i]->item + "]\n";
  }
  source += "BUSOUT $A0, 0, []\nBUSIN $A0, [STR BUSBACK]\nFOR I = 0 TO " + std::to_string(count - 1) + " : EEBACK[I] = EREAD I : NEXT\n";
  // HBUSOUT through the MSSP on the same pins, into the EEPROM's upper half,
  // once the software bus is done with them.
  for (std::size_t i = 0; i < items.size(); ++i)
    source += "HBUSOUT $A0, " + std::to_string(kHbusBase + i * kStride) + ", [" + items[i]->item + "]\nDELAYMS 10\n";
  source += "HBUSIN $A0, " + std::to_string(kHbusBase) + ", [STR HBUSBACK]\n";
  source += "DELAYMS 5\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 12'000'000;
  const std::string log = dir.File("io.log");
  request.setup = rig::I2cEepromSetup(20'000'000, "portc4", "portc3");
  for (const std::string& line : {"log on " + log, std::string("log w txreg"), std::string("log w portb"),
                                  std::string("log w portd")})
    request.setup.push_back(line);
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;

  const Bytes low = Expected(items, false);
  Bytes usart;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "txreg")) usart.push_back(w.value);
  Bytes twice = low;
  twice.insert(twice.end(), low.begin(), low.end());
  EXPECT_EQ(Show(usart), Show(twice)) << "HSEROUT, then HRSOUT";
  const double bitCycles = rig::CyclesPerBit(20, 9600);
  std::string faults;
  EXPECT_EQ(Show(FramesOn(log, "portb", 0, twice.size(), bitCycles, faults)), Show(twice)) << "RSOUT, then DEBUG";
  EXPECT_EQ(Show(FramesOn(log, "portd", 0, low.size(), bitCycles, faults)), Show(low)) << "SEROUT";
  EXPECT_EQ(faults, "");
  // An element by its own name: a 14-bit array goes on in the next bank.
  auto element = [&](const char* array, std::size_t i) {
    return static_cast<unsigned>(run.At(run.symbols.Value(std::string(array) + "#" + std::to_string(i))));
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i]->name);
    const Bytes one = Expected({items[i]}, true);
    const Bytes lowOne = Expected({items[i]}, false);
    for (std::size_t b = 0; b < one.size(); ++b) {
      EXPECT_EQ(element("BUSBACK", i * kStride + b), one[b]) << "BUSOUT byte " << b;
      EXPECT_EQ(element("HBUSBACK", i * kStride + b), one[b]) << "HBUSOUT byte " << b;
      EXPECT_EQ(element("EEBACK", i * kStride + b), lowOne[b]) << "EWRITE byte " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ListValueItems, ::testing::ValuesIn(rig::kCompiledProgramDevicesWide),
                         support::ParamName{});

// The second USART's statements, HSEROUT2 and HRSOUT2.
TEST(ListValueItemsUsart2, EachItemsBytesOnTheSecondUsart) {
  const std::vector<const ItemKind*> items = ItemsOf("18F26K22");
  const std::string list = ListOf(items);
  std::string source = std::string("DEVICE 18F26K22\nDECLARE XTAL 16\nDECLARE HSERIAL2_BAUD 19200\n") + kVariables +
                       "DIM D AS DWORD\nDIM F AS FLOAT\n" + kValues + "D = $12345678 : F = 1.5\n" + "HSEROUT2 [" +
                       list + "]\nHRSOUT2 " + list + "\nDELAYMS 5\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 4'000'000;
  const std::string log = dir.File("tx.log");
  request.setup = {"log on " + log, "log w txreg2"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  Bytes sent;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, "txreg2")) sent.push_back(w.value);
  Bytes twice = Expected(items, false);
  const Bytes once = twice;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(Show(sent), Show(twice));
}

// The 12-bit core: RSOUT sends each value's low byte (the core has no wider
// sender); BUSOUT sends whole values, which are read back one by one.
TEST(ListValueItems12, RsoutAndBusoutSendEachItemsBytes) {
  const std::vector<const ItemKind*> items = ItemsOf("16F505");
  const std::string list = ListOf(items);
  std::string source = std::string("DEVICE 16F505\nDECLARE XTAL 4\nDECLARE SERIAL_BAUD 2400\n") +
                       "DECLARE RSOUT_PIN PORTC.0\nDECLARE RSOUT_MODE 0\nDECLARE SDA_PIN PORTB.0\n" +
                       "DECLARE SCL_PIN PORTB.1\n" + kVariables;
  for (std::size_t i = 0; i < items.size(); ++i)
    source += "DIM R" + std::to_string(i) + (items[i]->bytes.size() == 1 ? " AS BYTE\n" : " AS WORD\n");
  source += kValues;
  source += "RSOUT " + list + "\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string at = std::to_string(i * kStride);
    source += "BUSOUT $A0, " + at + ", [" + items[i]->item + "]\nDELAYMS 10\n";
    source += "BUSOUT $A0, " + at + ", []\nBUSIN $A0, [R" + std::to_string(i) + "]\n";
  }
  source += "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 4'000'000;
  const std::string log = dir.File("io.log");
  request.setup = rig::I2cEepromSetup(4'000'000, "portb0", "portb1");
  request.setup.push_back("log on " + log);
  request.setup.push_back("log w portc");
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  Bytes lowBytes;
  for (const ItemKind* k : items) lowBytes.push_back(k->bytes[0]);
  std::string faults;
  EXPECT_EQ(Show(FramesOn(log, "portc", 0, lowBytes.size(), rig::CyclesPerBit(4, 2400), faults)), Show(lowBytes));
  EXPECT_EQ(faults, "");
  // Read back in the order sent, high byte first: each variable holds the
  // value sent.
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i]->name);
    const std::string r = "R" + std::to_string(i);
    if (items[i]->bytes.size() == 1) EXPECT_EQ(run.Byte(r), items[i]->bytes[0]);
    else EXPECT_EQ(run.Word(r), items[i]->bytes[0] | items[i]->bytes[1] << 8);
  }
}

}  // namespace
