// Pin routines, the bit-mask table, the LOOKUPL entry fetch and the common
// exit of the 14-bit library. Several entries run on into the block written
// after them, so the order of the blocks here is part of their function.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library14Parts.h"

const char* WatchdogOrNop(const LibraryWriter& w) {
  return w.Context().watchdog ? "clrwdt" : "nop";
}

void WriteLookupAndPinHelpers14(LibraryWriter& w) {
  WriteLibraryBlock(w, "l@kl");
  WriteLibraryBlock(w, "p@gen");
  WriteLibraryBlock(w, "p@gen2");
  WriteLibraryBlock(w, "t@gl");
  WriteLibraryBlock(w, "c@pin", {{"LO", w.Context().lowPinPort}, {"HI", w.Context().highPinPort}});
  if (w.Requests().NeedDc_d) w.Requests().NeedC_bt = true;
  if (w.Requests().NeedC_bt) {
    // The jump into c@tbl adds the bit number to PCL alone, so the eight
    // entries must not cross a 256-word block: nops before the entry move the
    // table into the next block when it would (c@pin runs through them).
    const std::uint32_t table = w.WordCount() + 5;
    if ((table & 255) > 248)
      for (std::uint32_t n = 256 - (table & 255); n > 0; --n) w.Line("\tnop");
    WriteLibraryBlock(w, "c@bt");
  }
}

void WritePinStatements14(LibraryWriter& w) {
  for (const char* block : {"high@n", "b@hi", "low@n", "b@lo", "input", "i@bi", "output", "out@t", "o@bi"})
    WriteLibraryBlock(w, block);
}

void WriteCommonExit14(LibraryWriter& w) { WriteLibraryBlock(w, "i@nt", {{"WD", WatchdogOrNop(w)}}); }
