// What a DECLARE says about a name or a word it does not take: a name near a
// setting's (a letter or two apart, two letters swapped, the same words in
// another order or with an underscore more or less) is still a define for the
// assembler, with a reminder naming the setting; a name near none is a define
// without a word. A word a setting does not take is refused naming the words
// it takes, read from the setting's own words (a switch's word where a number
// goes, what the number may be); a number followed by a word the expression
// cannot take names the text left.
#include <gtest/gtest.h>

#include <string>

#include "declarations/Declare.h"
#include "state/CompilerState.h"
#include "tests/support/State.h"

using namespace support;

namespace {

void Declare(const std::string& line) {
  StatementOnNewLine(line);
  CompileDeclare(State().Statement.statementKeyword == "DECLARE" ? 1 : 0);
}

// The message of a recorded line: the text between "*** " and "! ***", with
// the kind the line begins with ("Reminder!", "Error").
std::string Kind(const std::string& line) { return line.substr(0, line.find(' ')); }
std::string Text(const std::string& line) {
  const std::size_t begin = line.find("*** ") + 4;
  return line.substr(begin, line.rfind("! ***") - begin);
}

struct NameCase {
  const char* line;
  const char* reminder;  // the text between "*** " and "! ***"; "" for none
};

const NameCase kNames[] = {
    {"DECLARE HSERIAL_BUAD 9600",
     "HSERIAL_BUAD is no setting: it is passed to the assembler as #Define (did you mean HSERIAL_BAUD?)"},
    {"DECLARE SERIAL_BUAD 9600",
     "SERIAL_BUAD is no setting: it is passed to the assembler as #Define (did you mean SERIAL_BAUD?)"},
    {"DECLARE HSERIALBAUD 9600",
     "HSERIALBAUD is no setting: it is passed to the assembler as #Define (did you mean HSERIAL_BAUD?)"},
    {"DECLARE BAUD_HSERIAL 9600",
     "BAUD_HSERIAL is no setting: it is passed to the assembler as #Define (did you mean HSERIAL_BAUD?)"},
    {"DECLARE BAUDHSERIAL 9600",
     "BAUDHSERIAL is no setting: it is passed to the assembler as #Define (did you mean HSERIAL_BAUD?)"},
    {"DECLARE PIN_RSOUT PORTB.1",
     "PIN_RSOUT is no setting: it is passed to the assembler as #Define (did you mean RSOUT_PIN?)"},
    {"DECLARE XTLA 20", "XTLA is no setting: it is passed to the assembler as #Define (did you mean XTAL?)"},
    {"DECLARE LCD_DTPINS PORTB.4",
     "LCD_DTPINS is no setting: it is passed to the assembler as #Define (did you mean LCD_DTPIN?)"},
    {"DECLARE ADIN_TADS FRC",
     "ADIN_TADS is no setting: it is passed to the assembler as #Define (did you mean ADIN_TAD?)"},
    // The program's own defines, near no setting.
    {"DECLARE MY_LIMIT 5 + 2", ""},
    {"DECLARE REMARKS OFF", ""},
    {"DECLARE MYNAME 1, 2", ""},
    {"DECLARE LED_PIN PORTB.1", ""},
    {"DECLARE BAUD 9600", ""},
    {"DECLARE USE_FAST_LOOPS 1", ""},
};

TEST(DeclareWords, ANameNearASettingIsADefineWithAReminder) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.line);
    FreshWithPorts(4);
    Declare(c.line);
    const std::string name = std::string(c.line).substr(8, std::string(c.line).find(' ', 8) - 8);
    ASSERT_EQ(AsmLines().size(), 1u);
    EXPECT_EQ(AsmLines()[0].rfind("\t#Define " + name + " ", 0), 0u) << AsmLines()[0];
    EXPECT_EQ(State().ErrorCount, 0u);
    if (*c.reminder) {
      ASSERT_EQ(MessageLines().size(), 1u) << Messages();
      EXPECT_EQ(Kind(MessageLines()[0]), "Reminder!");
      EXPECT_EQ(Text(MessageLines()[0]), c.reminder);
    } else {
      EXPECT_EQ(Messages(), "");
    }
  }
}

// The reminder comes once, in the pass that records reminders, and not at all
// with REMINDERS OFF.
TEST(DeclareWords, TheReminderFollowsTheRemindersSwitch) {
  for (int pass : {2, 3}) {
    FreshWithPorts(pass);
    Declare("DECLARE HSERIAL_BUAD 9600");
    EXPECT_EQ(Messages(), "") << pass;
  }
  FreshWithPorts(4);
  State().Declare.REMINDERS = 0;
  Declare("DECLARE HSERIAL_BUAD 9600");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(AsmText(), "\t#Define HSERIAL_BUAD 9600\n");
}

struct WordCase {
  const char* line;
  const char* error;  // the text between "*** " and "! ***"; "" when taken
};

const WordCase kWords[] = {
    {"DECLARE RSOUT_MODE BANANA", "Unknown declare value (RSOUT_MODE takes TRUE, INVERTED, OPEN, 0, 1 or 2)"},
    {"DECLARE RSOUT_MODE FALSE", "Unknown declare value (RSOUT_MODE takes TRUE, INVERTED, OPEN, 0, 1 or 2)"},
    {"DECLARE RSIN_MODE NORMAL", "Unknown declare value (RSIN_MODE takes TRUE, INVERTED, 0 or 1)"},
    {"DECLARE RSIN_MODE OPEN", "Unknown declare value (RSIN_MODE takes TRUE, INVERTED, 0 or 1)"},
    {"DECLARE RSOUT_MODE 3", "RSOUT_MODE 3 is out of range (0 to 2: TRUE, INVERTED or OPEN)"},
    {"DECLARE RSIN_MODE 2", "RSIN_MODE 2 is out of range (0 to 1: TRUE or INVERTED)"},
    {"DECLARE WARNINGS SOMETIMES", "Invalid switch (WARNINGS takes ON, OFF, TRUE, FALSE, 0 or 1)"},
    {"DECLARE WATCHDOG 2", "Invalid switch (WATCHDOG takes ON, OFF, TRUE, FALSE, 0 or 1)"},
    {"DECLARE ONBOARD_ADC MAYBE", "Invalid switch (ONBOARD_ADC takes ON, OFF, TRUE, FALSE, 0 or 1)"},
    {"DECLARE INTERNAL_BUS YES", "Invalid switch (INTERNAL_BUS takes ON, OFF, TRUE, FALSE, 0 or 1)"},
    {"DECLARE BOOTLOADER MIDDLE", "Invalid switch (BOOTLOADER takes LOW_MEMORY, LOW_MEM, LOW, HIGH_MEMORY, "
                                  "HIGH_MEM, HIGH, ON, OFF, TRUE, FALSE, 0 or 1)"},
    {"DECLARE SERIAL_PARITY MAYBE", "Unknown PARITY type (SERIAL_PARITY takes EVEN, ODD, 0 or 1)"},
    {"DECLARE HSERIAL2_PARITY NONE", "Unknown PARITY type (HSERIAL2_PARITY takes EVEN, ODD, 0 or 1)"},
    {"DECLARE FLOAT_DISPLAY_TYPE HUGE",
     "Unknown declare value (FLOAT_DISPLAY_TYPE takes STANDARD, LARGE, 0 or 1)"},
    {"DECLARE LCD_TYPE 2", "Invalid Display Type (LCD_TYPE takes ALPHANUMERIC, ALPHA, ALNUM, GRAPHIC, 0 or 1)"},
    {"DECLARE LCD_TYPE TEXT", "Invalid Display Type (LCD_TYPE takes ALPHANUMERIC, ALPHA, ALNUM, GRAPHIC, 0 or 1)"},
    {"DECLARE ADIN_TAD 16_FOSC", "Unknown declare value (ADIN_TAD takes 2_FOSC, 8_FOSC, 32_FOSC, FRC or 0 to 7)"},
    {"DECLARE ADIN_TAD 4_FOSC", "Unknown declare value (ADIN_TAD takes 2_FOSC, 8_FOSC, 32_FOSC, FRC or 0 to 7)"},
    {"DECLARE ADIN_TAD 9",
     "ADIN_TAD 9 is out of range (0 to 7) (ADIN_TAD takes 2_FOSC, 8_FOSC, 32_FOSC, FRC or 0 to 7)"},
    {"DECLARE SERIAL_BAUD FALSE", " Variable ' FALSE ' not found (SERIAL_BAUD takes a number)"},
    {"DECLARE RSOUT_PACE ON", " Variable ' ON ' not found (RSOUT_PACE takes a number, 0 to 65535)"},
    {"DECLARE ADC_RESOLUTION TRUE", " Variable ' TRUE ' not found (ADC_RESOLUTION takes a number, 0 to 16)"},
    {"DECLARE SERIAL_BAUD BAUDRATE", " Variable ' BAUDRATE ' not found"},
    {"DECLARE XTAL 20 MHZ", "Syntax error (text left after the setting: MHZ)"},
    {"DECLARE XTAL 20 MHz ' the board's crystal", "Syntax error (text left after the setting: MHZ)"},
    {"DECLARE HSERIAL_BAUD 9600 MBAUD", "Syntax error (text left after the setting: MBAUD)"},
    // Taken as before.
    {"DECLARE RSOUT_MODE OPEN", ""},
    {"DECLARE RSIN_MODE TRUE", ""},
    {"DECLARE WATCHDOG FALSE", ""},
    {"DECLARE BOOTLOADER LOW_MEM", ""},
    {"DECLARE SERIAL_PARITY ODD", ""},
    {"DECLARE FLOAT_DISPLAY_TYPE LARGE", ""},
    {"DECLARE LCD_TYPE ALNUM", ""},
    {"DECLARE LCD_TYPE 1", ""},
    {"DECLARE ADIN_TAD 32_FOSC", ""},
    {"DECLARE ADIN_TAD 6", ""},
    {"DECLARE XTAL 20", ""},
    {"DECLARE XTAL 10 MAX 20", ""},
};

TEST(DeclareWords, AWordASettingDoesNotTakeIsRefusedWithTheWordsItTakes) {
  for (const WordCase& c : kWords) {
    SCOPED_TRACE(c.line);
    FreshWithPorts(3);
    Declare(c.line);
    if (*c.error) {
      ASSERT_EQ(MessageLines().size(), 1u) << Messages();
      EXPECT_EQ(Kind(MessageLines()[0]), "Error");
      EXPECT_EQ(Text(MessageLines()[0]), c.error);
      EXPECT_EQ(State().ErrorCount, 1u);
    } else {
      EXPECT_EQ(Messages(), "");
    }
  }
}

// The words keep their values; a refused word leaves the setting as it was.
TEST(DeclareWords, TheWordsKeepTheirValues) {
  FreshWithPorts(3);
  DeclareSettings& d = State().Declare;
  Declare("DECLARE RSOUT_MODE FALSE");
  EXPECT_EQ(d.RSOUT_MODE, 1u);
  EXPECT_FALSE(d.declared.RSOUT_MODE);
  Declare("DECLARE RSOUT_MODE TRUE");
  EXPECT_EQ(d.RSOUT_MODE, 0u);
  Declare("DECLARE RSIN_MODE INVERTED");
  EXPECT_EQ(d.RSIN_MODE, 1u);
  Declare("DECLARE SERIAL_PARITY EVEN");
  Declare("DECLARE HSERIAL_PARITY 0");
  EXPECT_EQ(d.SERIAL_PARITY, 0u);
  EXPECT_EQ(d.HSERIAL_PARITY, 0u);
  Declare("DECLARE FLOAT_DISPLAY_TYPE 0");
  EXPECT_EQ(d.FLOAT_DISPLAY_TYPE, 1u);
  Declare("DECLARE LCD_TYPE GRAPHIC");
  EXPECT_EQ(d.LCD_TYPE, 1u);
  Declare("DECLARE ADIN_TAD 8_FOSC");
  EXPECT_EQ(d.ADIN_TAD, 1u);
  Declare("DECLARE BOOTLOADER LOW");
  EXPECT_EQ(d.BOOTLOADER, 1);
  EXPECT_EQ(d.BOOTLOADER_LOW_MEMORY, 1);
  EXPECT_EQ(State().ErrorCount, 1u) << Messages();
}

// A program's own constant, spelt as a switch word or not, is its number.
TEST(DeclareWords, AConstantOfTheProgramIsItsNumber) {
  FreshWithPorts(3);
  DeclareIntegerConstant("TRUE", 1200);
  Declare("DECLARE SERIAL_BAUD TRUE");
  EXPECT_EQ(State().Declare.SERIAL_BAUD, 1200u);
  DeclareIntegerConstant("MODE", 2);
  Declare("DECLARE RSOUT_MODE MODE");
  EXPECT_EQ(State().Declare.RSOUT_MODE, 2u);
  EXPECT_EQ(Messages(), "");
  Declare("DECLARE RSIN_MODE MODE");
  EXPECT_NE(Messages().find("RSIN_MODE 2 is out of range (0 to 1: TRUE or INVERTED)"), std::string::npos) << Messages();
}

}  // namespace
