// The pin-number fetch and the bit-mask table of the 14-bit library. c@pin
// runs on into the table, so the two stand together in the block order.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library14Parts.h"

const char* WatchdogOrNop(const LibraryWriter& w) {
  return w.Context().watchdog ? "clrwdt" : "nop";
}

void WritePinNumber14(LibraryWriter& w) {
  WriteLibraryBlock(w, "c@pin", {{"LO", w.Context().lowPinPort}, {"HI", w.Context().highPinPort}});
}

void WriteBitTable14(LibraryWriter& w) {
  if (!w.Requested("c@bt")) return;
  // The jump into c@tbl adds the bit number to PCL alone, so the eight
  // entries must not cross a 256-word block: nops before the entry move the
  // table into the next block when it would (c@pin runs through them).
  const std::uint32_t table = w.WordCount() + 5;
  if ((table & 255) > 248)
    for (std::uint32_t n = 256 - (table & 255); n > 0; --n) w.Line("\tnop");
  WriteLibraryBlock(w, "c@bt");
}
