#include "library/Library14Parts.h"
#include "state/LibraryFlags.h"
#include "library/LibraryBlocks.h"

void WriteCosine14(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "cos") == BlockState::Write) {
    w.Request("sin");
    // cos runs on into sin; a sin of the program's own stands elsewhere.
    if (w.Disabled("SIN")) w.Line("\tgoto sin");
  }
}

// The table's 65 retlw words.
void WriteSine14(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "sin") == BlockState::Write) w.AddWords(65);
}
