// WAIT in the input statements through the compiler, run in gpsim with the
// bytes driven onto the USART's or the software serial pin: each wait ends
// where its values first stand in a row in the stream, also when the start
// of the list comes again inside it (WAIT("AAB") on "AAAB"), whatever the
// values are written as: quoted text (with its escaped quotes and
// backslashes), constants, variables, BIT variables.
// The byte after the wait lands in a variable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

struct WaitCase {
  const char* values;   // the WAIT list
  std::string stream;   // the bytes that arrive for it, the byte after it last
};

// X and Z hold "A", Y "B", BT 1.
const std::vector<WaitCase> kCases = {
    {"\"AAB\"", "AAAB1"},
    {"\"ABAC\"", "ABABAC2"},
    {"\"AABAAC\"", "AABAABAAC3"},
    {"65, 65, 66", "AAAB4"},
    {"X, Z, Y", "AAAB5"},
    {"X, X, Y", "xAXAAAB6"},
    {"BT, BT, 0", std::string("\x01\x01\x01\x00", 4) + "7"},
    {"\"OK\"", "xOOK8"},
    {"\"ABAB\"", "ABAABAB9"},
    {"65, Y, 67", "ABABCa"},
    {"Y, 65, Y, 65, 67", "BABABACb"},
    {"\"AAA\"", "AABAAAc"},
    // A backslash takes the quote or backslash after it as that character.
    {"\"Q\\\"\\\\\"", "Q\"\\d"},
    {"\"\\\"A\\\"\"", "\"\"A\"e"},
};

struct Line {
  const char* name;
  const char* device;
  int xtal;
  int baud;
  const char* pin;  // gpsim's name of the receive pin
  bool inverted;
  std::vector<std::string> statements;  // taking the cases in turn; % is the item list
};

// SERIN's mode word at 9600 baud, inverted.
const std::string kSerinMode = std::to_string((1000000 + 4800) / 9600 - 20 + 16384);

class Wait : public ::testing::TestWithParam<Line> {};

TEST_P(Wait, EndsWhereItsValuesFirstStandInARow) {
  const Line line = GetParam();
  const double cyclesPerMs = line.xtal * 1000.0 / 4.0;
  std::string source = std::string("DEVICE ") + line.device + "\nDECLARE XTAL " + std::to_string(line.xtal) +
                       "\nDECLARE HSERIAL_BAUD " + std::to_string(line.baud) + "\nDECLARE SERIAL_BAUD " +
                       std::to_string(line.baud) + "\nDECLARE RSIN_MODE " + (line.inverted ? "INVERTED" : "TRUE") +
                       "\nSYMBOL MODE = " + kSerinMode +
                       "\nDIM X AS BYTE\nDIM Z AS BYTE\nDIM Y AS WORD\nDIM BT AS BIT\n"
                       "DIM GOT[" + std::to_string(kCases.size()) + "] AS BYTE\nDIM S1 AS BYTE\n"
                       "S1 = 77 : X = \"A\" : Z = \"A\" : Y = \"B\" : BT = 1\n";
  std::string stream;
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    std::string statement = line.statements[i % line.statements.size()];
    const std::string items = std::string("WAIT(") + kCases[i].values + "), GOT[" + std::to_string(i) + "]";
    statement.replace(statement.find('%'), 1, items);
    source += statement + "\n";
    stream += kCases[i].stream;
  }
  source += "FINISH:\nSTOP\nTOUT:\nSTOP\n";
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", line.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();

  rig::SerialLine serial;
  serial.pin = line.pin;
  serial.cyclesPerBit = rig::CyclesPerBit(line.xtal, line.baud);
  serial.inverted = line.inverted;
  const bool usart = std::string(line.pin) == "portc7";
  const double gapBits = usart ? 1.0 : 24.0;
  const std::uint64_t start = static_cast<std::uint64_t>(2 * cyclesPerMs);
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = start + static_cast<std::uint64_t>(static_cast<double>(stream.size()) * (10 + gapBits) *
                                                         serial.cyclesPerBit + 5 * cyclesPerMs);
  request.setup = rig::SerialStimulus(serial, {{start, stream, gapBits}});
  const rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  const std::uint32_t got = static_cast<std::uint32_t>(run.symbols.Value("GOT"));
  for (std::size_t i = 0; i < kCases.size(); ++i)
    EXPECT_EQ(run.At(got + static_cast<std::uint32_t>(i)), static_cast<unsigned char>(kCases[i].stream.back()))
        << "WAIT(" << kCases[i].values << ")";
  EXPECT_EQ(run.Byte("S1"), 77);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Wait,
    ::testing::Values(Line{"Usart877", "16F877A", 20, 9600, "portc7", false, {"HSERIN [%]", "HRSIN %"}},
                      Line{"Soft877", "16F877A", 20, 9600, "portb1", true, {"RSIN %", "SERIN PORTB.1, MODE, [%]"}},
                      Line{"UsartTimed452", "18F452", 20, 9600, "portc7", false,
                           {"HSERIN 50, TOUT, [%]", "HRSIN {50, TOUT}, %"}},
                      Line{"Soft452", "18F452", 20, 9600, "portb1", true, {"DEBUGIN %", "SERIN PORTB.1, MODE, [%]"}},
                      Line{"Soft12F509", "12F509", 4, 2400, "gpio1", true, {"RSIN %", "DEBUGIN %"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
