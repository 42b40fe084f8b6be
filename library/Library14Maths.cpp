// The unsigned 16-bit arithmetic of the 14-bit library: decimal digit,
// 32-by-16 division, 16-bit division and the 16 x 16 multiply.
#include "library/LibraryBlocks.h"
#include "library/Library14Parts.h"

void WriteMaths14(LibraryWriter& w) {
  WriteLibraryBlock(w, "dig");
  // The 32-bit digit and long division blocks stand here.
  WriteLibraryBlock(w, "dv@32");
  // dv@32p exchanges the two words of the dividend, then runs on into the
  // division's 16 passes past its clearing lines. Without the division's own
  // body behind it (DIVIDE disabled) the relative jump would land in whatever
  // follows, so it names the entry instead.
  if (WriteLibraryBlock(w, "dv@32w") == BlockState::Write)
    w.Line(w.Disables().DisableDIVIDE ? "\tgoto d@vd2" : "\tgoto $ + 3");
  WriteLibraryBlock(w, "d@vd");
  // The 32-bit multiply block stands here.
  WriteLibraryBlock(w, "m@py");
}
