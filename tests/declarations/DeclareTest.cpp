/*
 * Feeds single statements to the handling of DECLARE and checks what they leave in the shared
 * State(), in the collected messages and in the assembler text. FreshWithPorts sets up a new state
 * for a compiler pass and, where given, a core. Statements after it build on one another until it
 * is called again, so the order inside a test matters. The pass decides what can be seen: the
 * refusals are checked in pass 3, the written assembler lines in pass 4.
 */
#include <gtest/gtest.h>

#include "declarations/Declare.h"
#include "tests/support/Emit.h"
#include "tests/support/State.h"

using namespace support;

namespace {

// Runs one line as a program would. StatementOnNewLine has to come first, because it sets the
// keyword that the next line reads. The argument is 1 for a line that begins with DECLARE and 0
// for the short form, such as WATCHDOG ON.
void Declare(const std::string& line) {
  StatementOnNewLine(line);
  CompileDeclare(State().Statement.statementKeyword == "DECLARE" ? 1 : 0);
}

// Searches everything reported since the state was last set up, errors and warnings alike, so a
// match does not tell which statement caused it.
bool Has(const std::string& text) { return Messages().find(text) != std::string::npos; }

} // namespace

// Repeats follow two rules: SERIAL_BAUD keeps its first value and ignores the second, while
// WATCHDOG takes the last. Each has its own warning, and neither counts as an error.
TEST(DeclDeclare, RepeatsKeepTheFirstWithAWarning) {
  FreshWithPorts(3);
  Declare("DECLARE SERIAL_BAUD 2400");
  // Written with an equals sign, unlike the line before it, so both spellings must lead to the
  // same setting.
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
      {"DECLARE XTAL 7", "Crystal Frequency not supported: XTAL takes 3 (3.58 MHz), 4, 8, 10, 12, 14 (14.32 MHz), "
                         "16, 20, 24, 25, 32, 33, 40 or 64!"},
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
    // A new state for each row, so the message and the count of one error below belong to that row
    // alone.
    FreshWithPorts(3);
    Declare(c.line);
    EXPECT_TRUE(Has(c.message)) << c.line << "\n" << Messages();
    EXPECT_EQ(State().ErrorCount, 1u) << c.line;
  }
  FreshWithPorts(3);
  Declare("DECLARE LCD_LINES 3");
  EXPECT_EQ(State().Declare.LCD_LINES, 2u);
  // A refused value leaves the setting at 2 and its declared flag unset, so the failed line does
  // not count as a first use.
  EXPECT_FALSE(State().Declare.declared.LCD_LINES);
}

// A crystal written with a fraction is taken only where it names one the
// timing is written for: the colour-burst crystals 3 and 14 stand for, or a
// whole number; any other is refused, never cut to its whole MHz.
TEST(DeclDeclare, XtalWithAFraction) {
  struct Case {
    const char* line;
    int xtal;
    bool refused;
  };
  const Case cases[] = {{"DECLARE XTAL 3.58", 3, false},    {"DECLARE XTAL 3.579545", 3, false},
                        {"DECLARE XTAL 14.31818", 14, false}, {"DECLARE XTAL 20.0", 20, false},
                        {"DECLARE XTAL 20", 20, false},       {"DECLARE XTAL 20.5", 0, true},
                        {"DECLARE XTAL 11.0592", 0, true},    {"DECLARE XTAL 4 * 5", 20, false}};
  for (const Case& c : cases) {
    FreshWithPorts(3);
    Declare(c.line);
    // A refused crystal leaves 0, so neither 20.5 nor 11.0592 can pass for its whole part. 4 * 5
    // is worked out first and taken as 20.
    EXPECT_EQ(State().Declare.XTAL, c.xtal) << c.line;
    EXPECT_EQ(Has("Crystal Frequency not supported"), c.refused) << c.line << "\n" << Messages();
    EXPECT_EQ(State().ErrorCount, c.refused ? 1u : 0u) << c.line << "\n" << Messages();
  }
}

TEST(DeclDeclare, XtalOnTheTwelveBitCore) {
  // The second argument selects the 12-bit core. Its list is shorter: 14 is taken on other cores
  // and refused here.
  FreshWithPorts(3, 12);
  Declare("XTAL = 14");
  EXPECT_TRUE(Has("Crystal Frequency not supported with this device: XTAL takes 4, 8, 10, 12, 16 or 20 on a 12-bit "
                  "device!"));
  EXPECT_EQ(State().Declare.XTAL, 14); // kept; the error stops the compile
}

TEST(DeclDeclare, UnknownNameBecomesAnAssemblerDefine) {
  FreshWithPorts(4);
  Declare("DECLARE MYNAME 1, 2");
  Declare("DECLARE OTHER = Text ' remark");
  // The text after the name is passed on as written, comma and letter case included. The equals
  // sign is dropped, and the remark is cut at its apostrophe, which leaves the blank before it in
  // place.
  EXPECT_EQ(AssembledAsmText(), "\t#Define MYNAME 1, 2\n\t#Define OTHER Text \n");
  EXPECT_EQ(Messages(), "");
}

// A DECLARE without a setting name defines nothing and says so.
TEST(DeclDeclare, MissingNameIsReportedAndDefinesNothing) {
  for (const char* line : {"DECLARE", "DECLARE = 5", "DECLARE ' remark"}) {
    // Both passes are needed: the error is looked for in pass 3, while an empty define could only
    // show in the text of pass 4.
    for (int pass : {3, 4}) {
      FreshWithPorts(pass);
      Declare(line);
      if (pass == 3) {
        EXPECT_TRUE(Has("Variable or Value is Missing")) << line;
        EXPECT_EQ(State().ErrorCount, 1u) << line;
      } else {
        EXPECT_EQ(AsmText(), "") << line;
      }
    }
  }
}

TEST(DeclDeclare, OpenDriveIsAnOutputModeOnly) {
  for (const char* word : {"OPEN", "2"}) {
    FreshWithPorts(3);
    DeclareSettings& d = State().Declare;
    Declare(std::string("DECLARE RSIN_MODE ") + word);
    // For the number 2 this is the starting value left in place, as RSIN_MODE goes no higher than
    // 1.
    EXPECT_EQ(d.RSIN_MODE, 1u) << word;
    Declare(std::string("DECLARE RSOUT_MODE ") + word);
    EXPECT_EQ(d.RSOUT_MODE, 2u) << word;
  }
}

// A serial mode is TRUE or 0, INVERTED or 1, and for RSOUT OPEN or 2: another
// number is refused with the range and leaves the mode as it was, never
// taken for INVERTED.
TEST(DeclDeclare, SerialModeNumbersBeyondTheModesAreRefused) {
  struct Case {
    const char* line;
    const char* message;  // "" when taken
    std::uint32_t mode;   // the mode after it, from TRUE
  };
  // 4294967296 is one more than 32 bits hold and would read as 0, a valid mode, if only its low
  // bits were kept. It has an error of its own, given before the range of the setting comes into
  // play.
  const Case cases[] = {
      {"DECLARE RSOUT_MODE 99", "RSOUT_MODE 99 is out of range (0 to 2: TRUE, INVERTED or OPEN)", 0},
      {"DECLARE RSOUT_MODE -1", "RSOUT_MODE -1 is out of range (0 to 2: TRUE, INVERTED or OPEN)", 0},
      {"DECLARE RSOUT_MODE 3", "RSOUT_MODE 3 is out of range (0 to 2: TRUE, INVERTED or OPEN)", 0},
      {"DECLARE RSOUT_MODE 4294967296", "Number 4294967296 is beyond 32 bits: value out of range", 0},
      {"DECLARE RSIN_MODE 2", "RSIN_MODE 2 is out of range (0 to 1: TRUE or INVERTED)", 0},
      {"DECLARE RSIN_MODE 99", "RSIN_MODE 99 is out of range (0 to 1: TRUE or INVERTED)", 0},
      {"DECLARE RSOUT_MODE 1", "", 1},
      {"DECLARE RSOUT_MODE 2", "", 2},
      {"DECLARE RSOUT_MODE INVERTED", "", 1},
      {"DECLARE RSOUT_MODE OPEN", "", 2},
      {"DECLARE RSIN_MODE 1", "", 1},
      {"DECLARE RSIN_MODE INVERTED", "", 1},
      {"DECLARE RSIN_MODE = 0", "", 0},
  };
  for (const Case& c : cases) {
    FreshWithPorts(3);
    DeclareSettings& d = State().Declare;
    // Starts both modes from 0 because they otherwise begin at 1, which is also INVERTED: a wrong
    // number taken for INVERTED would then look the same as one refused.
    d.RSOUT_MODE = d.RSIN_MODE = 0;
    Declare(c.line);
    // Picks the setting the line names, since the table mixes both. A refused row must still read
    // 0 here.
    const std::uint32_t mode = std::string(c.line).find("RSIN") != std::string::npos ? d.RSIN_MODE : d.RSOUT_MODE;
    EXPECT_EQ(mode, c.mode) << c.line;
    if (*c.message) {
      EXPECT_TRUE(Has(c.message)) << c.line << "\n" << Messages();
      EXPECT_EQ(State().ErrorCount, 1u) << c.line << "\n" << Messages();
    } else {
      EXPECT_EQ(Messages(), "") << c.line;
    }
  }
}

// All statements share one state, so each check sees the effect of the lines before it, and the
// count of warnings at the end covers the whole sequence.
TEST(DeclDeclare, WordsAndSwitches) {
  FreshWithPorts(3);
  DeclareSettings& d = State().Declare;
  Declare("DECLARE RSOUT_PIN PORTC.6");
  EXPECT_EQ(d.RSOUT_PIN.port, "PORTC");
  EXPECT_EQ(d.RSOUT_PIN.bit, 6);
  Declare("DECLARE RSOUT_MODE NORMAL"); // unknown word: refused, unchanged
  EXPECT_EQ(d.RSOUT_MODE, 1u);
  // BUS_SCL drives the clock high and leaves the bus where it is.
  Declare("DECLARE BUS_SCL ON");
  EXPECT_EQ(d.BUS_SCL, 1);
  EXPECT_EQ(d.INTERNAL_BUS, 0);
  EXPECT_EQ(d.SDA_PIN.port, "PORTA");
  EXPECT_EQ(d.SCL_PIN.bit, 1);
  Declare("DECLARE INTERNAL_BUS OFF");
  // INTERNAL_BUS OFF moves both bus pins to their other places, data from PORTA to PORTB and the
  // clock from bit 1 to bit 7, and does not touch BUS_SCL.
  EXPECT_EQ(d.SDA_PIN.port, "PORTB");
  EXPECT_EQ(d.SCL_PIN.bit, 7);
  EXPECT_EQ(d.BUS_SCL, 1);
  Declare("DECLARE HSERIAL_PARITY EVEN");
  Declare("DECLARE HSERIAL2_PARITY ODD");
  Declare("DECLARE SERIAL_PARITY EVEN");
  // The parity words have no common coding: EVEN is 1 for HSERIAL_PARITY but 0 for SERIAL_PARITY,
  // so a value cannot be carried from one setting to the other.
  EXPECT_EQ(d.HSERIAL_PARITY, 1u);
  EXPECT_EQ(d.HSERIAL2_PARITY, 0u);
  EXPECT_EQ(d.SERIAL_PARITY, 0u);
  Declare("DECLARE SHOW_SYSTEM_VARIABLES ON");
  Declare("DECLARE SHOW_SYSTEM_VARIABLES OFF");
  // Once switched on it stays on: the later OFF has no effect and draws no repeat warning.
  EXPECT_EQ(d.SHOW_SYSTEM_VARIABLES, 1);
  // FRC may be given twice without a warning. Only after the number 2 does a further ADIN_TAD
  // count as a repeat, and 2 stays.
  Declare("DECLARE ADIN_TAD FRC");
  Declare("DECLARE ADIN_TAD FRC");
  Declare("DECLARE ADIN_TAD 2");
  Declare("DECLARE ADIN_TAD 8_FOSC");
  EXPECT_EQ(d.ADIN_TAD, 2u);
  Declare("DECLARE LCD_DTPIN PORTC.4");
  EXPECT_EQ(d.LCD_DTPORT, "PORTC");
  Declare("DECLARE CORE 16");
  // The 16-bit core is held as 18, the same number FreshWithPorts takes for it.
  EXPECT_EQ(State().Device.CORE, 18);
  // Only the repeat of a numeric ADIN_TAD was met with a warning.
  EXPECT_EQ(Messages().find("Declare '"), Messages().rfind("Declare '"));
  // Needed beside the comparison above, which would also hold if there were no such warning at all
  // and both searches gave npos.
  EXPECT_TRUE(Has("Declare 'ADIN_TAD' Has already been used"));
}

// REMARKS has its own handler, so the tests call it directly. A word it does not know leaves the
// setting at 0 without a message, where a DECLARE switch reports an invalid one.
TEST(DeclDeclare, RemarksStatement) {
  FreshWithPorts(3);
  StatementOnNewLine("REMARKS MAYBE");
  CompileRemarks();
  EXPECT_EQ(State().Declare.REMARKS, 0);
  StatementOnNewLine("REMARKS = ON");
  CompileRemarks();
  EXPECT_EQ(State().Declare.REMARKS, 1);
  EXPECT_EQ(Messages(), "");
}

TEST(DeclDeclare, StackAndReservedRamOnTheSixteenBitCore) {
  FreshWithPorts(4, 18);
  DeviceInfo& dev = State().Device;
  dev.ramTop = 1535;
  dev.AVAILABLE_RAM = 1536;
  dev.lfsrCapable = 1;
  Declare("STACK_SIZE 20");
  // 1535 - 20 = 1515. The stack then takes the 20 addresses 1516 to 1535, which is why the pointer
  // below is loaded with 1516.
  EXPECT_EQ(dev.AVAILABLE_RAM, 1515);
  const std::string text = AssembledAsmText();
  EXPECT_NE(text.find("\tLfsr 2,1516"), std::string::npos) << text;
  Declare("STACK_SIZE 10");
  Declare("RESERVE_RAM 5");
  // The second STACK_SIZE takes nothing more: only the 5 reserved bytes come off 1515. Had it
  // counted, the result would be 1500.
  EXPECT_EQ(dev.AVAILABLE_RAM, 1510);
}

TEST(DeclDeclare, PllWithoutXtalGivesEveryPassTheSameCrystal) {
  for (int pass = 2; pass <= 4; ++pass) {
    // FreshWithPorts resets the settings, so the crystal and PllCrystal are carried from pass to
    // pass by hand, starting from 4 and 0. Both are needed: with XTAL alone, pass 3 would begin at
    // 16 and multiply it again to 64.
    const int xtal = pass == 2 ? 4 : State().Declare.XTAL;
    const int crystal = pass == 2 ? 0 : State().Declare.PllCrystal;
    FreshWithPorts(pass, 18);
    State().Declare.XTAL = xtal;
    State().Declare.PllCrystal = crystal;
    Declare("DECLARE PLL_REQ ON");
    EXPECT_EQ(State().Declare.XTAL, 16) << "pass " << pass;
    EXPECT_FALSE(Has("cannot be multiplied")) << Messages();
  }
}

TEST(DeclDeclare, FsrContextSaveIsTakenInPassOne) {
  FreshWithPorts(1);
  Declare("DECLARE FSR_CONTEXT_SAVE OFF");
  Declare("DECLARE XTAL 20"); // not taken in pass 1
  EXPECT_EQ(State().Declare.XTAL, 4);
  // Setting the defaults of a pass must not undo a choice made in pass 1, so the OFF has to
  // survive this call.
  State().Declare.SetPassDefaults(14);
  EXPECT_EQ(State().Declare.FSR_CONTEXT_SAVE, 0);
}

TEST(DeclDeclare, MoreRefusalsAndTheirMessages) {
  struct Case {
    const char* line;
    int core;
    const char* message;
  };
  const Case cases[] = {
      {"DECLARE USB_DESCRIPTOR DESC.ASM", 14, "Quotes missing in USB_DESCRIPTOR Declare"},
      {"DECLARE USB_DESCRIPTOR \"DESC.ASM", 14,
       "'USB_DESCRIPTOR' Character String End Quote Missing"},
      {"DECLARE GLCD_X_SIZE 0", 14, "Syntax Error"},
      {"DECLARE GLCD_X_SIZE 65535", 14, "Maximum permitted is 65534"},
      {"DECLARE GLCD_Y_SIZE 256", 14, "Maximum permitted is 255"},
      {"DECLARE GLCD_CHAR_WIDTH 255", 14, "Maximum permitted is 254"},
      {"DECLARE FLOAT_DISPLAY_TYPE HUGE", 14, "Unknown declare value"},
      {"DECLARE LCD_TYPE 2", 14, "Invalid Display Type"},
      {"DECLARE FONT_ADDR 8", 14, "Invalid SLAVE Address for FONT EEPROM_SIZE"},
      {"DECLARE INTERNAL_FONT ON", 14, "Incompatible device for internal font"},
      {"DECLARE GLCD_EXTERNAL_PRINT MYPRINT", 14,
       "Incompatible LCD type for EXTERNAL PRINT subroutine"},
      {"DECLARE PULSIN_MAXIMUM 65536", 14, "PULSIN maximum count cannot be over 65535"},
      {"DECLARE MAX_MACRO_PARAMS 256", 14, "Maximum permitted amount of MACRO parameters is 30"},
      {"DECLARE RESERVE_RAM 5", 12, "RAM can only be reserved on 16-bit core devices"},
      {"DECLARE ICD_REQ ON", 14, "ICD not supported on this device"},
      {"DECLARE RSIN_MODE", 14, "Variable or Value is Missing"},
      {"DECLARE STACK_SIZE 5000", 18, "PICmicro does not contain enough RAM to reserve 5000 bytes "
                                      "for a STACK"},
  };
  for (const Case& c : cases) {
    FreshWithPorts(3, c.core);
    // Gives the STACK_SIZE row a RAM size to be judged against: 5000 bytes do not fit below
    // address 1535. The other rows are expected to fail for reasons of their own.
    State().Device.ramTop = 1535;
    Declare(c.line);
    EXPECT_TRUE(Has(c.message)) << c.line << "\n" << Messages();
  }
}

TEST(DeclDeclare, WarningsAndRemindersOfTheSwitches) {
  FreshWithPorts(3, 12);
  Declare("DECLARE OPTIMISE_BIT_TEST ON");
  EXPECT_EQ(State().Declare.OPTIMISE_BIT_TEST, 0);
  EXPECT_TRUE(Has("OPTIMISE_BIT_TEST option only applies to 14, and 16-bit core devices. "
                  "Declaration will be ignored"));
  Declare("DECLARE CORE 15");
  // An unknown core number falls back to 14 instead of leaving the 12 this state was set up with.
  EXPECT_EQ(State().Device.CORE, 14);
  EXPECT_TRUE(Has("Unknown CORE. Defaulting to 14-bit"));
  Declare("DECLARE CORE 12"); // the failed one set no flag
  EXPECT_EQ(State().Device.CORE, 12);
  Declare("DECLARE PLL_REQ ON");
  EXPECT_TRUE(Has("PLL option is only available with 16-bit core devices"));

  // A new state in pass 4, because the last check looks at written assembler text, and on the
  // 14-bit core, which the SQR message names.
  FreshWithPorts(4, 14);
  Declare("DECLARE QUIRN_COMPATIBLE_SQR OFF");
  Declare("DECLARE LABEL_BANK_RESETS ON");
  // The OFF is ignored, so the setting keeps its 1.
  EXPECT_EQ(State().Declare.QUIRN_COMPATIBLE_SQR, 1);
  EXPECT_TRUE(Has("12 and 14-bit core devices can only use BASIC QUIRN compatible SQR. Declare "
                  "ignored"));
  EXPECT_TRUE(Has("Enabling Bank Resets on Labels"));
  Declare("DECLARE PIC_PAGES 0");
  Declare("DECLARE RAM_BANKS 0");
  // Zero is raised to 1 for both pages and banks, so later code does not meet a device without
  // either.
  EXPECT_EQ(State().Device.PIC_PAGES, 1);
  EXPECT_EQ(State().Device.RAM_BANKS, 1);
  // The old _PAGES is removed before it is defined again. The match is exact, so it also shows
  // that RAM_BANKS and the two switches above write no line of their own.
  EXPECT_EQ(AssembledAsmText(), " #undefine _PAGES\n #define _PAGES 1\n");
}

TEST(DeclDeclare, BootloaderForms) {
  FreshWithPorts(3);
  DeclareSettings& d = State().Declare;
  Declare("DECLARE BOOTLOADER LOW");
  EXPECT_EQ(d.BOOTLOADER, 1);
  EXPECT_EQ(d.BOOTLOADER_LOW_MEMORY, 1);
  // Has to be checked before the plain ON further down, which creates BPF. The LOW form does
  // without that variable.
  EXPECT_FALSE(FindVariable(false, std::string("BPF")));
  Declare("DECLARE BOOTLOADER OFF");
  EXPECT_EQ(d.BOOTLOADER, 0);
  Declare("DECLARE BOOTLOADER ON");
  EXPECT_EQ(d.BOOTLOADER, 1);
  // A later form replaces the earlier one completely: ON after LOW clears the low memory choice as
  // well.
  EXPECT_EQ(d.BOOTLOADER_LOW_MEMORY, 0);
  EXPECT_TRUE(FindVariable(false, std::string("BPF")));
}

TEST(DeclDeclare, UsbFileNamesAndAnExternalPrintRoutine) {
  FreshWithPorts(3);
  Declare("DECLARE USB_DESCRIPTOR \"MyDesc.asm\"");
  // The end quote is left off on purpose: USB_CLASS_FILE takes the name up to the end of the line,
  // while USB_DESCRIPTOR reports the missing quote. Both names are stored in capitals.
  Declare("DECLARE USB_CLASS_FILE \"HIDCLASS.ASM");
  EXPECT_EQ(State().Declare.USB_DESCRIPTOR, "MYDESC.ASM");
  EXPECT_EQ(State().Declare.USB_CLASS_FILE, "HIDCLASS.ASM");
  EXPECT_TRUE(State().Declare.declared.USB_CLASS_FILE);
  // A graphic display has to be chosen first, or the next line would be refused for its LCD type
  // before any file is looked for.
  Declare("DECLARE LCD_TYPE GRAPHIC");
  Declare("DECLARE GLCD_EXTERNAL_PRINT NOSUCHPRINT");
  EXPECT_TRUE(Has("Cannot find NOSUCHPRINT.INC file. Make sure it's in the INC folder"));
  EXPECT_FALSE(State().Declare.GlcdExternalPrintFound);
}
