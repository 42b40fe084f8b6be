// Number settings the routines load into registers or count with: a value
// beyond what they hold is an error naming the range, never the low bits of
// it in a generated instruction (which the assembler would take without a
// word), whichever way the value is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/rig/Rig.h"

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
