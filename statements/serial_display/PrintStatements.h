#pragma once
// PRINT (LCDOUT), CLS and CURSOR on a text LCD, and INKEY, the keypad scan.
#include <cstdint>
#include <string>

void CompilePrint();        // 14- and 16-bit cores
void CompilePrintCore12();  // 12-bit core
void CompileCls();
void CompileCursor();

// K = INKEY: the number of the key pressed on the keypad port (0 to 15, 16
// for none) into the destination (kind, name, bit); TC_W leaves it in W.
void CompileInkey(std::uint8_t kind, const std::string& name, std::uint8_t bit);
