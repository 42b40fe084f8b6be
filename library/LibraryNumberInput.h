#pragma once
// The routines that read a number one character at a time, 16 bits wide
// (in@dec, in@hex, in@bin and their shared end in@bnf) and 32 (in@dec32,
// in@hex32, in@bin32 and in@bnf32), the character receiver
// ch@rcv they read through, and the VAL entries that make ch@rcv read text
// from RAM, for the 14- and 16-bit libraries. Each writer looks at its
// requests itself.
#include "library/LibraryWriter.h"

// Both widths of the readers, each on the writer's core.
void WriteNumberInput(LibraryWriter& w);

void WriteCharReceive14(LibraryWriter& w);
// The VAL entries stand among the tail blocks, after the float library.
void WriteValEntries14(LibraryWriter& w);

void WriteValEntries16(LibraryWriter& w);
void WriteCharReceive16(LibraryWriter& w);
