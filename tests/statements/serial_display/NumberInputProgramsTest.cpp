// DEC, HEX and BIN input items through the compiler, run in gpsim with the
// characters driven onto the USART's or the software serial pin: every
// destination (BYTE, WORD, DWORD, BIT, FLOAT, array elements) gets the
// number the characters spell, cut to its width, whether the 16-bit reader
// (a BYTE or WORD with a count 16 bits hold) or the 32-bit one (a DWORD or
// FLOAT, or a longer count) reads it; one program a line, its statements
// taking turns, with and without a time-out in the library's readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/support/FloatModel.h"

namespace {

enum class Dest { Byte, Word, Dword, Bit, Float, ByteElement, WordElement };

struct Case {
  const char* item;   // the modifier and its count
  Dest dest;
  std::string input;  // what arrives for it (the character that ends it included)
  std::int64_t value; // what the destination holds after it (FLOAT: the whole number)
};

// Pairs of cases give the same characters to the 16-bit and the 32-bit
// reader, and a count that ends a number leaves the next one its digits.
const std::vector<Case> kCases = {
    {"DEC", Dest::Byte, "123\r", 123},
    {"DEC", Dest::Byte, "1000,", 1000 & 255},
    {"DEC6", Dest::Byte, "1000,", 1000 & 255},
    {"DEC", Dest::Word, "x-y7 ", 65536 - 7},
    {"DEC", Dest::Word, "65535 ", 65535},
    {"DEC", Dest::Word, "70000 ", 70000 - 65536},
    {"DEC6", Dest::Word, "70000 ", 70000 - 65536},
    {"DEC", Dest::Word, "-12,", 65536 - 12},
    {"DEC10", Dest::Word, "-12,", 65536 - 12},
    {"DEC2", Dest::Word, "12", 12},
    {"DEC", Dest::Word, "345 ", 345},
    {"DEC5", Dest::Word, "99999", 99999 - 65536},
    {"DEC", Dest::Word, "140000 ", 140000 % 65536},
    {"DEC", Dest::Byte, "140000 ", 140000 % 256},
    {"DEC", Dest::Word, "400000 ", 400000 % 65536},
    {"DEC10", Dest::Word, "400000 ", 400000 % 65536},
    {"DEC", Dest::Word, "-0 ", 0},
    {"DEC", Dest::Dword, "-70000 ", 0x100000000LL - 70000},
    {"DEC", Dest::Dword, "4294967295 ", 4294967295LL},
    {"DEC", Dest::Dword, "5-", 5},
    {"HEX", Dest::Word, "1F ", 31},
    {"HEX", Dest::Word, "1f", 1},
    {"HEX", Dest::Byte, "G5A ", 0x5A},
    {"HEX", Dest::Word, "FFFF ", 65535},
    {"HEX", Dest::Word, "12345 ", 0x2345},
    {"HEX8", Dest::Word, "12345 ", 0x2345},
    {"HEX", Dest::Word, "-A ", 65536 - 10},
    {"HEX2", Dest::Byte, "ab7F", 0x7F},
    {"HEX", Dest::Dword, "DEADBEEF ", 0xDEADBEEFLL},
    {"BIN", Dest::Byte, "2101 ", 5},
    {"BIN", Dest::Byte, "100000001 ", 1},
    {"BIN", Dest::Word, "1111111111111111 ", 65535},
    {"BIN16", Dest::Word, "10 ", 2},
    {"BIN4", Dest::Byte, "1011", 11},
    {"BIN", Dest::Byte, "01 ", 1},
    {"BIN", Dest::Dword, "101 ", 5},
    {"BIN", Dest::Dword, "11111111111111111111111111111111 ", 4294967295LL},
    {"BIN", Dest::Word, "-1 ", 65535},
    {"DEC", Dest::Bit, "3 ", 1},
    {"DEC", Dest::Bit, "4 ", 0},
    {"DEC", Dest::ByteElement, "200 ", 200},
    {"HEX", Dest::ByteElement, "7f", 7},
    {"DEC", Dest::WordElement, "-2 ", 65534},
    {"DEC", Dest::Float, "-12 ", -12},
    {"HEX", Dest::Float, "100 ", 256},
};

// The variable of case i and its item's operand.
std::string Var(std::size_t i) { return "N" + std::to_string(i); }
std::string Operand(std::size_t i) {
  const Dest d = kCases[i].dest;
  return d == Dest::ByteElement || d == Dest::WordElement ? Var(i) + "[1]" : Var(i);
}

std::string Declarations() {
  std::string s;
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    switch (kCases[i].dest) {
    case Dest::Byte: s += "DIM " + Var(i) + " AS BYTE\n"; break;
    case Dest::Word: s += "DIM " + Var(i) + " AS WORD\n"; break;
    case Dest::Dword: s += "DIM " + Var(i) + " AS DWORD\n"; break;
    case Dest::Bit: s += "DIM " + Var(i) + " AS BIT\n"; break;
    case Dest::Float: s += "DIM " + Var(i) + " AS FLOAT\n"; break;
    case Dest::ByteElement: s += "DIM " + Var(i) + "[3] AS BYTE\n"; break;
    case Dest::WordElement: s += "DIM " + Var(i) + "[3] AS WORD\n"; break;
    }
  }
  return s;
}

// The statements of a line, which take the cases in turn ("%" stands for
// the item), and whether they wait with a time-out (label T1, then T2 for
// the last two statements, which the input leaves waiting).
struct Line {
  const char* name;
  const char* device;
  bool usart;
  std::vector<std::string> statements;
  bool timed;
};

// SERIN's mode word at 9600 baud, inverted as RSIN_MODE is unless declared.
const std::string kSerinMode = std::to_string((1000000 + 4800) / 9600 - 20 + 16384);

std::string Statement(const std::string& form, const std::string& item, const std::string& label) {
  std::string s = form;
  for (std::size_t at; (at = s.find('%')) != std::string::npos;) s.replace(at, 1, item);
  for (std::size_t at; (at = s.find("TX")) != std::string::npos;) s.replace(at, 2, label);
  return s + "\n";
}

class NumberInput : public ::testing::TestWithParam<Line> {};

TEST_P(NumberInput, EveryDestinationHoldsTheNumberItsCharactersSpell) {
  const Line line = GetParam();
  constexpr int kXtal = 20, kBaud = 9600;
  const double cyclesPerMs = kXtal * 1000.0 / 4.0;
  std::string source = std::string("DEVICE ") + line.device + "\nDECLARE XTAL 20\nDECLARE HSERIAL_BAUD 9600\n" +
                       "DECLARE SERIAL_BAUD 9600\nDECLARE RSIN_TIMEOUT 20\nSYMBOL MODE = " + kSerinMode + "\n" +
                       Declarations() + "DIM OK1 AS BYTE\nDIM OK2 AS BYTE\nDIM TW AS WORD\nDIM TD AS DWORD\n" +
                       "DIM S1 AS BYTE\nS1 = 77 : OK1 = 0 : OK2 = 0\n";
  std::string input;
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const std::string& form = line.statements[i % line.statements.size()];
    source += Statement(form, std::string(kCases[i].item) + " " + Operand(i), "FINISH");
    input += kCases[i].input;
  }
  // A time-out in the middle of a number, in either reader, takes its label.
  const std::string& form = line.statements[0];
  if (line.timed)
    source += "TSTART:\n" + Statement(form, "DEC TW", "T1") + "OK1 = 1\nT1:\n" + Statement(form, "DEC TD", "T2") +
              "OK2 = 1\nT2:\n";
  source += "FINISH:\nSTOP\n";
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", line.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  // Both widths of every reader are in the library.
  for (const char* reader : {"in@dec", "in@hex", "in@bin", "in@bnf", "in@dec32", "in@hex32", "in@bin32", "in@bnf32"})
    EXPECT_TRUE(compiled.assembly.symbols.Find(reader).has_value()) << reader;

  rig::SerialLine serial;
  serial.pin = line.usart ? "portc7" : "portb1";
  serial.cyclesPerBit = rig::CyclesPerBit(kXtal, kBaud);
  serial.inverted = !line.usart;
  // Software serial reads each character in the program's own time: the
  // frames come apart, as typed.
  const double gapBits = line.usart ? 2.0 : 24.0;
  const double charMs = (10 + gapBits) * serial.cyclesPerBit / cyclesPerMs;
  auto at = [&](double ms) { return static_cast<std::uint64_t>(ms * cyclesPerMs); };
  std::vector<rig::SerialBurst> bursts = {{at(2), input, gapBits}};
  double end = 2 + static_cast<double>(input.size()) * charMs;
  if (line.timed) {
    // "12" then nothing: T1 after 20 ms; "34" then nothing: T2.
    bursts.back().bytes += "12";
    end += 2 * charMs;
    bursts.push_back({at(end + 30), "34", gapBits});
    end += 30 + 2 * charMs + 30;
  }
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = at(end + 20);
  request.setup = rig::SerialStimulus(serial, bursts);
  const rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);

  int bits = 0;
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const Case& c = kCases[i];
    const std::string what = std::string(c.item) + " \"" + c.input + "\" (case " + std::to_string(i) + ")";
    const std::uint32_t array = c.dest == Dest::ByteElement || c.dest == Dest::WordElement
                                    ? static_cast<std::uint32_t>(run.symbols.Value(Var(i)))
                                    : 0;
    switch (c.dest) {
    case Dest::Byte: EXPECT_EQ(run.Byte(Var(i)), c.value) << what; break;
    case Dest::Word: EXPECT_EQ(run.Word(Var(i)), c.value) << what; break;
    case Dest::Dword: EXPECT_EQ(run.Dword(Var(i)), c.value) << what; break;
    case Dest::Bit: {
      // The BIT variables share bytes of bits, in the order they are declared.
      const int bit = bits++;
      EXPECT_EQ((run.Byte("_B#VR" + std::to_string(bit / 8 + 1)) >> (bit % 8)) & 1, c.value) << what;
      break;
    }
    case Dest::ByteElement:
      EXPECT_EQ(run.At(array + 1), c.value) << what;
      EXPECT_EQ(run.At(array), 0) << what;
      break;
    case Dest::WordElement:
      EXPECT_EQ(run.At(array + 2) | run.At(array + 3) << 8, c.value) << what;
      EXPECT_EQ(run.At(array + 4), 0) << what;
      break;
    case Dest::Float:
      EXPECT_EQ((fpmodel::Bytes{run.Byte(Var(i)), run.Byte(Var(i) + "H"), run.Byte(Var(i) + "HH"),
                                run.Byte(Var(i) + "HHH")}),
                fpmodel::FromInt(c.value))
          << what;
      break;
    }
  }
  if (line.timed) {
    EXPECT_EQ(run.Byte("OK1"), 0) << "DEC TW ended without its time-out";
    EXPECT_EQ(run.Byte("OK2"), 0) << "DEC TD ended without its time-out";
  }
  EXPECT_EQ(run.Byte("S1"), 77);
}

// Each core's readers with and without the time-out lines; the USART and
// the software pin each with and without a time-out.
INSTANTIATE_TEST_SUITE_P(
    Lines, NumberInput,
    ::testing::Values(
        Line{"Usart877", "16F877A", true, {"HSERIN [%]", "HRSIN %"}, false},
        Line{"SoftTimed877", "16F877A", false, {"RSIN {TX}, %", "SERIN PORTB.1, MODE, 20, TX, [%]", "DEBUGIN {TX}, %"}, true},
        Line{"UsartTimed452", "18F452", true, {"HSERIN 20, TX, [%]", "HRSIN {20, TX}, %"}, true},
        Line{"Soft452", "18F452", false, {"RSIN %", "SERIN PORTB.1, MODE, [%]", "DEBUGIN %"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A BIN item alone in its program, each width in each statement: the
// reader's registers are declared by the item itself, not by another.
TEST(NumberInputAlone, EachReaderBringsItsOwnRegisters) {
  const char* const kPrograms[] = {
      "DIM B AS BYTE\nHSERIN [BIN B]",          "DIM D AS DWORD\nHSERIN [BIN D]",
      "DIM D AS DWORD\nRSIN BIN D",             "DIM W AS WORD\nRSIN {T}, BIN W\nT:",
      "DIM D AS DWORD\nHRSIN BIN D",            "DIM D AS DWORD\nSERIN PORTB.1, 84, [BIN D]",
      "DIM D AS DWORD\nHRSIN {20, T}, HEX D\nT:", "DIM B AS BYTE\nHRSIN DEC10 B",
  };
  for (const char* device : {"16F877A", "18F452"})
    for (const char* program : kPrograms) {
      rig::TempDir dir;
      const rig::Compilation c =
          rig::CompileBasic(dir, "PROG.BAS", std::string("DEVICE ") + device + "\n" + program + "\nSTOP\n");
      EXPECT_TRUE(c.Succeeded()) << device << ": " << program << "\n" << c.ResultText();
    }
}
