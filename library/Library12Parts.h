#pragma once
// The 12-bit core's library frame: what its sections share. The routine
// blocks are rows of the family files (LibraryBlocks<Family>.cpp, the cores
// side by side); Library_12.cpp writes them in file order.
#include "library/LibraryWriter.h"

// What the whole 12-bit file depends on besides the requests: the ports
// whose TRIS copies exist.
struct Library12Frame {
  bool portA = false, portB = false, portC = false;
  bool needBpfClear = false; // start-up clears BPF

  bool operator==(const Library12Frame&) const = default;
};

// A port counts when the device has its register and the program its TRIS
// copy (a device with ports B and C keeps a TRISA copy it never needs).
Library12Frame Library12FrameOf(const LibraryContext& ctx);

// The macros that follow the header: written once for the fields of the
// record they read and the rows they find, and then as that writing wrote
// them; WriteMacros12Anew writes them anew every time.
void WriteMacros12(LibraryWriter& w, const Library12Frame& frame);
void WriteMacros12Anew(LibraryWriter& w, const Library12Frame& frame);
