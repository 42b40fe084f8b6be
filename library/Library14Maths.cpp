// The arithmetic of the 14-bit library: decimal digits, the divisions and
// multiplies, bit reversal, absolute values and negation, bit decode and
// encode, and the integer square root.
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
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
  // division's 16 passes past its clearing lines. With DIVIDE disabled the
  // division's body is the user's, who need not provide d@vd2 nor its
  // register contract, so DIV32 carries the passes itself.
  if (WriteLibraryBlock(w, "dv@32w") == BlockState::Write) {
    if (w.Disables().DisableDIVIDE)
      WriteLibraryBlockText(w, "dv@32/passes");
    else
      w.Line("\tgoto $ + 3");
  }
  WriteLibraryBlock(w, "d@vd");
  WriteLibraryBlock(w, "al@mul");
  WriteLibraryBlock(w, "m@py");
  WriteLibraryBlock(w, "r@bs32");
  WriteLibraryBlock(w, "r@bs");
  WriteLibraryBlock(w, "abs@w32");
  WriteLibraryBlock(w, "ab@s");
  WriteLibraryBlock(w, "abs@w");
  WriteLibraryBlock(w, "n@gt32");
  WriteLibraryBlock(w, "n@gt");
  WriteLibraryBlock(w, "i@zq0");
  WriteLibraryBlock(w, "dc@d");
  WriteLibraryBlock(w, "nc@d");
  WriteLibraryBlock(w, "ncd@w");
  WriteLibraryBlock(w, "max@b");
  WriteLibraryBlock(w, "max@w");
  LibraryRequestFlags& r = w.Requests();
  if (r.NeedMa_x && (r.NeedMin_b || r.NeedMin_w || r.NeedMi_n)) r.NeedMaxMinLink = true;
  WriteLibraryBlock(w, "ma@x", {{"LINK", r.NeedMaxMinLink ? "\tgoto max@min" : ""}});
  WriteLibraryBlock(w, "min@b");
  WriteLibraryBlock(w, "min@w");
  WriteLibraryBlock(w, "mi@n");
  WriteLibraryBlock(w, "max@min");
  WriteLibraryBlock(w, "sq@r");
  WriteLibraryBlock(w, "sqr@w", {{"CLRWDT", w.Context().watchdog ? "\tclrwdt" : ""}});
}
