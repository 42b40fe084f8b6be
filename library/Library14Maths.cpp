// The arithmetic blocks of the 14-bit library that are more than their rows:
// the 32-bit divisions and the maximum's link to the minimum.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library14Parts.h"

namespace {

// The program words of l@div in INC/DIV32_SRC.INC.
constexpr std::uint32_t kDivisionSourceWords = 63;

} // namespace

void WriteLongDivide14(LibraryWriter& w) {
  if (!w.Context().signedDwordTerms) {
    // The division source's program words, counted as the writer counts its own.
    if (WriteLibraryBlock(w, "l@div/include") == BlockState::Write) {
      w.Text(" #include \"" + w.IncPath("DIV32_SRC.INC") + "\"");
      w.AddWords(kDivisionSourceWords);
    }
  } else {
    WriteLibraryBlock(w, "l@div");
  }
}

// dv@32p exchanges the two words of the dividend, then runs on into the
// division's 16 passes past its clearing lines. With DIVIDE disabled the
// division's body is the user's, who need not provide d@vd2 nor its
// register contract, so DIV32 carries the passes itself.
void WriteDivide32Word14(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "dv@32w") == BlockState::Write) {
    if (w.Disabled("DIVIDE"))
      WriteLibraryBlockText(w, "dv@32/passes");
    else
      w.Line(LibraryText(w.Core(), "\tgoto {to:d@vd:passes}"));
  }
}

void WriteMax14(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (r.Requested("ma@x") && (r.Requested("min@b") || r.Requested("min@w") || r.Requested("mi@n"))) r.Request("MaxMinLink");
  WriteLibraryBlock(w, "ma@x", {{"LINK", r.Requested("MaxMinLink") ? "\tgoto max@min" : ""}});
}
