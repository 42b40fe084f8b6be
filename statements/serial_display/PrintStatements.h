#pragma once
// PRINT (LCDOUT), CLS and CURSOR on a text LCD, and INKEY, the keypad scan.
#include <cstdint>
#include <functional>
#include <string>

void CompilePrint();        // 14- and 16-bit cores
void CompilePrintCore12();  // 12-bit core

// The error text of a DEC item's constant beyond a WORD on the 12-bit core
// (PRINT, RSOUT, DEBUG).
std::string DecimalRangeText(const std::string& constant);
void CompileCls();
void CompileCursor();

// K = INKEY: the number of the key pressed on the keypad port (0 to 15, 16
// for none) into the destination (kind, name, bit); TC_W leaves it in W.
void CompileInkey(std::uint8_t kind, const std::string& name, std::uint8_t bit);

// A display position "line, column" at the cursor (AT, CURSOR): constants
// fold into one command in W for foldedRoutine ("LCD@crs", or "curs@" for
// the serial displays); otherwise the line goes into GEN and the column into
// W for runtimeRoutine ("Lcd@Cur", "Cursor"). A constant line the declared
// display does not have is an error. False after an error (reported).
bool CompileLcdPosition(const char* foldedRoutine, const char* runtimeRoutine);

// A position "line, column" at the cursor sent as 254 and the display
// command, each byte loaded into W for sendW, without the cursor routine
// (SEROUT, whose pin and mode registers the routine works in): constants
// fold into the command; otherwise the command is worked out in the code
// from the line's base (lines 1 to 4 at 128, 192, 148 and 212, line 0 as
// line 1, another line as its own base) and the column (from 1; 0 as 1), as
// the four-line cursor routine does. A constant line the declared display
// does not have is an error. False after an error (reported).
bool CompileSentPosition(const std::function<void()>& sendW);
