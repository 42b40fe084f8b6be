// PRINT, CLS, CURSOR and AT on a text LCD through the compiler, run in gpsim
// and read by the HD44780 model of tests/support/Hd44780.h. The tests compare
// what the display received with what the program must show, check the
// controller's timing (the waits of the set-up, after every command and
// after a clear, the enable pulse) and that the data port's other pins keep
// their levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/Hd44780.h"
#include "tests/statements/serial_display/Refusals.h"

namespace {

using Wiring = support::LcdWiring;
using support::BusLog;
using support::Latched;

BusLog Decode(const std::string& log, const Wiring& wiring, double xtal) {
  return support::DecodeLcdLog(log, wiring, xtal);
}
std::string Show(const std::vector<Latched>& bytes) { return support::ShowLcd(bytes); }
std::string Cmd(unsigned v) { return support::LcdCommand(v); }

const Wiring kHighNibble{"HighNibble", "", "portb", "portb", "portb", 4, false, 2, 3, 0x03};
const Wiring kLowNibble{"LowNibble",
                        "DECLARE LCD_DTPIN PORTB.0\nDECLARE LCD_ENPIN PORTB.4\nDECLARE LCD_RSPIN PORTB.5\n",
                        "portb", "portb", "portb", 0, false, 4, 5, 0xC0};
const Wiring kEightBit{"EightBit",
                       "DECLARE LCD_INTERFACE 8\nDECLARE LCD_DTPIN PORTD.0\nDECLARE LCD_ENPIN PORTC.1\n"
                       "DECLARE LCD_RSPIN PORTC.0\n",
                       "portd", "portc", "portc", 0, true, 1, 0, 0x00};

Wiring ForDevice(Wiring w, const std::string&) { return w; }

// The program's statements and what the display must show after the set-up.
const char* const kProgram =
    "DIM B AS BYTE\nDIM W AS WORD\nDIM F AS FLOAT\nDIM A[4] AS BYTE\nDIM L AS BYTE\nDIM C AS BYTE\n"
    "DIM KEEP1 AS BYTE\nDIM KEEP2 AS WORD\n"
    "KEEP1 = 165 : KEEP2 = 42405\n"
    "B = 42 : W = 1234 : F = 3.25 : STR A = \"WXYZ\" : L = 2 : C = 3\n"
    "PRINT \"Hi\"\n"
    "PRINT AT 2, 1, \"A\"\n"
    "CURSOR 2, 5\n"
    "CLS\n"
    "PRINT DEC B, \" \", HEX W, \" \", STR A\\2, \" \", DEC2 F, \"|\", SDEC -5\n"
    "PRINT B, CLS, \"Long text\", AT L, C, \"x\"\n"
    "CURSOR L, 16\n"
    "PRINT REP \"-\"\\3, IHEX2 B, @W\n"
    "PRINT AT 1, 2 + 1, \"z\"\n"
    "PRINT LOOKUP L, [\"abc\"], DEC LOOKUPL C, [1, 2, 3, 400], AT LOOKUP L, [1, 1, 2], LOOKUP C, [0, 1, 2, 3], "
    "LOOKDOWN B, [1, 42] + 48, HEX LOOKUP C, [1]\n"
    "FINISH:\nSTOP\n";

std::string ExpectedDisplay() {
  return "Hi" + Cmd(192) + "A" + Cmd(196) + Cmd(1) + "42 4D2 WX 3.25|-5" + "*" + Cmd(1) + "Long text" + Cmd(194) +
         "x" + Cmd(207) + "---$2A1234" + Cmd(130) + "z" + "c400" + Cmd(194) + "10";
}

class TextLcd : public ::testing::TestWithParam<std::tuple<const char*, int, const Wiring*>> {};

TEST_P(TextLcd, DisplayTakesTheSetUpOnceThenEveryItem) {
  const auto [device, xtal, wiringRow] = GetParam();
  const Wiring wiring = ForDevice(*wiringRow, device);
  // Pins beside the display's that the program drives itself.
  std::string pins;
  if (wiring.untouchedMask == 0x03) pins = "HIGH PORTB.0 : LOW PORTB.1\n";
  if (wiring.untouchedMask == 0xC0) pins = "HIGH PORTB.7 : LOW PORTB.6\n";
  const std::string source = std::string("DEVICE ") + device + "\nDECLARE XTAL " + std::to_string(xtal) + "\n" +
                             wiring.declares + pins + kProgram;
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 400'000ull * static_cast<unsigned>(xtal);
  const std::string log = dir.File("lcd.log");
  request.setup = {"log on " + log};
  for (const std::string& r : {wiring.dataReg, wiring.enReg, wiring.rsReg}) request.setup.push_back("log w " + r);
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const BusLog bus = Decode(log, wiring, xtal);

  // The set-up, once: three times "8-bit", the 4-bit switch, the function
  // set for two lines, display on, entry mode.
  std::vector<Latched> setUp(bus.bytes.begin(), bus.bytes.begin() + std::min<std::size_t>(bus.bytes.size(), 7));
  // On the 8-bit bus the set-up's first writes are 0x33 whole.
  const std::string expectedSetUp = wiring.eightBit ? Cmd(51) + Cmd(51) + Cmd(51) + Cmd(56) + Cmd(12) + Cmd(6)
                                                    : Cmd(48) + Cmd(48) + Cmd(48) + Cmd(32) + Cmd(40) + Cmd(12) + Cmd(6);
  const std::size_t setUpBytes = wiring.eightBit ? 6 : 7;
  setUp.resize(std::min(setUp.size(), setUpBytes));
  EXPECT_EQ(Show(setUp), expectedSetUp);
  std::vector<Latched> shown(bus.bytes.begin() + std::min(bus.bytes.size(), setUpBytes), bus.bytes.end());
  EXPECT_EQ(Show(shown), ExpectedDisplay());

  // The set-up's waits: 15 ms after power-up, 4.1 ms, 100 us.
  ASSERT_GE(bus.firstStrobes.size(), 3u);
  EXPECT_GE(bus.firstStrobes[0], 15000.0);
  EXPECT_GE(bus.firstStrobes[1] - bus.firstStrobes[0], 4100.0);
  EXPECT_GE(bus.firstStrobes[2] - bus.firstStrobes[1], 100.0);
  for (const std::string& fault : bus.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(bus.untouchedChanges, 0u);
  if (wiring.untouchedMask == 0x03) {
    EXPECT_TRUE(run.Pin("PORTB", 0));
    EXPECT_FALSE(run.Pin("PORTB", 1));
  }
  if (wiring.untouchedMask == 0xC0) {
    EXPECT_TRUE(run.Pin("PORTB", 7));
    EXPECT_FALSE(run.Pin("PORTB", 6));
  }
  EXPECT_EQ(run.Byte("KEEP1"), 165);
  EXPECT_EQ(run.Word("KEEP2"), 42405);
}

std::string WiringName(const ::testing::TestParamInfo<TextLcd::ParamType>& info) {
  return std::string("PIC") + std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param)) + "MHz_" +
         std::get<2>(info.param)->name;
}

INSTANTIATE_TEST_SUITE_P(Devices, TextLcd,
                         ::testing::Combine(::testing::Values("16F877A", "18F452"), ::testing::Values(4, 20),
                                            ::testing::Values(&kHighNibble, &kLowNibble, &kEightBit)),
                         WiringName);

// Four-line displays: lines 3 and 4 begin at 148 and 212, folded by the
// compiler and worked out at run time alike; a one-line display is set up
// with its own function set.
TEST(TextLcdLines, FourLineBasesAndOneLineSetUp) {
  for (const char* device : {"16F877A", "18F452"}) {
    const std::string source = std::string("DEVICE ") + device +
                               "\nDECLARE LCD_LINES 4\nDIM L AS BYTE\nDIM C AS BYTE\n"
                               "PRINT AT 3, 1, \"c\", AT 4, 1, \"d\"\nL = 3 : C = 2\nCURSOR L, C\nL = 4\n"
                               "PRINT AT L, C, \"e\"\nL = 1 : C = 0\nCURSOR L, C\nL = 2 : C = 20\nCURSOR L, C\n"
                               "CURSOR 4, 20\nFINISH:\nSTOP\n";
    rig::TempDir dir;
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    request.maxCycles = 400'000;
    const std::string log = dir.File("lcd.log");
    const Wiring wiring = ForDevice(kHighNibble, device);
    request.setup = {"log on " + log, "log w " + wiring.dataReg};
    rig::SimResult run = rig::Simulate(compiled.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    const BusLog bus = Decode(log, wiring, 4);
    ASSERT_GE(bus.bytes.size(), 7u);
    std::vector<Latched> shown(bus.bytes.begin() + 7, bus.bytes.end());
    EXPECT_EQ(Show(shown), Cmd(148) + "c" + Cmd(212) + "d" + Cmd(149) + Cmd(213) + "e" + Cmd(128) + Cmd(211) +
                               Cmd(231))
        << device;
    for (const std::string& fault : bus.faults) ADD_FAILURE() << device << ": " << fault;
  }
  const std::string one = "DEVICE 16F877A\nDECLARE LCD_LINES 1\nPRINT \"a\"\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", one);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 400'000;
  const std::string log = dir.File("lcd.log");
  request.setup = {"log on " + log, "log w portb"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(Show(Decode(log, kHighNibble, 4).bytes),
            Cmd(48) + Cmd(48) + Cmd(48) + Cmd(32) + Cmd(32) + Cmd(12) + Cmd(6) + "a");
}

// PRINT DEC of DWORDs of every length on the text LCD: the ten digits pass
// through the display's own print routine, whose scratch bytes the 32-bit
// conversion must keep its digits out of (the fifth and sixth digits came out
// wrong from 10,000 on when it held them in the byte print shifts its
// character through).
TEST(TextLcdDword, EveryDigitOfADword) {
  const struct {
    const char* assign;
    const char* item;
    const char* shown;
  } kCases[] = {
      {"QD = 10000", "DEC QD", "10000"},           {"QD = 99999", "DEC QD", "99999"},
      {"QD = 4294967295", "DEC QD", "4294967295"}, {"QD = 1234567890", "DEC QD", "1234567890"},
      {"QD = 100000", "DEC QD", "100000"},         {"QD = 65536", "DEC QD", "65536"},
      {"QD = -1234567890", "SDEC QD", "-1234567890"}, {"QD = 7", "DEC QD", "7"},
      {"QD = 123456", "DEC8 QD", "00123456"},
  };
  std::string body, expected;
  for (const auto& c : kCases) {
    body += std::string(c.assign) + "\nPRINT AT 1, 1, " + c.item + ", \"|\"\n";
    expected += Cmd(128) + c.shown + "|";
  }
  for (const char* device : {"16F877A", "18F452"}) {
    const std::string source =
        std::string("DEVICE ") + device + "\nDECLARE XTAL 20\nDIM QD AS DWORD\n" + body + "FINISH:\nSTOP\n";
    rig::TempDir dir;
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    request.maxCycles = 8'000'000;
    const std::string log = dir.File("lcd.log");
    request.setup = {"log on " + log, "log w portb"};
    rig::SimResult run = rig::Simulate(compiled.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    const BusLog bus = Decode(log, kHighNibble, 20);
    ASSERT_GE(bus.bytes.size(), 7u) << device;
    std::vector<Latched> shown(bus.bytes.begin() + 7, bus.bytes.end());
    EXPECT_EQ(Show(shown), expected) << device;
    for (const std::string& fault : bus.faults) ADD_FAILURE() << device << ": " << fault;
  }
}

// Positions the display does not have, and the items of a graphic display.
TEST(TextLcdMessages, RefusedPositionsAndItems) {
  const serialtest::Refusal kRefusals[] = {
      {"16F877A", "PRINT AT 3, 1, \"x\"", "LCD line 3 outside the display's 2 lines"},
      {"16F877A", "CURSOR 0, 1", "LCD line 0 outside the display's 2 lines"},
      {"18F452", "DECLARE LCD_LINES 4\nCURSOR 5, 1", "LCD line 5 outside the display's 4 lines"},
      {"18F452", "DECLARE LCD_LINES 1\nCURSOR 2, 1", "LCD line 2 outside the display's 1 line"},
      {"16F877A", "PRINT INVERSE 1", "Invalid LCD Type for the INVERSE modifier"},
      {"16F877A", "PRINT \"abc", "Quote"},
      {"16F877A", "PRINT AT 1", "Comma"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

} // namespace

namespace {

// A 4 x 4 key matrix on PORTB in gpsim: one switch per key between its row
// (bits 0-3) and its column (bits 4-7); the port's weak pull-ups (or, on a
// device without them, resistors of the test's own) hold the columns high
// while no closed key joins them to a row driven low.
std::vector<std::string> KeyMatrix(bool resistors = false) {
  std::vector<std::string> setup = {"module library libgpsim_modules"};
  if (resistors)
    for (int c = 0; c < 4; ++c) setup.push_back("module load pullup PU" + std::to_string(c));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) setup.push_back("module load switch SW" + std::to_string(r) + std::to_string(c));
  for (int r = 0; r < 4; ++r) {
    std::string attach = "attach nrow" + std::to_string(r) + " portb" + std::to_string(r);
    for (int c = 0; c < 4; ++c) attach += " SW" + std::to_string(r) + std::to_string(c) + ".A";
    setup.push_back("node nrow" + std::to_string(r));
    setup.push_back(attach);
  }
  for (int c = 0; c < 4; ++c) {
    std::string attach = "attach ncol" + std::to_string(c) + " portb" + std::to_string(c + 4);
    if (resistors) attach += " PU" + std::to_string(c) + ".pin";
    for (int r = 0; r < 4; ++r) attach += " SW" + std::to_string(r) + std::to_string(c) + ".B";
    setup.push_back("node ncol" + std::to_string(c));
    setup.push_back(attach);
  }
  return setup;
}

std::string Switch(int key) { return "SW" + std::to_string(key / 4) + std::to_string(key % 4); }

// Every key in turn, then none: INKEY gives row x 4 + column, and 16 with no
// key down, into a BYTE, a WORD and an expression alike.
TEST(Inkey, EveryKeyOfTheMatrixAndNone) {
  for (const char* device : {"16F877A", "18F452", "16F54"}) {
    const bool core12 = std::string(device) == "16F54";
    std::string source = std::string("DEVICE ") + device + "\nDIM KW AS WORD\nDIM KX AS BYTE\n";
    for (int k = 0; k < 16; ++k) source += "DIM K" + std::to_string(k) + " AS BYTE\n";
    rig::SimRequest request;
    request.setup = KeyMatrix(core12);
    for (int k = 0; k < 16; ++k) {
      const std::string label = "KEY" + std::to_string(k);
      source += label + ":\nK" + std::to_string(k) + " = INKEY\n";
      request.marks.push_back(label);
      std::vector<std::string> commands = {Switch(k) + ".state = true"};
      if (k > 0) commands.push_back(Switch(k - 1) + ".state = false");
      request.markCommands[label] = commands;
    }
    source += "NOKEY:\nKW = 1000 : KW = INKEY\nKX = INKEY + 100\nFINISH:\nSTOP\n";
    request.marks.push_back("NOKEY");
    request.markCommands["NOKEY"] = {Switch(15) + ".state = false"};
    request.stopAtLabel = "FINISH";
    request.maxCycles = 100'000;
    rig::TempDir dir;
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SimResult run = rig::Simulate(compiled.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(run.Byte("K" + std::to_string(k)), k) << device << " key " << k;
    EXPECT_EQ(run.Word("KW"), 16) << device;
    EXPECT_EQ(run.Byte("KX"), 116) << device;
  }
}

} // namespace

namespace {

// The 12-bit core's PRINT: its own items (text, CLS, DEC, DEC3, '@' and
// plain values) through print, pr@dec and pr@dec2b, with two stack
// levels; the data on the low half of PORTC, whose other pins keep their
// levels.
TEST(TextLcdCore12, ItemsReachTheDisplay) {
  const Wiring wiring{"Core12", "", "portc", "portb", "portb", 0, false, 1, 0, 0x30};
  const std::string source =
      "DEVICE 16F505\nDECLARE LCD_DTPIN PORTC.0\nDECLARE LCD_RSPIN PORTB.0\nDECLARE LCD_ENPIN PORTB.1\n"
      "DIM B AS BYTE\nDIM W AS WORD\nDIM KEEP1 AS BYTE\nHIGH PORTC.4 : LOW PORTC.5\n"
      "KEEP1 = 165 : B = 42 : W = 1205\n"
      "PRINT \"Hi\", \"A\"\nCLS\n"
      "PRINT DEC B, \" \", DEC W, \" \", DEC3 W, \" \", @B, \" \", DEC 0, \"|\", DEC 65535, B, -B, B + 1\n"
      "PRINT LOOKUP B - 41, [\"xyz\"], DEC LOOKUP B - 42, [100], DEC3 LOOKUP 0, [200], @LOOKDOWN B, [1]\n"
      "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 400'000;
  const std::string log = dir.File("lcd.log");
  request.setup = {"log on " + log, "log w portb", "log w portc"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const BusLog bus = Decode(log, wiring, 4);
  ASSERT_GE(bus.bytes.size(), 7u);
  std::vector<Latched> setUp(bus.bytes.begin(), bus.bytes.begin() + 7);
  EXPECT_EQ(Show(setUp), Cmd(48) + Cmd(48) + Cmd(48) + Cmd(32) + Cmd(40) + Cmd(12) + Cmd(6));
  std::vector<Latched> shown(bus.bytes.begin() + 7, bus.bytes.end());
  EXPECT_EQ(Show(shown), "HiA" + Cmd(1) + "42 1205 181 42 0|65535*<214>+" + "y1002000");
  ASSERT_GE(bus.firstStrobes.size(), 3u);
  EXPECT_GE(bus.firstStrobes[0], 15000.0);
  EXPECT_GE(bus.firstStrobes[1] - bus.firstStrobes[0], 4100.0);
  EXPECT_GE(bus.firstStrobes[2] - bus.firstStrobes[1], 100.0);
  for (const std::string& fault : bus.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(bus.untouchedChanges, 0u);
  EXPECT_TRUE(run.Pin("PORTC", 4));
  EXPECT_FALSE(run.Pin("PORTC", 5));
  EXPECT_EQ(run.Byte("KEEP1"), 165);
}

TEST(TextLcdCore12, RefusedItemsAndDevices) {
  const serialtest::Refusal kRefusals[] = {
      {"12F509", "PRINT \"a\"", "Not Enough Pins for an LCD on this Device"},
      {"12F509", "CLS", "Not Enough Pins for an LCD on this Device"},
      {"16F505", "DIM B AS BYTE\nPRINT HEX B", "HEX not supported with 12-bit core devices"},
      {"16F505", "DIM B AS BYTE\nPRINT DEC4 B", "Only DEC or DEC3 modifier supported with 12-bit devices"},
      {"16F505", "PRINT DEC 70000", "Value 70000 out of range for DEC on a 12-bit core (0 to 65535)"},
      {"16F505", "DIM B AS BYTE\nPRINT AT B, 1, \"x\"", "AT not supported with 12-bit core devices"},
      {"16F505", "PRINT \"x\", AT 1, 1", "AT not supported with 12-bit core devices"},
      {"16F505", "DECLARE LCD_TYPE GRAPHIC\nPRINT \"a\"", "Graphic LCD not supported with 12-bit CORE devices"},
      {"12F509", "DIM K AS BYTE\nK = INKEY", "Not Enough pins for a KEYPAD on this device"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

} // namespace

namespace {

// print gives back the byte it was given in W on every path, the clear and
// home commands included: the text sender loads a repeated character once.
TEST(TextLcdPrint, ReturnsItsByteOnEveryPath) {
  for (const char* device : {"16F877A", "18F452"}) {
    const std::string source = std::string("DEVICE ") + device +
                               "\nDIM R1 AS BYTE\nDIM R2 AS BYTE\nDIM R3 AS BYTE\nDIM R4 AS BYTE\n"
                               "PRINT \"a\"\n@ movwf R1\nPRINT 254, 1\n@ movwf R2\nPRINT 254, 2\n@ movwf R3\n"
                               "PRINT 254, 192\n@ movwf R4\nFINISH:\nSTOP\n";
    rig::TempDir dir;
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 400'000);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    EXPECT_EQ(run.Byte("R1"), 'a') << device;
    EXPECT_EQ(run.Byte("R2"), 1) << device;
    EXPECT_EQ(run.Byte("R3"), 2) << device;
    EXPECT_EQ(run.Byte("R4"), 192) << device;
  }
}

} // namespace

namespace {

// The crystal in MHz as the oscillator runs it.
double Megahertz(int xtal) { return xtal == 3 ? 3.579545 : xtal == 14 ? 14.32 : xtal; }

// At every crystal the DECLARE accepts, the display takes the set-up and
// every byte with the controller's times met: the set-up waits, 37 us after
// a byte, 1.52 ms after a clear, the enable pulse and cycle and the data's
// set-up time. The 4- and 8-bit buses take turns over the crystals.
struct TimingCore {
  const char* device;
  std::vector<int> crystals;
  const Wiring* wirings[2];
  // The items that put the cursor on line 2 (the 12-bit core has no AT).
  const char* secondLine = "AT 2, 1";
};

void ExpectTimesMet(const TimingCore& core);

const std::vector<int> kAllCrystals = {3, 4, 8, 10, 12, 14, 16, 20, 24, 25, 32, 33, 40, 64};

TEST(TextLcdTiming, EveryCrystalMeetsTheControllersTimes14) {
  ExpectTimesMet({"16F877A", kAllCrystals, {&kHighNibble, &kEightBit}});
}
TEST(TextLcdTiming, EveryCrystalMeetsTheControllersTimes16) {
  ExpectTimesMet({"18F452", kAllCrystals, {&kEightBit, &kLowNibble}});
}
TEST(TextLcdTiming, EveryCrystalMeetsTheControllersTimes12) {
  const Wiring core12{"Core12", "DECLARE LCD_DTPIN PORTC.0\nDECLARE LCD_RSPIN PORTB.0\nDECLARE LCD_ENPIN PORTB.1\n",
                      "portc", "portb", "portb", 0, false, 1, 0, 0x30};
  ExpectTimesMet({"16F505", {4, 8, 10, 12, 16, 20}, {&core12, &core12}, "254, 192"});
}

void ExpectTimesMet(const TimingCore& core) {
  {
    for (std::size_t i = 0; i < core.crystals.size(); ++i) {
      const int xtal = core.crystals[i];
      const Wiring& wiring = *core.wirings[i % 2];
      const std::string source = std::string("DEVICE ") + core.device + "\nDECLARE XTAL " + std::to_string(xtal) +
                                 "\n" + wiring.declares + "PRINT \"ab\", CLS, \"c\", " + core.secondLine +
                                 ", \"d\"\nFINISH:\nSTOP\n";
      SCOPED_TRACE(std::string(core.device) + " at " + std::to_string(xtal) + " MHz, " + wiring.name);
      rig::TempDir dir;
      rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
      ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
      rig::SimRequest request;
      request.stopAtLabel = "FINISH";
      request.maxCycles = 30'000ull * static_cast<unsigned>(xtal) + 200'000;
      const std::string log = dir.File("lcd.log");
      request.setup = {"log on " + log};
      for (const std::string& r : {wiring.dataReg, wiring.enReg, wiring.rsReg}) request.setup.push_back("log w " + r);
      rig::SimResult run = rig::Simulate(compiled.assembly, request);
      ASSERT_TRUE(run.reachedLabel) << run.output;
      const BusLog bus = Decode(log, wiring, Megahertz(xtal));
      const std::size_t setUp = wiring.eightBit ? 6 : 7;
      ASSERT_GE(bus.bytes.size(), setUp);
      EXPECT_EQ(Show(std::vector<Latched>(bus.bytes.begin() + setUp, bus.bytes.end())),
                "ab" + Cmd(1) + "c" + Cmd(192) + "d");
      ASSERT_GE(bus.firstStrobes.size(), 3u);
      EXPECT_GE(bus.firstStrobes[0], 15000.0);
      EXPECT_GE(bus.firstStrobes[1] - bus.firstStrobes[0], 4100.0);
      EXPECT_GE(bus.firstStrobes[2] - bus.firstStrobes[1], 100.0);
      for (const std::string& fault : bus.faults) ADD_FAILURE() << fault;
    }
  }
}

} // namespace
