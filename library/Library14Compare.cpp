// The unsigned 16-bit comparisons of the 14-bit library. The entries of a
// relation run into one another and the word entries into the tail t@st, so
// the order of the blocks here is part of their function.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library14Parts.h"

void WriteComparisons14(LibraryWriter& w) {
  LibraryRequestFlags& r = w.Requests();
  for (const char* block : {"t@geb", "t@gew", "t@ge"}) WriteLibraryBlock(w, block);
  // The minimum and maximum routines call the greater-than and less-than entries.
  if (r.NeedMi_n) r.NeedT_gt = true;
  for (const char* block : {"t@gtb", "t@gtw", "t@gt", "t@leb", "t@lew", "t@le"}) WriteLibraryBlock(w, block);
  if (r.NeedMa_x) r.NeedT_lt = true;
  for (const char* block : {"t@ltb", "t@ltw", "t@lt", "t@st"}) WriteLibraryBlock(w, block);
}
