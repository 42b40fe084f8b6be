// The USART's divisor for HSERIAL_BAUD at the declared crystal: where
// HSERIAL_TXSTA is not declared, the divisor and speed (BRGH, TXSTA bit 2)
// whose rate is nearest; a declared TXSTA keeps its speed. A rate no pair
// brings within 2 % is refused at its DECLARE (the default rate at the
// statement) with the nearest rate named. The values reach the library's
// equates; in gpsim the USART sends at the rate chosen, measured from the
// frames it sends back to back, and gpsim's own USART module reads the bytes
// at the rate asked for; and the USART receives at the rate asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/SerialTiming.h"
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
    {"16F877A", 4, 9600, "", 25, 36, ""},  // 7.0 % off at the low speed
    {"16F877A", 4, 9600, "36", 25, 36, ""},
    {"16F877A", 4, 9600, "32", -1, 0,
     "HSERIAL_BAUD 9600 cannot be reached with XTAL 4 (the nearest rate is 8929 baud, 7.0% off)"},
    {"16F877A", 3, 9600, "", 22, 36, ""},  // 1.3 % fast, where the low speed is 2.9 % slow
    {"16F877A", 3, 9600, "32", -1, 0,
     "HSERIAL_BAUD 9600 cannot be reached with XTAL 3 (the nearest rate is 9322 baud, 2.9% off)"},
    {"16F877A", 20, 9600, "", 129, 36, ""},  // 0.2 %, where the low speed is 1.4 % slow
    {"16F877A", 20, 115200, "", 10, 36, ""},
    {"16F877A", 16, 57600, "", -1, 0,
     "HSERIAL_BAUD 57600 cannot be reached with XTAL 16 (the nearest rate is 58824 baud, 2.1% off)"},
    {"16F877A", 4, 115200, "", -1, 0,
     "HSERIAL_BAUD 115200 cannot be reached with XTAL 4 (the nearest rate is 125000 baud, 8.5% off)"},
    {"16F877A", 20, 300, "", -1, 0,
     "HSERIAL_BAUD 300 cannot be reached with XTAL 20 (the nearest rate is 1221 baud, 306.9% off)"},
    {"18F452", 10, 19200, "", 32, 36, ""},
    {"18F452", 4, 9600, "", 25, 36, ""},
    {"18F452", 40, 2400, "", 255, 32, ""},  // 1.7 % fast
    {"18F452", 40, 1200, "", -1, 0,
     "HSERIAL_BAUD 1200 cannot be reached with XTAL 40 (the nearest rate is 2441 baud, 103.5% off)"},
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

bool HasMessage(const rig::Compilation& compiled, const std::string& message) {
  for (const std::string& line : compiled.messages)
    if (line == message) return true;
  return false;
}

std::string RefusalAt(const rig::TempDir& dir, int line, const std::string& text) {
  return "Error at Line [" + std::to_string(line) + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + text + "! ***";
}

TEST(UsartBaud, DivisorSpeedOrRefusalAtTheDeclare) {
  for (const BaudCase& c : kCases) {
    const std::string title = std::string(c.device) + " XTAL " + std::to_string(c.xtal) + " " + std::to_string(c.baud) +
                              (*c.txsta ? std::string(" TXSTA ") + c.txsta : "");
    SCOPED_TRACE(title);
    rig::TempDir dir;
    // The rate first: the crystal and TXSTA declared after it count too.
    std::string source = std::string("DEVICE ") + c.device + "\nDECLARE HSERIAL_BAUD " + std::to_string(c.baud) +
                         "\nDECLARE XTAL " + std::to_string(c.xtal) + "\n";
    if (*c.txsta) source += std::string("DECLARE HSERIAL_TXSTA ") + c.txsta + "\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source + "HRSOUT 65\nSTOP\n");
    if (c.spbrg < 0) {
      EXPECT_EQ(compiled.statusLine, "ERROR");
      EXPECT_TRUE(HasMessage(compiled, RefusalAt(dir, 2, c.message))) << compiled.ResultText();
      EXPECT_EQ(compiled.messages.size(), 1u) << compiled.ResultText();
      continue;
    }
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const std::string library = ReadText(dir.File("PROG.QMZ"));
    EXPECT_EQ(Equate(library, "HSERIAL_SPBRG"), std::to_string(c.spbrg));
    EXPECT_EQ(Equate(library, "HSERIAL_TXSTA"), std::to_string(c.txstaOut));
  }
}

// Without a DECLARE the default rate (2400) is judged where the USART is
// used; a DECLARE of the second USART's rate at its line.
TEST(UsartBaud, TheDefaultRateAtTheStatementTheSecondUsartAtItsDeclare) {
  {
    rig::TempDir dir;
    const rig::Compilation compiled =
        rig::CompileBasic(dir, "PROG.BAS", "DEVICE 18F452\nDECLARE XTAL 64\nDIM B AS BYTE\nHRSOUT B\nSTOP\n");
    EXPECT_TRUE(HasMessage(compiled, RefusalAt(dir, 4, "HSERIAL_BAUD 2400 cannot be reached with XTAL 64 (the nearest "
                                                       "rate is 3906 baud, 62.8% off)")))
        << compiled.ResultText();
  }
  {
    rig::TempDir dir;
    const rig::Compilation compiled = rig::CompileBasic(
        dir, "PROG.BAS", "DEVICE 18F6520\nDECLARE XTAL 3\nDECLARE HSERIAL2_BAUD 19200\nHRSOUT2 65\nSTOP\n");
    EXPECT_TRUE(HasMessage(compiled, RefusalAt(dir, 3, "HSERIAL2_BAUD 19200 cannot be reached with XTAL 3 (the nearest "
                                                       "rate is 18643 baud, 2.9% off)")))
        << compiled.ResultText();
  }
}

// A program that sends "UUU", then eight more U's between two marks, then
// a text naming the rate, which gpsim's USART module reads at the rate asked
// for. Between the marks the USART sends frame after frame (each byte waits
// for the one two before it to leave), so the cycles between them are eight
// frames of ten bits at the rate the divisor makes.
struct SendCase {
  const char* device;
  int xtal;
  int baud;
  int usart;          // 1 or 2
  const char* txPin;  // gpsim's name of the USART's TX pin
};

const SendCase kSendCases[] = {
    {"16F877A", 3, 9600, 1, "portc6"},   {"16F877A", 4, 9600, 1, "portc6"},  {"16F877A", 4, 2400, 1, "portc6"},
    {"16F877A", 20, 9600, 1, "portc6"},  {"16F877A", 20, 115200, 1, "portc6"}, {"18F452", 3, 9600, 1, "portc6"},
    {"18F452", 10, 19200, 1, "portc6"},  {"18F452", 40, 115200, 1, "portc6"}, {"18F452", 40, 2400, 1, "portc6"},
    {"18F6520", 3, 9600, 2, "portg1"},
};

TEST(UsartBaud, SendsAtTheRateChosenAndGpsimsUsartReadsIt) {
  for (const SendCase& c : kSendCases) {
    const std::string baud = std::to_string(c.baud), suffix = c.usart == 2 ? "2" : "";
    SCOPED_TRACE(std::string(c.device) + " XTAL " + std::to_string(c.xtal) + " " + baud + " USART " +
                 std::to_string(c.usart));
    const std::string pin = std::string(c.txPin);
    const std::string text = "[" + baud + "]";
    rig::TempDir dir;
    // The simulated USART drives its pin only as an output.
    const std::string source = std::string("DEVICE ") + c.device + "\nDECLARE XTAL " + std::to_string(c.xtal) +
                               "\nDECLARE HSERIAL" + suffix + "_BAUD " + baud + "\nOUTPUT PORT" +
                               static_cast<char>(std::toupper(pin[4])) + "." + pin.substr(5) + "\nHSEROUT" + suffix +
                               " [\"UUU\"]\nFIRST:\nHSEROUT" + suffix + " [\"UUUUUUUU\"]\nLAST:\nHSEROUT" + suffix +
                               " [\"" + text + "\"]\nDELAYMS 40\nFINISH:\nSTOP\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    const double hz = static_cast<double>(CrystalHz(c.xtal));
    rig::SimRequest request;
    request.stopAtLabel = "FINISH";
    request.marks = {"FIRST", "LAST"};
    request.maxCycles = static_cast<std::uint64_t>(hz / 4 * 0.2);
    request.setup = {"frequency " + std::to_string(static_cast<std::uint64_t>(hz)),
                     "module library libgpsim_modules",
                     "module load usart U1",
                     "U1.rxbaud = " + baud,
                     "U1.console = true",
                     "node ntx",
                     "attach ntx " + pin + " U1.RXPIN"};
    const rig::SimResult run = rig::Simulate(compiled.assembly, request);
    ASSERT_TRUE(run.reachedLabel) << run.output;
    const UsartSetting chosen = ChooseUsartSetting(c.xtal, static_cast<std::uint32_t>(c.baud), 32, false);
    const double made = 8 * 10 * (hz / 4) / static_cast<double>(run.CyclesBetween("FIRST", "LAST"));
    EXPECT_NEAR(made, chosen.rate, chosen.rate * 0.002);
    EXPECT_LE(std::fabs(made - c.baud) / c.baud, 0.02) << made << " baud";
    // gpsim prints what its USART reads as it comes, between its messages
    // at the marks; the text arrives after them.
    EXPECT_NE(run.output.find("UUUUUUUU"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("U" + text), std::string::npos) << run.output;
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
