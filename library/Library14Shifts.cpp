// The shifts by a variable count of the 14-bit library: ll@sll and ll@slr
// over 32 bits, l@sh and r@sh over 16.
#include "library/LibraryBlocks.h"
#include "library/Library14Parts.h"

void WriteShifts14(LibraryWriter& w) {
  const char* watchdog = w.Context().watchdog ? "\tclrwdt" : "";
  WriteLibraryBlock(w, "ll@sll", {{"CLRWDT", watchdog}});
  WriteLibraryBlock(w, "ll@slr", {{"CLRWDT", watchdog}});
  WriteLibraryBlock(w, "l@sh");
  WriteLibraryBlock(w, "r@sh");
}
