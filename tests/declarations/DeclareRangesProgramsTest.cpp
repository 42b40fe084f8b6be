// Number settings the routines load into registers or count with: a value
// beyond what they hold is an error naming the range, never the low bits of
// it in a generated instruction (which the assembler would take without a
// word), whichever way the value is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/rig/Rig.h"
#include "tests/support/ProgramText.h"

namespace {

struct RangeRow {
  const char* setting;
  std::int64_t highest;
  const char* statement;  // a statement that loads the setting (may be empty)
};

const RangeRow kRows[] = {
    {"RSOUT_PACE", 65535, "RSOUT \"A\""},
    {"RSIN_TIMEOUT", 65535, ""},
    {"SHIFT_DELAYUS", 65535, "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B]"},
    {"GLCD_STROBE_DELAY", 255, ""},
    {"BUTTON_DELAY", 65535, ""},
    {"ADIN_STIME", 65535, ""},
    {"ADIN_DELAY", 65535, ""},
    {"HSERIAL_SPBRG", 255, "HSEROUT [B]"},
    {"HSERIAL_TXSTA", 255, ""},
    {"HSERIAL_RCSTA", 255, "HSEROUT [B]"},
    {"HSERIAL2_SPBRG", 255, ""},
    {"HSERIAL2_TXSTA", 255, ""},
    {"HSERIAL2_RCSTA", 255, ""},
    {"ADIN_TAD", 7, "B = ADIN 0"},
    {"ADIN_RES", 16, "B = ADIN 0"},
};

rig::Compilation CompileSetting(const rig::TempDir& dir, const std::string& device, const std::string& declare,
                                const std::string& statement) {
  return rig::CompileBasic(dir, "PROG.BAS",
                           "DEVICE " + device + "\nXTAL 20\n" + declare + "\nDIM B AS BYTE\n" + statement + "\nSTOP\n");
}

TEST(DeclareRanges, EveryNumberSettingTakesItsRangeAndRefusesBeyond) {
  for (const RangeRow& row : kRows) {
    const std::string highest = std::to_string(row.highest);
    const std::string range = " is out of range (0 to " + highest + ")";
    for (const char* device : {"16F877A", "18F452"}) {
      SCOPED_TRACE(std::string(device) + " " + row.setting);
      rig::TempDir dir;
      const rig::Compilation fits =
          CompileSetting(dir, device, std::string("DECLARE ") + row.setting + " " + highest, row.statement);
      EXPECT_TRUE(fits.Succeeded()) << fits.ResultText();
      for (const std::string& beyond : {std::to_string(row.highest + 1), std::string("10000000"), std::string("-1")}) {
        rig::TempDir beyondDir;
        const rig::Compilation refused =
            CompileSetting(beyondDir, device, std::string("DECLARE ") + row.setting + " " + beyond, row.statement);
        EXPECT_FALSE(refused.Succeeded()) << beyond;
        EXPECT_NE(refused.ResultText().find(std::string(row.setting) + " " + beyond + range), std::string::npos)
            << refused.ResultText();
      }
    }
  }
}

// Settings with a range of their own, the core's or the width of the field
// they fill, judged on the whole value: never its low bits (MAX_MACRO_PARAMS
// 257 taken as 1, GLCD_X_SIZE 65664 as 128, CORE 268 as 12), nor any number
// at all.
struct WholeValueCase {
  const char* device;
  const char* declare;
  const char* error;  // empty: compiles
};

const WholeValueCase kWholeValues[] = {
    {"16F877A", "MAX_MACRO_PARAMS 30", ""},
    {"16F877A", "MAX_MACRO_PARAMS 257", "Maximum permitted amount of MACRO parameters is 30"},
    {"16F877A", "MAX_MACRO_PARAMS 256", "Maximum permitted amount of MACRO parameters is 30"},
    {"16F877A", "MAX_MACRO_PARAMS 286", "Maximum permitted amount of MACRO parameters is 30"},
    {"16F877A", "MAX_MACRO_PARAMS 0", "Minimum permitted amount of MACRO parameters is 1"},
    {"16F877A", "GLCD_X_SIZE 65534", ""},
    {"16F877A", "GLCD_X_SIZE 65664", "Maximum permitted is 65534"},
    {"16F877A", "GLCD_X_SIZE 65536", "Maximum permitted is 65534"},
    {"16F877A", "GLCD_Y_SIZE 65600", "Maximum permitted is 255"},
    {"16F877A", "GLCD_CHAR_WIDTH 264", "Maximum permitted is 254"},
    {"16F877A", "GLCD_CHAR_HEIGHT 256", "Maximum permitted is 254"},
    {"16F877A", "CORE 268", "CORE 268 is out of range (0 to 255)"},
    {"16F877A", "CORE 270", "CORE 270 is out of range (0 to 255)"},
    {"16F877A", "PIC_PAGES 4", ""},
    {"16F877A", "PIC_PAGES 5", "PIC_PAGES 5 is out of range (0 to 4)"},
    {"16F877A", "PIC_PAGES -1", "PIC_PAGES -1 is out of range (0 to 4)"},
    {"16F877A", "HSERIAL_BAUD 0", "HSERIAL_BAUD 0 is out of range (1 to 4294967295)"},
    {"18F452", "HSERIAL_BAUD 0", "HSERIAL_BAUD 0 is out of range (1 to 4294967295)"},
    {"18F26K22", "HSERIAL2_BAUD 0", "HSERIAL2_BAUD 0 is out of range (1 to 4294967295)"},
    // The device description, by what the core's bank selection reaches.
    {"16F877A", "ACTUAL_BANKS 4", "ACTUAL_BANKS 4 is out of range (0 to 3)"},
    {"18F452", "ACTUAL_BANKS 16", "ACTUAL_BANKS 16 is out of range (0 to 15)"},
    {"16F877A", "RAM_BANKS 5", "RAM_BANKS 5 is out of range (0 to 4)"},
    {"16F877A", "BANK3_END 512", "BANK3_END 512 is out of range (0 to 511)"},
    {"18F452", "BANKA_END 4096", "BANKA_END 4096 is out of range (0 to 4095)"},
    {"12F509", "BANK0_END 128", "BANK0_END 128 is out of range (0 to 127)"},
    {"16F877A", "AVAILABLE_RAM 513", "AVAILABLE_RAM 513 is out of range (0 to 512)"},
    {"16F877A", "ADC_RESOLUTION 17", "ADC_RESOLUTION 17 is out of range (0 to 16)"},
    {"16F877A", "EEPROM_SIZE -1", "EEPROM_SIZE -1 is out of range (0 to 2147483647)"},
    {"16F877A", "MSSP_TYPE -1", "MSSP_TYPE -1 is out of range (0 to 2147483647)"},
};

TEST(DeclareRanges, SettingsAreJudgedOnTheirWholeValue) {
  for (const WholeValueCase& c : kWholeValues) {
    SCOPED_TRACE(std::string(c.device) + " " + c.declare);
    const std::string before = std::string("DEVICE ") + c.device + "\n", statement = std::string("DECLARE ") + c.declare,
                      after = "DIM B AS BYTE\nB = 1\nSTOP\n";
    if (std::string(c.error).empty()) {
      rig::TempDir dir;
      const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", before + statement + "\n" + after);
      EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
      continue;
    }
    std::string result;
    EXPECT_TRUE(ReportsOnItsLine(before, statement, after, c.error, result)) << result;
  }
}

// The I2C bit rate is a rate in kHz, turned into SSPADD by the crystal: only
// the rates whose register value fits a byte can be made.
struct RateCase {
  const char* device;
  const char* declares;
  const char* error;  // empty: compiles
};

const RateCase kRates[] = {
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 1", "HBUS_BITRATE 1 cannot be made at XTAL 20: 20 to 5000 kHz only"},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 19", "HBUS_BITRATE 19 cannot be made at XTAL 20: 20 to 5000 kHz only"},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 20", ""},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 400", ""},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 5000", ""},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 5001", "20 to 5000 kHz only"},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 65536", "HBUS_BITRATE 65536 cannot be made"},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 10000000", "HBUS_BITRATE 10000000 cannot be made"},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE -1", "HBUS_BITRATE -1 cannot be made"},
    {"16F877A", "XTAL 20\nDECLARE HBUS_BITRATE 0", "HBUS_BITRATE 0 cannot be made"},
    {"18F452", "XTAL 40\nDECLARE HBUS_BITRATE 38", "38 cannot be made at XTAL 40: 39 to 10000 kHz only"},
    {"18F452", "XTAL 40\nDECLARE HBUS_BITRATE 39", ""},
    {"18F452", "XTAL 40\nDECLARE HBUS_BITRATE 100", ""},
    // RSOUT_PACE is counted in a 16-bit count of 9-cycle passes: a fast
    // crystal reaches less than 65535 microseconds with it.
    {"18F452", "XTAL 40\nDECLARE RSOUT_PACE 58981", ""},
    {"18F452", "XTAL 40\nDECLARE RSOUT_PACE 58982",
     "RSOUT_PACE 58982 is more than XTAL 40 allows: 0 to 58981 microseconds"},
};

TEST(DeclareRanges, BusRateAndPaceByTheCrystal) {
  for (const RateCase& c : kRates) {
    SCOPED_TRACE(std::string(c.device) + " " + c.declares);
    rig::TempDir dir;
    const rig::Compilation compiled =
        rig::CompileBasic(dir, "PROG.BAS",
                          std::string("DEVICE ") + c.device + "\n" + c.declares +
                              "\nDIM B AS BYTE\nHBUSOUT $A0, 0, [B]\nRSOUT \"A\"\nSTOP\n");
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
    } else {
      EXPECT_FALSE(compiled.Succeeded());
      EXPECT_NE(compiled.ResultText().find(c.error), std::string::npos) << compiled.ResultText();
    }
  }
}

// A number in the program's own inline assembler that its instruction cannot
// hold is reported, as the assembler would only keep its low bits.
TEST(DeclareRanges, InlineLiteralWiderThanItsInstructionIsAnError) {
  rig::TempDir dir;
  const rig::Compilation compiled =
      rig::CompileBasic(dir, "PROG.BAS", "DEVICE 16F877A\nASM\n\tmovlw 300\nENDASM\nSTOP\n");
  EXPECT_FALSE(compiled.Succeeded());
  EXPECT_NE(compiled.ResultText().find("'movlw 300': the instruction takes -128 to 255"), std::string::npos)
      << compiled.ResultText();
}

}  // namespace
