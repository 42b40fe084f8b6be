// HSERIN, HRSIN, RSIN and the inline forms through the compiler, run in
// gpsim with serial frames driven onto the receive pin (the USART's RC7, or
// the software serial pin): every item's bytes land in their variables, a
// time-out is taken after its time, and a USART overrun does not stop input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/statements/serial_display/Refusals.h"
#include "tests/rig/SerialStimulus.h"

namespace {

const char* const kDeclarations =
    "DIM IB AS BYTE\nDIM IB2 AS BYTE\nDIM IB3 AS BYTE\nDIM IB4 AS BYTE\nDIM IB5 AS BYTE\n"
    "DIM IW AS WORD\nDIM IW2 AS WORD\nDIM IW3 AS WORD\nDIM IW4 AS WORD\nDIM ID AS DWORD\n"
    "DIM BUF[6] AS BYTE\nDIM TXT[6] AS BYTE\nDIM SENT1 AS BYTE\nDIM SENT2 AS WORD\n"
    "SENT1 = 165 : SENT2 = 42405\nSTR TXT = 1, 2, 3, 4, 5, 6\n";

// The bytes the input statements below take, in order.
const std::string kInputBytes = std::string("xxAAB1234\r") + "BEEF" + "wxyz" + "hi\r" + "123Q" + "-123 " +
                                "-70000 " + "1000 " + "\x34\x12" + "Z";

struct Form {
  const char* name;
  const char* device;
  int xtal;
  int baud;
  bool usart;
};

// The statements of one form, USART (HSERIN, HRSIN) or software (RSIN).
std::string Statements(bool usart) {
  auto in = [&](const std::string& items) {
    return usart ? "HSERIN [" + items + "]\n" : "RSIN " + items + "\n";
  };
  std::string s;
  s += in("WAIT(\"AB\"), DEC IW");
  s += in("HEX4 IW2");
  s += in("STR BUF\\4");
  s += in("STR TXT\\6\\13");
  s += in("SKIP 3, IB");
  s += in("DEC IW3");
  s += in("DEC ID");
  s += in("DEC IB2");
  s += usart ? "HRSIN IW4\nIB3 = HRSIN\n" : "RSIN IW4\nIB3 = RSIN\n";
  s += "TSTART:\n";
  s += usart ? "HSERIN 50, TOUT, [IB4]\n" : "RSIN {TOUT}, IB4\n";
  s += "IB4 = 99\nTOUT:\n";
  return s;
}

class SerialInputForms : public ::testing::TestWithParam<Form> {};

TEST_P(SerialInputForms, EveryItemTakesItsBytes) {
  const Form form = GetParam();
  const double cyclesPerMs = form.xtal * 1000.0 / 4.0;
  std::string source = std::string("DEVICE ") + form.device + "\nDECLARE XTAL " + std::to_string(form.xtal) +
                       "\nDECLARE HSERIAL_BAUD " + std::to_string(form.baud) + "\nDECLARE SERIAL_BAUD " +
                       std::to_string(form.baud) + "\nDECLARE RSIN_TIMEOUT 50\n" +
                       kDeclarations + Statements(form.usart);
  // The USART form then loses bytes to an overrun and goes on.
  if (form.usart) source += "DELAYMS 40\nHSERIN [WAIT(\"R\"), IB5]\n";
  source += "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", form.device, source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();

  rig::SerialLine line;
  line.pin = form.usart ? "portc7" : "portb1";
  line.cyclesPerBit = rig::CyclesPerBit(form.xtal, form.baud);
  line.inverted = !form.usart;  // RSIN_MODE is INVERTED unless declared
  auto at = [&](double ms) { return static_cast<std::uint64_t>(ms * cyclesPerMs); };
  // Software serial reads each byte in the program's own time: the frames
  // come a few bits apart, as typed.
  std::vector<rig::SerialBurst> bursts = {{at(2), kInputBytes, form.usart ? 1.0 : 24.0}};
  const double inputEnd = 2 + kInputBytes.size() * (form.usart ? 11.0 : 34.0) / (form.baud / 1000.0);
  if (form.usart) {
    // The time-out ends 50 ms after the input; "123" arrives in the DELAYMS.
    bursts.push_back({at(inputEnd + 62), "123", 1.0});
    bursts.push_back({at(inputEnd + 110), "R!", 1.0});
  }
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = at(inputEnd + 150);
  request.setup = rig::SerialStimulus(line, bursts);
  request.marks = {"TSTART", "TOUT"};
  rig::SimResult run = rig::Simulate(compiled.assembly, request);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);

  EXPECT_EQ(run.Word("IW"), 1234) << form.name;
  EXPECT_EQ(run.Word("IW2"), 0xBEEF) << form.name;
  EXPECT_EQ(run.Byte("BUF"), 'w') << form.name;
  EXPECT_EQ(run.At(static_cast<std::uint32_t>(run.symbols.Value("BUF")) + 3), 'z') << form.name;
  // The end character ends the text with a 0; the rest keeps its values.
  const std::uint32_t txt = static_cast<std::uint32_t>(run.symbols.Value("TXT"));
  EXPECT_EQ(run.At(txt), 'h') << form.name;
  EXPECT_EQ(run.At(txt + 1), 'i') << form.name;
  EXPECT_EQ(run.At(txt + 2), 0) << form.name;
  EXPECT_EQ(run.At(txt + 3), 4) << form.name;
  EXPECT_EQ(run.Byte("IB"), 'Q') << form.name;
  EXPECT_EQ(run.Word("IW3"), 65536 - 123) << form.name;
  EXPECT_EQ(run.Dword("ID"), 0x100000000ull - 70000) << form.name;
  EXPECT_EQ(run.Byte("IB2"), 1000 & 255) << form.name;
  EXPECT_EQ(run.Word("IW4"), 0x1234) << form.name;
  EXPECT_EQ(run.Byte("IB3"), 'Z') << form.name;
  // No input: the time-out label after 50 ms (within 10 %).
  EXPECT_NE(run.Byte("IB4"), 99) << form.name;
  const double waited = run.CyclesBetween("TSTART", "TOUT") / cyclesPerMs;
  EXPECT_NEAR(waited, 50.0, 5.0) << form.name;
  if (form.usart) {
    EXPECT_EQ(run.Byte("IB5"), '!') << form.name;
  }
  EXPECT_EQ(run.Byte("SENT1"), 165) << form.name;
  EXPECT_EQ(run.Word("SENT2"), 42405) << form.name;
}

INSTANTIATE_TEST_SUITE_P(Devices, SerialInputForms,
                         ::testing::Values(Form{"Usart877", "16F877A", 20, 9600, true}, Form{"Usart452", "18F452", 4, 2400, true},
                                           Form{"Soft877", "16F877A", 4, 9600, false},
                                           Form{"Soft452", "18F452", 20, 9600, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusals of the input statements and forms.
TEST(SerialInputMessages, RefusedWithTheirMessages) {
  const serialtest::Refusal kRefusals[] = {
      {"16F877A", "DIM B AS BYTE\nHRSIN2 B", "HRSIN2 only available on 16-bit core devices"},
      {"18F452", "DIM B AS BYTE\nHRSIN2 B", "No 2nd USART on this PICmicro device"},
      {"16F84", "DIM B AS BYTE\nHRSIN B", "PICmicro device does not contain a USART"},
      {"16F877A", "DIM B AS BYTE\nB = RSIN, DEC", "Cannot use a MODIFIER with inline version of RSIN"},
      {"16F877A", "DIM B AS BYTE\nRSIN WAIT(\"AB), B", "'WAIT' Character String End Quote Missing"},
      {"16F877A", "DIM B AS BYTE\nHSERIN [MID$ B]", "MID$ modifier is not supported with this command"},
      {"16F877A", "HSERIN [5]", "General Syntax Error"},
      {"16F877A", "DIM B AS BYTE\nRSIN {}, B", "TIMEOUT LABEL Missing"},
      {"16F877A", "DIM W AS WORD\nHSERIN [STR W]", "Must be a BYTE ARRAY variable for STR"},
      {"16F877A", "DIM W AS WORD\nHSERIN [BIN20 W]", "Invalid BIN modifier"},
      {"16F877A", "DIM B AS BYTE\nHRSIN {100, L1, B}, B\nL1:", "Must be a label for PARITY error to jump to"},
  };
  serialtest::ExpectRefusals(kRefusals);
}

// RSOUT and RSIN on a port outside bank 0 (PORTF of a 16F946 lies at 0x188,
// TRISF at 0x185): the direction bit is set in its own bank and the pin is
// reached through FSR with IRP, not at the port's address in bank 0.
TEST(SoftSerialPins, PortOutsideBankZero) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(
      dir, "PROG.BAS",
      "DEVICE 16F946\nDECLARE RSOUT_PIN PORTF.2\nDECLARE RSIN_PIN PORTG.1\nDIM B AS BYTE\nRSOUT \"A\"\n"
      "B = RSIN\nSTOP\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  std::ifstream in(dir.File("PROG.QMZ"));
  std::stringstream text;
  text << in.rdbuf();
  const std::string library = text.str();
  EXPECT_NE(library.find("\tbsf 3,5\n\tbsf 3,6\n\tbcf 5,2\n\tbcf 3,5\n\tbcf 3,6\n\tmovlw 136\n\tmovwf FSR\n\tbsf 3,7\n"),
            std::string::npos)
      << library;
  EXPECT_NE(library.find("\tbsf 3,5\n\tbsf 3,6\n\tbsf 7,1\n\tbcf 3,5\n\tbcf 3,6\n\tmovlw 137\n\tmovwf FSR\n\tbsf 3,7\n"),
            std::string::npos)
      << library;
  EXPECT_NE(library.find("INDF,2"), std::string::npos);
}

} // namespace
