// The X-10 blocks: the rows are in LibraryBlocksX10.cpp; here the entries,
// the time-out lines and the translations are chosen by the requests and
// the XIN_TRANSLATE and XOUT_TRANSLATE settings.
//
// The request x@in asks for the time-out entry x@in2, x@in2 for any XIN (the
// entry x@in). With both, x@in2 sets GPR bit 4 and x@in clears it, and the
// count-down runs only with the bit set.
#include "library/LibraryX10.h"
#include "state/LibraryFlags.h"

#include <string>

#include "library/LibraryBlocks.h"

namespace {

const char* Flag(bool set) { return set ? "1" : ""; }

// Writes the receiver; true when it was written.
bool WriteReceiver(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const LibraryDisableSet& d = w.Disables();
  const LibraryContext& ctx = w.Context();
  if (d.Disabled("XIN")) {
    r.Request("i@nt");
    WriteLibraryBlockText(w, "x@in2/disabled", {{"TRANSLATE", Flag(ctx.xinTranslate)}, {"TIMEOUT", Flag(r.Requested("x@in"))}});
    return false;
  }
  if (!r.Requested("x@in") && !r.Requested("x@in2")) return false;
  const bool timeout = r.Requested("x@in"), both = r.Requested("x@in") && r.Requested("x@in2");
  if (w.Core() == k16) r.Request("i@bi");
  WriteLibraryBlock(w, "x@in2", {{"TIMEOUT", Flag(timeout)}, {"BOTH", Flag(both)}, {"TRANSLATE", Flag(ctx.xinTranslate)}});
  return true;
}

// Writes the transmitter; true when it was written (with the translation).
bool WriteTransmitter(LibraryWriter& w, bool& translate) {
  const LibraryContext& ctx = w.Context();
  if (w.Disables().Disabled("XOUT")) {
    WriteLibraryBlockText(w, "x@out2/disabled", {{"TRANSLATE", Flag(ctx.xoutTranslate)}});
    return false;
  }
  if (!w.Requests().Requested("x@out")) return false;
  translate = ctx.xoutTranslate;
  WriteLibraryBlock(w, "x@out2", {{"TRANSLATE", Flag(translate)}});
  return true;
}

}  // namespace

void WriteX10(LibraryWriter& w) {
  const bool receiver = WriteReceiver(w);
  bool translate = false;
  const bool transmitter = WriteTransmitter(w, translate);
  if (translate) WriteLibraryBlock(w, "x@otlt");
  if (receiver || transmitter)
    WriteLibraryBlock(w, "x@zn", {{"CLRWDT", w.Context().watchdog ? "\tclrwdt" : ""}});
}
