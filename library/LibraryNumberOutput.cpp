#include "library/LibraryNumberOutput.h"
#include "state/LibraryFlags.h"

#include <string>
#include <utility>

#include "core/SystemVariables.h"
#include "library/LibraryBlocks.h"

namespace {

using R = LibraryRequestSet;

// The program words of out@float in INC/FP_DISPLAY.INC on this core, and
// those the four time-out tests after its sends add.
constexpr std::uint32_t kLargeFloatDisplayWords = 156, kLargeFloatDisplayTimeOutWords = 8;

// Where a SEROUT can time out, the carry tells whether a character went out.
bool CarryMatters(const R& r) { return r.Requested("sro@t"); }

std::string Timeout(const R& r) { return CarryMatters(r) ? "\tskpc\n\treturn" : ""; }
std::string Setc(const R& r) { return CarryMatters(r) ? "\tsetc" : ""; }

// A signed routine runs on into its unsigned one unless the unsigned byte
// entries stand between them.
std::string JumpOver(bool byteEntries, const char* target) {
  return byteEntries ? std::string("\tgoto ") + target : "";
}

void Write(LibraryWriter& w, const char* name) {
  const R& r = w.Requests();
  WriteLibraryBlock(w, name, {{"TO", Timeout(r)}, {"SETC", Setc(r)}});
}

} // namespace

std::uint32_t FloatDigitBytes(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::uint32_t first = ctx.Address(FloatDigitByteName(0));
  bool inPlace = true;
  for (int i = 1; i < kFloatDigitBytes; ++i) {
    const std::uint32_t address = ctx.Address(FloatDigitByteName(i));
    inPlace = inPlace && address == first + static_cast<std::uint32_t>(i);
  }
  if (!ctx.trial && !ctx.Find(FloatDigitByteName(0))) return first; // refused as undeclared
  if (!ctx.trial && (!inPlace || (first >> 8) != ((first + kFloatDigitBytes - 1) >> 8)))
    w.Fail("\t*** The float display's " + std::to_string(kFloatDigitBytes) +
           " digit bytes cannot lie side by side in RAM: move the variables placed AT addresses in the first "
           "RAM bank ***");
  return first;
}

void WriteBinHexOutput14(LibraryWriter& w) {
  R& r = w.Requests();
  Write(w, "out@sbin32");
  Write(w, "out@bin32");
  Write(w, "out@sbinb");
  WriteLibraryBlock(w, "out@sbin", {{"TO", Timeout(r)}, {"JB", JumpOver(r.Requested("out@binb"), "out@bin")}});
  Write(w, "out@binb");
  Write(w, "out@bin");
  Write(w, "out@shex32");
  Write(w, "out@hex32");
  Write(w, "out@shexb");
  WriteLibraryBlock(w, "out@shex", {{"TO", Timeout(r)}, {"JH", JumpOver(r.Requested("out@hexb"), "out@hex")}});
  Write(w, "out@hexb");
  Write(w, "out@hex");
  if (r.Requested("out@hex") || r.Requested("out@hex32")) {
    // h@dig runs on into send@it unless the decimal routines stand between.
    const bool decimal = r.Requested("out@sdec") || r.Requested("out@decb") || r.Requested("out@dec") || r.Requested("out@sdecb");
    WriteLibraryBlockText(w, "h@dig", {{"GS", decimal ? "\tgoto send@it" : ""}});
  }
}

void WriteDecimalOutput14(LibraryWriter& w) {
  R& r = w.Requests();
  Write(w, "out@sdecb");
  WriteLibraryBlock(w, "out@sdec", {{"TO", Timeout(r)}, {"JD", JumpOver(r.Requested("out@decb"), "out@dec")}});
  Write(w, "out@decb");
  Write(w, "out@dec");
  Write(w, "send@it");
  Write(w, "out@sign");
}

void WriteFloatAndDec32Output14(LibraryWriter& w) {
  if (w.Requested("out@float")) {
    const std::uint32_t digits = FloatDigitBytes(w);
    if (w.Context().floatDisplayLarge) {
      // The large display form brings its own printer from the INC folder.
      w.Request("i@nt"); w.Request("ch@snd");
      w.Equate("FP#TIMEOUT", w.Requested("sro@t") ? 1 : 0);
      w.Text(" #include \"" + w.IncPath("FP_DISPLAY.INC") + "\"");
      w.AddWords(kLargeFloatDisplayWords + (w.Requested("sro@t") ? kLargeFloatDisplayTimeOutWords : 0));
    } else {
      WriteLibraryBlock(w, "out@float",
                      {{"TOI", CarryMatters(w.Requests()) ? "\tskpc\n\tgoto i@nt" : ""},
                       {"FLEND", CarryMatters(w.Requests()) ? "\tsetc" : "\tclrc"},
                       {"BCDL", std::to_string(digits)},
                       {"BCDTOP", std::to_string(digits + kFloatDigitBytes - 1)},
                       {"BCDN", std::to_string(kFloatDigitBytes)},
                       {"BCDDIGITS", std::to_string(2 * kFloatDigitBytes)}});
    }
  }
  Write(w, "out@sdec32");
  Write(w, "out@dec32");
  Write(w, "out@sign32");
}

void WriteStringOutput14(LibraryWriter& w) {
  const R& r = w.Requests();
  // The text's upper-bank bit is named only when sb@strout is written: a
  // register named is a register the program must declare.
  const bool upperBanks = r.Requested("sb@strout") && w.Context().ramBanks > 2;
  const CoreRecord& core = w.Record();
  const std::string irp =
      upperBanks ? w.Addr(std::string(core.indirectHighRegister)) + "," + std::to_string(core.indirectHighBit) : "";
  WriteLibraryBlock(w, "sb@strout", {{"TO", Timeout(r)},
                                     {"SETC", Setc(r)},
                                     {"IRPSET", upperBanks ? "\tbtfsc " + w.Addr("ZQ2H") + ",0\n\tbsf\t" + irp : ""},
                                     {"IRPCLR", upperBanks ? "\tbcf\t" + irp : ""}});
  Write(w, "mb@strout");
  Write(w, "somb@st");
  WriteLibraryBlock(w, "rep", {{"SETC", Setc(r)},
                               {"TOREP", CarryMatters(r) ? "\tskpc \n\tgoto i@nt" : ""}});
}

void WriteCharSend14(LibraryWriter& w) {
  const R& r = w.Requests();
  if (!r.Requested("ch@snd")) return;
  const std::string bpfh = w.Addr(kPrintDeviceCode);
  w.Line("ch@snd");
  if (CarryMatters(r)) w.Line("\tsetc");
  if (r.Requested("print")) {
    if (w.Context().glcdExternalPrint) {
      w.Template("\tbtfss " + bpfh + ",7\n\tgoto next@check");
      // The page bits of the program's print routine, written out (a macro
      // call that comes to no line, as on a one-page device, stops gpasm).
      const CoreRecord& core = CoreRecordOf(w.Core());
      for (int bit = 0; bit < core.PageBits(w.Context().codeSize, w.Context().pages); ++bit) {
        const std::string pageBit = w.Addr(std::string(core.pageRegister)) + "," + std::to_string(core.pageBit + bit);
        w.Text("\tif ((print & " + std::to_string(core.pageWords << bit) + ") == 0)");
        w.Line("\tbcf " + pageBit);
        w.Text("\telse");
        w.Text("\tbsf " + pageBit);
        w.Text("\tendif");
      }
      w.Template("\tgoto print\nnext@check");
    } else {
      w.Template("\tbtfsc " + bpfh + ",7\n\tgoto print");
    }
  }
  // One bit of BPFH per device, in the order of the bits.
  struct BitRow {
    std::string_view flag;
    const char* bit;
    const char* target;
  };
  constexpr BitRow kBits[] = {{"rsout", "6", "rsout@"}, {"serout", "5", "serout"},
                              {"sro@f", "4", "sro@f"},  {"sro@t", "3", "sro@t"},
                              {"hrsout", "2", "hrsout"}};
  for (const BitRow& row : kBits)
    if (r.Requested(row.flag)) w.Template("\tbtfsc " + bpfh + "," + row.bit + "\n\tgoto " + row.target);
  // A code that no device of the program takes sends nothing: the routine
  // returns rather than run on into the block after it.
  if (!r.Requested("busout") && !r.Requested("hbusout") && !r.Requested("StrOut")) {
    w.Line("\treturn");
    return;
  }
  // The RAM store of STR$ (code 2): the next element's address comes from
  // STR#PTR (and its bank from STR#PTRH), exchanged into FSR without losing W.
  // Named only with STR$ in the program: a bus alone declares no pointer.
  const bool upperBanks = w.Context().ramBanks > 2;
  const std::string fsr = w.Addr("FSR"), status = w.Addr("STATUS");
  const std::string ptr = r.Requested("StrOut") ? w.Addr(kStrPointer) : "";
  const std::string store = !r.Requested("StrOut") ? "" :
      "\tmovwf " + fsr + "\n\tmovf " + ptr + ",w\n\txorwf " + fsr + ",f\n\txorwf " + fsr + ",w\n\txorwf " + fsr +
      ",f\n" +
      (upperBanks ? "\tbcf " + status + ",7\n\tbtfsc " + w.Addr(kStrPointerBank) + ",0\n\tbsf " + status + ",7\n"
                  : "") +
      "\tmovwf " + w.Addr("INDF") + "\n\tincf " + ptr + ",f\n" + (upperBanks ? "\tbcf " + status + ",7\n" : "") +
      "\treturn";
  if (r.Requested("StrOut") && !r.Requested("busout") && !r.Requested("hbusout")) {
    w.Template("\tbtfss " + bpfh + ",1\n\treturn\n" + store);
    return;
  }
  if (r.Requested("busout"))
    w.Template(std::string("\tbtfss BPFH,1\n\tgoto ch@snd2\n\tbtfsc BPFH,0\n\tgoto ") +
               (r.Requested("bus@chr") ? "bus@chr" : " busout"));
  if (r.Requested("StrOut"))
    w.Template(std::string("\tbtfss BPFH,1\n\tgoto ch@snd2\n\tbtfsc BPFH,0\n\tgoto ch@snd2\n") +
               (CarryMatters(r) ? "\tsetc\n" : "") + store);
  w.Line("ch@snd2");
  if (r.Requested("hbusout")) w.Line(r.Requested("hbus@chr") ? "\tgoto hbus@chr" : "\tgoto  hbusout");
  else w.Line("\treturn");
}
