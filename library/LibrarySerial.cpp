// RSOUT's routines keep every bit of a frame the same number of instruction
// cycles long: the pin is written at the same point of each pass of the bit
// loop, and sr@dly, counted for the crystal and the baud rate, makes up the
// rest of the pass (core/SerialTiming.h). The USART senders wait for TXIF
// and write TXREG, with the parity bit in bit 7 when parity is in use.
#include "library/LibrarySerial.h"

#include <string>

#include "core/SerialTiming.h"
#include "library/LibraryBlocks.h"
#include "library/LibraryPins.h"

namespace {

using R = LibraryRequestSet;

// The pause after each byte as sr@dly's pass count. Its 16-bit count holds
// the longest pause a crystal allows; a longer RSOUT_PACE is refused with
// that range rather than cut short.
std::int64_t PacePasses(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  constexpr std::uint64_t kLongestCycles = 65534u * 9u + 8u;
  const std::uint64_t cyclesPerSecond = CrystalHz(ctx.xtal) / 4;
  const std::uint64_t longest = ((kLongestCycles + 1u) * 1000000u - 1u) / cyclesPerSecond;
  if (ctx.rsoutPace > longest)
    w.Fail("\t*** RSOUT_PACE " + std::to_string(ctx.rsoutPace) + " is more than XTAL " + std::to_string(ctx.xtal) +
           " allows: 0 to " + std::to_string(longest) + " microseconds ***");
  return SoftSerialPacePasses(ctx.xtal, ctx.rsoutPace);
}

std::string Num(std::int64_t value) { return std::to_string(value); }

void WriteRsoutEquates(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteLibraryBlockText(w, "rsout/equates", {{"PORT", ctx.rsoutPin.port}, {"BIT", Num(ctx.rsoutPin.bit)},
                                             {"MODE", Num(ctx.rsoutMode)}, {"BAUD", Num(ctx.serialBaud)}});
}

// The operand that reaches a pin ("PORTB,0", or "INDF,3" for a 14-bit port
// outside bank 0, which the lines of `setup` point FSR at).
struct PinAccess {
  std::string pin;
  std::string setup;
};

// The lines that set (op "bsf") or clear a pin's bit after its setup.
std::string PinLines(CoreSet core, const PinAccess& access, const char* op) {
  return LibraryRowText("rsout/pin", core, {{"SETUP", access.setup}, {"OP", op}, {"PIN", access.pin}});
}

// The pause after each byte: sr@lp's passes loaded and run.
std::string PauseLines(LibraryWriter& w) {
  if (w.Context().rsoutPace == 0) return {};
  const std::int64_t passes = PacePasses(w);
  return LibraryRowText("sr@lp/pause", w.Core(), {{"PACE_LO", Num(passes & 255)}, {"PACE_HI", Num((passes >> 8) & 255)}});
}

// rsout on any core: tris, the lines that make the pin an output; access,
// the pin that each bit drives.
void WriteRsoutBlock(LibraryWriter& w, const std::string& tris, const PinAccess& access) {
  const LibraryContext& ctx = w.Context();
  // Mode 1 (inverted): a 0 bit and the start bit drive the pin high. Mode 2
  // (open drive): the pin reached is the direction bit and the latch holds 0,
  // so a 0 bit is driven low and a 1 bit floats.
  const bool inverted = ctx.rsoutMode == 1;
  const std::string pause = PauseLines(w);
  WriteLibraryBlockText(w, "rsout", {{"TRIS", tris}, {"SETUP", access.setup}, {"PACE", pause},
                                     {"TIMED", w.Requested("sro@t") ? "1" : ""},
                                     {"DEC", w.Requested("r@dec") ? "1" : ""}, {"WD", WatchdogOrNop(w)},
                                     {"ZERO", inverted ? "bsf" : "bcf"}, {"ONE", inverted ? "bcf" : "bsf"},
                                     {"PIN", access.pin}});
}

// rsout@, rsout and their equates on the 14- and 16-bit cores.
void WriteSoftSerialOutput(LibraryWriter& w, bool core16, const std::string& tris, const PinAccess& access) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  // The 16-bit library holds the label whether RSOUT is used or not.
  if (core16 || r.Requested("rsout")) w.Line("rsout@");
  if (!r.Requested("rsout")) return;
  r.Request("i@nt");
  WriteRsoutEquates(w);
  if (w.Disabled("RSOUT")) {
    WriteLibraryBlockText(w, "rsout/disabled", {{"PACE", Num(ctx.rsoutPace)}});
    return;
  }
  WriteRsoutBlock(w, tris, access);
  r.Request("sr@dly");
}

// sr@dly, its count for the crystal and the baud rate.
void WriteBitDelay(LibraryWriter& w, bool core16) {
  const LibraryContext& ctx = w.Context();
  if (!w.Requested("sr@dly")) return;
  const SoftSerialTiming timing = ComputeSoftSerialTiming(ctx.xtal, ctx.serialBaud, core16);
  WriteLibraryBlockText(w, "sr@dly", {{"LO", Num(timing.passes & 255)}, {"HI", Num((timing.passes >> 8) & 255)},
                                      {"PAD", FillerLines(static_cast<int>(timing.pad))}});
}

// The registers and labels of a USART: the first or the second.
struct UsartRow {
  const char* label;        // the sender
  const char* parityLabel;  // the parity counter
  std::string_view init;
  const char* keyword;  // the sender's #DISABLE keyword
  const char* pir;
  const char* txreg;
};

constexpr UsartRow kUsart1{"hrsout", "hs@par", "UsartInit", "HRSOUT", "PIR1", "TXREG"};
constexpr UsartRow kUsart2{"hrsout@2", "hs@par2", "Usart2Init", "HRSOUT2", "PIR3", "TXREG2"};

void WriteUsartOutput(LibraryWriter& w, const UsartRow& u) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!(r.Requested(u.label))) return;
  r.Request("i@nt");
  r.Request(u.init);
  const int parity = &u == &kUsart1 ? ctx.hserialParity : ctx.hserial2Parity;
  if (w.Disabled(u.keyword)) {
    w.TextTemplate("{KEYWORD}#REQ = 1", {{"KEYWORD", u.keyword}});
    if (r.Requested(u.parityLabel) && parity == 1) w.TextTemplate("{KEYWORD}#PARITY = 1", {{"KEYWORD", u.keyword}});
    r.Clear(u.parityLabel);
    return;
  }
  WriteLibraryBlockText(w, "hrsout", {{"LABEL", u.label}, {"PARITY", r.Requested(u.parityLabel) ? "1" : ""},
                                      {"PARITY_LABEL", u.parityLabel}, {"ODD", parity == 1 ? "1" : ""},
                                      {"WDT", ctx.watchdog ? "1" : ""}, {"USART_PIR", u.pir},
                                      {"USART_TX", u.txreg}});
}

// hs@par (hs@par2): written where parity is in use and the USART sends or
// receives.
void WriteParityCounter(LibraryWriter& w, const UsartRow& u) {
  const R& r = w.Requests();
  if (!(r.Requested(u.parityLabel))) return;
  const bool used = &u == &kUsart1 ? r.Requested("hrsout") || r.Requested("hrsin") || r.Requested("hrsin2")
                                   : r.Requested("hrsout@2") || r.Requested("hrsin@2") || r.Requested("hrsinto@2");
  if (!used) return;
  WriteLibraryBlockText(w, "hs@par", {{"LABEL", u.parityLabel}});
}

// ---- serial input

// The passes of a timed wait (12 cycles each) that make one millisecond, with
// the 14 cycles that start each millisecond.
std::int64_t WaitPassesPerMs(int xtal) {
  const std::int64_t cycles = static_cast<std::int64_t>(CrystalHz(xtal) / 4000);
  const std::int64_t passes = (cycles - 14 + 6) / 12;
  return passes < 1 ? 1 : passes > 65535 ? 65535 : passes;
}

// The timed wait for a byte (rsin2/wait): prefix, that of its labels; skip
// tested: the skip over the jump to `found` while nothing has arrived.
std::string TimedWait(const LibraryWriter& w, const char* prefix, const char* skip, const std::string& tested,
                      const char* found) {
  const std::int64_t passes = WaitPassesPerMs(w.Context().xtal);
  return LibraryRowText("rsin2/wait", w.Core(),
                        {{"P", prefix}, {"PASS_LO", Num(passes & 255)}, {"PASS_HI", Num(passes >> 8)},
                         {"WD", WatchdogOrNop(w)}, {"SKIP", skip}, {"TESTED", tested}, {"FOUND", found}});
}

// The receive routines of one USART: with a time-out (GENH:GEN
// milliseconds), without, and their shared end, which reads the byte (and
// checks its parity).
struct UsartInputRow {
  const char* timed;
  const char* plain;
  const char* tail;
  const char* prefix;  // of the local labels
  const char* parity;
  std::string_view init;
  const char* timedKeyword;  // the #DISABLE keywords
  const char* plainKeyword;
  const char* pir;
  const char* rcsta;
  const char* rcreg;
};

constexpr UsartInputRow kUsartInput1{"hrsin2", "hrsin", "h@rsin", "hrs", "hs@par", "UsartInit",
                                     "HRSINTO", "HRSIN", "PIR1", "RCSTA", "RCREG"};
constexpr UsartInputRow kUsartInput2{"hrsinto@2", "hrsin@2", "h@rsin2", "hrs2", "hs@par2", "Usart2Init",
                                     "HRSIN2TO", "HRSIN2", "PIR3", "RCSTA2", "RCREG2"};

void WriteUsartInput(LibraryWriter& w, const UsartInputRow& u) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!(r.Requested(u.timed)) && !(r.Requested(u.plain))) return;
  r.Request("i@nt");
  r.Request(u.init);
  const int parity = &u == &kUsartInput1 ? ctx.hserialParity : ctx.hserial2Parity;
  bool tail = false;
  if (r.Requested(u.timed)) {
    if (w.Disabled(u.timedKeyword)) {
      w.TextTemplate("{KEYWORD}#REQ = 1", {{"KEYWORD", u.timedKeyword}});
    } else {
      WriteLibraryBlockText(w, "hrsin2", {{"LABEL", u.timed}, {"USART_RCSTA", u.rcsta},
                                          {"WAIT", TimedWait(w, u.prefix, "btfsc", std::string(u.pir) + ",RCIF", u.tail)}});
      tail = true;
    }
  }
  if (r.Requested(u.plain)) {
    if (w.Disabled(u.plainKeyword)) {
      w.TextTemplate("{KEYWORD}#REQ = 1", {{"KEYWORD", u.plainKeyword}});
    } else {
      // Falls into the shared end, which follows.
      WriteLibraryBlockText(w, "hrsin", {{"LABEL", u.plain}, {"USART_RCSTA", u.rcsta}, {"P", u.prefix},
                                         {"WD", WatchdogOrNop(w)}, {"USART_PIR", u.pir}});
      tail = true;
    }
  }
  if (!tail) return;
  const bool checked = r.Requested(u.parity);
  WriteLibraryBlockText(w, "h@rsin", {{"LABEL", u.tail}, {"USART_RC", u.rcreg}, {"PARITY", checked ? "1" : ""},
                                      {"PARITY_LABEL", u.parity}, {"EVEN", parity == 1 ? "" : "1"}});
}

// rsin2 (RSIN_TIMEOUT milliseconds), rsin and their shared receive core
// rsin@st, which waits half a bit after the start edge, then samples each
// data bit a bit time apart through sr@dly.
void WriteSoftSerialInput(LibraryWriter& w, bool core16, const std::string& inputLines, const PinAccess& access) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!r.Requested("rsin") && !r.Requested("rsin2")) return;
  r.Request("i@nt");
  const bool inverted = ctx.rsinMode == 1;
  if (r.Requested("rsin2")) {
    WriteLibraryBlockText(w, "rsin2/equates",
                          {{"PORT", ctx.rsinPin.port}, {"BIT", Num(ctx.rsinPin.bit)}, {"MODE", Num(ctx.rsinMode)}});
    if (w.Disabled("RSINTO")) {
      WriteLibraryBlockText(w, "rsin2/disabled", {{"TIMEOUT", Num(ctx.rsinTimeout)}});
    } else {
      // The pin shows the start bit: high when inverted.
      const std::int64_t timeout = ctx.rsinTimeout & 65535;
      WriteLibraryBlockText(w, "rsin2", {{"INPUT", inputLines}, {"SETUP", access.setup}, {"LO", Num(timeout & 255)},
                                         {"HI", Num((timeout >> 8) & 255)},
                                         {"WAIT", TimedWait(w, "rsi", inverted ? "btfsc" : "btfss", access.pin, "rsin@st")}});
      r.Request("rsin@st");
    }
  }
  if (r.Requested("rsin")) {
    if (w.Disabled("RSIN")) {
      w.TextTemplate("RSIN#REQ = 1");
    } else {
      WriteLibraryBlockText(w, "rsin", {{"INPUT", inputLines}, {"SETUP", access.setup}, {"WD", WatchdogOrNop(w)},
                                        {"SKIP", inverted ? "btfss" : "btfsc"}, {"PIN", access.pin}});
      r.Request("rsin@st");
    }
  }
  if (!r.Requested("rsin@st")) return;
  r.Request("sr@dly");
  const SoftSerialTiming timing = ComputeSoftSerialTiming(ctx.xtal, ctx.serialBaud, core16);
  // Half a bit from the edge to the middle of the start bit, less the
  // cycles of the first pass outside sr@dly.
  std::int64_t half = (timing.bitCycles / 2 - 2 - timing.pad + 4) / 9;
  if (half < 1) half = 1;
  WriteLibraryBlockText(w, "rsin@st", {{"LO", Num(half & 255)}, {"HI", Num((half >> 8) & 255)},
                                       {"SKIP", inverted ? "btfss" : "btfsc"}, {"PIN", access.pin},
                                       {"WD", WatchdogOrNop(w)}});
}

// The 14-bit direction register of a port: TRISA for PORTA, TRISIO for GPIO.
std::string TrisName14(const LibraryPin& pin) {
  return pin.port == "GPIO" ? "TRISIO" : "TRIS" + pin.port.substr(pin.port.size() - 1);
}

// The lines that make a pin an input (set) or an output (clear) on the
// 14-bit core: its direction register in its own bank, then bank 0 again.
std::string DirectionLines14(const LibraryWriter& w, const LibraryPin& pin, bool input) {
  const LibraryContext& ctx = w.Context();
  const LibraryVariable* port = ctx.Find(pin.port);
  const LibraryVariable* tris = ctx.Find(TrisName14(pin));
  const char* op = input ? "bsf" : "bcf";
  const CoreRecord& core = CoreRecordOf(k14);
  // The direction register answers at the port's address in bank 1.
  if (!port || !tris ||
      (core.BankOf(static_cast<std::int32_t>(port->address)) == 0 && tris->address == port->address + (1u << core.bankShift)))
    return LibraryRowText("rsout/direction", k14,
                          {{"RP0", "1"}, {"OP", op}, {"REG", pin.port}, {"BIT", Num(pin.bit)}});
  const auto address = static_cast<std::int32_t>(tris->address);
  const std::int32_t bank = core.BankOf(address);
  return LibraryRowText("rsout/direction", k14,
                        {{"RP0", bank & 1 ? "1" : ""}, {"RP1", bank & 2 ? "1" : ""}, {"OP", op},
                         {"REG", Num(core.OffsetInBank(address))}, {"BIT", Num(pin.bit)}});
}

// The pin of a 14-bit port: by name in bank 0, else through FSR (IRP for
// banks 2 and 3), which i@nt leaves as it found IRP: cleared.
PinAccess PinAccess14(const LibraryWriter& w, const LibraryPin& pin) {
  const LibraryVariable* port = w.Context().Find(pin.port);
  if (!port || port->address < 128) return {pin.port + "," + Num(pin.bit), ""};
  return {"INDF," + Num(pin.bit), LibraryRowText("rsout/fsr", k14, {{"FSR_VALUE", Num(port->address & 255)},
                                                                    {"IRP", port->address > 255 ? "1" : ""}})};
}

// The pin's direction bit through FSR, wherever its TRIS register stands.
PinAccess DirectionAccess14(const LibraryWriter& w, const LibraryPin& pin) {
  const LibraryContext& ctx = w.Context();
  const LibraryVariable* port = ctx.Find(pin.port);
  const LibraryVariable* tris = ctx.Find(TrisName14(pin));
  const std::string bit = "INDF," + Num(pin.bit);
  if (!tris && !port)
    return {bit, LibraryRowText("rsout/fsr", k14, {{"FSR_VALUE", "(" + pin.port + " + 128) & 255"}})};
  const std::uint32_t address = tris ? tris->address : port->address + 128;
  return {bit, LibraryRowText("rsout/fsr", k14,
                              {{"FSR_VALUE", Num(address & 255)}, {"IRP", address > 255 ? "1" : ""},
                               {"LOW_IRP", address <= 255 && port && port->address > 255 ? "1" : ""}})};
}

PinAccess PinAccess16(const LibraryPin& pin) { return {pin.port + "," + Num(pin.bit), ""}; }

// A 16-bit pin's direction bit (its TRIS register in the access bank).
PinAccess DirectionAccess16(const LibraryWriter& w, const LibraryPin& pin) {
  return {w.DirectionRegister(pin.port) + "," + Num(pin.bit), ""};
}

} // namespace

void WriteSoftSerial14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const bool output = w.Requested("rsout");
  if (output && ctx.rsoutMode == 2) {
    // Open drive: the latch cleared once, then every bit through TRIS.
    WriteSoftSerialOutput(w, false, PinLines(k14, PinAccess14(w, ctx.rsoutPin), "bcf"),
                          DirectionAccess14(w, ctx.rsoutPin));
  } else {
    WriteSoftSerialOutput(w, false, output ? DirectionLines14(w, ctx.rsoutPin, false) : "",
                          output ? PinAccess14(w, ctx.rsoutPin) : PinAccess{});
  }
  const bool input = w.Requested("rsin") || w.Requested("rsin2");
  WriteSoftSerialInput(w, false, input ? DirectionLines14(w, ctx.rsinPin, true) : "",
                       input ? PinAccess14(w, ctx.rsinPin) : PinAccess{});
  WriteBitDelay(w, false);
}

void WriteSoftSerialInput16(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteSoftSerialInput(w, true, PinLines(k16, DirectionAccess16(w, ctx.rsinPin), "bsf"), PinAccess16(ctx.rsinPin));
}
void WriteBitDelay16(LibraryWriter& w) { WriteBitDelay(w, true); }
void WriteUsartInput16(LibraryWriter& w) { WriteUsartInput(w, kUsartInput1); }
void WriteUsart2Input16(LibraryWriter& w) { WriteUsartInput(w, kUsartInput2); }

void WriteSoftSerialOutput16(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  // Open drive: the latch cleared once, then every bit through TRIS.
  if (ctx.rsoutMode == 2)
    WriteSoftSerialOutput(w, true, PinLines(k16, PinAccess16(ctx.rsoutPin), "bcf"), DirectionAccess16(w, ctx.rsoutPin));
  else
    WriteSoftSerialOutput(w, true, PinLines(k16, DirectionAccess16(w, ctx.rsoutPin), "bcf"), PinAccess16(ctx.rsoutPin));
}

// A 0-ended text in code memory at TBLPTRH:TBLPTRL through a byte sender.
void WriteCodeTextSender16(LibraryWriter& w, const char* label, std::string_view sender) {
  R& r = w.Requests();
  if (!(r.Requested(label))) return;
  r.Request(sender);
  WriteLibraryBlockText(w, "rsout@mstr", {{"LABEL", label}, {"TARGET", std::string(sender)}});
}

void WriteRsoutText16(LibraryWriter& w) { WriteCodeTextSender16(w, "rsout@mstr", "rsout"); }
void WriteHrsoutText16(LibraryWriter& w) { WriteCodeTextSender16(w, "hrsout@mstr", "hrsout"); }
void WriteHrsout2Text16(LibraryWriter& w) { WriteCodeTextSender16(w, "hrsout2@mstr", "hrsout@2"); }

// ---- CSTR and ESTR: through ch@snd, which a timed SEROUT lets end the text.
namespace {

std::string SendThroughChSnd(const LibraryWriter& w) {
  return LibraryRowText("ch@snd/send", w.Core(), {{"TIMED", w.Requested("sro@t") ? "1" : ""}});
}

} // namespace

void WriteTextSenders14(LibraryWriter& w) {
  R& r = w.Requests();
  // Names are asked for only by the routine written: an asked name is one the
  // program must declare.
  if (r.Requested("c@strout")) {
    r.Request("c@read"); r.Request("i@nt"); r.Request("ch@snd");
    WriteLibraryBlockText(w, "c@strout", {{"SEND", SendThroughChSnd(w)}});
  }
  if (r.Requested("e@strout")) {
    r.Request("Ee@rd"); r.Request("i@nt"); r.Request("ch@snd");
    WriteLibraryBlockText(w, "e@strout", {{"SEND", SendThroughChSnd(w)}});
  }
}

void WriteEepromText16(LibraryWriter& w) {
  R& r = w.Requests();
  if (!r.Requested("e@strout")) return;
  r.Request("i@nt"); r.Request("ch@snd");
  WriteLibraryBlockText(w, "e@strout", {{"WIDE", w.Context().eepromSize > 256 ? "1" : ""},
                                        {"SEND", SendThroughChSnd(w)}});
}

void WriteCodeText16(LibraryWriter& w) {
  R& r = w.Requests();
  if (!r.Requested("c@strout")) return;
  r.Request("i@nt"); r.Request("ch@snd");
  WriteLibraryBlockText(w, "c@strout", {{"SEND", SendThroughChSnd(w)}});
}

void WriteHardwareSerial14(LibraryWriter& w) {
  WriteUsartInput(w, kUsartInput1);
  WriteUsartOutput(w, kUsart1);
  WriteParityCounter(w, kUsart1);
}
void WriteHardwareSerialOutput16(LibraryWriter& w) { WriteUsartOutput(w, kUsart1); }
void WriteHardwareSerial2Output16(LibraryWriter& w) { WriteUsartOutput(w, kUsart2); }
void WriteParity16(LibraryWriter& w) { WriteParityCounter(w, kUsart1); }
void WriteParity2_16(LibraryWriter& w) { WriteParityCounter(w, kUsart2); }

// ---- the 12-bit core: RSOUT and DEBUG (rsout, rsoutd, rsoutb; their
// decimal numbers, r@dec and r@dec2b, are rows of LibraryBlocksOutput.cpp),
// RSIN (rsin2, rsin, rsin@st) and sr@dly.
// The core returns through retlw 0 and keeps two return addresses: a routine
// the program calls calls at most one more, which calls nothing (rso@bit
// jumps into sr@dly, whose return ends it).

namespace {

// The lines that make a pin of a 12-bit port an input or an output: its
// direction copy in RAM, then the tris instruction.
std::string DirectionLines12(const LibraryWriter& w, const LibraryPin& pin, bool input) {
  const std::string shadow = pin.port == "GPIO" ? "TRISB" : "TRIS" + pin.port.substr(pin.port.size() - 1);
  return LibraryRowText("rsout/direction", k12, {{"OP", input ? "bsf" : "bcf"}, {"COPY", w.Addr(shadow)},
                                                 {"BIT", Num(pin.bit)}, {"PORT", pin.port}});
}

} // namespace

void WriteSoftSerialOutput12(LibraryWriter& w) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!r.Requested("rsout")) return;
  r.Request("i@nt"); r.Request("sr@dly");
  WriteRsoutEquates(w);
  WriteRsoutBlock(w, DirectionLines12(w, ctx.rsoutPin, false), PinAccess16(ctx.rsoutPin));
}

void WriteSoftSerialInput12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const bool input = w.Requested("rsin") || w.Requested("rsin2");
  WriteSoftSerialInput(w, false, input ? DirectionLines12(w, ctx.rsinPin, true) : "",
                       input ? PinAccess16(ctx.rsinPin) : PinAccess{});
}

void WriteBitDelay12(LibraryWriter& w) { WriteBitDelay(w, false); }
