#pragma once
// The pin blocks that are more than their rows (LibraryBlocksPins.cpp): the
// pin-number fetch with the device's ports, the bit-mask table kept inside
// one 256-word block, and the direction routines that end by the ports the
// device has.
#include "library/LibraryWriter.h"

// The filler line that clears the watchdog when WATCHDOG is on.
const char* WatchdogOrNop(const LibraryWriter& w);

// c@pin of the 12- and 14-bit cores, and of the 16-bit core (a form without
// lfsr where the device lacks it).
void WritePinNumber(LibraryWriter& w);
void WritePinNumber16(LibraryWriter& w);
// The bit-mask table c@pin runs on into, kept inside one 256-word block.
void WriteBitTable14(LibraryWriter& w);
void WriteInputBit12(LibraryWriter& w);
void WriteOutputBit12(LibraryWriter& w);
void WriteInputBit16(LibraryWriter& w);
