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

// A constant position: "line, column" at the cursor, both constants, sent
// as 254 and the display command, each byte loaded into W for sendW (the
// 12-bit core, which has no cursor routine, and SEROUT, whose registers the
// routine works in). A position that is not constant is refuseVariable's to
// report. False after an error (reported).
bool CompileConstantPosition(const std::function<void()>& sendW, const std::function<bool()>& refuseVariable);
