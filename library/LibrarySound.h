#pragma once
// The tone routines of the library writers: FREQOUT and DTMFOUT (14- and
// 16-bit cores), SOUND (every core) and SOUND2 (14- and 16-bit cores).
#include <cstdint>
#include <string>

#include "library/LibraryWriter.h"

// Passes of the 76-cycle tone loop in one millisecond at the crystal.
std::uint32_t FreqoutDelay(int xtal);

// The microseconds of delay that a SOUND routine of the program's own (SOUND
// disabled) takes to fill a pass to about 50 us: SOUND#DELAY.
std::int32_t SoundDelay(int xtal);

// The library's SOUND pass at the crystal: its cycles (50 us where the
// crystal leaves room, else the shortest pass) and the passes of one 12 ms
// duration unit.
struct SoundTiming {
  int passCycles = 0;
  int unitPasses = 0;
};
SoundTiming SoundTimingFor(const LibraryWriter& w);

// The lines that turn the frequencies in ZQ2H:ZQ2 and ZQ7H:ZQ7 (already less
// their 1/256) into phase steps of the tone loop at the crystal: the step is
// the frequency times 20 MHz / XTAL. core: k14 or k16.
std::string FreqoutScaling(const LibraryWriter& w);

// Instruction cycles of one SOUND2 sample pass at the crystal, and the lines
// that fill the loop to it.
std::uint32_t Sound2PassCycles(const LibraryWriter& w);
std::string Sound2Filler(const LibraryWriter& w);

void WriteFreqout(LibraryWriter& w);
void WriteDtmfout(LibraryWriter& w);
void WriteSound(LibraryWriter& w);
void WriteSound2(LibraryWriter& w);
