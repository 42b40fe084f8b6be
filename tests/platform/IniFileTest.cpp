/*
 * Checks how platform::IniFile parses its text and answers typed lookups that carry a default. The
 * first two tests feed it literals through LoadText; the last goes through Load with files on disk
 * and keeps one object throughout, so it also shows what a later load does to the values already
 * held.
 */
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include "platform/IniFile.h"
#include "tests/rig/TempDir.h"

namespace {

TEST(IniFile, ReadsValuesWithoutRegardToCaseOfSectionsAndKeys) {
  platform::IniFile ini;
  ini.LoadText("; defaults\n[General]\nxtal = 20\nRemarks_Req=0\n\n[lcd]\nLCD_RSPORT=PortD\nLCD_LINES=\n"
               "[SERIAL]\nSERIAL_BAUD=9600\nSERIAL_BAUD=300\n");
  EXPECT_EQ(ini.ReadInteger("GENERAL", "XTAL", 4), 20);
  EXPECT_FALSE(ini.ReadSwitch("GENERAL", "REMARKS_REQ", true));
  EXPECT_EQ(ini.ReadString("LCD", "LCD_RSPORT", "PORTB"), "PortD");
  EXPECT_EQ(ini.ReadString("LCD", "LCD_LINES", "2"), "");
  // The key is there but empty: the string read above gives the empty text, while an integer read
  // has no digits to use and falls back to 2.
  EXPECT_EQ(ini.ReadInteger("LCD", "LCD_LINES", 2), 2);
  // Of two entries with the same key the first counts, so 9600 and not 300.
  EXPECT_EQ(ini.ReadInteger("SERIAL", "SERIAL_BAUD", 1), 9600);
  EXPECT_EQ(ini.ReadString("KEYPAD", "KEYPAD_PORT", "PORTB"), "PORTB");
  EXPECT_EQ(ini.ReadInteger("GENERAL", "WATCHDOG", 0), 0);
}

TEST(IniFile, IntegersThatDoNotReadGiveTheDefault) {
  struct Case { const char* text; int value; };
  // The default passed below is 99, so 99 marks a refused text. The whole text must read as one
  // number: "12abc" and "1 2" are refused, not cut short. 2147483648 is one past the largest
  // 32-bit int and is refused too, not wrapped or clamped.
  const Case cases[] = {
      {"20", 20},     {"-3", -3},         {"+7", 7},          {"$1F", 31},         {"0x1f", 31},
      {"abc", 99},    {"TRUE", 99},       {"12abc", 99},      {"", 99},            {"-", 99},
      {"$", 99},      {"2147483647", 2147483647}, {"2147483648", 99}, {"-2147483648", -2147483647 - 1},
      {"99999999999999999999", 99}, {"1 2", 99},
  };
  for (const Case& c : cases) {
    platform::IniFile ini;
    ini.LoadText(std::string("[GENERAL]\nXTAL=") + c.text + "\n");
    EXPECT_EQ(ini.ReadInteger("GENERAL", "XTAL", 99), c.value) << "text: " << c.text;
  }
  platform::IniFile ini;
  ini.LoadText("[GENERAL]\nREMARKS_REQ=TRUE\nWATCHDOG=5\n");
  EXPECT_TRUE(ini.ReadSwitch("GENERAL", "REMARKS_REQ", true));
  EXPECT_TRUE(ini.ReadSwitch("GENERAL", "WATCHDOG", false));
}

TEST(IniFile, LoadsTheSampleDefaultsFileAndRefusesAMissingOne) {
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(std::string(TAVRIN_SOURCE_DIR) + "/inc/DEFAULTS/SAMPLE.INI"));
  EXPECT_EQ(ini.ReadInteger("SERIAL", "RSIN_TIMEOUT", 0), 10000);
  EXPECT_EQ(ini.ReadString("I2C", "SDA_PORT", ""), "PORTA");
  EXPECT_EQ(ini.ReadInteger("HI2C", "HBUS_BITRATE", 0), 9);

  rig::TempDir dir;
  EXPECT_FALSE(ini.Load(dir.File("ABSENT.INI")));
  // The failed load still dropped the earlier contents: 10000 is gone and the default 5 comes
  // back.
  EXPECT_EQ(ini.ReadInteger("SERIAL", "RSIN_TIMEOUT", 5), 5);
  std::string empty = dir.Write("EMPTY.INI", "");
  EXPECT_TRUE(ini.Load(empty));
  EXPECT_EQ(ini.ReadInteger("GENERAL", "XTAL", 4), 4);
}

} // namespace
