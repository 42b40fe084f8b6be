// RSOUT and DEBUG with DECLARE RSOUT_MODE OPEN on the 14- and 16-bit cores:
// the pin's latch holds 0 and every bit is a write of its direction bit, an
// output (driven low) for a 0 and the start bit, an input (left to the
// pull-up) for a 1 and the stop bit. gpsim logs the writes to the port and
// to TRIS; the frames are decoded from TRIS and timed against 1/baud, and no
// write to the port may set the pin's latch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"
#include "tests/statements/serial_display/Refusals.h"

namespace {

struct OpenCase {
  const char* device;
  int xtal;
  int baud;
  const char* port;  // the RSOUT pin's port
  int bit;
};

class RsoutOpenDrive : public ::testing::TestWithParam<OpenCase> {};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

TEST_P(RsoutOpenDrive, BitsAreDirectionWritesWithTheLatchLow) {
  const OpenCase c = GetParam();
  const std::string text = "U\x01\xff" "A0";
  const std::string port = c.port;
  const std::string tris = "TRIS" + port.substr(port.size() - 1);
  const std::string source = std::string("DEVICE ") + c.device + "\nDECLARE XTAL " + std::to_string(c.xtal) +
                             "\nDECLARE SERIAL_BAUD " + std::to_string(c.baud) + "\nDECLARE RSOUT_PIN " + port +
                             "." + std::to_string(c.bit) + "\nDECLARE RSOUT_MODE OPEN\nDIM B AS BYTE\n" +
                             // The pin starts as a driven-high output: RSOUT must clear the latch.
                             port + " = 255\n" + tris + " = 0\n" +
                             "B = 255\nRSOUT \"U\", 1, B\nDEBUG \"A\", DEC 0\nFINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", c.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 3'000'000;
  const std::string portLog = dir.File("port.log"), trisLog = dir.File("tris.log");
  request.setup = {"log on " + portLog, "log w " + Lower(port), "log w " + Lower(tris)};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  std::vector<rig::RegisterWrite> trisWrites = rig::RegisterWrites(portLog, Lower(tris));
  // The program's own write (all outputs) comes first; the rest are bits.
  ASSERT_FALSE(trisWrites.empty());
  EXPECT_EQ(trisWrites.front().value & (1u << c.bit), 0u);
  trisWrites.erase(trisWrites.begin());
  std::string faults;
  const std::vector<rig::Frame> frames =
      rig::DecodeFrames(trisWrites, c.bit, 8, false, rig::CyclesPerBit(c.xtal, c.baud), faults);
  EXPECT_EQ(faults, "");
  std::string decoded;
  for (const rig::Frame& f : frames) decoded += static_cast<char>(f.data);
  EXPECT_EQ(decoded, text);
  // The latch: every write to the port after the program's own keeps the
  // pin's bit at 0, and at least one write cleared it.
  const std::vector<rig::RegisterWrite> portWrites = rig::RegisterWrites(portLog, Lower(port));
  ASSERT_GE(portWrites.size(), 2u) << run.output;
  for (std::size_t i = 1; i < portWrites.size(); ++i)
    EXPECT_EQ(portWrites[i].value & (1u << c.bit), 0u) << "port write " << i;
}

const OpenCase kOpenCases[] = {
    {"16F877A", 4, 9600, "PORTB", 0}, {"16F877A", 20, 2400, "PORTB", 0}, {"16F877A", 20, 9600, "PORTD", 3},
    {"18F452", 4, 2400, "PORTB", 0},  {"18F452", 20, 9600, "PORTB", 5},  {"18F452", 40, 9600, "PORTD", 2},
};

INSTANTIATE_TEST_SUITE_P(Devices, RsoutOpenDrive, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                           return std::string("P") + info.param.device + "_" + std::to_string(info.param.xtal) +
                                  "MHz_" + std::to_string(info.param.baud) + "_" + info.param.port +
                                  std::to_string(info.param.bit);
                         });

// The 12-bit core writes its direction register whole, from a shadow: no
// open drive there, and a clear refusal rather than a driven line.
TEST(RsoutOpenDriveMessages, RefusedOnThe12BitCore) {
  const serialtest::Refusal kRefusals[] = {
      {"12F509", "DECLARE RSOUT_PIN GPIO.0\nDECLARE RSOUT_MODE OPEN\nRSOUT 65",
       "RSOUT_MODE OPEN not supported with 12-bit core devices"},
      {"16F505", "DECLARE RSOUT_MODE 2\nDEBUG \"A\"", "RSOUT_MODE OPEN not supported with 12-bit core devices"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

} // namespace
