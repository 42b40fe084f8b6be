#pragma once
// The sections of the 14-bit core's library around its routine blocks, each
// written by its own function; Library_14.cpp puts them in file order.
#include <cstdint>

#include "library/LibraryWriter.h"
#include "state/LibraryFlags.h"

// Page and bank macros.
void WritePageAndBankMacros14(LibraryWriter& w);

// Float library: request symbols (returns the float size in words) and the
// placement of the include after the last routine block.
std::uint16_t WriteFloatRequests14(LibraryWriter& w);
void PlaceFloatLibrary14(LibraryWriter& w, std::uint16_t floatSize);

// Vectors at 0 and 4, and the requests made in advance of the blocks.
// True when the library includes the USB firmware (INC/USB): a USB device
// whose program names a descriptor file.
bool UsesUsbFirmware(const LibraryContext& ctx);
// The reset vector and the interrupt vector: the program's handler, the
// software interrupt's return, or the USB firmware's interrupt (Int@USB).
void WriteVectors14(LibraryWriter& w);
void SetPreludeRequests14(LibraryRequestSet& r, const LibraryDisableSet& d);

// NO_LIST constants, Start@ and the start-up code.
void WriteStartup14(LibraryWriter& w);
