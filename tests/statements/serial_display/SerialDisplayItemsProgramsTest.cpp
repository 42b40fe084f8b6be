// CLS and AT in the lists of the serial output statements, for a serial
// display: CLS sends 254 and 1 and then waits the 30 ms the display takes to
// clear; AT line, column sends 254 and the display command of the position
// (line bases 128, 192, 148, 212 and the column from 1), folded by the
// compiler when both are constants, worked out at run time otherwise (by
// the cursor routine, or by SEROUT's own code, since the routine works in the
// registers that hold SEROUT's pin and mode). Through the compiler and gpsim,
// every statement on the device's pins or USART, one program a device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/statements/serial_display/Refusals.h"
#include "tests/support/TestNames.h"

namespace {

struct Byte {
  std::uint64_t cycle;
  unsigned value;
};

std::string Show(const std::vector<unsigned>& bytes) {
  std::string out;
  for (unsigned b : bytes) out += std::to_string(b) + " ";
  return out;
}

std::vector<Byte> Usart(const std::string& log, const std::string& reg) {
  std::vector<Byte> bytes;
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, reg)) bytes.push_back({w.cycle, w.value});
  return bytes;
}

std::vector<Byte> Frames(const std::string& log, const std::string& port, int pin, double bitCycles,
                         std::string& faults) {
  std::vector<Byte> bytes;
  for (const rig::Frame& f : rig::DecodeFrames(rig::RegisterWrites(log, port), pin, 8, false, bitCycles, faults))
    bytes.push_back({f.start, f.data});
  return bytes;
}

// The list every statement sends, with B = 2 and C = 5, and its bytes.
const char* const kList = "CLS, AT 1, 1, \"X\", AT B, C, AT 2, 16, AT LOOKUP B, [3, 1, 2], C";
const std::vector<unsigned> kBytes = {254, 1, 254, 128, 'X', 254, 196, 254, 207, 254, 196};

// SEROUT's positions worked out in its own code, every line base, a column
// of 0 (the first), and the bytes still going out on SEROUT's pin with its
// mode afterwards: lines B - 1 (1), B (2), B + 1 (3), B + 2 (4), B - 2 (0,
// as 1) and B + 7 (9, its own base), columns C, 0 and C + B.
const char* const kSeroutList =
    "CLS, AT 1, 1, \"X\", AT B, C, AT 2, 16, AT B - 1, 0, AT B + 1, C, AT B + 2, C + B, AT B - 2, C, AT B + 7, 1, "
    "\"Y\", AT LOOKUP B, [3, 1, 4], C, DEC LOOKUP B, [1, 2, 3]";
const std::vector<unsigned> kSeroutBytes = {254, 1,   254, 128, 'X', 254, 196, 254, 207, 254, 128, 254,
                                            152, 254, 218, 254, 132, 254, 9,   'Y', 254, 216, '3'};

// The statements' bytes, and the display's time to clear: the byte after
// CLS's 1 starts at least 30 ms after it.
void Check(const std::vector<Byte>& sent, const std::vector<unsigned>& expected, double cyclesPerMs,
           const std::string& what) {
  SCOPED_TRACE(what);
  std::vector<unsigned> values;
  for (const Byte& b : sent) values.push_back(b.value);
  EXPECT_EQ(Show(values), Show(expected));
  for (std::size_t i = 0; i + 1 < sent.size() && i + 1 < expected.size(); ++i)
    if (expected[i] == 254 && expected[i + 1] == 1 && i + 2 < sent.size())
      EXPECT_GE(static_cast<double>(sent[i + 2].cycle - sent[i + 1].cycle), 30 * cyclesPerMs) << "CLS's wait";
}

std::vector<Byte> Slice(const std::vector<Byte>& all, std::size_t from, std::size_t count) {
  if (from >= all.size()) return {};
  return std::vector<Byte>(all.begin() + static_cast<std::ptrdiff_t>(from),
                           all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), from + count)));
}

class SerialDisplayItems : public ::testing::TestWithParam<const char*> {};

TEST_P(SerialDisplayItems, ClsAndAtInEveryOutputStatement) {
  const std::string device = GetParam();
  const std::string list = kList;
  const std::string source = "DEVICE " + device +
                             "\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 9600\nDECLARE SERIAL_BAUD 9600\n"
                             "DECLARE RSOUT_PIN PORTB.0\nDECLARE RSOUT_MODE 0\nDIM B AS BYTE\nDIM C AS BYTE\n"
                             "B = 2 : C = 5\nHSEROUT [" + list + "]\nHRSOUT " + list + "\nRSOUT " + list +
                             "\nDEBUG " + list + "\nSEROUT PORTD.0, 84, [" + kSeroutList + "]\nDELAYMS 5\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 12'000'000;
  const std::string log = dir.File("io.log");
  request.setup = {"log on " + log, "log w txreg", "log w portb", "log w portd"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const double cyclesPerMs = 20e6 / 4 / 1000;
  const std::vector<Byte> usart = Usart(log, "txreg");
  Check(Slice(usart, 0, kBytes.size()), kBytes, cyclesPerMs, "HSEROUT");
  Check(Slice(usart, kBytes.size(), kBytes.size() + 1), kBytes, cyclesPerMs, "HRSOUT");
  std::string faults;
  const std::vector<Byte> pin = Frames(log, "portb", 0, rig::CyclesPerBit(20, 9600), faults);
  Check(Slice(pin, 0, kBytes.size()), kBytes, cyclesPerMs, "RSOUT");
  Check(Slice(pin, kBytes.size(), kBytes.size() + 1), kBytes, cyclesPerMs, "DEBUG");
  Check(Frames(log, "portd", 0, rig::CyclesPerBit(20, 9600), faults), kSeroutBytes, cyclesPerMs, "SEROUT");
  EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(Devices, SerialDisplayItems, ::testing::Values("16F877A", "18F452"),
                         support::ParamName{});

// A four-line display (LCD_LINES 4): lines 3 and 4 begin at 148 and 212,
// folded and at run time; the second USART's statements alike.
TEST(SerialDisplayItemsFourLines, LinesThreeAndFourOnTheSecondUsart) {
  const std::string list = "AT 3, 1, AT B, C, AT 4, 20";
  const std::string source = std::string("DEVICE 18F26K22\nDECLARE XTAL 16\nDECLARE HSERIAL2_BAUD 19200\n") +
                             "DECLARE LCD_LINES 4\nDIM B AS BYTE\nDIM C AS BYTE\nB = 4 : C = 2\nHSEROUT2 [CLS, " +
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
  const std::vector<unsigned> positions = {254, 148, 254, 213, 254, 231};
  std::vector<unsigned> expected = {254, 1};
  expected.insert(expected.end(), positions.begin(), positions.end());
  expected.insert(expected.end(), positions.begin(), positions.end());
  Check(Usart(log, "txreg2"), expected, 16e6 / 4 / 1000, "HSEROUT2, then HRSOUT2");
}

// The 12-bit core's RSOUT: CLS.
TEST(SerialDisplayItems12, RsoutSendsCls) {
  const std::string source =
      "DEVICE 12F509\nCONFIG INTRC_OSC, WDT_OFF, MCLRE_OFF\nDECLARE XTAL 4\nDECLARE SERIAL_BAUD 2400\n"
      "DECLARE RSOUT_PIN GPIO.0\nDECLARE RSOUT_MODE 0\nRSOUT CLS, \"X\"\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  const std::string log = dir.File("io.log");
  request.setup = {"log on " + log, "log w gpio"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  std::string faults;
  Check(Frames(log, "gpio", 0, rig::CyclesPerBit(4, 2400), faults), {254, 1, 'X'}, 1000, "RSOUT");
  EXPECT_EQ(faults, "");
}

// SEROUT's positions: a constant line the display has not, a column past
// the command byte, a missing column.
TEST(SerialDisplayItems, SeroutPositionsRefused) {
  const serialtest::Refusal kRefusals[] = {
      {"16F877A", "DIM B AS BYTE\nSEROUT PORTB.0, 84, [AT 3, B]", "LCD line 3 outside the display's 2 lines"},
      {"16F877A", "SEROUT PORTB.0, 84, [AT 1, 200]", "LCD column on line 1 must be 0 to 128"},
      {"18F452", "DIM B AS BYTE\nSEROUT PORTB.0, 84, [AT B, ]", "Variable or Value is Missing"},
      {"18F452", "DIM B AS BYTE\nSEROUT PORTB.0, 84, [AT B]", "Comma missing, or command terminated incorrectly"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

// The 12-bit core has no cursor routine: its RSOUT (and DEBUG) and PRINT
// take no AT, with a constant position or a variable one.
TEST(SerialDisplayItems12, AtIsRefused) {
  const struct {
    const char* device;
    const char* statement;
  } cases[] = {
      {"12F509", "RSOUT AT B, 1"},
      {"12F509", "RSOUT \"A\", AT 1, 1"},
      {"12F509", "DEBUG AT 2, B"},
      {"16F505", "PRINT AT 1, 1, \"x\""},
      {"16F505", "PRINT \"x\", AT B, 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const rig::Compilation r = rig::CompileBasic(
        dir, "PROG.BAS", std::string("DEVICE ") + c.device + "\nDIM B AS BYTE\n" + c.statement + "\nSTOP\n");
    EXPECT_EQ(r.statusLine, "ERROR");
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.front(), "Error at Line [3]\tIn file [" + dir.File("PROG.BAS") +
                                      "]\t*** AT not supported with 12-bit core devices! ***");
  }
}

}  // namespace
