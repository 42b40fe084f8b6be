// The USART's divisor for HSERIAL_BAUD at the declared crystal: a rate the
// divisor cannot bring within 3 % is refused with the rate named; where
// HSERIAL_TXSTA is not declared and the low speed misses the rate, the high
// speed (BRGH, TXSTA bit 2) is chosen. The values reach the library's
// equates, and in gpsim the USART receives at the rate asked for.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/rig/Rig.h"
#include "tests/rig/SerialStimulus.h"

namespace {

struct BaudCase {
  const char* device;
  int xtal;
  int baud;
  const char* txsta;    // declared HSERIAL_TXSTA, or empty
  int spbrg, txstaOut;  // -1: refused
  const char* message;  // the refusal's text
};

const BaudCase kCases[] = {
    {"16F877A", 4, 2400, "", 25, 32, ""},
    {"16F877A", 4, 9600, "", 25, 36, ""},    // 7.0 % off at the low speed
    {"16F877A", 4, 9600, "36", 25, 36, ""},
    {"16F877A", 4, 9600, "32", -1, 0, "HSERIAL_BAUD 9600 cannot be reached with XTAL 4 (the nearest rate is 7.0% off)"},
    {"16F877A", 20, 9600, "", 32, 32, ""},   // 1.4 % off
    {"16F877A", 20, 115200, "", 10, 36, ""},
    {"16F877A", 4, 115200, "", -1, 0, "HSERIAL_BAUD 115200 cannot be reached with XTAL 4 (the nearest rate is 8.5% off)"},
    {"16F877A", 20, 300, "", -1, 0, "HSERIAL_BAUD 300 cannot be reached with XTAL 20!"},
    {"18F452", 10, 19200, "", 7, 32, ""},
    {"18F452", 4, 9600, "", 25, 36, ""},
    {"18F452", 40, 1200, "", -1, 0, "HSERIAL_BAUD 1200 cannot be reached with XTAL 40!"},
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Equate(const std::string& library, const std::string& name) {
  const std::size_t at = library.find("\n" + name + " = ");
  if (at == std::string::npos) return "";
  const std::size_t from = at + name.size() + 4;
  return library.substr(from, library.find('\n', from) - from);
}

TEST(UsartBaud, DivisorSpeedOrRefusal) {
  for (const BaudCase& c : kCases) {
    const std::string title = std::string(c.device) + " XTAL " + std::to_string(c.xtal) + " " + std::to_string(c.baud) +
                              (*c.txsta ? std::string(" TXSTA ") + c.txsta : "");
    SCOPED_TRACE(title);
    rig::TempDir dir;
    std::string source = std::string("DEVICE ") + c.device + "\nDECLARE XTAL " + std::to_string(c.xtal) +
                         "\nDECLARE HSERIAL_BAUD " + std::to_string(c.baud) + "\n";
    if (*c.txsta) source += std::string("DECLARE HSERIAL_TXSTA ") + c.txsta + "\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source + "HRSOUT 65\nSTOP\n");
    if (c.spbrg < 0) {
      EXPECT_FALSE(compiled.Succeeded());
      EXPECT_NE(compiled.ResultText().find(c.message), std::string::npos) << compiled.ResultText();
      continue;
    }
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const std::string library = ReadText(dir.File("PROG.QMZ"));
    EXPECT_EQ(Equate(library, "HSERIAL_SPBRG"), std::to_string(c.spbrg));
    EXPECT_EQ(Equate(library, "HSERIAL_TXSTA"), std::to_string(c.txstaOut));
  }
}

// 9600 baud at 4 MHz, which the low speed makes 8929 baud: the bytes sent at
// 9600 arrive whole.
TEST(UsartBaud, ReceivesAtTheRateAsked) {
  for (const char* device : {"16F877A", "18F452"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const std::string source = std::string("DEVICE ") + device +
                               "\nDECLARE XTAL 4\nDECLARE HSERIAL_BAUD 9600\nDIM BUF[4] AS BYTE\n"
                               "HSERIN [STR BUF\\4]\nFINISH:\nSTOP\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    rig::SerialLine line;
    line.pin = "portc7";
    line.cyclesPerBit = rig::CyclesPerBit(4, 9600);
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    request.maxCycles = 20'000;
    request.setup = rig::SerialStimulus(line, {{2000, "Ok!\r", 1.0}});
    const rig::SimResult run = rig::Simulate(compiled.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    const unsigned buf = static_cast<unsigned>(run.symbols.Value("BUF"));
    const std::string got = {static_cast<char>(run.At(buf)), static_cast<char>(run.At(buf + 1)),
                             static_cast<char>(run.At(buf + 2)), static_cast<char>(run.At(buf + 3))};
    EXPECT_EQ(got, "Ok!\r");
  }
}

}  // namespace
