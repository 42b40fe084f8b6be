// The constants a list item takes as a count, an end character, a digit
// count or a repeat: one the program cannot hold is an error naming the
// range, never wrapped into one it can (-1 taken as 255, HEX255 as HEX2) nor
// let write past the end of the array it fills; the largest one that fits
// still compiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/rig/Rig.h"

namespace {

struct CountCase {
  const char* device;
  const char* statement;
  const char* message;  // nullptr: compiles
};

const CountCase kCases[] = {
    // A STR item that fills an array takes at most its elements.
    {"16F877A", "HSERIN [STR BUF\\20\\13]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "HSERIN [STR BUF\\16\\13]", nullptr},
    {"16F877A", "HRSIN STR BUF\\17", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "RSIN STR BUF\\20", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "DEBUGIN STR BUF\\20", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "SERIN PORTB.0, 84, [STR BUF\\20]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "OREAD PORTB.0, 1, [STR BUF\\20]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "OREAD PORTB.0, 1, [STR BUF\\16]", nullptr},
    {"16F877A", "SHIN PORTB.0, PORTB.1, MSBPRE, [STR BUF\\20]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "BUSIN $A0, 0, [STR BUF\\20]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "BUSIN $A0, [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"18F452", "HBUSIN $A0, 0, [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"18F26K22", "HSERIN2 [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    // A STR item that sends an array sends at most its elements.
    {"16F877A", "HSEROUT [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "HSEROUT [STR BUF\\16]", nullptr},
    {"16F877A", "HRSOUT STR BUF\\17", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "RSOUT STR BUF\\20", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "SEROUT PORTB.0, 84, [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "PRINT STR BUF\\17", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "BUSOUT $A0, 0, [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "BUSOUT STR BUF\\17", "STR length must be 0 to 16 for array 'BUF'"},
    {"18F452", "HBUSOUT $A0, 0, [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "OWRITE PORTB.0, 1, [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "BUSOUT $A0, 0, [STR BUF\\16] : OWRITE PORTB.0, 1, [STR BUF\\16]", nullptr},
    // A copy reads at most the source's elements.
    {"16F877A", "STR BIG = STR BUF\\17", "STR length must be 0 to 16 for array 'BUF'"},
    {"18F26K22", "HSEROUT2 [STR BUF\\17]", "STR length must be 0 to 16 for array 'BUF'"},
    {"18F452", "PRINT STR BUF\\16 : RSOUT STR BUF\\16", nullptr},
    {"16F877A", "STR BUF = STR BIG\\20", "STR length must be 0 to 16 for array 'BUF'"},
    {"16F877A", "STR BUF = STR BIG\\16", nullptr},
    // A negative count or end character is no 255.
    {"16F877A", "HSERIN [STR BUF\\-1]", "STR length must be 0 to 255"},
    {"16F877A", "HSERIN [STR BUF\\16\\-1]", "STR end character must be 0 to 255"},
    {"16F877A", "HSERIN [STR BUF\\16\\256]", "STR end character must be 0 to 255"},
    {"16F877A", "HSEROUT [STR BUF\\-1]", "STR length must be 0 to 255"},
    {"16F877A", "XOUT PORTB.0, PORTB.1, [B\\B\\-1]", "The amount of REPEATS must be from 1 to 255"},
    {"16F877A", "XOUT PORTB.0, PORTB.1, [B\\B\\255]", nullptr},
    // Shift counts: 0 and above 255 cannot be counted, above 16 is warned of.
    {"16F877A", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\0]", "The amount of shifts must be from 1 to 255"},
    {"16F877A", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\256]", "The amount of shifts must be from 1 to 255"},
    {"16F877A", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\-1]", "The amount of shifts must be from 1 to 255"},
    {"18F452", "SHIN PORTB.0, PORTB.1, MSBPRE, [B\\1000]", "The amount of shifts must be from 1 to 255"},
    {"18F452", "B = SHIN PORTB.0, PORTB.1, MSBPRE, 0", "The amount of shifts must be from 1 to 255"},
    {"16F877A", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\16]", nullptr},
    // REP's count is a byte.
    {"16F877A", "HSEROUT [REP \"A\"\\300]", "REP count must be 0 to 255"},
    {"16F877A", "PRINT REP \"A\"\\-1", "REP count must be 0 to 255"},
    {"18F452", "HRSOUT REP \"A\"\\255, REP B\\W", nullptr},
    // A constant cursor position folds into one command byte.
    {"16F877A", "PRINT AT 1, 300, \"A\"", "LCD column on line 1 must be 0 to 128"},
    {"16F877A", "HSEROUT [AT 2, 65]", "LCD column on line 2 must be 0 to 64"},
    {"16F877A", "HRSOUT AT 1, -1", "LCD column on line 1 must be 0 to 128"},
    {"16F877A", "PRINT AT -1, 1, \"A\"", "LCD line -1 outside the display's 2 lines"},
    {"16F877A", "SEROUT PORTB.0, 84, [AT 1, 129]", "LCD column on line 1 must be 0 to 128"},
    {"12F509", "RSOUT AT 1, 1", "AT not supported with 12-bit core devices"},
    {"16F877A", "PRINT AT 2, 64, \"A\" : HSEROUT [AT 1, 128]", nullptr},
    // A digit count is all the digits written after the word.
    {"16F877A", "PRINT HEX255 W", "Invalid HEX modifier"},
    {"16F877A", "BUSOUT $A0, 0, [BIN255 B]", "Invalid BIN modifier"},
    {"16F877A", "HSEROUT [DEC255 W]", "Invalid DEC modifier"},
    {"16F877A", "HSEROUT [SHEX41 W]", "Invalid SHEX modifier"},
    {"16F877A", "HRSOUT HEX4 W, BIN16 W, DEC5 W, SDEC5 W", nullptr},
    {"18F452", "PRINT HEX8 D, BIN32 D, DEC10 D", nullptr},
};

TEST(ListCountsPrograms, AConstantBeyondItsRangeIsRefused) {
  for (const CountCase& c : kCases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.statement);
    rig::TempDir dir;
    // The 12-bit core has no DWORD and less RAM: the same names, smaller,
    // keep the lines.
    const bool core12 = std::string(c.device) == "12F509";
    const std::string source = std::string("DEVICE ") + c.device +
                               (core12 ? "\nDIM BUF[2] AS BYTE\nDIM BIG[2] AS BYTE\n"
                                       : "\nDIM BUF[16] AS BYTE\nDIM BIG[32] AS BYTE\n") +
                               "DIM B AS BYTE\nDIM W AS WORD\n" + (core12 ? "DIM D AS BYTE\n" : "DIM D AS DWORD\n") +
                               c.statement + "\nSTOP\n";
    const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    if (!c.message) {
      EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
      continue;
    }
    EXPECT_EQ(compiled.statusLine, "ERROR") << compiled.ResultText();
    const std::string expected = "Error at Line [7]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
}

}  // namespace
