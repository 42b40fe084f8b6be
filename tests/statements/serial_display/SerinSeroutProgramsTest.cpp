// SEROUT and SERIN through the compiler, run in gpsim: SEROUT's frames
// decoded from the writes to the pin's port (or, with open drive, to its
// direction register) with every bit measured against the mode's bit time;
// SERIN's items filled from frames driven onto the pin, and its time-out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/statements/serial_display/Refusals.h"
#include "tests/rig/SerialStimulus.h"

namespace {

// Compiles small BASIC programs and checks their serial traffic in simulation, one run for each
// combination of device, clock, baud rate, polarity and drive. A Line value feeds both sides of a
// run: Mode turns it into the mode word compiled into the program, and its clock and baud rate
// give the bit length in cycles that the host decodes or sends with. Each run goes from compiling
// to simulating up to FINISH to comparing, and ends early if a step fails, since the later checks
// read that step's results. Separately, statements that must not compile are checked for their
// messages.
struct Line {
  const char* device;
  int xtal;
  int baud;
  bool inverted;
  bool open;
};

// The mode word: the bit time in microseconds less 20, inverted (bit 14),
// open drive (bit 15).
int Mode(const Line& c) {
  // Adding half the baud rate rounds the bit time to the nearest microsecond: 9600 baud gives 104
  // - 20 = 84, and 2400 gives 417 - 20 = 397, or 16781 when inverted.
  return (1000000 + c.baud / 2) / c.baud - 20 + (c.inverted ? 16384 : 0) + (c.open ? 32768 : 0);
}

// Every field goes into the name, because GoogleTest needs parameter names that are unique and
// hold only letters, digits and underscores.
std::string Name(const Line& c) {
  return std::string("P") + c.device + "_" + std::to_string(c.xtal) + "MHz_" + std::to_string(c.baud) +
         (c.inverted ? "_inverted" : "_true") + (c.open ? "_open" : "");
}

class SeroutFrames : public ::testing::TestWithParam<Line> {};

TEST_P(SeroutFrames, EveryBitLastsOneBitTime) {
  const Line c = GetParam();
  // The literal is split before "A" because a hex escape would otherwise take the A as a further
  // digit. The 42 is DEC B / 6 with B = 255.
  const std::string text = std::string("U\x01\xff" "A") + "42" + "ok";
  const std::string source = std::string("DEVICE ") + c.device + "\nDECLARE XTAL " + std::to_string(c.xtal) +
                             "\nDIM B AS BYTE\nDIM S1 AS BYTE\nDIM BUF[2] AS BYTE\nS1 = 77 : B = 255\n"
                             "STR BUF = \"ok\"\nSYMBOL MODE = " + std::to_string(Mode(c)) +
                             "\nSEROUT PORTB.0, MODE, [\"U\", 1, B, \"A\", DEC B / 6, STR BUF]\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", c.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 4'000'000;
  const std::string log = dir.File("pin.log");
  const std::string reg = c.open ? "trisb" : "portb";
  request.setup = {"log on " + log, "log w " + reg};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  std::vector<rig::RegisterWrite> writes = rig::RegisterWrites(log, reg);
  // One write per bit, ten to a frame (start, eight data, stop), so the eight characters need 80
  // writes. Without this check the erase below could step before the start of the vector.
  ASSERT_GE(writes.size(), text.size() * 10);
  // The frames are the last writes (the start-up writes the port too).
  writes.erase(writes.begin(), writes.end() - static_cast<std::ptrdiff_t>(text.size() * 10));
  // An instruction cycle takes four clocks: 20 MHz at 9600 baud gives about 520.8 cycles a bit.
  const double bitCycles = c.xtal * 1e6 / 4 / c.baud;
  // Open drive releases the pin for a 1, whatever the polarity.
  std::string faults, got;
  for (const rig::Frame& f : rig::DecodeFrames(writes, 0, 8, c.inverted && !c.open, bitCycles, faults))
    got += static_cast<char>(f.data);
  EXPECT_EQ(faults, "");
  EXPECT_EQ(got, text);
  // S1 is set before SEROUT and must keep its value, which shows that sending did not overwrite
  // it.
  EXPECT_EQ(run.Byte("S1"), 77);
}

// Sixteen driven combinations, plus one open-drive line per device, one of each polarity.
std::vector<Line> SeroutLines() {
  std::vector<Line> lines;
  for (const char* device : {"16F877A", "18F452"})
    for (int xtal : {4, 20})
      for (int baud : {2400, 9600})
        for (bool inverted : {false, true}) lines.push_back({device, xtal, baud, inverted, false});
  lines.push_back({"16F877A", 20, 9600, false, true});
  lines.push_back({"18F452", 4, 2400, true, true});
  return lines;
}

INSTANTIATE_TEST_SUITE_P(Lines, SeroutFrames, ::testing::ValuesIn(SeroutLines()),
                         [](const ::testing::TestParamInfo<Line>& info) { return Name(info.param); });

class SerinFrames : public ::testing::TestWithParam<Line> {};

TEST_P(SerinFrames, ItemsTakeTheirBytesAndTheTimeOutIsTaken) {
  const Line c = GetParam();
  const double cyclesPerMs = c.xtal * 1000.0 / 4.0;
  // TOUT lies after SB2 = 99, so a second SERIN that times out skips that assignment, while one
  // that returns normally runs it.
  const std::string source =
      std::string("DEVICE ") + c.device + "\nDECLARE XTAL " + std::to_string(c.xtal) +
      "\nDIM SB AS BYTE\nDIM SB2 AS BYTE\nDIM SW AS WORD\nDIM BUF[4] AS BYTE\nDIM S1 AS BYTE\nS1 = 77\n"
      "SYMBOL MODE = " + std::to_string(Mode(c)) +
      "\nSERIN PORTB.1, MODE, [WAIT(\"AB\"), DEC SW, STR BUF\\4, SB]\nTSTART:\n"
      "SERIN PORTB.1, MODE, 30, TOUT, [SB2]\nSB2 = 99\nTOUT:\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", c.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SerialLine line;
  line.pin = "portb1";
  line.cyclesPerBit = rig::CyclesPerBit(c.xtal, c.baud);
  line.inverted = c.inverted;
  // The doubled A makes WAIT begin its match again at the second A. The carriage return ends the
  // number, wxyz fills BUF and Q goes to SB, leaving nothing for the second SERIN.
  const std::string bytes = "xAAB-321\rwxyzQ";
  const std::uint64_t start = static_cast<std::uint64_t>(2 * cyclesPerMs);
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  // Allows 40 bit times a byte and 60 ms on top, which leaves room for the 30 ms time-out.
  request.maxCycles = start + static_cast<std::uint64_t>(bytes.size() * 40 * line.cyclesPerBit + 60 * cyclesPerMs);
  request.setup = rig::SerialStimulus(line, {{start, bytes, 24.0}});
  request.marks = {"TSTART", "TOUT"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  // The minus sign is honoured and the WORD wraps: -321 is stored as 65215.
  EXPECT_EQ(run.Word("SW"), 65536 - 321);
  const std::uint32_t buf = static_cast<std::uint32_t>(run.symbols.Value("BUF"));
  EXPECT_EQ(run.At(buf), 'w');
  EXPECT_EQ(run.At(buf + 3), 'z');
  EXPECT_EQ(run.Byte("SB"), 'Q');
  EXPECT_NE(run.Byte("SB2"), 99);
  EXPECT_NEAR(run.CyclesBetween("TSTART", "TOUT") / cyclesPerMs, 30.0, 3.0);
  EXPECT_EQ(run.Byte("S1"), 77);
}

INSTANTIATE_TEST_SUITE_P(Lines, SerinFrames,
                         ::testing::Values(Line{"16F877A", 4, 2400, false, false}, Line{"16F877A", 20, 9600, true, false},
                                           Line{"18F452", 4, 9600, false, false}, Line{"18F452", 20, 2400, true, false}),
                         [](const ::testing::TestParamInfo<Line>& info) { return Name(info.param); });

TEST(SerinSeroutMessages, RefusedWithTheirMessages) {
  const serialtest::Refusal kRefusals[] = {
      {"16F877A", "SEROUT PORTB.0, 84, 10, 500, T, [65]\nT:",
       "TIMEOUT can only be used in conjunction with a FLOW control pin"},
      {"12F509", "SEROUT GPIO.0, 84, [65]", "SEROUT not supported with 12-bit core devices"},
      {"16F877A", "DIM A[2] AS BYTE\nSERIN A, 84, [A]", "Arrays or Strings not allowed as a PIN declaration"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

} // namespace
