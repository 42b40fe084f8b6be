#pragma once
// The data EEPROM and code memory blocks of the 14- and 16-bit libraries,
// with what their rows take from the device (the bank of EEADR, the size of
// the EEPROM) and from the WATCHDOG setting.
#include "library/LibraryWriter.h"

// Ee@rd, ee@wr, c@read and c@write, each when requested, in that order.
void WriteEeprom14(LibraryWriter& w);

// The 16-bit blocks, each at its own place in the block order.
void WriteEepromRead16(LibraryWriter& w);
void WriteEepromWrite16(LibraryWriter& w);
void WriteCodeWrite16(LibraryWriter& w);
