// The run-time library writer for 16-bit core devices: the header, the
// vectors, the requests made in advance, the routine blocks in their order,
// the common exit and the start-up code. The blocks' text is in the family
// files (LibraryBlocks<Family>.cpp).
#include "library/Library_18.h"
#include "state/LibraryFlags.h"

#include <cstdio>
#include <string>
#include <vector>

#include "library/LibraryInterface.h"
#include "library/BlockOrder.h"
#include "library/RequestKeys.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryEeprom.h"
#include "library/LibraryHeader.h"
#include "library/LibraryBuses.h"
#include "library/LibraryOneWire.h"
#include "library/LibraryX10.h"
#include "library/LibraryIo.h"
#include "library/LibraryLcd.h"
#include "library/LibraryNumberInput.h"
#include "library/LibraryNumberOutput16.h"
#include "library/LibraryPulses.h"
#include "library/LibrarySerial.h"
#include "library/LibrarySerin.h"
#include "library/LibrarySound.h"
#include "library/LibraryTextCopy16.h"
#include "library/LibraryWriter.h"

namespace {


// Only builds the text; the caller hands it to Text. The leading blank matters, since the
// assembler takes a word in column one for a label.
std::string Include(const LibraryWriter& w, const std::string& name) {
  return " #include \"" + w.IncPath(name) + "\"";
}

// Writes the value in plain decimal, so for example a core of 16 reads as 16 only because
// WriteDeviceDefines sets the assembler's radix to DEC.
void Define(LibraryWriter& w, const std::string& name, long long value) {
  w.Text(" #define " + name + " " + std::to_string(value));
}

// The device file sets its default fuses one directive at a time, each
// unless the program sets that directive itself (CONFIG@<name>), and none of
// them when the program writes whole configuration bytes (CONFIG_REQ).
void WriteRequestDefines(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  if (ctx.programConfigWords) w.Text(" #define CONFIG_REQ 1");
  for (const std::string& setting : ctx.programConfigSettings) w.Text(" #define CONFIG@" + setting + " 1");
  if (ctx.watchdog) w.Text(" #define WATCHDOG_REQ 1");
  if (ctx.pllReq) w.Text(" #define PLL@REQ 1");
  // Either kind of debugging raises the same symbol, so the assembler files cannot tell the two
  // apart by it.
  if (ctx.debugReq || ctx.icdReq) w.Text(" #define DEBUG@REQ 1");
  if (ctx.lfsr) w.Text(" #define _USELFSR 1");
}

void WriteDeviceDefines(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  // This line comes before the device include and every number that follows. Its r = DEC makes
  // unmarked numbers decimal, which the defines here and operands such as movlw 40 further on rely
  // on.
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
  // One pair of symbols for each bank the device has, with the index held to 15 at most whatever
  // the count says. A device with 6 banks gets BANK0 to BANK5.
  for (int n = 0; n < 16 && n < ctx.ramBanks; ++n) {
    Define(w, "BANK" + std::to_string(n) + "_START", ctx.bankStart[n]);
    Define(w, "BANK" + std::to_string(n) + "_END", ctx.bankEnd[n]);
  }
  Define(w, "BANKA_START", ctx.accessBankStart);
  Define(w, "BANKA_END", ctx.accessBankEnd);
  Define(w, "_SYSTEM_VARIABLE_COUNT", ctx.systemVariableCount);
  // An assembler variable, not a #define: the name has to stand in column one for the assignment
  // to be read, hence no leading blank.
  w.Text("ram_bank = 0");
}

// The float request symbols; the trigonometric ones also bring in the
// second float include.
struct FloatRequest {
  // The key looked up in the request set. The matching line text is an assignment and so starts in
  // column one.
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

// Runs within the header, so a float key must be requested before the header is written to get its
// symbol. The two option keys raised here are read again by WriteTail, which appends the include
// files. FP@SIN, for example, writes FP@SIN_REQ = 1 and raises both FloatLibrary and FLM_TRIG,
// while FPA@32 raises only the first.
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
  // The last value is true when either direction of the second port is requested, so a program
  // that only sends or only receives counts as using it.
  WriteUsartValues(w, {"HSERIAL2", ctx.hserial2Spbrg, ctx.hserial2Baud, ctx.hserial2Txsta, ctx.hserial2Rcsta,
                       ctx.hserial2SpbrgDeclared, ctx.hserial2TxstaDeclared, ctx.hserial2ParityDeclared, "hs@par2",
                       ctx.requests.Requested("hrsout@2") || ctx.requests.Requested("hrsin@2")});
}

// Program memory addresses of the vectors (bytes); the bootloader in low
// memory moves them up by 512.
std::uint32_t VectorBase(const LibraryContext& ctx) { return ctx.bootloaderLow ? 512 : 0; }

// The order is fixed by what later lines need: the request symbols stand ahead of the device
// include, whose default fuses test them, and the closing org sets the address at which
// WriteVectors puts its first jump. The banner lies between NOLIST and LIST, which keeps it out of
// the assembler's listing.
void WriteHeader(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteFileList(w);
  WriteVariableListing(w, {kKindSystemVariable, kKindSystemVariable2, kKindNoListVariable, kKindContextSave});
  w.Text(" NOLIST");
  std::string banner = ctx.banner;
  // Drops a single trailing newline. A banner that held nothing else is empty after this and is
  // left out by the next test.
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
  w.Text("\torg " + std::to_string(VectorBase(ctx)));
}

// The reset jump goes to the base, the high vector 8 bytes above it and the low vector 24 bytes
// above it: 0, 8 and 24, or 512, 520 and 536 with the bootloader in low memory. A vector with a
// handler gets a goto; with software interrupts alone it gets a bare return. The addresses must
// rise, as the routine blocks follow directly after the last one written.
void WriteVectors(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string base = std::to_string(VectorBase(ctx));
  const bool high = !ctx.highInterruptHandler.empty(), low = !ctx.lowInterruptHandler.empty();
  const bool soft = ctx.softwareInterrupt;
  w.Line("\tgoto Start@");
  // Here the org is written even with no handler, so the code that follows never starts below 520.
  if (ctx.bootloaderLow) {
    w.Text("\torg 520");
    if (high) w.Line("\tgoto " + ctx.highInterruptHandler);
    else if (soft) w.Line("\treturn");
  } else {
    // A bootloader elsewhere also fixes the address with or without a handler; the test further
    // down then avoids a second org 8.
    if (ctx.bootloader) w.Text("\torg 8");
    if (high || soft) {
      if (!ctx.bootloader) w.Text("\torg 8");
      w.Line(high ? "\tgoto " + ctx.highInterruptHandler : std::string("\treturn"));
    }
  }
  // With neither a low handler nor software interrupts there is no org, and the blocks start right
  // behind what was written last. After a lone high handler's goto at 8, which takes four bytes,
  // that is address 12.
  if (low || soft) {
    w.Text(std::string("\torg ") + (ctx.bootloaderLow ? "536" : "24"));
    w.Line(low ? "\tgoto " + ctx.lowInterruptHandler : std::string("\treturn"));
  }
}

// Subroutines whose blocks stand ahead of their callers' are requested before
// the first block.
void SetPreludeRequests(LibraryRequestSet& r, const LibraryDisableSet& d, bool& readStatus) {
  if (r.Requested("glcd_cur")) {
    r.Request("i@nt");
    // In the block order these four stand ahead of glcd_cur. A request made while glcd_cur is
    // being written would come after their places had been passed.
    if (!d.Disabled("GLCD_CURSOR")) { r.Request("setup@lcd"); r.Request("tg@l"); r.Request("read@status"); readStatus = true; r.Request("check@page"); }
  }
  if (r.Requested("glcd@cls")) {
    r.Request("i@nt");
    if (!d.Disabled("GLCD_CLS")) { r.Request("setup@lcd"); r.Request("tg@l"); r.Request("read@status"); readStatus = true; }
  }
  // This test has to precede the one for fr@out, because it may raise that key. It asks for sin
  // itself as well, so the sine is brought in even when FREQOUT is disabled.
  if (r.Requested("dtmf@o") && !d.Disabled("DTMFOUT")) { r.Request("sin"); r.Request("fr@out"); }
  if (r.Requested("fr@out") && !d.Disabled("FREQOUT")) r.Request("sin");
  if (r.Requested("glcd@g") && !d.Disabled("GLCD_GETBYTE")) r.Request("read@Byte");
  if (r.Requested("c@strout")) r.Request("ch@snd");
  // Both ch@snd and Ee@rd stand before e@strout in the order, so neither could be added once that
  // block is reached.
  if (r.Requested("e@strout")) { r.Request("ch@snd"); r.Request("Ee@rd"); }
  if (r.Requested("e@strstr")) r.Request("Ee@rd");
}

// ---- blocks that are more than their row

void WriteCosine(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "cos") != BlockState::Write) return;
  // Raised only when the cosine text was really written. The sin row comes next, so the request is
  // still in time.
  w.Request("sin");
  // cos runs on into sin; a sin of the program's own stands elsewhere.
  if (w.Disabled("SIN")) w.Line("\tbra sin");
}

// The table read adds the index to the table's low address byte alone,
// which holds while the table lies in the first 256 bytes.
void WriteSine(LibraryWriter& w) { WriteLibraryBlock(w, w.Context().bootloaderLow ? "sin/far" : "sin"); }

// Called from the row "-mi@n", which stands just before the t@gt rows. The block of mi@n comes
// much later, too late to ask for a comparison already passed over.
void RequestGreaterForMin(LibraryWriter& w) {
  if (w.Requested("mi@n")) w.Request("t@gt");
}
// The same arrangement for ma@x: its row stands ahead of the t@lt blocks, while the block that
// needs them is near the end of the order.
void RequestLessForMax(LibraryWriter& w) {
  if (w.Requested("ma@x")) w.Request("t@lt");
}
// The c@bt row follows this one directly, whereas dc@d itself is written many rows later.
void RequestBitTableForDcd(LibraryWriter& w) {
  if (w.Requested("dc@d")) w.Request("c@bt");
}

void WriteSleep(LibraryWriter& w) {
  // The multiplication stands further down the order, so asking for it after the block is early
  // enough. A skipped or disabled block asks for nothing.
  if (WriteLibraryBlock(w, "dl@s") == BlockState::Write) w.Request("m@py");
}

// The count per millisecond goes into the block as two bytes. At 20 MHz it is 998, which gives HI
// 3 and LO 230, as 3 x 256 + 230 = 998. When the routine is disabled the count is still written,
// as the equate DELAYMS#TIMING. The dl@us row comes next, so its request is in time.
void WriteDelayMs(LibraryWriter& w) {
  const std::uint32_t perMs = DelayMsCount16(w.Context().xtal);
  switch (WriteLibraryBlock(w, "dl@ms", {{"HI", std::to_string(perMs >> 8)}, {"LO", std::to_string(perMs & 255)}})) {
  case BlockState::Skip: break;
  case BlockState::Disabled: w.Equate("DELAYMS#TIMING", perMs); break;
  case BlockState::Write: w.Request("dl@us"); break;
  }
}

// DELAYUS has no request test of its own: a #DISABLE writes its symbol
// whether or not the program uses it.
void WriteDelayUs(LibraryWriter& w) {
  if (w.Disabled("DELAYUS")) {
    w.Text("DELAYUS#REQ = 1");
    return;
  }
  if (!w.Requested("dl@us")) return;
  const std::string variant = "dl@us/" + std::to_string(w.Context().xtal);
  if (FindLibraryBlock(variant, w.Core())) {
    // clrwdt and nop each take one instruction cycle, so the choice does not alter the delay's
    // timing.
    WriteLibraryBlockText(w, variant, {{"WD", w.Context().watchdog ? "clrwdt" : "nop"}});
  } else {
    // A crystal without a timed variant: the assembler stops with this text
    // rather than at an undefined label.
    w.Text("\terror \"DELAYUS has no timing for XTAL " + std::to_string(w.Context().xtal) + "\"");
  }
}

void WritePinNumber(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  // The flag that puts _USELFSR in the header also picks the text here, so the two agree on
  // whether lfsr is used.
  WriteLibraryBlock(w, ctx.lfsr ? "c@pin" : "c@pin/bytes", {{"LO", ctx.lowPinPort}, {"HI", ctx.highPinPort}});
}

void WriteLongDivide(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  // Without signed dword terms the block is only the lead-in to an include file. The include is
  // written only when the block was, or its code would stand there without its entry.
  if (!ctx.signedDwordTerms) {
    if (WriteLibraryBlock(w, "l@div/include") == BlockState::Write) w.Text(Include(w, "DIV32_SRC.INC"));
    return;
  }
  WriteLibraryBlock(w, "l@div");
}

// dv@32p exchanges the two words of the dividend and runs on into the
// division past its clearing lines. With DIVIDE disabled its own body is not
// behind it, so the jump names the entry rather than counting bytes.
void WriteDivide32(LibraryWriter& w) {
  // The short jump relies on d@vd being the very next row in kBlockOrder16; nothing may be put
  // between the two.
  if (WriteLibraryBlock(w, "dv@32w") == BlockState::Write)
    w.Line(w.Disabled("DIVIDE") ? "\tgoto d@vd2" : LibraryText(w.Core(), "\tbra {to:d@vd:passes}"));
}

void WriteCodeRead(LibraryWriter& w) {
  // Tested first so that the address is asked for only on a device that has the register.
  // Elsewhere the placeholder becomes empty text.
  const bool hasEecon1 = w.Context().Find("EECON1") != nullptr;
  const std::string eecon1 = hasEecon1 ? w.Addr("EECON1") : "";
  // Clearing the register and then setting bit 7 leaves that bit alone set, whatever an earlier
  // EEPROM access left behind.
  WriteLibraryBlock(w, "c@read", {{"EEPGD", hasEecon1 ? "\tclrf " + eecon1 + "\n\tbsf " + eecon1 + ",7" : ""}});
}

void WriteMax(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("ma@x")) return;
  // The min blocks stand between ma@x and the shared end max@min. If any of them is present, ma@x
  // has to jump over it; if none is, it can run straight on and LINK stays empty. The flag may
  // also have been raised earlier, so the next line reads it back.
  if (r.Requested("min@b") || r.Requested("min@w") || r.Requested("mi@n")) r.Request("MaxMinLink");
  WriteLibraryBlock(w, "ma@x", {{"LINK", r.Requested("MaxMinLink") ? "\tbra max@min" : ""}});
}

void WriteInputBit(LibraryWriter& w) {
  const LibraryRequestSet& r = w.Requests();
  // These three are the rows after i@bi. With none of them present the block runs on into the
  // common exit that WriteTail writes; otherwise it has to jump there. A row added behind i@bi
  // must be added to this test too.
  const bool more = r.Requested("output") || r.Requested("out@t") || r.Requested("o@bi");
  WriteLibraryBlock(w, "i@bi", {{"EXIT", more ? "\tbra i@nt" : ""}});
}

// ---- the block order

// A row whose blocks another row's writer puts in their places.
void Nothing(LibraryWriter&) {}

void WriteCount(LibraryWriter& w) {
  const int xtal = w.Context().xtal;
  // The general count is xtal x 12.5 rounded down, so 20 gives 250 and 10 gives 125. For 3 and 14
  // the formula would give 37 and 175, and the fixed 45 and 179 are used instead.
  WriteCounter(w, xtal == 3 ? 45 : xtal == 14 ? 179 : xtal * 50 / 4);
}

// Nothing the 16-bit writers share besides the writer.
struct Frame16 {};
using Row16 = BlockOrderRow<Frame16>;
// Lets a writer that takes only the LibraryWriter stand in a row of this order, which is typed for
// Frame16.
template <void (*F)(LibraryWriter&)> constexpr auto P = Plain<Frame16, F>;

// The routine blocks in the order they stand in the file (see BlockOrder.h).
constexpr Row16 kBlockOrder16[] = {
    {"cos", P<WriteCosine>}, {"sin", P<WriteSine>}, {"fr@out1", P<WriteFreqout>}, {"dtmf@o", P<WriteDtmfout>}, {"a@bit", nullptr},
    {"c2@fb", nullptr}, {"inkey", P<WriteKeypad>}, {"t@eb", nullptr}, {"t@ew", nullptr}, {"t@e", nullptr},
    {"t@geb", nullptr}, {"t@gew", nullptr}, {"t@ge", nullptr}, {"-mi@n", P<RequestGreaterForMin>},
    {"t@gtb", nullptr}, {"t@gtw", nullptr}, {"t@gt", nullptr}, {"t@leb", nullptr}, {"t@lew", nullptr},
    {"t@le", nullptr}, {"-ma@x", P<RequestLessForMax>}, {"t@ltb", nullptr}, {"t@ltw", nullptr},
    {"t@lt", nullptr}, {"t@st", nullptr}, {"c@ntn", P<WriteCount>}, {"c@nt", P<Nothing>}, {"lcd@cls", P<WriteLcdClearAndCursor>},
    {"lcd@cur", nullptr}, {"lcd@crs", nullptr}, {"valdec@32", P<WriteValEntries16>},
    {"in@bin", P<WriteNumberInput16>},
    // out@sbin32 ... out@sign32, then sb@strout, rep and print@mstr
    {"out@sbin32", P<WriteNumberOutput16>}, {"sb@strout", P<WriteStringOutput16>}, {"print/graphic", nullptr},
    {"print/text", P<WriteTextLcd>}, {"b@ox", nullptr}, {"cir@cle", nullptr}, {"plot@8", nullptr}, {"l@ne", nullptr},
    {"lcd@plot", nullptr}, {"p@xl", nullptr}, {"getbit@pos", nullptr}, {"glcd@g", nullptr},
    {"glcd@p", nullptr}, {"readByte@Xpos", nullptr}, {"setup@lcd", nullptr}, {"check@page", nullptr},
    {"tg@l", nullptr}, {"read@status", nullptr}, {"glcd_cur", nullptr}, {"glcd@cls", nullptr},
    {"srin@f", P<WriteSerinSerout16>}, {"srin@ft", nullptr}, {"srin@t", nullptr}, {"serin", nullptr}, {"srin@s", nullptr},
    {"sro@t", nullptr}, {"sro@f", nullptr}, {"serout", nullptr}, {"sro@x", nullptr}, {"sro@gf", nullptr},
    {"srin@sd", nullptr}, {"rsout@mstr", P<WriteRsoutText16>}, {"rsout@", P<WriteSoftSerialOutput16>}, {"rsout", nullptr},
    {"rsin2", P<WriteSoftSerialInput16>}, {"rsin", nullptr}, {"rsin@st", nullptr}, {"sr@dly", P<WriteBitDelay16>}, {"hrsin2", P<WriteUsartInput16>},
    {"hrsin", nullptr}, {"h@rsin", nullptr}, {"hrsout@mstr", P<WriteHrsoutText16>}, {"hrsout", P<WriteHardwareSerialOutput16>},
    {"hs@par", P<WriteParity16>}, {"hrsinto@2", P<WriteUsart2Input16>}, {"hrsin@2", nullptr}, {"h@rsin2", nullptr},
    {"hrsout2@mstr", P<WriteHrsout2Text16>}, {"hrsout@2", P<WriteHardwareSerial2Output16>}, {"hs@par2", P<WriteParity2_16>}, {"ch@snd", P<WriteCharSend16>},
    {"ch@rcv", P<WriteCharReceive16>}, {"h@pwm", P<WriteHpwm>}, {"ow@in", P<WriteOneWire>},
    {"hbusinb", P<WriteMsspI2c>},
    {"businb", P<WriteSoftI2c>}, {"but@n", P<WriteButton16>},
    {"pwm@n", P<WritePulses16>}, {"potn", P<Nothing>}, {"p@inn", P<Nothing>}, {"p@outn", P<Nothing>}, {"rc@inn", P<Nothing>},
    {"fl@st", P<Nothing>}, {"Ee@rd", P<WriteEepromRead16>}, {"ee@wr", P<WriteEepromWrite16>}, {"e@strout", P<WriteEepromText16>}, {"e@strstr", P<WriteEepromTextCopy16>},
    {"c@strout", P<WriteCodeText16>}, {"c@strstr", P<WriteCodeTextCopy16>}, {"c@read", P<WriteCodeRead>}, {"c@write", P<WriteCodeWrite16>},
    {"c@erase", nullptr}, {"rd@ad", P<WriteAdin16>}, {"noise", P<WriteSound>}, {"snd@2", P<WriteSound2>}, {"rn@dm", nullptr},
    {"sh@in8", P<WriteShift>}, {"sh@ot8", P<Nothing>}, {"b@sht", P<Nothing>}, {"x@in2", P<WriteX10>}, {"x@out2", P<Nothing>},
    {"x@otlt", P<Nothing>}, {"x@zn", P<Nothing>}, {"sn@ze", nullptr}, {"dl@s", P<WriteSleep>}, {"dl@ms", P<WriteDelayMs>},
    {"dl@us", P<WriteDelayUs>}, {"l@kl", nullptr}, {"p@gen", nullptr}, {"p@gen2", nullptr}, {"t@gl", nullptr},
    {"c@pin", P<WritePinNumber>}, {"-dc@d", P<RequestBitTableForDcd>}, {"c@bt", nullptr}, {"dig", nullptr},
    {"dig@32", nullptr}, {"l@div", P<WriteLongDivide>}, {"dv@32", nullptr}, {"dv@32w", P<WriteDivide32>},
    {"d@vd", nullptr}, {"al@mul", nullptr}, {"m@py", nullptr}, {"r@bs32", nullptr}, {"r@bs", nullptr},
    {"abs@w32", nullptr}, {"ab@s", nullptr}, {"abs@w", nullptr}, {"n@gt32", nullptr}, {"n@gt", nullptr},
    {"i@zq0", nullptr}, {"dc@d", nullptr}, {"nc@d", nullptr}, {"ncd@w", nullptr}, {"max@b", nullptr},
    {"max@w", nullptr}, {"ma@x", P<WriteMax>}, {"min@b", nullptr}, {"min@w", nullptr}, {"mi@n", nullptr},
    {"max@min", nullptr}, {"sq@r", nullptr}, {"sqr@w", nullptr}, {"sqr@32", nullptr},
    {"ll@sll", nullptr}, {"ll@slr", nullptr}, {"l@sh", nullptr}, {"r@sh", nullptr},
    {"high@n", nullptr}, {"b@hi", nullptr}, {"low@n", nullptr}, {"b@lo", nullptr}, {"input", nullptr},
    {"i@bi", P<WriteInputBit>}, {"output", nullptr}, {"out@t", nullptr}, {"o@bi", nullptr},
};

// Must follow the last block, because any block may still raise the keys tested here. It leaves
// Start@ at the current address, so WriteStartup has to come directly after.
void WriteTail(LibraryWriter& w, bool needI_nt3) {
  const LibraryContext& ctx = w.Context();
  if (ctx.requests.Requested("i@nt")) {
    // Three entries in one run of code: i@nt selects bank 0 first, i@nt3 skips that, and i@ntr
    // only returns.
    w.Line("i@nt movlb 0");
    if (needI_nt3) w.Line(ctx.watchdog ? "i@nt3 clrwdt" : "i@nt3 nop");
    w.Line("i@ntr return");
  }
  if (ctx.requests.Requested("FLM_TRIG")) w.Text(Include(w, "FLM_TRIG.INC"));
  if (ctx.requests.Requested("FloatLibrary")) w.Text(Include(w, "FLM_SRC.INC"));
  // The header's lists leave out this kind of row, so its equates are written here.
  for (const LibraryVariable& row : ctx.variables)
    if (row.kind == kKindNoListConstant) w.Equate(row.name, row.address);
  w.Text("Start@ equ $");
}

// The code at Start@, reached by the reset jump. It ends without a jump or return, so control runs
// on into whatever follows it. Most steps depend on Find or on a request, so that a register or
// variable the program does not have is not named.
void WriteStartup(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  // Goes through W, so each call overwrites what W held.
  auto load = [&](std::uint32_t value, const char* reg) {
    w.Line("\tmovlw " + std::to_string(value));
    w.Line("\tmovwf " + w.Addr(reg));
  };
  if (ctx.Find("_FP_FLAGS")) {
    w.Line("\tmovlw B'01000000'");
    w.Line("\tmovwf _FP_FLAGS");
  }
  if (ctx.Find("BPF")) w.Line("\tclrf " + w.Addr("BPF"));
  if (ctx.requests.Requested("UsartInit")) {
    // The baud value and transmit settings are loaded before RCSTA, which holds the bit that
    // switches the port on.
    load(ctx.hserialSpbrg, "SPBRG");
    load(ctx.hserialTxsta, "TXSTA");
    load(ctx.hserialRcsta, "RCSTA");
  } else if (ctx.bootloader && ctx.Find("RCSTA")) {
    // Clearing RCSTA switches the serial port off, for a program that runs under a bootloader but
    // did not ask for the port's set-up.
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
  for (const char* name : {"_GLCD_FONT", "_GLCD_FLAG"})
    if (ctx.Find(name)) w.Line(std::string("\tclrf ") + name);
  // The first test also guards the dereference of the optional file name below.
  if (ctx.glcdExternalPrint && ctx.requests.Requested("print") && ctx.lcdType == 1) {
    for (const char* name : {"_GLCD_XPOS", "_GLCD_YPOS"})
      if (ctx.Find(name)) w.Line(std::string("\tclrf ") + name);
    // The program's print routine is jumped over on the way to the program.
    w.Line("\tgoto glcd@xprt");
    w.Text(Include(w, *ctx.glcdExternalPrint + ".INC"));
    // The label must come right behind the include, as the goto above uses it to get past the
    // routine.
    w.Text("glcd@xprt");
  }
}

} // namespace

// The table is private to this file; this appends its labels to the caller's list without exposing
// it.
void ListBlockOrder16(std::vector<std::string_view>& keys) { ListBlockOrderLabels<Frame16>(kBlockOrder16, keys); }

// The number of microsecond passes in a millisecond, less 36 / xtal rounded to the nearest whole
// number for the time spent outside them. At 4 MHz (2 + 36) / 4 is 9, giving 991; at 40 MHz (20 +
// 36) / 40 is 1, giving 999.
std::uint32_t DelayMsCount16(int xtal) {
  if (xtal == 3) return 990;
  if (xtal == 14) return 990;
  if (xtal == 64) return 1000;  // the pass's own cycles are under a microsecond
  // Keeps zero out of the division below and a negative value out of the unsigned cast.
  if (xtal <= 0) return 1000;
  const auto x = static_cast<std::uint32_t>(xtal);
  return 1000u - (x / 2u + 36u) / x;
}

// Runs the steps in file order, since each request has to be made before its block's place is
// reached. The context is changed on the way: its request set grows as blocks ask for others.
bool WriteLibrary16Bit(LibraryContext& ctx) {
  LibraryWriter w(ctx, kLibraryCore16);
  if (!w.Open()) return false;
  WriteHeader(w);
  // Without the library core the header is the whole file, and that counts as success.
  if (!ctx.libraryCore) return true;

  WriteVectors(w);
  bool readStatus = false;
  SetPreludeRequests(ctx.requests, ctx.disables, readStatus);
  Frame16 frame;
  WriteBlockOrder<Frame16>(w, frame, kBlockOrder16);
  const LibraryRequestSet& r = ctx.requests;
  // Evaluated after the blocks, through a reference to the live set, so requests the blocks
  // themselves made are seen.
  WriteTail(w, r.Requested("sro@x") || r.Requested("ow@in") || r.Requested("pwm") || r.Requested("pwm@n"));
  WriteStartup(w);
  // Left until all text is written, so that names met in the start-up code are covered too.
  w.RefuseUnknownNames();
  return true;
}

// Runs the whole writer on a context of its own, marked as a trial, and takes only the names it
// gathered. Nothing is passed to StoreLibraryResults, and the writer's result is not looked at.
std::vector<std::string> UndeclaredLibraryNames16() {
  LibraryContext context = LibraryContextFromState();
  context.trial = true;
  WriteLibrary16Bit(context);
  return context.unknownNames;
}

// The entry that works on the compiler state: it copies the state into a context, writes, and
// stores the results back. The store is made whether or not the file could be opened.
void WriteLibrary16Bit() {
  LibraryContext context = LibraryContextFromState();
  WriteLibrary16Bit(context);
  StoreLibraryResults(context);
}
