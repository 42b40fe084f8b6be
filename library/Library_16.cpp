// The run-time library writer for 16-bit core devices: the header, the
// vectors, the requests made in advance, the routine blocks in their order,
// the common exit and the start-up code. The blocks' text is in the family
// files (LibraryBlocks<Family>.cpp).
#include "library/Library_16.h"
#include "state/LibraryFlags.h"

#include <cstdio>
#include <string>
#include <vector>

#include "library/BlockOrder.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryCallCheck.h"
#include "library/LibraryHeader.h"
#include "library/LibraryInterface.h"
#include "library/LibraryLcd.h"
#include "library/LibrarySerial.h"
#include "library/LibraryWriter.h"
#include "core/SystemVariables.h"

namespace {

std::string Include(const LibraryWriter& w, const std::string& name) {
  return " #include \"" + w.IncPath(name) + "\"";
}

void Define(LibraryWriter& w, const std::string& name, long long value) {
  w.Text(" #define " + name + " " + std::to_string(value));
}

// The device file sets its default fuses one directive at a time, each
// unless the program sets that directive itself (CONFIG@<name>), and none of
// them when the program writes whole configuration bytes (CONFIG_REQ).
void WriteRequestDefines(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  if (ctx.programConfigWords) w.Text(" #define CONFIG_REQ 1");
  // A setting named WDT, for example, gives " #define CONFIG@WDT 1".
  for (const std::string& setting : ctx.programConfigSettings) w.Text(" #define CONFIG@" + setting + " 1");
  if (ctx.watchdog) w.Text(" #define WATCHDOG_REQ 1");
  if (ctx.pllReq) w.Text(" #define PLL@REQ 1");
  if (ctx.debugReq || ctx.icdReq) w.Text(" #define DEBUG@REQ 1");
  if (ctx.lfsr) w.Text(" #define _USELFSR 1");
}

void WriteDeviceDefines(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  w.Text(" LIST  P = " + ctx.deviceName + ",f = INHX32 ,w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255");
  w.Text(Include(w, "P" + ctx.deviceName + ".kqd"));
  const std::pair<const char*, long long> defines[] = {
      {"XTAL", ctx.xtal},          {"_CORE", 16},
      {"_MAXRAM", ctx.maxRam},     {"_RAM_END", ctx.ramEnd},
      {"_MAXMEM", ctx.codeSize},   {"_ADC", ctx.adc},
      {"_ADC_RES", ctx.adcResolution}, {"_EEPROM", ctx.eepromSize},
      {"RAM_BANKS", ctx.ramBanks}, {"_USART", ctx.usart},
      {"_USB", ctx.usb},           {"_FLASH", ctx.flash}};
  for (auto [name, value] : defines) Define(w, name, value);
  // Stops at the smaller of 16 and ramBanks: a device with 4 banks gets BANK0 to BANK3, and
  // bankStart and bankEnd are not read past index 15.
  for (int n = 0; n < 16 && n < ctx.ramBanks; ++n) {
    Define(w, "BANK" + std::to_string(n) + "_START", ctx.bankStart[n]);
    Define(w, "BANK" + std::to_string(n) + "_END", ctx.bankEnd[n]);
  }
  Define(w, "BANKA_START", ctx.accessBankStart);
  Define(w, "BANKA_END", ctx.accessBankEnd);
  Define(w, "_SYSTEM_VARIABLE_COUNT", ctx.systemVariableCount);
  w.Text("ram_bank = 0");
}

// The float request symbols; the trigonometric ones also bring in the
// second float include.
struct FloatRequest {
  std::string_view flag;
  const char* line;
  bool trig;
};
constexpr FloatRequest kFloatRequests[] = {
    {"TAEQB@32", "TAEQB@32_REQ = 1", false}, {"TAGEB@32", "TAGEB@32_REQ = 1", false},
    {"TAGTB@32", "TAGTB@32_REQ = 1", false}, {"TALTB@32", "TALTB@32_REQ = 1", false},
    {"FPS@32", "FPS@32_REQ = 1", false},     {"FPA@32", "FPA@32_REQ = 1", false},
    {"FPD@32", "FPD@32_REQ = 1", false},     {"FPM@32", "FPM@32_REQ = 1", false},
    {"INT@3232", "INT@3232_REQ = 1", false}, {"FLO@0832U", "FLO@0832U_REQ = 1", false},
    {"FLO@1632U", "FLO@1632U_REQ = 1", false}, {"FLO@3232S", "FLO@3232S_REQ = 1", false},
    {"FP@SQR", "FP@SQR_REQ = 1", true},      {"FP@SIN", "FP@SIN_REQ = 1", true},
    {"FP@COS", "FP@COS_REQ = 1", true},      {"FP@TAN", "FP@TAN_REQ = 1", true},
    {"FP@ATAN", "FP@ATAN_REQ = 1", true},    {"FP@ASIN", "FP@ASIN_REQ = 1", true},
    {"FP@ACOS", "FP@ACOS_REQ = 1", true},    {"FP@LOG", "FP@LOG_REQ = 1", true},
    {"FP@LOG10", "FP@LOG10_REQ = 1", true},  {"FP@EXP", "FP@EXP_REQ = 1", true},
    {"FP@POW", "FP@POW_REQ = 1", true},
};

// Writes the symbol of each float routine requested so far and adds the requests that WriteTail
// turns into includes. FP@SIN, for example, writes "FP@SIN_REQ = 1" and requests both FloatLibrary
// and FLM_TRIG, while FPA@32 requests FloatLibrary alone. It runs with the header, so a float
// routine has to be requested before then to get its symbol.
void WriteFloatRequests(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  for (const FloatRequest& request : kFloatRequests) {
    if (!(r.Requested(request.flag))) continue;
    w.Text(request.line);
    r.Request("FloatLibrary");
    if (request.trig) r.Request("FLM_TRIG");
  }
}

// The second USART's baud value, parity request and equates.
void WriteSecondUsartValues(LibraryWriter& w) {
  LibraryContext& ctx = w.Context();
  // The last value is true when either direction of the second port is requested; sending or
  // receiving alone is enough.
  WriteUsartValues(w, {"HSERIAL2", ctx.hserial2Spbrg, ctx.hserial2Baud, ctx.hserial2Txsta, ctx.hserial2Rcsta,
                       ctx.hserial2SpbrgDeclared, ctx.hserial2TxstaDeclared, ctx.hserial2ParityDeclared, "hs@par2",
                       ctx.requests.Requested("hrsout@2") || ctx.requests.Requested("hrsin@2")});
}

// Program memory addresses of the vectors (bytes); the bootloader in low
// memory moves them up by 512.
std::uint32_t VectorBase(const LibraryContext& ctx) { return ctx.bootloaderLow ? 512 : 0; }

void WriteHeader(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteFileList(w);
  WriteVariableListing(w, {kKindSystemVariable, kKindSystemVariable2, kKindNoListVariable, kKindContextSave});
  w.Text(" NOLIST");
  // Text writes a whole line and ends it itself, so one trailing newline is taken off a copy of
  // the banner to avoid an extra blank line. An empty banner writes no line.
  std::string banner = ctx.banner;
  if (!banner.empty() && banner.back() == '\n') banner.pop_back();
  if (!banner.empty()) w.Text(banner);
  w.Text("");
  w.Text(" LIST");
  WriteRequestDefines(w);
  WriteDeviceDefines(w);
  WriteLcdDefines(w, 1);
  WriteMacroRequests(w);
  WriteFloatRequests(w);
  w.Text(Include(w, "REG_LD16.INC"));
  WriteSystemEquates(w, {kKindSystemVariable, kKindSystemVariable2, kKindNoListVariable, kKindContextSave});
  WriteHardwareSerialValues(w);
  WriteSecondUsartValues(w);
  WriteEepromData(w, "DB");
  // Has to be the last line of the header: WriteVectors begins with the reset jump and sets no
  // origin for it, so the jump lands at 0, or at 512 above a low bootloader.
  w.Text("\torg " + std::to_string(VectorBase(ctx)));
}

// Writes the reset jump and the two interrupt vectors. The 16-bit core's vectors lie at byte
// addresses 8 and 24; above a low bootloader they become 8 + 512 = 520 and 24 + 512 = 536. A
// handler named by the program takes precedence over the software interrupt, which only needs a
// return at the vector.
void WriteVectors(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string base = std::to_string(VectorBase(ctx));
  const bool high = !ctx.highInterruptHandler.empty(), low = !ctx.lowInterruptHandler.empty();
  const bool soft = ctx.softwareInterrupt;
  w.Line("\tgoto Start@");
  if (ctx.bootloaderLow) {
    w.Text("\torg 520");
    if (high) w.Line("\tgoto " + ctx.highInterruptHandler);
    else if (soft) w.Line("\treturn");
  } else {
    // With a bootloader the origin moves to 8 even when no handler follows. The test inside the
    // next block keeps the same org from being written twice.
    if (ctx.bootloader) w.Text("\torg 8");
    if (high || soft) {
      if (!ctx.bootloader) w.Text("\torg 8");
      w.Line(high ? "\tgoto " + ctx.highInterruptHandler : std::string("\treturn"));
    }
  }
  // Without a low handler or a software interrupt no origin is set, and the routine blocks go on
  // directly after the code above.
  if (low || soft) {
    w.Text(std::string("\torg ") + (ctx.bootloaderLow ? "536" : "24"));
    w.Line(low ? "\tgoto " + ctx.lowInterruptHandler : std::string("\treturn"));
  }
}

// Subroutines whose blocks stand ahead of their callers' are requested before
// the first block.
void SetPreludeRequests(LibraryRequestSet& r, const LibraryDisableSet& d, bool& readStatus) {
  // The exit i@nt is requested even when the routine is disabled; the subroutines are requested
  // only when the library writes the routine itself.
  if (r.Requested("glcd_cur")) {
    r.Request("i@nt");
    if (!d.Disabled("GLCD_CURSOR")) { r.Request("setup@lcd"); r.Request("tg@l"); r.Request("read@status"); readStatus = true; r.Request("check@page"); }
  }
  if (r.Requested("glcd@cls")) {
    r.Request("i@nt");
    if (!d.Disabled("GLCD_CLS")) { r.Request("setup@lcd"); r.Request("tg@l"); r.Request("read@status"); readStatus = true; }
  }
  // The order of these two lines matters: the fr@out requested here is seen by the next test. The
  // sine table request is repeated here because the next line skips it when FREQOUT is disabled.
  if (r.Requested("dtmf@o") && !d.Disabled("DTMFOUT")) { r.Request("sin"); r.Request("fr@out"); }
  if (r.Requested("fr@out") && !d.Disabled("FREQOUT")) r.Request("sin");
  if (r.Requested("glcd@g") && !d.Disabled("GLCD_GETBYTE")) r.Request("read@Byte");
  if (r.Requested("c@strout")) r.Request("ch@snd");
  // This line and its neighbours test no #DISABLE keyword, so the subroutines come with the
  // request alone.
  if (r.Requested("e@strout")) { r.Request("ch@snd"); r.Request("Ee@rd"); }
  if (r.Requested("e@strstr")) r.Request("Ee@rd");
}

// Closes the routines and marks where the start-up code begins. The exit labels fall through:
// entering at i@nt selects bank 0 first, entering at i@nt3 skips that, and i@ntr only returns.
// Without a request for i@nt none of them is written, whatever needI_nt3 says.
void WriteTail(LibraryWriter& w, bool needI_nt3) {
  const LibraryContext& ctx = w.Context();
  if (ctx.requests.Requested("i@nt")) {
    w.Line("i@nt movlb 0");
    // The nop gives i@nt3 an instruction without the watchdog, so the exit takes the same number
    // of words either way.
    if (needI_nt3) w.Line(ctx.watchdog ? "i@nt3 clrwdt" : "i@nt3 nop");
    w.Line("i@ntr return");
  }
  if (ctx.requests.Requested("FLM_TRIG")) w.Text(Include(w, "FLM_TRIG.INC"));
  if (ctx.requests.Requested("FloatLibrary")) w.Text(Include(w, "FLM_SRC.INC"));
  for (const LibraryVariable& row : ctx.variables)
    if (row.kind == kKindNoListConstant) w.Equate(row.name, row.address);
  // The reset jump lands here, so only start-up code may be written after this line; a routine
  // placed behind it would be run into at reset.
  w.Text("Start@ equ $");
}

void WriteStartup(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  // Loads a register through W. The value has to fit the 8-bit literal of movlw, 0 to 255.
  auto load = [&](std::uint32_t value, const char* reg) {
    w.Line("\tmovlw " + std::to_string(value));
    w.Line("\tmovwf " + w.Addr(reg));
  };
  if (ctx.Find("_FP_FLAGS")) {
    w.Line("\tmovlw B'01000000'");
    w.Line("\tmovwf _FP_FLAGS");
  }
  if (ctx.Find(kLibraryFlags)) w.Line("\tclrf " + w.Addr(kLibraryFlags));
  // RCSTA is loaded last because it holds the bit that enables the serial port, by which time the
  // baud rate and transmit mode are set. When the program does not use the port but a bootloader
  // is present, clearing RCSTA turns the port off.
  if (ctx.requests.Requested("UsartInit")) {
    load(ctx.hserialSpbrg, "SPBRG");
    load(ctx.hserialTxsta, "TXSTA");
    load(ctx.hserialRcsta, "RCSTA");
  } else if (ctx.bootloader && ctx.Find("RCSTA")) {
    w.Line("\tclrf " + w.Addr("RCSTA"));
  }
  if (ctx.requests.Requested("Usart2Init")) {
    load(ctx.hserial2Spbrg, "SPBRG2");
    load(ctx.hserial2Txsta, "TXSTA2");
    load(ctx.hserial2Rcsta, "RCSTA2");
  }
  if (ctx.requests.Requested("MsspInit")) {
    load(40, "SSPCON1");
    load(ctx.hbusBitrate, "SSPADD");
    w.Line("\tmovlw B'10000000'");
    w.Line("\tmovwf " + w.Addr("SSPSTAT"));
  }
  // Find comes first because these lines name the variable by its symbol, which the assembler
  // knows only when a row declares it.
  for (const char* name : {"_GLCD_FONT", "_GLCD_FLAG"})
    if (ctx.Find(name)) w.Line(std::string("\tclrf ") + name);
  if (ctx.glcdExternalPrint && ctx.requests.Requested("print") && ctx.lcdType == 1) {
    for (const char* name : {"_GLCD_XPOS", "_GLCD_YPOS"})
      if (ctx.Find(name)) w.Line(std::string("\tclrf ") + name);
    // The program's print routine is jumped over on the way to the program.
    w.Line("\tgoto glcd@xprt");
    // The condition above has already tested glcdExternalPrint, so it can be dereferenced here.
    // The label after the include is the target of the jump and has to follow it directly.
    w.Text(Include(w, *ctx.glcdExternalPrint + ".INC"));
    w.Text("glcd@xprt");
  }
}

} // namespace

// False means only that the file could not be opened. Failures found later go to the context's
// messages and still return true, and with libraryCore off the header alone is a complete result.
bool WriteLibrary16Bit(LibraryContext& ctx) {
  LibraryWriter w(ctx, k16);
  if (!w.Open()) return false;
  WriteHeader(w);
  if (!ctx.libraryCore) return true;

  WriteVectors(w);
  bool readStatus = false;
  // Has to run before WriteBlockOrder: a request made once a subroutine's place in the order has
  // passed would come too late for its block.
  SetPreludeRequests(ctx.requests, ctx.disables, readStatus);
  WriteBlockOrder(w);
  const LibraryRequestSet& r = ctx.requests;
  // Evaluated after the blocks, through a reference to the live set, so requests the blocks made
  // themselves count too.
  WriteTail(w, r.Requested("sro@x") || r.Requested("ow@in") || r.Requested("pwm") || r.Requested("pwm@n"));
  WriteStartup(w);
  w.RefuseUnknownNames();
  CheckLibraryCalls(w);
  return true;
}

std::vector<std::string> UndeclaredLibraryNames16() {
  LibraryContext context = LibraryContextFromState();
  // Has to be set before the writer is made from this context, since the run is only meant to
  // collect the unknown names.
  context.trial = true;
  WriteLibrary16Bit(context);
  return context.unknownNames;
}

void WriteLibrary16Bit() {
  LibraryContext context = LibraryContextFromState();
  WriteLibrary16Bit(context);
  // Runs after the writer inside the call is destroyed, so the messages stored include a failure
  // to put the file in place.
  StoreLibraryResults(context);
}
