// Reset and interrupt vectors, helper preludes and the start-up code of the
// 14-bit library.
#include <string>

#include "library/Library14Parts.h"
#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

namespace {

void Org4(LibraryWriter& w) {
  w.Text("\torg 4");
  w.SetWordCount(4);
}

void InterruptVector(LibraryWriter& w, const std::string& isr) {
  const LibraryContext& ctx = w.Context();
  if (!ctx.bootloader) Org4(w);
  const std::uint32_t s = ctx.bankStart[0];
  const bool paged = ctx.pages > 1;
  const std::uint32_t top = paged ? s - 4 : s - 3;  // W, STATUS, FSR, PCLATH upward
  const std::string save =
      ctx.icdReq ? LibraryRowText("int@vec/icd", k14, {{"W_SLOT", std::to_string(top)}, {"S_SLOT", std::to_string(top + 1)}})
                 : "";
  WriteLibraryBlockText(w, "int@vec", {{"WDT", ctx.watchdog ? "1" : ""}, {"ICD", ctx.icdReq ? "1" : ""},
                                       {"SAVE", save}, {"SAVE_FSR", ctx.fsrContextSave ? "1" : ""},
                                       {"PAGED", paged ? "1" : ""}, {"FSR_SLOT", std::to_string(top + 2)},
                                       {"PCLATH_SLOT", std::to_string(s - 1)}, {"ISR", isr}});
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
                                      {"FP", ctx.Find("_FP_FLAGS") ? "1" : ""}, {"CLEAR_BPF", ctx.Find("BPF") ? "1" : ""}});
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
