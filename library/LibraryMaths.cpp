// The arithmetic blocks that are more than their rows.
#include "library/LibraryMaths.h"

#include <string>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

namespace {

// The program words of l@div in INC/DIV32_SRC.INC.
constexpr std::uint32_t kDivisionSourceWords = 63;

} // namespace

void WriteCosine(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "cos") != BlockState::Write) return;
  w.Request("sin");
  // cos runs on into sin; a sin of the program's own stands elsewhere.
  if (w.Disabled("SIN")) w.Line(LibraryText(w.Core(), "\t{bra} sin"));
}

void WriteSineTable(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "sin") == BlockState::Write) w.AddWords(65);
}

// The table read adds the index to the table's low address byte alone,
// which holds while the table lies in the first 256 bytes.
void WriteSine16(LibraryWriter& w) { WriteLibraryBlock(w, w.Context().bootloaderLow ? "sin/far" : "sin"); }

// ma@x falls into max@min unless the MIN blocks stand between them.
void WriteMax12(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const bool link = r.Requested("min@b") || r.Requested("min@w") || r.Requested("mi@n");
  if (WriteLibraryBlock(w, "ma@x", {{"LINK", link ? "\n\tgoto max@min" : ""}}) == BlockState::Write && link)
    r.Request("MaxMinLink");
}

void WriteMax14(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (r.Requested("ma@x") && (r.Requested("min@b") || r.Requested("min@w") || r.Requested("mi@n"))) r.Request("MaxMinLink");
  WriteLibraryBlock(w, "ma@x", {{"LINK", r.Requested("MaxMinLink") ? "\tgoto max@min" : ""}});
}

void WriteMax16(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("ma@x")) return;
  if (r.Requested("min@b") || r.Requested("min@w") || r.Requested("mi@n")) r.Request("MaxMinLink");
  WriteLibraryBlock(w, "ma@x", {{"LINK", r.Requested("MaxMinLink") ? "\tbra max@min" : ""}});
}

void WriteSquareRootWord12(LibraryWriter& w) {
  WriteLibraryBlock(w, "sqr@w", {{"CLRWDT", w.Context().watchdog ? "\n\tclrwdt" : ""}});
}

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

void WriteLongDivide16(LibraryWriter& w) {
  if (!w.Context().signedDwordTerms) {
    if (WriteLibraryBlock(w, "l@div/include") == BlockState::Write)
      w.Text(" #include \"" + w.IncPath("DIV32_SRC.INC") + "\"");
    return;
  }
  WriteLibraryBlock(w, "l@div");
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

// With DIVIDE disabled the division's body is not behind it, so the jump
// names the entry rather than counting bytes.
void WriteDivide32Word16(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "dv@32w") == BlockState::Write)
    w.Line(w.Disabled("DIVIDE") ? "\tgoto d@vd2" : LibraryText(w.Core(), "\tbra {to:d@vd:passes}"));
}
