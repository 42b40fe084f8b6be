// Golden text of the 14-bit library's header: the file list, the variable
// listing, the banner, the device defines, the display defines, the macro
// requests, the CONFIG line and the system-variable equates.
#include <gtest/gtest.h>

#include <string>

#include "state/Types.h"
#include "library/Library_14.h"
#include "tests/rig/Rig.h"
#include "tests/support/LibrarySim.h"

namespace {

// The text before the first macro definition, and the equates after the
// register-load include up to "\torg 0".
std::string Header(const std::string& text) { return text.substr(0, text.find("f@call macro dest\n")); }
std::string Equates(const std::string& text) {
  const std::size_t from = text.find("REG_LD14.INC\"\n");
  const std::size_t to = text.find("\torg 0\n");
  return from == std::string::npos || to == std::string::npos ? "" : text.substr(from + 14, to - from - 14);
}

LibraryContext HeaderContext(const std::string& folder) {
  LibraryContext ctx;
  ctx.libraryPath = folder + "/PROG.QMZ";
  ctx.compilerFolder = folder;
  ctx.sourceFiles = {"/src/PROG.BAS", "/src/DEFS.INC"};
  ctx.banner = ";* banner line 1\n;* banner line 2\n";
  ctx.deviceName = "16F877";
  ctx.maxRam = 360;
  ctx.ramEnd = 495;
  ctx.codeSize = 8192;
  ctx.adc = 1;
  ctx.adcResolution = 10;
  ctx.eepromSize = 256;
  ctx.pages = 4;
  ctx.actualBanks = 3;
  ctx.ramBanks = 4;
  ctx.usart = 1;
  ctx.flash = 1;
  // Bank 2 absent, bank 3 present: each pair stands on its own.
  const std::uint32_t starts[] = {32, 160, 0, 400}, ends[] = {127, 239, 0, 495};
  for (int i = 0; i < 4; ++i) {
    ctx.bankStart[i] = starts[i];
    ctx.bankEnd[i] = ends[i];
  }
  ctx.systemVariableCount = 2;
  ctx.xtal = 20;
  ctx.variables = {
      {"PCLATH", 10, TC_BYTE, 0, 1, false},
      {"GEN", 32, TC_BYTE, 0, kKindSystemVariable, false},
      {"GENH", 33, TC_BYTE, 0, kKindSystemVariable, false},
      {"TALLY", 34, TC_WORD, 0, 2, true},
      {"BUF", 36, TC_BYTE_ARRAY, 10, 8, true},
      {"TABLE", 46, TC_WORD_ARRAY, 10, 9, true},
      {"BIG", 66, TC_DWORD, 0, 2, true},
      {"REAL", 70, TC_FLOAT, 0, 2, true},
      {"FLAG", 74, TC_BIT, 0, 2, true},
      {"HIDDEN", 75, TC_BYTE, 0, kKindNoListVariable, true},
      {"WSAVE", 127, TC_BYTE, 0, kKindContextSave, false},
      {"LIMIT", 100, TC_CONST, 0, kKindNoListConstant, true},
  };
  ctx.calledMacros = {"ADDIT", "SHOW"};
  ctx.glcdCharWidth = 6;
  ctx.glcdCharHeight = 8;
  ctx.lcdData = LibraryPin{"PORTD", 4};
  ctx.lcdRs = LibraryPin{"PORTE", 0};
  ctx.lcdLines = 4;
  ctx.configGiven = true;
  ctx.configLine = "\t__CONFIG _HS_OSC & _WDT_OFF";
  ctx.watchdog = true;
  ctx.icdReq = true;
  return ctx;
}

} // namespace

TEST(Library14Header, EverySectionInItsOrder) {
  rig::TempDir folder;
  MakeContext14(Device14("16F877"), folder.Path()); // the INC folder the header includes from
  LibraryContext ctx = HeaderContext(folder.Path());
  WriteLibrary14Bit(ctx);
  const std::string text = ReadFile(ctx.libraryPath);
  EXPECT_EQ(Header(text),
            "\tLIST\n;{\n;FILE F1 = /src/PROG.BAS\n;FILE F2 = /src/DEFS.INC\n;}\n"
            ";[Variable Listing]\n"
            ";TALLY,0022,DT_WORD,2\n;BUF,0024,DT_BYTE,10\n;TABLE,002E,DT_WORD,20\n"
            ";BIG,0042,DT_DWORD,4\n;REAL,0046,DT_MCHP_FLOAT,4\n;HIDDEN,004B,DT_BYTE,1\n"
            ";[End Listing]\n"
            "\tNOLIST\n;* banner line 1\n;* banner line 2\n\tLIST\n"
            " #define CONFIG_REQ 1\n #define WATCHDOG_REQ 1\n #define DEBUG@REQ 1\n"
            " LIST  P = 16F877,f = INHX8M ,w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255\n"
            " #include \"P16F877.kqd\"\n"
            " #define XTAL 20\n #define _CORE 14\n #define _MAXRAM 360\n #define _RAM_END 495\n"
            " #define _MAXMEM 8192\n #define _ADC 1\n #define _ADC_RES 10\n #define _EEPROM 256\n"
            " #define _PAGES 4\n #define _BANKS 3\n #define RAM_BANKS 4\n #define _USART 1\n"
            " #define _USB 0\n #define _FLASH 1\n"
            " #define BANK0_START 32\n #define BANK0_END 127\n #define BANK1_START 160\n"
            " #define BANK1_END 239\n #define BANK3_START 400\n #define BANK3_END 495\n"
            " #define _SYSTEM_VARIABLE_COUNT 2\n"
            "ram_bank = 0\n"
            " #define GLCD_CHAR#WIDTH 6\n #define GLCD_CHAR#HEIGHT 8\n"
            " #define LCD#DTPORT PORTD\n #define LCD#DTPIN 4\n"
            " #define LCD#RSPORT PORTE\n #define LCD#RSPIN 0\n"
            " #define LCD#LINES 4\n #define LCD#TYPE 0\n"
            " #define ADDIT#REQ 1\n #define SHOW#REQ 1\n"
            "\t__CONFIG _HS_OSC & _WDT_OFF\n");
  EXPECT_EQ(Equates(text), "GEN = 32\nGENH = 33\nHIDDEN = 75\nWSAVE = 127\n");
  // The NO_LIST constant is equated after the routines, before Start@.
  EXPECT_NE(text.find("LIMIT = 100\nStart@\n"), std::string::npos) << text;
  // The library assembles, with its configuration, ahead of a program.
  rig::TempDir dir;
  const rig::Assembly built = rig::AssembleText(
      dir, "PROG.ASM", "\tNOLIST\n #include \"" + ctx.libraryPath + "\"\n\tLIST\nstop_here\n\tgoto stop_here\n\tEND\n");
  EXPECT_TRUE(built.Clean()) << built.ErrorText();
}

// With SHOW_SYSTEM_VARIABLES the system rows are listed too; a user row of
// such a kind is listed twice.
TEST(Library14Header, SystemVariablesAreListedOnRequest) {
  rig::TempDir folder;
  LibraryContext ctx = HeaderContext(folder.Path());
  ctx.showSystemVariables = true;
  WriteLibrary14Bit(ctx);
  const std::string text = Header(ReadFile(ctx.libraryPath));
  EXPECT_NE(text.find(";[Variable Listing]\n;GEN,0020,DT_BYTE,1\n;GENH,0021,DT_BYTE,1\n"
                      ";TALLY,0022,DT_WORD,2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(";HIDDEN,004B,DT_BYTE,1\n;HIDDEN,004B,DT_BYTE,1\n;WSAVE,007F,DT_BYTE,1\n"
                      ";[End Listing]\n"),
            std::string::npos)
      << text;
}
