// Reset and interrupt vectors, helper preludes and the start-up code of the
// 14-bit library.
#include <string>

#include "library/Library14Parts.h"
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "core/SystemVariables.h"

namespace {

void Org4(LibraryWriter& w) {
  w.Text("\torg 4");
  w.SetWordCount(4);
}

// With several code pages the debugger's save (Start@/icdsave) would jump
// before PCLATH is saved, with the interrupted code's page bits: from code
// outside page 0 it would land in that page. The allocation keeps the first
// byte of every further bank for the context; where those bytes lie at the W
// slot's offset in banks 0 and 1 and at one offset in banks 2 and 3, W goes
// into the byte of the bank the code had selected (skips and stores leave W
// and the flags alone), and from there into bank 0 once STATUS is saved: no
// jump until PCLATH is saved and loaded (Start@/icdspare). The offsets of the
// two pairs, or none where they do not line up.
bool SpareBankBytes(const LibraryContext& ctx, std::uint32_t wSlot, std::uint32_t& low, std::uint32_t& high) {
  if (ctx.pages <= 1 || ctx.ramBanks < 4) return false;
  const CoreRecord& core = CoreRecordOf(k14);
  // The byte before a bank's first allocated one, and its offset in the bank.
  const auto spare = [&](int bank) { return static_cast<std::int32_t>(ctx.bankStart[bank] - 1); };
  const auto offset = [&](std::int32_t address) { return static_cast<std::uint32_t>(core.OffsetInBank(address)); };
  low = offset(static_cast<std::int32_t>(wSlot));
  high = offset(spare(2));
  const auto at = [&](int bank, std::uint32_t off) { return core.InBank(bank, static_cast<std::int32_t>(off)); };
  return ctx.bankStart[0] > wSlot && offset(spare(1)) == low && offset(spare(3)) == high && spare(1) == at(1, low) &&
         spare(2) == at(2, high) && spare(3) == at(3, high);
}

// The vector's context save and jump to the handler (the row
// Start@/interrupt); with the debugger the copies lie in the slots below
// BANK0_START: W, STATUS, FSR, PCLATH upward.
void InterruptVector(LibraryWriter& w, const std::string& isr) {
  const LibraryContext& ctx = w.Context();
  if (!ctx.bootloader) Org4(w);
  const bool paged = ctx.pages > 1;
  const std::uint32_t s = ctx.bankStart[0];
  std::string save;
  std::uint32_t top = 0;
  if (ctx.icdReq) {
    top = paged ? s - 4 : s - 3;
    const std::string ws = std::to_string(top), ss = std::to_string(top + 1);
    std::uint32_t low = 0, high = 0;
    if (SpareBankBytes(ctx, top, low, high))
      save = LibraryRowText("Start@/icdspare", k14, {{"W", ws}, {"S", ss}, {"LOW", std::to_string(low)},
                                                     {"HIGH", std::to_string(high)}});
    else
      save = LibraryRowText("Start@/icdsave", k14, {{"W", ws}, {"S", ss}});
  }
  WriteLibraryBlockText(w, "Start@/interrupt",
                        {{"WDT", ctx.watchdog ? "1" : ""}, {"ICD", ctx.icdReq ? "1" : ""},
                         {"KEEPFSR", ctx.fsrContextSave ? "1" : ""}, {"PAGED", paged ? "1" : ""},
                         {"HANDLER", isr}, {"SAVE", save}, {"FSRCOPY", std::to_string(top + 2)},
                         {"PCLATHCOPY", std::to_string(s - 1)}});
}

} // namespace

bool UsesUsbFirmware(const LibraryContext& ctx) { return ctx.usb == 1 && ctx.usbDescriptorDeclared; }

void WriteVectors14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteLibraryBlockText(w, "Start@/vector", {{"ICD", ctx.icdReq && !ctx.bootloader ? "1" : ""},
                                             {"BOOT", ctx.bootloader ? "1" : ""}, {"PAGED", ctx.pages > 1 ? "1" : ""}});
  if (ctx.bootloader) Org4(w);

  // A USB device's program has neither kind of interrupt of its own (both
  // are refused there): the interrupt is the USB firmware's, which restores
  // the context that the vector saved and returns with retfie.
  if (!ctx.interruptHandler.empty()) {
    InterruptVector(w, ctx.interruptHandler);
  } else if (ctx.softwareInterrupt) {
    if (!ctx.bootloader) Org4(w);
    w.Line("\treturn");
  } else if (UsesUsbFirmware(ctx)) {
    InterruptVector(w, "Int@USB");
  }
}

void SetPreludeRequests14(LibraryRequestSet& r, const LibraryDisableSet& d) {
  if (r.Requested("dtmf@o") && !d.Disabled("DTMFOUT")) { r.Request("sin"); r.Request("fr@out"); }
  if (r.Requested("fr@out") && !d.Disabled("FREQOUT")) r.Request("sin");
  if (r.Requested("glcd@g")) r.Request("read@Byte");
  // String output through a BYTE array reads its elements with get@array.
  if (r.Requested("sb@strout") || r.Requested("mb@strout") || r.Requested("somb@st")) r.Request("get@array");
  if (r.Requested("c@strout")) r.Request("ch@snd");
  if (r.Requested("e@strout")) { r.Request("ch@snd"); r.Request("Ee@rd"); }
  if (r.Requested("put@array") || r.Requested("get@array") || r.Requested("put@warray") || r.Requested("get@warray")) {
    r.Request("i@nt");
    r.Request("find@address");
  }
  if (r.Requested("valdec@32")) { r.Request("i@nt"); r.Request("in@dec32"); }
  if (r.Requested("valhex@32")) { r.Request("i@nt"); r.Request("in@hex32"); }
  if (r.Requested("valbin@32")) { r.Request("i@nt"); r.Request("in@bin32"); }
}

void WriteStartup14(LibraryWriter& w) {
  LibraryContext& ctx = w.Context();
  for (const LibraryVariable& row : ctx.variables)
    if (row.kind == kKindNoListConstant) w.Equate(row.name, row.address);
  w.Text("Start@");

  const bool usart = ctx.requests.Requested("UsartInit"), mssp = ctx.requests.Requested("MsspInit");
  WriteLibraryBlockText(w, "Start@", {{"USART", usart ? "1" : ""}, {"MSSP", mssp ? "1" : ""},
                                      {"SPBRGV", std::to_string(ctx.hserialSpbrg)},
                                      {"TXSTAV", std::to_string(ctx.hserialTxsta)},
                                      {"RCSTAV", std::to_string(ctx.hserialRcsta)},
                                      {"SSPADDV", std::to_string(ctx.hbusBitrate)},
                                      {"OSCCAL1K", ctx.setOsccal1K ? "1" : ""}, {"OSCCAL2K", ctx.setOsccal2K ? "1" : ""},
                                      {"FP", ctx.Find("_FP_FLAGS") ? "1" : ""}, {"CLEAR_BPF", ctx.Find(kLibraryFlags) ? "1" : ""}});
  for (const char* name : {"_GLCD_FONT", "_GLCD_FLAG"})
    if (ctx.Find(name)) w.Line(std::string("\tclrf ") + name);
  if (ctx.glcdExternalPrint && ctx.requests.Requested("print") && ctx.lcdType == 1) {
    for (const char* name : {"_GLCD_XPOS", "_GLCD_YPOS"})
      if (ctx.Find(name)) w.Line(std::string("\tclrf ") + name);
    // The program's print routine is jumped over on the way to the program.
    w.Line("\tgoto glcd@xprt");
    w.Text(" #include \"" + w.IncPath(*ctx.glcdExternalPrint + ".INC") + "\"");
    w.Text("glcd@xprt");
  }
}
