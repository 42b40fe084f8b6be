// The unsigned 16-bit arithmetic of the 14-bit library: decimal digit,
// 32-by-16 division, 16-bit division and the 16 x 16 multiply.
#include "library/LibraryBlocks.h"
#include "library/Library14Parts.h"

namespace {

// The program words of l@div in INC/DIV32_SRC.INC.
constexpr std::uint32_t kDivisionSourceWords = 63;

} // namespace

void WriteMaths14(LibraryWriter& w) {
  WriteLibraryBlock(w, "dig");
  WriteLibraryBlock(w, "dig@32");
  if (!w.Context().signedDwordTerms) {
    // The division source's program words, counted as the writer counts its own.
    if (WriteLibraryBlock(w, "l@div/include") == BlockState::Write) {
      w.Text(" #include \"" + w.IncPath("DIV32_SRC.INC") + "\"");
      w.AddWords(kDivisionSourceWords);
    }
  } else {
    WriteLibraryBlock(w, "l@div");
  }
  WriteLibraryBlock(w, "dv@32");
  // dv@32p exchanges the two words of the dividend, then runs on into the
  // division's 16 passes past its clearing lines. Without the division's own
  // body behind it (DIVIDE disabled) the relative jump would land in whatever
  // follows, so it names the entry instead.
  if (WriteLibraryBlock(w, "dv@32w") == BlockState::Write)
    w.Line(w.Disables().DisableDIVIDE ? "\tgoto d@vd2" : "\tgoto $ + 3");
  WriteLibraryBlock(w, "d@vd");
  WriteLibraryBlock(w, "al@mul");
  WriteLibraryBlock(w, "m@py");
  WriteLibraryBlock(w, "r@bs32");
  WriteLibraryBlock(w, "r@bs");
  WriteLibraryBlock(w, "n@gt32");
}
