#pragma once
// The 12-bit core's library frame: what its sections share. The routine
// blocks are rows of the family files (LibraryBlocks<Family>.cpp, the cores
// side by side); Library_12.cpp writes them in file order.
#include "library/LibraryWriter.h"

// What the whole 12-bit file depends on besides the requests: the ports
// whose TRIS copies exist, and the flags the writer itself keeps.
struct Library12Frame {
  bool portA = false, portB = false, portC = false;
  bool needBpfClear = false; // start-up clears BPF
  bool needEsleep = false;   // a sleep routine is in: e@sleep and the wake-up test
};

// The macros that follow the header.
void WriteMacros12(LibraryWriter& w, const Library12Frame& frame);

// The per-millisecond count dl@ms asks of dlus@w at a crystal.
unsigned MillisecondCount12(int xtal);
