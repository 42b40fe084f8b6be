// RSOUT, DEBUG and RSIN on the 12-bit core through the compiler, run in
// gpsim: RSOUT's frames decoded from the writes to the pin's port with every
// bit measured against 1/baud, RSIN's items filled from frames driven onto
// its pin, and its time-out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/statements/serial_display/Refusals.h"

namespace {

// Each line setting is turned into BASIC declarations, put before a test program, compiled, and
// run to the label FINISH. For sending, the writes logged on the port are decoded back into text
// and compared; for receiving, frames are driven onto bit 1 of the port and the program's
// variables are read afterwards. The same setting also fixes the bit time and polarity on the
// measuring side, so program and measurement must both be derived from it. The last test only
// compiles, and checks the error messages.
struct Line12 {
  const char* device;
  const char* port;  // gpsim's name of the port
  int xtal;
  int baud;
  // Goes into both the RSOUT and RSIN modes, and into the decoder or the stimulus, so the two
  // sides agree on the idle level.
  bool inverted;
};

// Test names may hold only letters, digits and underscores and must differ within a suite; the
// first sending line becomes P12F509_4MHz_2400_true.
std::string Name(const ::testing::TestParamInfo<Line12>& info) {
  const Line12& c = info.param;
  return std::string("P") + c.device + "_" + std::to_string(c.xtal) + "MHz_" + std::to_string(c.baud) +
         (c.inverted ? "_inverted" : "_true");
}

// No pin is declared, so the tests rely on the compiler's default pins: bit 0 of the port for
// sending, bit 1 for receiving.
std::string Header(const Line12& c) {
  return std::string("DEVICE ") + c.device + "\nDECLARE XTAL " + std::to_string(c.xtal) + "\nDECLARE SERIAL_BAUD " +
         std::to_string(c.baud) + "\nDECLARE RSOUT_MODE " + (c.inverted ? "INVERTED" : "TRUE") +
         "\nDECLARE RSIN_MODE " + (c.inverted ? "INVERTED" : "TRUE") + "\n";
}

// Runs the program on the line and checks the characters it sends from its
// label BEGIN to FINISH: text, every bit measured.
void ExpectSent(const Line12& c, const std::string& program, const std::string& text) {
  const std::string source = Header(c) + program;
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", c.device, source);
  // An ASSERT leaves only this helper, not the calling test, so callers make it their last
  // statement.
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  const double bitCycles = rig::CyclesPerBit(c.xtal, c.baud);
  // Twelve bit times a character leave room over the ten of a frame; the fixed part covers
  // start-up and conversions.
  request.maxCycles = static_cast<std::uint64_t>(text.size() * 12 * bitCycles + 200000);
  const std::string log = dir.File("pin.log");
  request.setup = {"log on " + log, "log w " + std::string(c.port)};
  request.marks = {"BEGIN"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  // Shows just the last 3000 characters of the output; the size test keeps the unsigned
  // subtraction from wrapping on a shorter one.
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  std::vector<rig::RegisterWrite> writes;
  // Writes before BEGIN belong to the set-up and would upset both the count and the decoding.
  for (const rig::RegisterWrite& w : rig::RegisterWrites(log, c.port))
    if (w.cycle >= run.markCycles.at("BEGIN")) writes.push_back(w);
  // One write per bit, even when the level stays the same: start, eight data and stop make ten a
  // character.
  ASSERT_EQ(writes.size(), text.size() * 10);
  std::string faults, got;
  for (const rig::Frame& f : rig::DecodeFrames(writes, 0, 8, c.inverted, bitCycles, faults))
    got += static_cast<char>(f.data);
  EXPECT_EQ(faults, "");
  EXPECT_EQ(got, text);
  // A byte the program set before BEGIN keeps its value.
  if (program.find("S1 = 77") != std::string::npos) EXPECT_EQ(run.Byte("S1"), 77);
}

class Rsout12 : public ::testing::TestWithParam<Line12> {};

// B + 1 goes out as the raw byte 8, and 65535 / 21845 gives the final 3. That 3 is a separate
// string because "\x083" would be read as one hex escape.
TEST_P(Rsout12, EveryBitLastsOneBitTime) {
  // A constant above 255 is a WORD (the low byte alone would print 44).
  // DEC3 sends the low byte, without leading zeros.
  ExpectSent(GetParam(),
             "DIM B AS BYTE\nDIM W AS WORD\nDIM S1 AS BYTE\nS1 = 77 : B = 7 : W = 65535\n"
             "BEGIN:\nRSOUT \"Hi\", 13, DEC B, DEC W, DEC 100, DEC 0, DEC 300, DEC3 W, DEC3 B, @W, B + 1\n"
             "DEBUG DEC W / 21845\nFINISH:\nSTOP\n",
             std::string("Hi\r7") + "65535" + "100" + "0" + "300" + "255" + "7" + "65535" + "\x08" + "3");
}

// Table functions as RSOUT's items: a byte sent, and decimals (DEC3 the
// low byte); one that finds nothing gives 0.
TEST(Rsout12Tables, TableFunctionsAreValues) {
  // With B = 7, LOOKUP picks entry 7, "B"; LOOKUPL at index 1 gives 1000, whose low byte is 232
  // for DEC3; 7 > 9 fails but 7 > 5 holds, so LOOKDOWNL gives 1. The zero byte needs the count
  // constructor, since a literal would end at it.
  ExpectSent({"12F509", "gpio", 4, 9600, false},
             "DIM B AS BYTE\nB = 7\nBEGIN:\n"
             "RSOUT LOOKUP B, [0, 1, 2, 3, 4, 5, 6, \"B\"], LOOKDOWN B, [1], DEC LOOKUPL B - 6, [7, 1000, 2], "
             "DEC3 LOOKUPL 1, [7, 1000, 2], @LOOKDOWN B, [1, 2], DEC LOOKDOWNL B, > [9, 5]\nFINISH:\nSTOP\n",
             "B" + std::string(1, '\0') + "1000" + "232" + "0" + "1");
}

// Bit times run from about 104 instruction cycles (4 MHz, 9600) to about 2083 (20 MHz, 2400), the
// latter too large for an 8-bit count.
INSTANTIATE_TEST_SUITE_P(Lines, Rsout12,
                         ::testing::Values(Line12{"12F509", "gpio", 4, 2400, false},
                                           Line12{"12F509", "gpio", 4, 9600, true},
                                           Line12{"16F505", "portb", 4, 2400, true},
                                           Line12{"16F505", "portb", 20, 9600, false},
                                           Line12{"16F505", "portb", 20, 2400, true}),
                         Name);

class Rsin12 : public ::testing::TestWithParam<Line12> {};

// In "xAAB" the second A must count as a new start of "AB". Then 0x95 fills B1, K fills W1, q and
// - are skipped, ! goes to BUF[1] and Z to B2. Nothing is left for the last RSIN, which must time
// out.
TEST_P(Rsin12, ItemsTakeTheirBytesAndTheTimeOutIsTaken) {
  const Line12 c = GetParam();
  // An instruction cycle is four oscillator clocks: 1000 cycles a millisecond at 4 MHz, 5000 at 20
  // MHz.
  const double cyclesPerMs = c.xtal * 1000.0 / 4.0;
  const std::string source = Header(c) +
                             "DECLARE RSIN_TIMEOUT 30\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM B3 AS BYTE\nDIM B4 AS BYTE\n"
                             "DIM W1 AS WORD\nDIM BUF[2] AS BYTE\nDIM S1 AS BYTE\nS1 = 77 : W1 = $FFFF\n"
                             "RSIN WAIT(\"AB\"), B1, W1, SKIP 2, BUF[1]\nB2 = RSIN\nTSTART:\nRSIN {TOUT}, B3\n"
                             "B3 = 99\nTOUT:\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", c.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SerialLine line;
  line.pin = std::string(c.port) + "1";
  line.cyclesPerBit = rig::CyclesPerBit(c.xtal, c.baud);
  line.inverted = c.inverted;
  const std::string bytes = "xAAB\x95Kq-!Z";
  // Two idle milliseconds let the program finish its set-up before the first start bit.
  const std::uint64_t start = static_cast<std::uint64_t>(2 * cyclesPerMs);
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  // Each byte takes 34 bit times, 10 of frame and 24 of gap, so 40 leaves slack; the 60 ms hold
  // the 30 ms time-out.
  request.maxCycles = start + static_cast<std::uint64_t>(bytes.size() * 40 * line.cyclesPerBit + 60 * cyclesPerMs);
  request.setup = rig::SerialStimulus(line, {{start, bytes, 24.0}});
  request.marks = {"TSTART", "TOUT"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  EXPECT_EQ(run.Byte("B1"), 0x95);
  EXPECT_EQ(run.Word("W1"), 'K');  // one byte, the high byte cleared
  EXPECT_EQ(run.At(static_cast<std::uint32_t>(run.symbols.Value("BUF")) + 1), '!');
  EXPECT_EQ(run.Byte("B2"), 'Z');
  // The assignment of 99 is passed over only when RSIN jumps to TOUT.
  EXPECT_NE(run.Byte("B3"), 99);
  EXPECT_NEAR(run.CyclesBetween("TSTART", "TOUT") / cyclesPerMs, 30.0, 3.0);
  EXPECT_EQ(run.Byte("S1"), 77);
}

INSTANTIATE_TEST_SUITE_P(Lines, Rsin12,
                         ::testing::Values(Line12{"12F509", "gpio", 4, 2400, true},
                                           Line12{"12F509", "gpio", 4, 9600, false},
                                           Line12{"16F505", "portb", 20, 9600, true}),
                         Name);

// The limits are tried closely: $10000 is one above the largest WORD, and is reported in decimal.
// At 4 MHz, 115200 baud would leave under nine cycles a bit.
TEST(Serial12Messages, RefusedWithTheirMessages) {
  const serialtest::Refusal kRefusals[] = {
      {"12F509", "DIM X AS BYTE\nRSOUT DEC4 X", "Only DEC or DEC3 modifier supported with 12-bit devices"},
      {"12F509", "DIM X AS BYTE\nRSOUT HEX X", "HEX not supported with 12-bit core devices"},
      {"12F509", "DIM A[2] AS BYTE\nRSIN STR A\\2", "STR not supported with 12-bit core devices"},
      {"12F509", "DIM X AS BYTE\nRSIN DEC X", "DEC not supported with 12-bit core devices"},
      {"12F509", "DECLARE SERIAL_BAUD 115200\nRSOUT 65", "SERIAL_BAUD 115200 cannot be reached with XTAL 4"},
      {"12F509", "RSOUT DEC 70000", "Value 70000 out of range for DEC on a 12-bit core (0 to 65535)"},
      {"12F509", "DEBUG DEC $10000", "Value 65536 out of range for DEC on a 12-bit core (0 to 65535)"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

} // namespace
