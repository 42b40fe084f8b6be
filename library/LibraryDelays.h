#pragma once
// The delay blocks that are more than their rows (LibraryBlocksDelays.cpp):
// DELAYMS with its count for the crystal, DELAYUS in the crystal's form, and
// the 14- and 16-bit SLEEP and SNOOZE.
#include <cstdint>

#include "library/LibraryWriter.h"

// The microseconds dlus@w adds to every count at the crystal so that none is
// cut short: at 3.58 MHz its passes take 10 at a time, and a count between
// two passes takes the longer. DELAYMS and SERIN/SEROUT, which want the
// count itself on average, take them off their counts.
int DelayUsRoundUp(int xtal);

// The microseconds that DELAYMS hands to dlus@w for one millisecond's pass,
// on the core (k12, k14, k16) at the crystal.
std::uint32_t DelayMsCount(CoreSet core, int xtal);

void WriteDelayMs(LibraryWriter& w);
void WriteDelayUs12(LibraryWriter& w);
void WriteDelayUs14(LibraryWriter& w);
void WriteDelayUs16(LibraryWriter& w);
void WriteSnooze14(LibraryWriter& w);
void WriteSleep14(LibraryWriter& w);
void WriteSleep16(LibraryWriter& w);
