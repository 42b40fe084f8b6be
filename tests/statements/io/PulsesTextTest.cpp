// The pulse statements' lines and messages, word for word: the registers
// they load in their order on each core, each error on the line that causes
// it, and the library blocks' #DISABLE forms and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"
#include "tests/support/ProgramText.h"

namespace {

const char* const kDeclarations = "DIM B1 AS BYTE\nDIM PIN_VAR AS BYTE\nDIM W1 AS WORD\nDIM BT AS BIT\n"
                                  "DIM AR[4] AS BYTE\nMYMAC MACRO\nENDM\n";

struct LinesCase {
  const char* device;
  const char* statement;
  const char* keyword;
  std::vector<std::string> lines;
};

// Bank selections stand where the registers need them, and on devices with
// several code pages the page selection before a call; the order of the
// loads is the point here.
std::vector<std::string> WithoutBankLines(std::vector<std::string> got) {
  got.erase(std::remove_if(got.begin(), got.end(),
                           [](const std::string& l) {
                             return l.rfind("\tBcf STATUS,", 0) == 0 || l.rfind("\tBsf STATUS,5", 0) == 0 ||
                                    l.rfind("\tBsf STATUS,6", 0) == 0 || l.rfind("ram_bank", 0) == 0 ||
                                    l.rfind("\tif ", 0) == 0 || l.rfind("\tpagesel ", 0) == 0 ||
                                    l == "\telse" || l == "\tClrf PCLATH" || l == "\tendif";
                           }),
            got.end());
  return got;
}

TEST(PulsesText, LoadTheRegistersAndThePinLast) {
  const LinesCase cases[] = {
      {"16F877A", "PULSIN PORTB.2, HIGH, W1", "PULSIN",
       {"\tMovlw 1", "\tMovwf ZQ0", "\tMovlw 6", "\tMovwf FSR", "\tMovlw 4", "\tCall p@in", "\tMovf ZQ0H,W",
        "\tMovwf W1H", "\tMovf ZQ0,W", "\tMovwf W1"}},
      {"18F452", "PULSIN PORTB.2, HIGH, W1", "PULSIN",
       {"\tMovlw 1", "\tMovwf ZQ0", "\tMovlw PORTB", "\tMovwf GEN", "\tMovlw 15", "\tMovwf GENL", "\tMovlw 4",
        "\tMovwf GENH", "\tRcall p@in", "\tMovff ZQ0H,W1H", "\tMovff ZQ0,W1"}},
      {"16F877A", "PULSIN PIN_VAR, 0, B1", "PULSIN",
       {"\tClrf ZQ0", "\tMovf PIN_VAR,W", "\tCall p@inn", "\tMovf ZQ0,W", "\tMovwf B1"}},
      {"16F877A", "PULSIN PIN_VAR, 2, B1", "PULSIN",
       {"\tMovlw 2", "\tMovwf ZQ0", "\tMovf PIN_VAR,W", "\tCall p@inn", "\tMovf ZQ0,W", "\tMovwf B1"}},
      {"16F877A", "PULSOUT PORTB.1, W1, HIGH", "PULSOUT",
       {"\tMovf W1H,W", "\tMovwf ZQ0H", "\tMovf W1,W", "\tMovwf ZQ0", "\tBcf TRISB,1", "\tBcf PORTB,1", "\tMovlw 6",
        "\tMovwf FSR", "\tMovlw 2", "\tCall p@out"}},
      {"16F877A", "PWM PIN_VAR, 100, 5", "PWM",
       {"\tMovlw 100", "\tMovwf ZQ1", "\tClrf ZQ0H", "\tMovlw 5", "\tMovwf ZQ0", "\tMovf PIN_VAR,W",
        "\tCall pwm@n"}},
      {"16F877A", "COUNTER PORTB.0, 1000, W1", "COUNTER",
       {"\tMovlw 3", "\tMovwf ZQ1H", "\tMovlw 232", "\tMovwf ZQ1", "\tMovlw 6", "\tMovwf FSR", "\tMovlw 1",
        "\tCall c@nt", "\tMovwf W1", "\tMovf ZQ1H,W", "\tMovwf W1H"}},
      // POT's reading comes back in W on the 14-bit core, in ZQ0H on the 12-bit.
      {"16F877A", "POT PORTB.0, 255, B1", "POT",
       {"\tMovlw 255", "\tMovwf ZQ2", "\tMovlw 6", "\tMovwf FSR", "\tMovlw 1", "\tCall pot", "\tMovwf B1"}},
      {"12F509", "POT GPIO.0, 255, B1", "POT",
       {"\tMovlw 255", "\tMovwf ZQ2", "\tMovlw 6", "\tMovwf FSR", "\tMovlw 1", "\tCall pot", "\tMovf ZQ0H,W",
        "\tMovwf B1"}},
      {"16F877A", "HPWM 1, 128, 1000", "HPWM",
       {"\tMovlw 128", "\tMovwf GEN", "\tMovlw 3", "\tMovwf ZQ1H", "\tMovlw 232", "\tMovwf ZQ1", "\tMovlw 1",
        "\tCall H@pwm"}},
      {"16F877A", "SERVO PORTB.1, 1500", "SERVO",
       {"\tBcf TRISB,1", "\tBsf PORTB,1", "\tMovlw 5", "\tMovwf ZQ0H", "\tMovlw 220", "\tCall dlus@w",
        "\tBcf PORTB,1"}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string source = "DEVICE " + std::string(c.device) + "\n" + kDeclarations + c.statement + "\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    EXPECT_EQ(WithoutBankLines(StatementCode(FileLines(dir.File("PROG.ASM")), c.keyword)), c.lines);
  }
}

struct MessageCase {
  const char* device;
  const char* statement;
  const char* message;
};

const MessageCase kMessages[] = {
    {"16F877A", "PULSIN MYMAC, 1, B1", "Cannot use macro call MYMAC at this position"},
    {"16F877A", "PULSIN PIN_VAR + 1, 1, B1", "Expressions not supported at this position"},
    {"16F877A", "PULSIN , 1, B1", "Variable or Value is Missing"},
    {"16F877A", "PULSIN AR, 1, B1", "Arrays or Strings not allowed as a PIN declaration"},
    {"16F877A", "PULSIN 16, 1, B1", "Bit number out of range for this type of variable"},
    {"16F877A", "PULSIN BT, 1, B1", "Unknown PORT"},
    {"16F877A", "PULSIN PORTB.0, B1 + 1, W1", "Expressions cannot be used for STATE value"},
    {"16F877A", "PULSIN PORTB.0, B1, W1", "Must be a CONSTANT declaration for the STATE"},
    {"16F877A", "PULSIN PORTB.0, , W1", "Variable or Value is Missing"},
    {"16F877A", "RCIN PORTB.0, 1, 5", "5 is an unsupported variable type/value at this position"},
    {"16F877A", "COUNTER PORTB.0, 10, \"A\"", "A Quoted character string is not supported at this position"},
    {"16F877A", "PULSOUT PIN_VAR, 100, HIGH", "Optional HIGH/LOW only allowed when PORT.BIT used for PIN assignment"},
    {"16F877A", "PULSOUT PORTB.0, 100,", "Initial state condition missing"},
    {"16F877A", "PULSOUT PORTB.0, 100, UP", "Invalid 'initial state' condition. HIGH or LOW only"},
    {"16F877A", "PWM PORTB.0, 100 5", "Comma missing, or command terminated incorrectly"},
    {"16F877A", "HPWM MYMAC, 100, 1000", "Cannot use macro call MYMAC at this position"},
    {"16F877A", "HPWM B1 + 1, 100, 1000", "Expressions not supported at this position"},
    {"16F84", "HPWM 1, 100, 1000", "PICmicro device does not contain an MSSP module"},
    // A constant frequency Timer2 cannot make at the crystal (XTAL 4 here).
    {"16F877A", "HPWM 1, 100, 243", "HPWM frequency 243 is out of range: 244 to 65535 Hz with XTAL 4"},
    {"16F877A", "HPWM 1, 100, 0", "HPWM frequency 0 is out of range: 244 to 65535 Hz with XTAL 4"},
    {"16F877A", "HPWM 1, 100, 70000", "HPWM frequency 70000 is out of range: 244 to 65535 Hz with XTAL 4"},
    {"16F877A", "HPWM 1, 100, 200 + 43", "HPWM frequency 243 is out of range: 244 to 65535 Hz with XTAL 4"},
    {"16F877A", "SERVO PIN_VAR, 1500", "Must be a PORT.BIT declaration for the SERVO pin"},
    {"16F877A", "SERVO PORTB.0, \"A\"", "A Quoted character string is not supported at this position"},
    {"16F877A", "SERVO PORTB.0, L1", "General Syntax Error"},
    {"16F877A", "SERVO PORTB.0,", "Variable or Value is Missing"},
};

TEST(PulsesText, EachMessageOnItsLine) {
  for (const MessageCase& c : kMessages) {
    std::string result;
    EXPECT_TRUE(ReportsOnItsLine("DEVICE " + std::string(c.device) + "\n" + kDeclarations, c.statement,
                                 "L1:\nSTOP\n", c.message, result))
        << c.statement << "\n" << result;
  }
}

// The reminders of a compile, each as the text between "*** " and "! ***".
std::vector<std::string> Reminders(const std::string& result) {
  std::vector<std::string> found;
  for (std::size_t at = result.find("Reminder! "); at != std::string::npos; at = result.find("Reminder! ", at + 1)) {
    const std::size_t begin = result.find("*** ", at) + 4;
    found.push_back(result.substr(begin, result.find("! ***", begin) - begin));
  }
  return found;
}

// HPWM drives CCPn_PIN, PORTB.2 and PORTC.1 unless declared: where the
// device's description knows its own CCP outputs and the pin the program
// uses (declared anywhere in it) is another, a reminder names the device's
// pin; a channel in a variable may be either module.
TEST(PulsesText, HpwmOnAPinThatIsNotTheDevicesIsReminded) {
  const std::string ccp1 = "HPWM 1 makes PORTB.2 (CCP1_PIN) its output, but the CCP1 output of the ";
  struct Case {
    const char* device;
    const char* program;
    std::vector<std::string> reminders;
  };
  const Case cases[] = {
      {"16F877A", "HPWM 1, 128, 5000", {ccp1 + "16F877A is PORTC.2: DECLARE CCP1_PIN PORTC.2"}},
      {"18F452", "HPWM 1, 128, 5000", {ccp1 + "18F452 is PORTC.2: DECLARE CCP1_PIN PORTC.2"}},
      {"16F877A", "DECLARE CCP1_PIN PORTC.2\nHPWM 1, 128, 5000", {}},
      {"16F877A", "HPWM 1, 128, 5000\nDECLARE CCP1_PIN PORTC.2", {}},
      {"16F877A", "HPWM 2, 128, 5000", {}},
      {"16F877A", "DECLARE CCP2_PIN PORTB.3\nHPWM B1, 128, 5000",
       {ccp1 + "16F877A is PORTC.2: DECLARE CCP1_PIN PORTC.2",
        "HPWM 2 makes PORTB.3 (CCP2_PIN) its output, but the CCP2 output of the 16F877A is PORTC.1: DECLARE "
        "CCP2_PIN PORTC.1"}},
      // Once a program for each module and pin, at its first HPWM.
      {"16F877A", "HPWM 1, 128, 5000\nHPWM 1, 64, 5000\nHPWM 2, 64, 5000\nHPWM 1, 32, 5000",
       {ccp1 + "16F877A is PORTC.2: DECLARE CCP1_PIN PORTC.2"}},
      {"16F877A", "DECLARE CCP2_PIN PORTB.3\nHPWM 2, 128, 5000\nHPWM B1, 128, 5000\nHPWM 1, 64, 5000",
       {"HPWM 2 makes PORTB.3 (CCP2_PIN) its output, but the CCP2 output of the 16F877A is PORTC.1: DECLARE "
        "CCP2_PIN PORTC.1",
        ccp1 + "16F877A is PORTC.2: DECLARE CCP1_PIN PORTC.2"}},
      // The 16F88's CCP1 pin is chosen by a fuse: no pin is the device's own.
      {"16F88", "HPWM 1, 128, 5000", {}},
  };
  for (const Case& c : cases) {
    rig::TempDir dir;
    const std::string result = support::CompileHere(
        dir, "PWM.BAS", "DEVICE " + std::string(c.device) + "\n" + kDeclarations + c.program + "\nL1:\nSTOP\n");
    EXPECT_EQ(result.rfind(std::string(c.device) + ",", 0), 0u) << c.program << "\n" << result;
    EXPECT_EQ(Reminders(result), c.reminders) << c.device << ": " << c.program << "\n" << result;
  }
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A disabled routine leaves its request symbol for the program's own, even
// where no statement uses it; PULSIN's limit goes with it. A pin-number entry
// stands directly above its routine.
TEST(PulsesText, LibraryBlocksByDisableAndSettings) {
  struct Case {
    const char* device;
    const char* program;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"16F877A", "#DISABLE PWM\n#DISABLE PULSIN\n#DISABLE COUNTER\n#DISABLE HPWM\nHPWM 1, 2, 1000\nCOUNTER B1, 2, W1\n",
       {"PWM#REQ = 1", "PULSIN#MAX = 0", "PULSIN#REQ = 1", "COUNT#REQ = 1", "HPWM#REQ = 1"},
       {"c@ntn call c@pin", "h@pwm movwf 85"}},
      {"16F877A", "DECLARE PULSIN_MAXIMUM 100\nPULSIN PIN_VAR, 1, W1\nPWM B1, 1, 1\n",
       {"p@inn call c@pin", "\tmovlw 157", "\tmovlw 255", "\tgoto fl@stext", "fl@stext movlw 100", "pwm@n call c@pin"},
       {"PWM#REQ = 1"}},
      {"18F452", "DECLARE PULSIN_MAXIMUM 300\n#DISABLE POT\nRCIN PIN_VAR, 1, W1\n",
       {"rc@inn call p@gen", "\tbra fl@ex", "fl@ex movlw 44", "\tmovlw 1", "POT#REQ = 1"},
       {}},
      // Above 20 MHz the counter's loop constant needs its high byte.
      {"16F877A", "DECLARE XTAL 24\nCOUNTER PORTB.0, 2, W1\n", {"\tmovlw 44", "\tmovlw 1"}, {"\tmovlw 300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    rig::TempDir dir;
    // The library is written before the assembler runs (which misses the
    // disabled routines the program does not supply).
    const std::string source = "DEVICE " + std::string(c.device) + "\n" + kDeclarations + c.program + "STOP\n";
    rig::CompileBasic(dir, "PROG.BAS", source);
    std::vector<std::string> lines = FileLines(dir.File("PROG.QMZ"));
    for (const std::string& l : c.present) EXPECT_TRUE(Has(lines, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(Has(lines, l)) << l;
  }
}

} // namespace
