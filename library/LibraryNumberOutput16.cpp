#include "library/LibraryNumberOutput16.h"
#include "state/LibraryFlags.h"

#include <string>

#include "core/SystemVariables.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryNumberOutput.h"

namespace {

using R = LibraryRequestSet;

// The timed SEROUT (flow pin and time-out) is the one sender that can give
// up; with it in the library every sender returns the carry, set when the
// character went out, and the formatting routines stop at a clear one.
struct TimeOutLines {
  std::string to, toExit, setc;
  explicit TimeOutLines(const R& r)
      : to(r.Requested("sro@t") ? "\tskpc\n\treturn" : ""), toExit(r.Requested("sro@t") ? "\tskpc\n\tgoto i@nt" : ""),
        setc(r.Requested("sro@t") ? "\tsetc" : "") {}
};

bool WriteOutputBlock(LibraryWriter& w, const TimeOutLines& t, const char* name, std::string bra = "") {
  return WriteLibraryBlock(w, name,
                           {{"TO", t.to},
                            {"TOI", t.toExit},
                            {"SETC", t.setc},
                            {"BRA", bra},
                            {"FLEND", t.setc.empty() ? "\tclrc" : t.setc}}) == BlockState::Write;
}

// A signed entry jumps to its routine only when the unsigned byte entries
// stand between them; otherwise it falls in.
std::string JumpOverByteEntries(bool byteEntries, const char* routine) {
  return byteEntries ? std::string("\tbra ") + routine : std::string();
}

} // namespace

void WriteNumberOutput16(LibraryWriter& w) {
  R& r = w.Requests();
  const TimeOutLines t(r);
  WriteOutputBlock(w, t, "out@sbin32");
  WriteOutputBlock(w, t, "out@bin32");
  WriteOutputBlock(w, t, "out@sbinb");
  WriteOutputBlock(w, t, "out@sbin", JumpOverByteEntries(r.Requested("out@binb"), "out@bin"));
  WriteOutputBlock(w, t, "out@binb");
  WriteOutputBlock(w, t, "out@bin");
  WriteOutputBlock(w, t, "out@shex32");
  bool hexWritten = WriteOutputBlock(w, t, "out@hex32");
  WriteOutputBlock(w, t, "out@shexb");
  WriteOutputBlock(w, t, "out@shex", JumpOverByteEntries(r.Requested("out@hexb"), "out@hex"));
  WriteOutputBlock(w, t, "out@hexb");
  hexWritten = WriteOutputBlock(w, t, "out@hex") || hexWritten;
  if (hexWritten) WriteLibraryBlockText(w, "h@dig");
  WriteOutputBlock(w, t, "out@sdecb");
  WriteOutputBlock(w, t, "out@sdec", JumpOverByteEntries(r.Requested("out@decb"), "out@dec"));
  WriteOutputBlock(w, t, "out@decb");
  WriteOutputBlock(w, t, "out@dec");
  WriteOutputBlock(w, t, "send@it");
  WriteOutputBlock(w, t, "out@sign");
  if (r.Requested("out@float")) {
    const std::uint32_t digits = FloatDigitBytes(w);
    // The large display form brings its own printer from the INC folder.
    if (w.Context().floatDisplayLarge) {
      r.Request("i@nt"); r.Request("ch@snd");
      w.Equate("FP#TIMEOUT", w.Requested("sro@t") ? 1 : 0);
      w.Text(" #include \"" + w.IncPath("FP_DISPLAY.INC") + "\"");
    } else {
      WriteLibraryBlock(w, "out@float",
                        {{"TOI", t.toExit},
                         {"FLEND", t.setc.empty() ? "\tclrc" : t.setc},
                         {"BCDH", std::to_string(digits >> 8)},
                         {"BCDL", std::to_string(digits & 255)},
                         {"BCDTOP", std::to_string((digits + kFloatDigitBytes - 1) & 255)},
                         {"BCDN", std::to_string(kFloatDigitBytes)},
                         {"BCDDIGITS", std::to_string(2 * kFloatDigitBytes)}});
    }
  }
  WriteOutputBlock(w, t, "out@sdec32");
  WriteOutputBlock(w, t, "out@dec32");
  WriteOutputBlock(w, t, "out@sign32");
}

void WriteStringOutput16(LibraryWriter& w) {
  const TimeOutLines t(w.Requests());
  WriteOutputBlock(w, t, "sb@strout");
  WriteOutputBlock(w, t, "rep");
  if (WriteLibraryBlock(w, "print@mstr") != BlockState::Write) return;
  const LibraryContext& ctx = w.Context();
  if (ctx.lcdType == 0) {
    WriteLibraryBlockText(w, "print@mstr/text");
  } else if (ctx.glcdExternalPrint) {
    // The program's own print may stand anywhere: a long call.
    WriteLibraryBlockText(w, "print@mstr/graphic", {{"PRINT", "\tcall Print"}});
  } else {
    WriteLibraryBlockText(w, "print@mstr/graphic", {{"PRINT", "\trcall Print"}});
  }
}

void WriteCharSend16(LibraryWriter& w) {
  const R& r = w.Requests();
  if (!r.Requested("ch@snd")) return;
  const std::string bpfh = w.Addr(kPrintDeviceCode);
  w.Line("ch@snd");
  if (r.Requested("sro@t")) w.Line("\tsetc");
  // One bit of the device code each, from the top.
  struct Branch {
    std::string_view flag;
    const char* bit;
    const char* jump;
  };
  constexpr Branch kBranches[] = {{"print", "7", "\tgoto print"},  {"rsout", "6", "\tgoto rsout@"},
                                  {"serout", "5", "\tgoto serout"}, {"sro@f", "4", "\tgoto sro@f"},
                                  {"sro@t", "3", "\tgoto sro@t"},   {"hrsout", "2", "\tbra hrsout"}};
  for (const Branch& branch : kBranches)
    if (r.Requested(branch.flag)) w.Template("\tbtfsc " + bpfh + "," + branch.bit + "\n" + branch.jump);
  // Codes 3, 2, 1 and 0 by the two low bits. The short jumps over a goto
  // land on its second word, which runs as a no-operation.
  if (r.Requested("busout"))
    w.Template(LibraryText(k16, std::string("\tbtfss BPFH,1\n\tbra {to:send+1}\n\tbtfsc BPFH,0\n{at:send}\tgoto ") +
                                    (r.Requested("bus@chr") ? "bus@chr" : "busout")));
  if (r.Requested("StrOut")) {
    // Code 2: the character stored through FSR0, which moves on (STR$).
    if (r.Requested("sro@t"))
      w.Template(LibraryText(k16, "\tbtfss BPFH,1\n\tbra {after}\n\tbtfsc BPFH,0\n\tbra {after}\n\tsetc\n\tbtfsc " +
                                       bpfh + ",1\n\tmovwf POSTINC0\n\treturn"));
    else
      w.Template(LibraryText(k16, "\tbtfss BPFH,1\n\tbra {after}\n\tbtfsc BPFH,0\n\tbra {after}\n\tbtfsc " + bpfh +
                                       ",1\n\tmovwf POSTINC0\n\treturn"));
  }
  if (r.Requested("hbusout"))
    w.Template(LibraryText(k16, std::string("\tbtfsc BPFH,1\n\tbra {to:send+1}\n\tbtfsc BPFH,0\n{at:send}\tgoto ") +
                                    (r.Requested("hbus@chr") ? "hbus@chr" : "hbusout")));
  // A code that no device of the program takes sends nothing.
  if (r.Requested("hrsout@2")) w.Line("\tbra hrsout@2");
  else w.Line("\treturn");
}
