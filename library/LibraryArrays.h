#pragma once
// The array and RAM blocks that are more than their rows
// (LibraryBlocksArrays.cpp): the banked address mapping of the device's
// banks, LOOKUPL's bank reset, the RAM clear by the device's banks, the
// program-memory read, and the 14-bit element helpers at the library's end.
#include "library/LibraryWriter.h"

void WriteFindAddress12(LibraryWriter& w);
void WriteFindAddress14(LibraryWriter& w);
void WriteLookupL12(LibraryWriter& w);
void WriteClear14(LibraryWriter& w);
void WriteCodeRead16(LibraryWriter& w);
// The array-element helpers, after the float library.
void WriteArrayHelpers14(LibraryWriter& w);
// One block among the tail blocks: its lines "{L}" clear PCLATH where the
// block lies beyond page 0.
void WriteTailBlock14(LibraryWriter& w, const char* name);
