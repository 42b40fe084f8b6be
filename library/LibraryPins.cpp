// The pin blocks that are more than their rows. c@pin runs on into the
// bit-mask table on the 14-bit core, so the two stand together in the block
// order.
#include "library/LibraryPins.h"

#include <string>

#include "library/Library12Parts.h"
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

const char* WatchdogOrNop(const LibraryWriter& w) {
  return w.Context().watchdog ? "clrwdt" : "nop";
}

void WritePinNumber(LibraryWriter& w) {
  WriteLibraryBlock(w, "c@pin", {{"LO", w.Context().lowPinPort}, {"HI", w.Context().highPinPort}});
}

void WritePinNumber16(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteLibraryBlock(w, ctx.lfsr ? "c@pin" : "c@pin/bytes", {{"LO", ctx.lowPinPort}, {"HI", ctx.highPinPort}});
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

namespace {

// i@bi and o@bi set or clear the pin's bit in the TRIS copy of its port and
// write the copy to the port's TRIS.
void WritePinDirection12(LibraryWriter& w, bool in) {
  const Library12Frame frame = Library12FrameOf(w.Context());
  WriteLibraryBlock(w, in ? "i@bi" : "o@bi", {{"A", frame.portA ? "1" : ""}, {"C", frame.portC ? "1" : ""}});
}

} // namespace

void WriteInputBit12(LibraryWriter& w) { WritePinDirection12(w, true); }
void WriteOutputBit12(LibraryWriter& w) { WritePinDirection12(w, false); }

void WriteInputBit16(LibraryWriter& w) {
  const LibraryRequestSet& r = w.Requests();
  const bool more = r.Requested("output") || r.Requested("out@t") || r.Requested("o@bi");
  WriteLibraryBlock(w, "i@bi", {{"EXIT", more ? "\tbra i@nt" : ""}});
}
