/*
 * Feeds single setting lines to the DECLARE compiler and checks the stored settings, the messages
 * and the assembler lines that result. Fresh starts each case with a chosen pass and, where it
 * matters, a core, because the pass decides which settings are taken and when text is written.
 * Declare then loads a line and compiles it against the shared compiler state. Several lines in
 * one test build on each other, since repeats are judged by what was declared before, and messages
 * collect until the next Fresh.
 */
#include <gtest/gtest.h>

#include "declarations/Declare.h"
#include "tests/decl_support.h"

using namespace decl_test;

namespace {

// The flag tells CompileDeclare whether the line began with the word DECLARE. That lets the short
// forms, such as "WATCHDOG ON", run through the same helper.
void Declare(const std::string& line) {
  Statement(line);
  CompileDeclare(State().Statement.statementKeyword == "DECLARE" ? 1 : 0);
}

bool Has(const std::string& text) { return Messages().find(text) != std::string::npos; }

} // namespace

// Repeats follow two rules. For SERIAL_BAUD the first value stays and the later one is ignored,
// while for WATCHDOG the later one wins. Both give a warning, and neither counts as an error.
TEST(DeclDeclare, RepeatsKeepTheFirstWithAWarning) {
  Fresh(3);
  Declare("DECLARE SERIAL_BAUD 2400");
  Declare("DECLARE SERIAL_BAUD = 19200");
  EXPECT_EQ(State().Declare.SERIAL_BAUD, 2400u);
  EXPECT_TRUE(Has("Declare 'SERIAL_BAUD' Has already been used in the program. This declaration "
                  "will be ignored"));
  Declare("WATCHDOG ON");
  Declare("DECLARE WATCHDOG OFF");
  EXPECT_EQ(State().Declare.WATCHDOG, 0);
  EXPECT_TRUE(Has("This DECLARE will overide previous Declares of the same type"));
  EXPECT_EQ(State().ErrorCount, 0u);
}

TEST(DeclDeclare, CheckedValuesGiveTheirErrors) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"DECLARE LCD_LINES 3", "Invalid number of Lines. 1, 2 or 4 only"},
      {"DECLARE XTAL 7", "Crystal Frequency not supported!"},
      {"DECLARE RSOUT_PIN PORTB.8", "Bit number out of range for this type of variable"},
      {"DECLARE RSOUT_PIN 5", "Not a valid Port/Bit combination"},
      {"DECLARE LCD_DTPORT PORTD", "Invalid Port for this device"},
      {"DECLARE LCD_DTPORT PORTG", "Invalid Port for this device"},
      {"DECLARE KEYPAD_PORT PORTI", "Unknown port Definition"},
      {"DECLARE KEYPAD_PORT PORTB.1", "Not a valid Port declaration"},
      {"LCD_INTERFACE 6", "Invalid LCD interface type"},
      {"DECLARE SERIAL_DATA 10", "Invalid amount of SERIAL DATA bits (4 - 9) only"},
      {"DECLARE PULSIN_MAXIMUM 0", "PULSIN maximum count cannot be 0"},
      {"DECLARE MAX_MACRO_PARAMS 31", "Maximum permitted amount of MACRO parameters is 30"},
      {"DECLARE SERIAL_PARITY MAYBE", "Unknown PARITY type"},
      {"DECLARE WARNINGS SOMETIMES", "Invalid switch"},
      {"DECLARE STACK_SIZE 10", "STACK_SIZE can only be implemented on 16-bit core devices"},
  };
  for (const Case& c : cases) {
    // Each line starts from a new state, so the count of 1 shows that a bad value gives one error
    // and no follow-up errors.
    Fresh(3);
    Declare(c.line);
    EXPECT_TRUE(Has(c.message)) << c.line << "\n" << Messages();
    EXPECT_EQ(State().ErrorCount, 1u) << c.line;
  }
  // A refused value leaves the setting at 2 and does not mark it as declared.
  Fresh(3);
  Declare("DECLARE LCD_LINES 3");
  EXPECT_EQ(State().Declare.LCD_LINES, 2u);
  EXPECT_FALSE(State().Declare.declared.LCD_LINES);
}

TEST(DeclDeclare, XtalOnTheTwelveBitCore) {
  Fresh(3, 12);
  Declare("XTAL = 14");
  EXPECT_TRUE(Has("Crystal Frequency not supported with this device"));
  EXPECT_EQ(State().Declare.XTAL, 14); // kept; the error stops the compile
}

// The text after the name is passed on as written, commas included. An equals sign is dropped and
// a remark is cut off, but the blank before the remark stays, as in "Text ".
TEST(DeclDeclare, UnknownNameBecomesAnAssemblerDefine) {
  Fresh(4);
  Declare("DECLARE MYNAME 1, 2");
  Declare("DECLARE OTHER = Text ' remark");
  EXPECT_EQ(AsmLines(), "\t#Define MYNAME 1, 2\n\t#Define OTHER Text \n");
  EXPECT_EQ(Messages(), "");
}

TEST(DeclDeclare, WordsAndSwitches) {
  Fresh(3);
  DeclareSettings& d = State().Declare;
  Declare("DECLARE RSOUT_PIN PORTC.6");
  EXPECT_EQ(d.RSOUT_PIN.port, "PORTC");
  EXPECT_EQ(d.RSOUT_PIN.bit, 6);
  Declare("DECLARE RSOUT_MODE NORMAL"); // unknown word: unchanged, no message
  EXPECT_EQ(d.RSOUT_MODE, 1u);
  // Switching the internal bus off moves the bus pins, with data on PORTB and the clock on bit 7,
  // without a message.
  Declare("DECLARE INTERNAL_BUS OFF");
  EXPECT_EQ(d.SDA_PIN.port, "PORTB");
  EXPECT_EQ(d.SCL_PIN.bit, 7);
  // EVEN is stored as 1 for HSERIAL_PARITY but as 0 for SERIAL_PARITY, so the two settings cannot
  // share a value.
  Declare("DECLARE HSERIAL_PARITY EVEN");
  Declare("DECLARE HSERIAL2_PARITY ODD");
  Declare("DECLARE SERIAL_PARITY EVEN");
  EXPECT_EQ(d.HSERIAL_PARITY, 1u);
  EXPECT_EQ(d.HSERIAL2_PARITY, 0u);
  EXPECT_EQ(d.SERIAL_PARITY, 0u);
  Declare("DECLARE SHOW_SYSTEM_VARIABLES ON");
  // OFF does not undo an earlier ON for this setting.
  Declare("DECLARE SHOW_SYSTEM_VARIABLES OFF");
  EXPECT_EQ(d.SHOW_SYSTEM_VARIABLES, 1);
  // FRC may be repeated and then replaced by a number without a warning. Once the number 2 is
  // stored, 8_FOSC counts as a repeat and is ignored.
  Declare("DECLARE ADIN_TAD FRC");
  Declare("DECLARE ADIN_TAD FRC");
  Declare("DECLARE ADIN_TAD 2");
  Declare("DECLARE ADIN_TAD 8_FOSC");
  EXPECT_EQ(d.ADIN_TAD, 2u);
  // Naming a data pin also sets the port, so LCD_DTPORT follows from PORTC.4.
  Declare("DECLARE LCD_DTPIN PORTC.4");
  EXPECT_EQ(d.LCD_DTPORT, "PORTC");
  // The value 16 is stored as 18 in the device's core field, so code that tests the core must
  // compare with 18.
  Declare("DECLARE CORE 16");
  EXPECT_EQ(State().Device.CORE, 18);
  // Only the repeat of a numeric ADIN_TAD was met with a warning.
  EXPECT_EQ(Messages().find("Declare '"), Messages().rfind("Declare '"));
  EXPECT_TRUE(Has("Declare 'ADIN_TAD' Has already been used"));
}

TEST(DeclDeclare, RemarksStatement) {
  Fresh(3);
  Statement("REMARKS MAYBE");
  CompileRemarks();
  EXPECT_EQ(State().Declare.REMARKS, 0);
  Statement("REMARKS = ON");
  CompileRemarks();
  EXPECT_EQ(State().Declare.REMARKS, 1);
  EXPECT_EQ(Messages(), "");
}

// The reservation counts down from the top address: 1535 - 20 = 1515, and the stack pointer is
// loaded with 1516, the first byte above. The second STACK_SIZE changes nothing, so RESERVE_RAM
// leaves 1515 - 5 = 1510.
TEST(DeclDeclare, StackAndReservedRamOnTheSixteenBitCore) {
  Fresh(4, 18);
  DeviceInfo& dev = State().Device;
  dev.ramTop = 1535;
  dev.AVAILABLE_RAM = 1536;
  dev.lfsrCapable = 1;
  Declare("STACK_SIZE 20");
  EXPECT_EQ(dev.AVAILABLE_RAM, 1515);
  EXPECT_NE(AsmLines().find("\tLfsr 2,1516"), std::string::npos) << AsmLines();
  Declare("STACK_SIZE 10");
  Declare("RESERVE_RAM 5");
  EXPECT_EQ(dev.AVAILABLE_RAM, 1510);
}

TEST(DeclDeclare, PllWithoutXtalGivesEveryPassTheSameCrystal) {
  for (int pass = 2; pass <= 4; ++pass) {
    // Both values are read before Fresh resets the state, to carry them from one pass to the next
    // as a compile would.
    const int xtal = pass == 2 ? 4 : State().Declare.XTAL;
    const int crystal = pass == 2 ? 0 : State().Declare.PllCrystal;
    Fresh(pass, 18);
    State().Declare.XTAL = xtal;
    State().Declare.PllCrystal = crystal;
    // Pass 2 turns a 4 MHz crystal into 16. Later passes already start with 16 and need the
    // remembered crystal, because multiplying again would give 64.
    Declare("DECLARE PLL_REQ ON");
    EXPECT_EQ(State().Declare.XTAL, 16) << "pass " << pass;
    EXPECT_FALSE(Has("cannot be multiplied")) << Messages();
  }
}

TEST(DeclDeclare, FsrContextSaveIsTakenInPassOne) {
  Fresh(1);
  Declare("DECLARE FSR_CONTEXT_SAVE OFF");
  Declare("DECLARE XTAL 20"); // not taken in pass 1
  EXPECT_EQ(State().Declare.XTAL, 4);
  // Setting the defaults for the next pass must not undo what was taken in pass 1, so the setting
  // is still 0 afterwards.
  State().Declare.SetPassDefaults(14);
  EXPECT_EQ(State().Declare.FSR_CONTEXT_SAVE, 0);
}
