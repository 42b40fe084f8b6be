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

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

// Writes the receiver; true when it was written.
bool WriteReceiver(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const LibraryDisableSet& d = w.Disables();
  const LibraryContext& ctx = w.Context();
  const bool core16 = w.Core() == k16;
  if (d.Disabled("XIN")) {
    r.Request("i@nt");
    if (ctx.xinTranslate) w.Text("XIN_TRANSLATE#REQ = 1");
    if (r.Requested("x@in")) w.Text("XINTO#REQ = 1");
    w.Text("XIN#REQ = 1");
    return false;
  }
  if (!r.Requested("x@in") && !r.Requested("x@in2")) return false;
  const bool timeout = r.Requested("x@in"), both = r.Requested("x@in") && r.Requested("x@in2");
  if (core16) r.Request("i@bi");
  const std::string gpr = w.Addr("GPR");
  std::string entry, copy, count, setc, trans;
  if (both) entry = Lines({"x@in2 bsf " + gpr + ",4", "\tbtfss " + gpr + ",4", "x@in bcf " + gpr + ",4"});
  else entry = timeout ? "x@in2" : "x@in";
  if (timeout) {
    const std::string zq1 = w.Addr("ZQ1"), zq1h = w.Addr("ZQ1H");
    if (core16)
      copy = Lines({"\tmovff " + w.Addr("ZQ6") + "," + zq1, "\tmovff " + w.Addr("ZQ6H") + "," + zq1h});
    else
      copy = Lines({"\tmovfw " + w.Addr("ZQ6"), "\tmovwf " + zq1, "\tmovfw " + w.Addr("ZQ6H"), "\tmovwf " + zq1h});
    // One attempt counted each time the search starts again; past 0 the
    // routine ends with the carry clear.
    count = Lines({"\tmovlw 255", "\taddwf " + zq1 + ",f", "\tskpc", "\taddwf " + zq1h + ",f", "\tskpc", "\tgoto i@nt"});
    if (both) count = Lines({"\tbtfss " + gpr + ",4", core16 ? "\tbra xi@sk1" : "\tgoto xi@sk1", count});
    setc = "\tsetc";
  }
  if (ctx.xinTranslate)
    trans = Lines({"\taddlw 252", "\tmovwf " + w.Addr("ZQ0"), "\tbtfss " + w.Addr("ZQ0") + ",2", "\txorlw 2"});
  WriteLibraryBlock(w, "x@in2", {{"ENTRY", entry}, {"COPY", copy}, {"COUNT", count}, {"SETC", setc}, {"TRANS", trans}});
  return true;
}

// Writes the transmitter; true when it was written (with the translation).
bool WriteTransmitter(LibraryWriter& w, bool& translate) {
  LibraryRequestSet& r = w.Requests();
  const LibraryDisableSet& d = w.Disables();
  const LibraryContext& ctx = w.Context();
  const bool core16 = w.Core() == k16;
  if (d.Disabled("XOUT")) {
    if (ctx.xoutTranslate) w.Text("XOUT_TRANSLATE#REQ = 1");
    w.Text("XOUT#REQ = 1");
    return false;
  }
  if (!r.Requested("x@out")) return false;
  translate = ctx.xoutTranslate;
  std::string house, key;
  if (translate) {
    house = "\tcall x@otlt";
    key = Lines({core16 ? "\trcall x@otlt" : "\tcall x@otlt", "\tandlw 15", "\tbtfsc " + w.Addr("ZQ5") + ",4",
                 "\tiorlw 16"});
  }
  WriteLibraryBlock(w, "x@out2", {{"HOUSE", house}, {"KEY", key}});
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
