#pragma once
// The sections and routine blocks of the 14-bit core's library, each written
// by its own function; Library_14.cpp puts them in file order.
#include <cstdint>

#include "library/LibraryWriter.h"
#include "state/LibraryFlags.h"

// Writer constants that follow from XTAL and SERIAL_BAUD.
struct Library14Constants {
  std::int32_t msLoop = 0;
  std::int32_t loop = 0;
  std::int32_t serialBit = 0;
  static constexpr std::int32_t kOptionRegisterAddress = 129;
};
Library14Constants ComputeLibrary14Constants(int xtal, std::uint32_t serialBaud);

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

// Routine blocks that are more than their rows (Library_14.cpp puts them in
// the block order).
void WriteCosine14(LibraryWriter& w);
void WriteSine14(LibraryWriter& w);
void WriteClear14(LibraryWriter& w);
void WriteSnooze14(LibraryWriter& w);
void WriteSleep14(LibraryWriter& w);
void WriteDelayMs14(LibraryWriter& w, const Library14Constants& constants);
void WriteDelayUs14(LibraryWriter& w);
void WritePinNumber14(LibraryWriter& w);
// The bit-mask table c@pin runs on into, kept inside one 256-word block.
void WriteBitTable14(LibraryWriter& w);
void WriteLongDivide14(LibraryWriter& w);
void WriteDivide32Word14(LibraryWriter& w);
void WriteMax14(LibraryWriter& w);
void WriteFindAddress14(LibraryWriter& w);
// The array-element helpers, after the float library.
void WriteArrayHelpers14(LibraryWriter& w);
// One block among the tail blocks: its lines "{L}" clear PCLATH where the
// block lies beyond page 0.
void WriteTailBlock14(LibraryWriter& w, const char* name);

// The filler line that clears the watchdog when WATCHDOG is on.
const char* WatchdogOrNop(const LibraryWriter& w);
