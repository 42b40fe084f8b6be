/*
 * Checks how an INI file of defaults fills the compiler's declare settings. Some tests hand INI
 * text straight to ApplyDefaults; others compile a SET_DEFAULTS statement, which finds the named
 * file in DefaultsFolder first. A key that is absent or has an unusable value gives its setting
 * the built-in default, whatever the setting held before. A file that is not found leaves the
 * settings alone.
 */
#include <gtest/gtest.h>

#include <filesystem>


#include "state/CompilerState.h"
#include "core/Scanner.h"
#include "declarations/SetDefaults.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "tests/rig/TempDir.h"

namespace {

void ApplyText(const std::string& text) {
  platform::IniFile ini;
  ini.LoadText(text);
  ApplyDefaults(ini);
}

// Loads a SET_DEFAULTS statement into the scanner with the cursor after the
// keyword, as the dispatcher leaves it.
void LoadSetDefaults(const std::string& line, std::uint8_t pass) {
  State().CompilePass = pass;
  LoadStatementText(line);
  State().Statement.cursor = 12; // after "SET_DEFAULTS"
}

} // namespace

TEST(DeclDefaults, EmptyFileWritesTheBuiltInDefaults) {
  ResetCompilerState();
  DeclareSettings& d = State().Declare;
  // The settings start with values other than their defaults, so a setting that was not written
  // would show.
  d.XTAL = 20;
  d.REMARKS = 0;
  d.WATCHDOG = 1;
  d.BOOTLOADER = 0;
  d.SERIAL_BAUD = 300;
  d.HBUS_BITRATE = 49;
  ApplyText("");
  EXPECT_EQ(d.XTAL, 4);
  EXPECT_EQ(d.REMARKS, 1);
  EXPECT_EQ(d.WATCHDOG, 0);
  EXPECT_EQ(d.BOOTLOADER, 1);
  EXPECT_EQ(d.SERIAL_BAUD, 9600u);
  EXPECT_EQ(d.HBUS_BITRATE, 9u);
  EXPECT_EQ(d.SDA_PIN.port, "PORTA");
  // A default does not count as a declaration made by the program.
  EXPECT_FALSE(d.declared.XTAL);
}

TEST(DeclDefaults, KeysFillTheirSettingsWithoutChecks) {
  ResetCompilerState();
  // The core must be set before the defaults are applied, because the port for SDA depends on it:
  // PORTB here, PORTA in the test above.
  State().Device.CORE = 12;
  // Section and key names match in either case, as [general] and xtal show, and a $ marks a
  // hexadecimal number: $2580 is 9600.
  ApplyText("[general]\nxtal=20\nREMARKS_REQ=TRUE\nDISPLAY_PARAMS=0\n"
            "[LCD]\nLCD_RSPORT=PORTD\nLCD_RSPIN=1\nLCD_LINES=3\n"
            "[SERIAL]\nRSOUT_PORT=PORTC\nRSOUT_PIN=6\nHSER2_BAUD=$2580\n");
  const DeclareSettings& d = State().Declare;
  EXPECT_EQ(d.XTAL, 20);
  EXPECT_EQ(d.REMARKS, 1); // TRUE is no integer: the default
  EXPECT_EQ(d.MACRO_PARAMS, 0);
  EXPECT_EQ(d.LCD_RSPIN.port, "PORTD");
  EXPECT_EQ(d.LCD_RSPIN.bit, 1);
  EXPECT_EQ(d.LCD_LINES, 3u);
  EXPECT_EQ(d.RSOUT_PIN.port, "PORTC");
  EXPECT_EQ(d.RSOUT_PIN.bit, 6);
  EXPECT_EQ(d.HSERIAL2_BAUD, 9600u);
  EXPECT_EQ(d.SDA_PIN.port, "PORTB"); // 12-bit core default
  // The unusable value puts back the default 4 rather than keeping the 20 read before.
  ApplyText("[GENERAL]\nXTAL=abc\n");
  EXPECT_EQ(State().Declare.XTAL, 4);
}

TEST(DeclDefaults, SetDefaultsFindsTheFileWithoutRegardToCase) {
  rig::TempDir dir;
  ResetCompilerState();
  State().DefaultsFolder = dir.Path();
  dir.Write("MyBoard.ini", "[GENERAL]\nXTAL=20\n[SERIAL]\nRSOUT_PIN=7\n");
  LoadSetDefaults("SET_DEFAULTS = MYBOARD", 3);
  CompileSetDefaults();
  EXPECT_EQ(State().Declare.XTAL, 20);
  EXPECT_EQ(State().Declare.RSOUT_PIN.bit, 7);
  EXPECT_TRUE(State().MessageList.empty());

  // 8 is neither the built-in 4 nor a value in either file, so it shows whether any defaults were
  // applied at all.
  State().Declare.XTAL = 8;
  dir.Write("OUTSIDE.INI", "[GENERAL]\nXTAL=16\n");
  LoadSetDefaults("SET_DEFAULTS \"../" + platform::FileNameOf(dir.Path()) + "/OUTSIDE\"", 3);
  State().DefaultsFolder = dir.Path() + "/DEFAULTS";
  std::filesystem::create_directory(State().DefaultsFolder);
  CompileSetDefaults(); // no way out of the DEFAULTS folder
  EXPECT_EQ(State().Declare.XTAL, 8);
  LoadSetDefaults("SET_DEFAULTS NOFILE", 4);
  CompileSetDefaults(); // a missing file only tells the user
  EXPECT_EQ(State().Declare.XTAL, 8);
  EXPECT_EQ(State().ErrorCount, 0u);
}

TEST(DeclDefaults, SetDefaultsWithoutANameIsAnError) {
  ResetCompilerState();
  // The text ends where the cursor is placed, at 12, so there is no name to read.
  LoadSetDefaults("SET_DEFAULTS", 3);
  CompileSetDefaults();
  ASSERT_EQ(State().MessageList.size(), 1u);
  EXPECT_NE(State().MessageList[0].find("FILE NAME Missing"), std::string::npos);
}
