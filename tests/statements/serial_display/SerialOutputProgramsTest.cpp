// HRSOUT, HSEROUT, RSOUT and DEBUG through the compiler, run in gpsim. The
// USART statements are checked by the bytes the program writes to TXREG
// (gpsim logs every write), the software serial ones by the writes to the
// pin's port: every frame decoded, and every bit's length measured against
// 1/baud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/statements/serial_display/Refusals.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/TestNames.h"

namespace {

using Write = rig::RegisterWrite;

std::vector<Write> ReadWrites(const std::string& path, const std::string& reg) {
  return rig::RegisterWrites(path, reg);
}

// Makes byte strings readable in failure messages: printable ASCII stays, and every other byte
// becomes its decimal code in angle brackets, so "A\r" gives A<13>. The loop variable is unsigned
// so that byte 0xFF shows as <255> even where char is signed.
std::string Show(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) out += (c >= 32 && c < 127) ? std::string(1, static_cast<char>(c)) : "<" + std::to_string(c) + ">";
  return out;
}

// Each line a statement and the bytes it must send.
struct Sent {
  const char* statement;
  // A std::string rather than a C string, since the expected bytes may contain a 0, which would
  // end a plain literal early; such entries give their length.
  std::string bytes;
};

// Shared by all the cases of the table below. SENT1 and SENT2 appear in no case: the test sets
// them first and reads them back at the end, so an output statement that writes over them is
// noticed.
const char* const kHead =
    "DIM B AS BYTE\nDIM W AS WORD\nDIM D AS DWORD\nDIM F AS FLOAT\nDIM A[8] AS BYTE\nDIM SENT1 AS BYTE\n"
    "DIM SENT2 AS WORD\n";

// All entries run in this order in a single program, and variables keep their values from one to
// the next: the DEC4 entry prints 4660, 34 and 7 because the entry before it set W to $1234 and B
// to 7. Words go out low byte first, so 300 ($012C) is sent as 2C 01. LOOKUP and LOOKDOWNL count
// from 0: with B = 2, [10, 20, 30] gives 30, and >= [5, 2, 1] first holds at index 1. A new entry
// must set whatever variables it uses.
const std::vector<Sent> kUsartCases = {
    {"HRSOUT \"Hello\", 13", "Hello\r"},
    {"HRSOUT 300", std::string("\x2c\x01", 2)},
    {"B = 0 : HRSOUT DEC B, \"|\", HEX B, \"|\", BIN B, \"|\", SDEC B", "0|0|0|0"},
    {"B = 255 : HRSOUT DEC B, \"|\", HEX B, \"|\", BIN B", "255|FF|11111111"},
    {"W = 65535 : HRSOUT DEC W, \"|\", HEX W, \"|\", BIN W, \"|\", SDEC W", "65535|FFFF|1111111111111111|-1"},
    {"W = 0 : HRSOUT DEC W, HEX W, BIN W", "000"},
    {"W = -300 : HRSOUT SDEC W", "-300"},
    {"D = 4294967295 : HRSOUT DEC D, \"|\", HEX D, \"|\", SDEC D", "4294967295|FFFFFFFF|-1"},
    {"D = 0 : HRSOUT DEC D, BIN D", "00"},
    {"D = -123456 : HRSOUT SDEC D", "-123456"},
    {"F = 1.5 : HRSOUT DEC2 F", "1.50"},
    {"F = -2.25 : HRSOUT DEC2 F", "-2.25"},
    {"F = 8388607.0 : HRSOUT DEC1 F", "8388607.0"},
    {"STR A = \"ABCDEFGH\" : HRSOUT STR A, \"|\", STR A\\3, \"|\", STR A\\0, \"|\"", "ABCDEFGH|ABC||"},
    {"HRSOUT REP \"*\"\\5, REP 65\\0, REP \"-\"\\1", "*****-"},
    {"B = 10 : HRSOUT IHEX2 B, \" \", IDEC B, \" \", IBIN4 B", "$0A #10 %1010"},
    {"HSEROUT [DEC 12, 13, \"ok\"]", "12\rok"},
    {"B = 7 : W = $1234 : HRSOUT B, W, B + 1", std::string("\x07\x34\x12\x08\x00", 5)},
    {"HRSOUT DEC4 W, \"|\", HEX2 W, \"|\", @B", "4660|34|7"},
    // Table functions under the modifiers; one that finds nothing gives 0.
    {"B = 2 : HRSOUT DEC LOOKUP B, [10, 20, 30], \"|\", HEX2 LOOKUPL B, [1, 2, $ABC], \"|\", BIN LOOKDOWN B, [0, 5]",
     "30|BC|0"},
    {"B = 2 : HSEROUT [DEC LOOKUP B, [1], \"|\", DEC LOOKUP B, [1, 2, 3] + 40, \"|\", IDEC LOOKUP B, [7, 8, 9], "
     "\"|\", @LOOKDOWNL B, >= [5, 2, 1], \"|\", SDEC, LOOKUP B, [\"a,b\"]]",
     "0|43|#9|1|98"},
};

class UsartOutput : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

// Builds one program from the whole table and compares the complete stream, so a missing or extra
// byte shifts all that follows. The log holds register writes, which prove the values and their
// order but not the bit timing.
TEST_P(UsartOutput, WritesEveryItemsBytesToTxreg) {
  const auto [device, xtal] = GetParam();
  std::string source = std::string("DEVICE ") + device + "\nDECLARE XTAL " + std::to_string(xtal) +
                       "\nDECLARE HSERIAL_BAUD 9600\n" + kHead + "SENT1 = 165 : SENT2 = 42405\n";
  std::string expected;
  // The program text and the expected stream grow in step, which keeps the order of the two the
  // same.
  for (const Sent& c : kUsartCases) {
    source += std::string(c.statement) + "\n";
    expected += c.bytes;
  }
  // A ten-bit frame at 9600 baud takes about 1.04 ms, so the 5 ms leave time for the last bytes to
  // go out before the run stops at FINISH.
  source += "DELAYMS 5\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  // The limit is in instruction cycles, a quarter of the clock: 6 s of program time at 4 MHz but
  // 1.2 s at 20 MHz. A program that hangs ends here with reachedLabel false.
  request.maxCycles = 6'000'000;
  const std::string log = dir.File("tx.log");
  request.setup = {"log on " + log, "log w txreg"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  std::string sent;
  for (const Write& w : ReadWrites(log, "txreg")) sent += static_cast<char>(w.value);
  EXPECT_EQ(Show(sent), Show(expected));
  EXPECT_EQ(run.Byte("SENT1"), 165);
  EXPECT_EQ(run.Word("SENT2"), 42405);
}

INSTANTIATE_TEST_SUITE_P(Devices, UsartOutput,
                         ::testing::Combine(::testing::Values("16F877A", "18F452"), ::testing::Values(4, 20)),
                         [](const auto& info) {
                           // Read with std::get because the commas of a structured binding would
                           // be taken as separators of the macro's arguments.
                           const int xtal = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param)) + "_XTAL" + std::to_string(xtal);
                         });

// Both USARTs of a device that has two, each with its own baud rate.
TEST(UsartOutputTwo, EachUsartSendsItsOwnItems) {
  // The statements for the two USARTs alternate, so an item sent to the wrong one shows up in the
  // other's text. B = 42 is printed as 42 by the first and as hexadecimal 2A by the second.
  const std::string source =
      "DEVICE 18F26K22\nDECLARE XTAL 16\nDECLARE HSERIAL_BAUD 9600\nDECLARE HSERIAL2_BAUD 19200\n"
      "DIM B AS BYTE\nB = 42\nHRSOUT \"one\", DEC B\nHRSOUT2 \"two\", HEX B\nHSEROUT2 [\"!\", 13]\n"
      "HSEROUT [\"?\"]\nDELAYMS 5\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  const std::string log = dir.File("tx.log");
  // Both registers share one log file; the register name passed to ReadWrites separates them again
  // afterwards.
  request.setup = {"log on " + log, "log w txreg1", "log w txreg2"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  std::string first, second;
  for (const Write& w : ReadWrites(log, "txreg1")) first += static_cast<char>(w.value);
  for (const Write& w : ReadWrites(log, "txreg2")) second += static_cast<char>(w.value);
  EXPECT_EQ(Show(first), "one42?");
  EXPECT_EQ(Show(second), "two2A!<13>");
}

// The device and settings checks of the USART statements.
TEST(UsartOutputMessages, RefusedWhereTheDeviceCannot) {
  // Each row gives a device, the program lines and the message expected. The SERIAL_BAUD row
  // declares no XTAL, so its message also pins the default of 4. In the HSERIAL_BAUD row, the
  // slowest rate at 20 MHz is 20000000 / (64 * 256), about 1221 baud, far above 300.
  const serialtest::Refusal kRefusals[] = {
      {"16F877A", "HRSOUT2 65", "HRSOUT2 only available on 16-bit core devices"},
      {"18F452", "HRSOUT2 65", "No 2nd USART on this PICmicro device"},
      {"18F452", "HSEROUT2 [65]", "Device does not contain a 2nd USART"},
      {"16F84", "HRSOUT 65", "PICmicro device does not contain a USART"},
      {"16F877A", "DECLARE SERIAL_BAUD 115200\nRSOUT 65", "SERIAL_BAUD 115200 cannot be reached with XTAL 4"},
      {"16F877A", "DECLARE HSERIAL_BAUD 300\nDECLARE XTAL 20\nHRSOUT 65",
       "HSERIAL_BAUD 300 cannot be reached with XTAL 20"},
      {"16F877A", "HSEROUT 65", "'[' missing"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

// A hundred lines from a loop: every byte arrives and no user variable
// around the text or the counters changes.
TEST(UsartOutputLines, HundredLinesKeepEveryVariable) {
  for (const char* device : {"16F877A", "18F452"}) {
    // S1, S2 and S3 are declared around the text array and the loop counter and are never written
    // after their first assignment, so a changed value means that the output code wrote outside
    // its own storage.
    const std::string source = std::string("DEVICE ") + device +
                               "\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 19200\nDIM S1 AS BYTE\nDIM T[4] AS BYTE\n"
                               "DIM S2 AS BYTE\nDIM I AS BYTE\nDIM S3 AS WORD\n"
                               "S1 = 90 : S2 = 91 : S3 = 12345 : STR T = \"ab\", 0, 0\n"
                               "FOR I = 1 TO 100\nHRSOUT DEC3 I, \" \", STR T\\2, REP \"-\"\\2, 13, 10\nNEXT\n"
                               "FINISH:\nSTOP\n";
    rig::TempDir dir;
    rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    // A line is 10 bytes, so the loop sends 1000 bytes, or 10000 bits: about 0.52 s at 19200 baud,
    // which is 2.6 million cycles at 20 MHz and well under this limit.
    request.maxCycles = 8'000'000;
    const std::string log = dir.File("tx.log");
    request.setup = {"log on " + log, "log w txreg"};
    rig::SimResult run = rig::Simulate(compiled.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << device << run.output;
    std::string expected, sent;
    for (int i = 1; i <= 100; ++i) {
      char line[16];
      std::snprintf(line, sizeof line, "%03d ab--\r\n", i);
      expected += line;
    }
    for (const Write& w : ReadWrites(log, "txreg")) sent += static_cast<char>(w.value);
    EXPECT_EQ(sent, expected) << device;
    EXPECT_EQ(run.Byte("S1"), 90) << device;
    EXPECT_EQ(run.Byte("S2"), 91) << device;
    EXPECT_EQ(run.Word("S3"), 12345) << device;
    EXPECT_EQ(run.Byte("_T"), 'a') << device;
  }
}

// Software serial: the frames on PORTB.0 decoded from the port's writes.
struct SoftCase {
  const char* device;
  // In whole MHz, as DECLARE XTAL takes it; 3 stands for the 3.579545 MHz crystal, and the test
  // computes its bit time from that exact frequency.
  int xtal;
  int baud;
  int mode;  // 1 inverted, 0 true
};

class SoftSerialOutput : public ::testing::TestWithParam<SoftCase> {};

// Takes every write to PORTB as the start of one bit, so the level comes from the value written
// and the length from the cycles between neighbouring writes.
TEST_P(SoftSerialOutput, EveryBitLastsOneBitTime) {
  const SoftCase c = GetParam();
  // The literal is split because "\xffA" would be read as a single hexadecimal escape. U (0x55)
  // changes level at every bit, while 1 and 255 hold one level over several bits.
  const std::string text = "U\x01\xff" "A";
  std::string source = std::string("DEVICE ") + c.device + "\nDECLARE XTAL " + std::to_string(c.xtal) +
                       "\nDECLARE SERIAL_BAUD " + std::to_string(c.baud) + "\nDECLARE RSOUT_PIN PORTB.0\n" +
                       "DECLARE RSOUT_MODE " + std::to_string(c.mode) + "\nDIM B AS BYTE\nB = 255\n" +
                       "RSOUT \"U\", 1, B\nDEBUG \"A\"\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", c.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 2'000'000;
  const std::string log = dir.File("port.log");
  request.setup = {"log on " + log, "log w portb"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  const std::vector<Write> writes = ReadWrites(log, "portb");
  // Ten writes a byte: start, eight data bits and stop, also where the level stays the same. The
  // loop finds each bit by its index alone, so one additional write to the port would misalign
  // everything after it; hence an ASSERT.
  ASSERT_EQ(writes.size(), text.size() * 10) << run.output;
  // Instruction cycles per bit: 4 MHz at 9600 baud gives 1000000 / 9600, about 104.2, and the 2 %
  // tolerance below is then about 2 cycles.
  const double bitCycles = (c.xtal == 3 ? 3579545.0 : c.xtal * 1e6) / 4 / c.baud;
  const unsigned startLevel = c.mode == 1 ? 1 : 0;
  for (std::size_t byte = 0; byte < text.size(); ++byte) {
    unsigned value = 0;
    for (int bit = 0; bit < 10; ++bit) {
      const Write& w = writes[byte * 10 + static_cast<std::size_t>(bit)];
      const unsigned level = w.value & 1;
      if (bit == 0) {
        EXPECT_EQ(level, startLevel) << "start bit of byte " << byte;
      }
      if (bit == 9) {
        EXPECT_NE(level, startLevel) << "stop bit of byte " << byte;
      }
      // A data bit is 1 when its level differs from the start bit's, which decodes both modes with
      // the same test. The lowest bit comes first: for "A" (65), bits 1 and 7 differ and add 1 and
      // 64.
      if (bit >= 1 && bit <= 8 && level != startLevel) value |= 1u << (bit - 1);
      if (bit > 0) {
        // This is the length of the bit before this one, from its write to the current write. The
        // stop bit is not measured, since the next start bit comes only when the program gets to
        // it.
        const double length = static_cast<double>(w.cycle - writes[byte * 10 + static_cast<std::size_t>(bit) - 1].cycle);
        EXPECT_NEAR(length, bitCycles, bitCycles * 0.02) << "bit " << bit << " of byte " << byte;
      }
    }
    // The cast keeps byte 0xFF at 255; a signed char would become a huge unsigned number and never
    // match.
    EXPECT_EQ(value, static_cast<unsigned char>(text[byte])) << "byte " << byte;
  }
}

// Two devices, two crystals, two rates and both modes make 16 cases, and the four added below make
// 20.
std::vector<SoftCase> SoftCases() {
  std::vector<SoftCase> cases;
  for (const char* device : {"16F877A", "18F452"}) {
    for (int xtal : {4, 20}) {
      for (int baud : {2400, 9600}) {
        for (int mode : {0, 1}) cases.push_back({device, xtal, baud, mode});
      }
    }
  }
  // The crystals at the ends of the range: 3.58 MHz and up to 64 MHz, where
  // the bit delay's pass count passes 255.
  cases.push_back({"16F877A", 3, 9600, 1});
  // The longest bit of the list, 16000000 / 2400 or about 6667 cycles; the 3.58 MHz case above has
  // the shortest, about 93.
  cases.push_back({"16F877A", 64, 2400, 0});
  cases.push_back({"18F452", 40, 9600, 1});
  cases.push_back({"18F452", 64, 19200, 0});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Devices, SoftSerialOutput, ::testing::ValuesIn(SoftCases()),
                         [](const ::testing::TestParamInfo<SoftCase>& info) {
                           // All four fields go into the name, as in P16F877A_4MHz_9600_mode0,
                           // because GoogleTest requires the names within a suite to be unique.
                           return std::string("P") + info.param.device + "_" + std::to_string(info.param.xtal) +
                                  "MHz_" + std::to_string(info.param.baud) + "_mode" +
                                  std::to_string(info.param.mode);
                         });

} // namespace
