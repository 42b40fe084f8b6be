// RSOUT's routines keep every bit of a frame the same number of instruction
// cycles long: the pin is written at the same point of each pass of the bit
// loop, and sr@dly, counted for the crystal and the baud rate, makes up the
// rest of the pass (core/SerialTiming.h). The USART senders wait for TXIF
// and write TXREG, with the parity bit in bit 7 when parity is in use.
#include "library/LibrarySerial.h"

#include <string>

#include "core/SerialTiming.h"
#include "library/LibraryBlocks.h"

namespace {

using R = LibraryRequestSet;

// The instruction text of one core: the core (its two-cycle filler) and the
// jumps.
struct CoreText {
  std::uint8_t core;
  const char* call;     // call to a nearby label
  const char* jump;     // jump to a nearby label
  const char* rotate;   // rotate right through carry
  const char* ret = "\treturn";  // a routine's return (the 12-bit core: retlw 0)
};

constexpr CoreText kText14{k14, "\tcall", "\tgoto", "rrf"};
constexpr CoreText kText16{k16, "\trcall", "\tbra", "rrcf"};
constexpr CoreText kText12{k12, "\tcall", "\tgoto", "rrf", "\tretlw 0"};

std::string Padding(const CoreText& t, int cycles) {
  std::string text;
  for (int i = 0; i < cycles / 2; ++i) text += TwoCycleLine(t.core) + "\n";
  if (cycles % 2) text += "\tnop\n";
  return text;
}

// A 16-bit count into ZQ0H:ZQ0, the lines that sr@lp counts down.
std::string LoadCount16(const LibraryWriter& w, std::int64_t value) {
  return "\tmovlw " + std::to_string(value & 255) + "\n\tmovwf " + w.Addr("ZQ0") + "\n\tmovlw " +
         std::to_string((value >> 8) & 255) + "\n\tmovwf " + w.Addr("ZQ0H") + "\n";
}

void WriteRsoutEquates(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  w.Text("RSOUT_PORT = " + ctx.rsoutPin.port);
  w.Text("RSOUT_PIN = " + std::to_string(ctx.rsoutPin.bit));
  w.Text("RSOUT_MODE = " + std::to_string(ctx.rsoutMode));
  w.Text("SERIAL_BAUD = " + std::to_string(ctx.serialBaud));
}

// rsout@, rsout, rso@bit and sr@dly. tris: the lines that make the pin an
// output.
// PinAccess: the operand that reaches the pin ("PORTB,0", or "INDF,3" for a
// 14-bit port outside bank 0, which the lines of `setup` point FSR at).
struct PinAccess {
  std::string pin;
  std::string setup;
};

void WriteSoftSerialOutput(LibraryWriter& w, const CoreText& t, bool core16, const std::string& tris,
                           const PinAccess& access) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  // The 16-bit library holds the label whether RSOUT is used or not.
  if (core16 || r.Requested("rsout")) w.Line("rsout@");
  if (!r.Requested("rsout")) return;
  r.Request("i@nt");
  WriteRsoutEquates(w);
  if (w.Disabled("RSOUT")) {
    w.Text("RSOUT#PACE = " + std::to_string(ctx.rsoutPace));
    w.Text("RSOUT#REQ = 1");
    return;
  }
  const std::string& pin = access.pin;
  // Mode 1 (inverted): a 0 bit and the start bit drive the pin high. Mode 2
  // (open drive): the pin reached is the direction bit and the latch holds 0,
  // so a 0 bit is driven low and a 1 bit floats.
  const std::string zeroLevel = ctx.rsoutMode == 1 ? "\tbsf " + pin : "\tbcf " + pin;
  const std::string oneLevel = ctx.rsoutMode == 1 ? "\tbcf " + pin : "\tbsf " + pin;
  const std::string gpr = w.Addr("GPR"), zq1 = w.Addr("ZQ1"), zq1h = w.Addr("ZQ1H"), status = w.Addr("STATUS");
  auto load16 = [&](std::int64_t value) { return LoadCount16(w, value); };
  std::string text = "rsout movwf " + gpr + "\n\tmovwf " + zq1 + "\n" + tris + access.setup + "\tmovlw 9\n\tmovwf " + zq1h +
                     "\n\tbcf " + status + ",0\n";
  text += std::string("rso@lp") + t.call + " rso@bit\n\t" + t.rotate + " " + zq1 + ",f\n\tdecfsz " + zq1h + ",f\n" +
          t.jump + " rso@lp\n\tbsf " + status + ",0\n" + t.call + " rso@bit\n";
  if (ctx.rsoutPace > 0)
    text += load16(SoftSerialPacePasses(ctx.xtal, ctx.rsoutPace)) + t.call + " sr@lp\n";
  text += "\tmovf " + gpr + ",w\n";
  if (r.Requested("sro@t")) text += "\tbsf " + status + ",0\n";
  text += "\tgoto i@nt\n";
  // Both paths write the pin on their third cycle and reach sr@dly on
  // their sixth (fifth on the 16-bit core).
  if (core16)
    text += "rso@bit bc rso@bh\n" + std::string(ctx.watchdog ? "\tclrwdt\n" : "\tnop\n") + zeroLevel +
            "\n\tbra sr@dly\nrso@bh" + oneLevel + "\n\tbra sr@dly";
  else
    text += "rso@bit btfsc " + status + ",0\n\tgoto rso@bh\n" + (ctx.watchdog ? "\tclrwdt\n" : "\tnop\n") +
            zeroLevel + "\n\tgoto sr@dly\nrso@bh" + oneLevel + "\n\tgoto sr@dly";
  w.Template(text);
  r.Request("sr@dly");
}

// sr@dly: 9 cycles a pass of the count ZQ0H:ZQ0 (8 for the last); sr@lp
// counts down a count its caller loaded.
void WriteBitDelay(LibraryWriter& w, const CoreText& t, bool core16) {
  const LibraryContext& ctx = w.Context();
  if (!w.Requested("sr@dly")) return;
  const SoftSerialTiming timing = ComputeSoftSerialTiming(ctx.xtal, ctx.serialBaud, core16);
  const std::string zq0 = w.Addr("ZQ0"), zq0h = w.Addr("ZQ0H"), status = w.Addr("STATUS");
  std::string text = "sr@dly" + LoadCount16(w, timing.passes);
  text += "sr@lp movlw 1\n\tsubwf " + zq0 + ",f\n\tbtfss " + status + ",0\n\tdecf " + zq0h + ",f\n\tmovf " + zq0 +
          ",w\n\tiorwf " + zq0h + ",w\n";
  text += "\tbtfss " + status + ",2\n" + t.jump + " sr@lp\n";
  text += Padding(t, timing.pad) + t.ret;
  w.Template(text);
}

// hrsout (first USART) or hrsout@2 (second): the parity bit, the wait for
// TXIF and TXREG.
struct UsartRow {
  const char* label;
  const char* parityLabel;
  std::string_view request, parity, init;
  std::string_view disable;
  const char* keyword;
  const char* pir;
  const char* txreg;
};

constexpr UsartRow kUsart1{"hrsout", "hs@par", "hrsout", "hs@par", "UsartInit",
                           "HRSOUT", "HRSOUT", "PIR1", "TXREG"};
constexpr UsartRow kUsart2{"hrsout@2", "hs@par2", "hrsout@2", "hs@par2", "Usart2Init",
                           "HRSOUT2", "HRSOUT2", "PIR3", "TXREG2"};

void WriteUsartOutput(LibraryWriter& w, const UsartRow& u, bool core16) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!(r.Requested(u.request))) return;
  r.Request("i@nt");
  r.Request(u.init);
  const int parity = u.request == "hrsout" ? ctx.hserialParity : ctx.hserial2Parity;
  if (w.Disabled(u.disable)) {
    w.Text(std::string(u.keyword) + "#REQ = 1");
    if (r.Requested(u.parity) && parity == 1) w.Text(std::string(u.keyword) + "#PARITY = 1");
    r.Clear(u.parity);
    return;
  }
  const std::string pir = u.pir, txreg = u.txreg;
  const std::string zq4 = w.Addr("ZQ4");
  std::string text = std::string(u.label) + "\n";
  if (r.Requested(u.parity))
    text += std::string("\tandlw 127\n") + (core16 ? "\trcall " : "\tcall ") + u.parityLabel + "\n" +
            (parity == 1 ? "\tbtfsc " : "\tbtfss ") + zq4 + ",0\n\tiorlw 128\n";
  text += ctx.watchdog ? "{at:wait}\tclrwdt\n\tbtfss " : "{at:wait}\tbtfss ";
  text += pir + ",TXIF\n\t{bra} {to:wait}\n\tmovwf " + txreg + "\n\tbsf " + w.Addr("STATUS") +
          ",0\n\tgoto i@nt";
  w.Template(LibraryText(w.Core(), text));
}

// hs@par (hs@par2): the count of one bits of W into ZQ4; W kept. Written
// where parity is in use and the USART sends or receives.
void WriteParityCounter(LibraryWriter& w, const UsartRow& u, bool core16) {
  const R& r = w.Requests();
  if (!(r.Requested(u.parity))) return;
  const bool used = u.request == "hrsout" ? r.Requested("hrsout") || r.Requested("hrsin") || r.Requested("hrsin2")
                                                : r.Requested("hrsout@2") || r.Requested("hrsin@2") || r.Requested("hrsinto@2");
  if (!used) return;
  const std::string zq0 = w.Addr("ZQ0"), zq0h = w.Addr("ZQ0H"), zq4 = w.Addr("ZQ4");
  w.Template(LibraryText(w.Core(), std::string(u.parityLabel) + " movwf " + zq0 + "\n\tmovlw 8\n\tmovwf " + zq0h +
                                       "\n\tmovf " + zq0 + ",w\n\tclrf " + zq4 + "\n{at:bit}\t" +
                                       (core16 ? "rrcf " : "rrf ") + zq0 + ",f\n\tbtfsc " + w.Addr("STATUS") + ",0\n\tincf " +
                                       zq4 + ",f\n\tdecfsz " + zq0h + ",f\n\t{bra} {to:bit}\n\treturn"));
}

// ---- serial input

// The passes of a timed wait (12 cycles each) that make one millisecond, with
// the 14 cycles that start each millisecond.
std::int64_t WaitPassesPerMs(int xtal) {
  const std::int64_t cycles = static_cast<std::int64_t>(CrystalHz(xtal) / 4000);
  const std::int64_t passes = (cycles - 14 + 6) / 12;
  return passes < 1 ? 1 : passes > 65535 ? 65535 : passes;
}

// A wait of ZQ0H:ZQ0 milliseconds (loaded by the caller) for the test's
// condition: test is a skip over its jump while nothing has arrived. Every
// pass lasts 12 cycles; when the time is up the carry is cleared and the
// routine leaves through i@nt.
std::string TimedWait(const LibraryWriter& w, const CoreText& t, const std::string& prefix, const std::string& test) {
  const std::string zq0 = w.Addr("ZQ0"), zq0h = w.Addr("ZQ0H"), zq1 = w.Addr("ZQ1"), zq1h = w.Addr("ZQ1H"),
                    status = w.Addr("STATUS");
  const std::int64_t passes = WaitPassesPerMs(w.Context().xtal);
  const std::string wd = w.Context().watchdog ? "\tclrwdt\n" : "\tnop\n";
  return prefix + "@ms movf " + zq0 + ",w\n\tiorwf " + zq0h + ",w\n\tbtfss " + status + ",2\n" + t.jump + " " +
         prefix + "@go\n\tbcf " + status + ",0\n\tgoto i@nt\n" + prefix + "@go movlw 1\n\tsubwf " + zq0 +
         ",f\n\tbtfss " + status + ",0\n\tdecf " + zq0h + ",f\n\tmovlw " + std::to_string(passes & 255) +
         "\n\tmovwf " + zq1 + "\n\tmovlw " + std::to_string(passes >> 8) + "\n\tmovwf " + zq1h + "\n" + prefix +
         "@lp" + wd + test + "\tmovlw 1\n\tsubwf " + zq1 + ",f\n\tbtfss " + status + ",0\n\tdecf " + zq1h +
         ",f\n\tmovf " + zq1 + ",w\n\tiorwf " + zq1h + ",w\n\tbtfss " + status + ",2\n" + t.jump + " " + prefix +
         "@lp\n" + t.jump + " " + prefix + "@ms";
}

// The receive routines of one USART: with a time-out (GENH:GEN
// milliseconds), without, and their shared end, which reads the byte (and
// checks its parity).
struct UsartInputRow {
  const char* timed;
  const char* plain;
  const char* tail;
  const char* prefix;  // of the local labels
  std::string_view timedRequest, plainRequest, parity, init;
  std::string_view disableTimed;
  std::string_view disablePlain;
  const char* timedKeyword;
  const char* plainKeyword;
  const char* pir;
  const char* rcsta;
  const char* rcreg;
};

constexpr UsartInputRow kUsartInput1{"hrsin2", "hrsin", "h@rsin", "hrs", "hrsin2", "hrsin",
                                     "hs@par", "UsartInit", "HRSINTO",
                                     "HRSIN", "HRSINTO", "HRSIN", "PIR1", "RCSTA",
                                     "RCREG"};
constexpr UsartInputRow kUsartInput2{"hrsinto@2", "hrsin@2", "h@rsin2", "hrs2", "hrsinto@2", "hrsin@2",
                                     "hs@par2", "Usart2Init", "HRSIN2TO",
                                     "HRSIN2", "HRSIN2TO", "HRSIN2", "PIR3", "RCSTA2",
                                     "RCREG2"};

void WriteUsartInput(LibraryWriter& w, const UsartInputRow& u, const CoreText& t) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!(r.Requested(u.timedRequest)) && !(r.Requested(u.plainRequest))) return;
  r.Request("i@nt");
  r.Request(u.init);
  const int parity = u.parity == "hs@par" ? ctx.hserialParity : ctx.hserial2Parity;
  const std::string status = w.Addr("STATUS"), rcsta = u.rcsta;
  // A receive overrun stops the receiver until CREN is cleared: each call
  // clears one, so that input goes on.
  const std::string clear =
      "\tbtfsc " + rcsta + ",OERR\n\tbcf " + rcsta + ",CREN\n\tbsf " + rcsta + ",CREN\n";
  const std::string wd = ctx.watchdog ? "\tclrwdt\n" : "\tnop\n";
  bool tail = false;
  if (r.Requested(u.timedRequest)) {
    if (w.Disabled(u.disableTimed)) {
      w.Text(std::string(u.timedKeyword) + "#REQ = 1");
    } else {
      const std::string gen = w.Addr("GEN"), genh = w.Addr("GENH");
      w.Template(std::string(u.timed) + "\n" + clear + "\tmovf " + gen + ",w\n\tmovwf " + w.Addr("ZQ0") +
                 "\n\tmovf " + genh + ",w\n\tmovwf " + w.Addr("ZQ0H") + "\n" +
                 TimedWait(w, t, u.prefix, "\tbtfsc " + std::string(u.pir) + ",RCIF\n" + t.jump + " " + u.tail + "\n"));
      tail = true;
    }
  }
  if (r.Requested(u.plainRequest)) {
    if (w.Disabled(u.disablePlain)) {
      w.Text(std::string(u.plainKeyword) + "#REQ = 1");
    } else {
      // Falls into the shared end, which follows.
      w.Template(std::string(u.plain) + "\n" + clear + u.prefix + "@wt" + wd + "\tbtfss " + u.pir + ",RCIF\n" +
                 t.jump + " " + u.prefix + "@wt");
      tail = true;
    }
  }
  if (!tail) return;
  std::string text = std::string(u.tail) + " movf " + u.rcreg + ",w\n";
  if (r.Requested(u.parity))
    text += std::string(t.call) + " " + (u.parity == "hs@par" ? "hs@par" : "hs@par2") + "\n" +
            (parity == 1 ? "" : "\tincf " + w.Addr("ZQ4") + ",f\n") + "\tandlw 127\n";
  text += "\tbsf " + status + ",0\n\tgoto i@nt";
  w.Template(text);
}

// rsin2 (RSIN_TIMEOUT milliseconds), rsin and their shared receive core
// rsin@st. After the start edge rsin@st waits half a bit, then samples each
// data bit a bit time apart through sr@dly: its bit loop lasts as many
// cycles outside sr@dly as RSOUT's. The byte is returned in W and ZQ1, the
// carry set.
void WriteSoftSerialInput(LibraryWriter& w, const CoreText& t, bool core16, const std::string& inputLines,
                          const PinAccess& access) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!r.Requested("rsin") && !r.Requested("rsin2")) return;
  r.Request("i@nt");
  const std::string& pin = access.pin;
  const bool inverted = ctx.rsinMode == 1;
  const std::string wd = ctx.watchdog ? "\tclrwdt\n" : "\tnop\n";
  if (r.Requested("rsin2")) {
    w.Text("RSIN_PORT = " + ctx.rsinPin.port);
    w.Text("RSIN_PIN = " + std::to_string(ctx.rsinPin.bit));
    w.Text("RSIN_MODE = " + std::to_string(ctx.rsinMode));
    if (w.Disabled("RSINTO")) {
      w.Text("RSIN#TIMEOUT = " + std::to_string(ctx.rsinTimeout));
      w.Text("RSINTO#REQ = 1");
    } else {
      // The pin shows the start bit: high when inverted.
      w.Template("rsin2\n" + inputLines + access.setup + LoadCount16(w, ctx.rsinTimeout & 65535) +
                 TimedWait(w, t, "rsi", std::string(inverted ? "\tbtfsc " : "\tbtfss ") + pin + "\n" + t.jump +
                                            " rsin@st\n"));
      r.Request("rsin@st");
    }
  }
  if (r.Requested("rsin")) {
    if (w.Disabled("RSIN")) {
      w.Text("RSIN#REQ = 1");
    } else {
      w.Template("rsin\n" + inputLines + access.setup + "rsi@wt" + wd + (inverted ? "\tbtfss " : "\tbtfsc ") + pin + "\n" + t.jump +
                 " rsi@wt");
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
  const std::string zq1 = w.Addr("ZQ1"), zq1h = w.Addr("ZQ1H"), status = w.Addr("STATUS");
  std::string text = "rsin@st" + LoadCount16(w, half) + t.call + " sr@lp\n\tmovlw 8\n\tmovwf " + zq1h + "\n";
  text += std::string("rsi@bit") + t.call + " sr@dly\n\tbcf " + status + ",0\n" + (inverted ? "\tbtfss " : "\tbtfsc ") +
          pin + "\n\tbsf " + status + ",0\n\t" + t.rotate + " " + zq1 + ",f\n";
  // 12 cycles a pass outside sr@dly (11 on the 16-bit core), as RSOUT's.
  text += core16 ? TwoCycleLine(t.core) + "\n" : TwoCycleLine(t.core) + "\n" + wd;
  text += "\tdecfsz " + zq1h + ",f\n" + t.jump + " rsi@bit\n";
  // Into the stop bit, so that the next call waits for a new start edge.
  text += std::string(t.call) + " sr@dly\n\tbsf " + status + ",0\n\tmovf " + zq1 + ",w\n\tgoto i@nt";
  w.Template(text);
}

// The lines that make a pin an input (set) or an output (clear) on the
// 14-bit core: its direction register in its own bank, then bank 0 again.
std::string DirectionLines14(const LibraryWriter& w, const LibraryPin& pin, bool input) {
  const LibraryContext& ctx = w.Context();
  const std::string status = w.Addr("STATUS");
  const std::string op = input ? "\tbsf " : "\tbcf ";
  const std::string bit = "," + std::to_string(pin.bit);
  const std::string trisName = pin.port == "GPIO" ? "TRISIO" : "TRIS" + pin.port.substr(pin.port.size() - 1);
  const LibraryVariable* port = ctx.Find(pin.port);
  const LibraryVariable* tris = ctx.Find(trisName);
  // The direction register answers at the port's address in bank 1.
  if (!port || !tris || (port->address < 128 && tris->address == port->address + 128))
    return "\tbsf " + status + ",5\n" + op + pin.port + bit + "\n\tbcf " + status + ",5\n";
  const std::uint32_t address = tris->address;
  std::string text;
  if (address & 0x80) text += "\tbsf " + status + ",5\n";
  if (address & 0x100) text += "\tbsf " + status + ",6\n";
  text += op + std::to_string(address & 127) + bit + "\n";
  if (address & 0x80) text += "\tbcf " + status + ",5\n";
  if (address & 0x100) text += "\tbcf " + status + ",6\n";
  return text;
}

// The pin of a 14-bit port: by name in bank 0, else through FSR (IRP for
// banks 2 and 3), which i@nt leaves as it found IRP: cleared.
PinAccess PinAccess14(const LibraryWriter& w, const LibraryPin& pin) {
  const LibraryVariable* port = w.Context().Find(pin.port);
  const std::string bit = "," + std::to_string(pin.bit);
  if (!port || port->address < 128) return {pin.port + bit, ""};
  const std::string status = w.Addr("STATUS");
  return {"INDF" + bit, "\tmovlw " + std::to_string(port->address & 255) + "\n\tmovwf FSR\n" +
                            (port->address > 255 ? "\tbsf " + status + ",7\n" : "")};
}

// The pin's direction bit through FSR, wherever its TRIS register stands.
PinAccess DirectionAccess14(const LibraryWriter& w, const LibraryPin& pin) {
  const LibraryContext& ctx = w.Context();
  const std::string trisName = pin.port == "GPIO" ? "TRISIO" : "TRIS" + pin.port.substr(pin.port.size() - 1);
  const LibraryVariable* port = ctx.Find(pin.port);
  const LibraryVariable* tris = ctx.Find(trisName);
  if (!tris && !port)
    return {"INDF," + std::to_string(pin.bit), "\tmovlw (" + pin.port + " + 128) & 255\n\tmovwf FSR\n"};
  const std::uint32_t address = tris ? tris->address : port->address + 128;
  const std::string status = w.Addr("STATUS");
  return {"INDF," + std::to_string(pin.bit), "\tmovlw " + std::to_string(address & 255) + "\n\tmovwf FSR\n" +
                                                 (address > 255   ? "\tbsf " + status + ",7\n"
                                                  : port && port->address > 255 ? "\tbcf " + status + ",7\n"
                                                                                : "")};
}

PinAccess PinAccess16(const LibraryPin& pin) { return {pin.port + "," + std::to_string(pin.bit), ""}; }

} // namespace

void WriteSoftSerial14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const bool output = w.Requested("rsout");
  if (output && ctx.rsoutMode == 2) {
    // Open drive: the latch cleared once, then every bit through TRIS.
    const PinAccess latch = PinAccess14(w, ctx.rsoutPin);
    WriteSoftSerialOutput(w, kText14, false, latch.setup + "\tbcf " + latch.pin + "\n",
                          DirectionAccess14(w, ctx.rsoutPin));
  } else {
    WriteSoftSerialOutput(w, kText14, false, output ? DirectionLines14(w, ctx.rsoutPin, false) : "",
                          output ? PinAccess14(w, ctx.rsoutPin) : PinAccess{});
  }
  const bool input = w.Requested("rsin") || w.Requested("rsin2");
  WriteSoftSerialInput(w, kText14, false, input ? DirectionLines14(w, ctx.rsinPin, true) : "",
                       input ? PinAccess14(w, ctx.rsinPin) : PinAccess{});
  WriteBitDelay(w, kText14, false);
}

void WriteSoftSerialInput16(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteSoftSerialInput(w, kText16, true,
                       "\tbsf " + ctx.rsinPin.port + " + 18," + std::to_string(ctx.rsinPin.bit) + "\n",
                       PinAccess16(ctx.rsinPin));
}
void WriteBitDelay16(LibraryWriter& w) { WriteBitDelay(w, kText16, true); }
void WriteUsartInput16(LibraryWriter& w) { WriteUsartInput(w, kUsartInput1, kText16); }
void WriteUsart2Input16(LibraryWriter& w) { WriteUsartInput(w, kUsartInput2, kText16); }

void WriteSoftSerialOutput16(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string bit = "," + std::to_string(ctx.rsoutPin.bit);
  // Open drive: the latch cleared once, then every bit through TRIS.
  if (ctx.rsoutMode == 2)
    WriteSoftSerialOutput(w, kText16, true, "\tbcf " + ctx.rsoutPin.port + bit + "\n",
                          PinAccess{ctx.rsoutPin.port + " + 18" + bit, ""});
  else
    WriteSoftSerialOutput(w, kText16, true, "\tbcf " + ctx.rsoutPin.port + " + 18" + bit + "\n",
                          PinAccess16(ctx.rsoutPin));
}

// A 0-ended text in code memory at TBLPTRH:TBLPTRL through a byte sender.
void WriteCodeTextSender16(LibraryWriter& w, const char* label, std::string_view flag, std::string_view sender,
                           const char* target) {
  R& r = w.Requests();
  if (!(r.Requested(flag))) return;
  r.Request(sender);
  w.Template(LibraryText(k16, std::string(label) +
                                             " clrf TBLPTRU\n\tclrf EECON1\n\tbsf EECON1,EEPGD\n{at:next}\ttblrd*+\n\tmovf " +
                                             w.Addr("TABLAT") + ",w\n\tbz {to:end}\n\trcall " + target +
                                             "\n\tbra {to:next}\n{at:end}\treturn"));
}

void WriteRsoutText16(LibraryWriter& w) {
  WriteCodeTextSender16(w, "rsout@mstr", "rsout@mstr", "rsout", "rsout");
}
void WriteHrsoutText16(LibraryWriter& w) {
  WriteCodeTextSender16(w, "hrsout@mstr", "hrsout@mstr", "hrsout", "hrsout");
}
void WriteHrsout2Text16(LibraryWriter& w) {
  WriteCodeTextSender16(w, "hrsout2@mstr", "hrsout2@mstr", "hrsout@2", "hrsout@2");
}

// ---- CSTR and ESTR: 0-ended texts in code memory and in the data EEPROM,
// at most 256 characters, through ch@snd. With the timed SEROUT in the
// program a clear carry from ch@snd ends the text.
namespace {

std::string SendThroughChSnd(const R& r) {
  return r.Requested("sro@t") ? "\tbsf STATUS,0\n\tcall ch@snd\n\tbtfss STATUS,0\n\tgoto i@nt\n" : "\tcall ch@snd\n";
}

} // namespace

void WriteTextSenders14(LibraryWriter& w) {
  R& r = w.Requests();
  // Names are asked for only by the routine written: an asked name is one the
  // program must declare.
  if (r.Requested("c@strout")) {
    r.Request("c@read"); r.Request("i@nt"); r.Request("ch@snd");
    const std::string status = w.Addr("STATUS"), gen4 = w.Addr("GEN4"), gen4h = w.Addr("GEN4H");
    const std::string count = w.Addr("CSTR@CT");
    // Each program word holds one character, in its low byte.
    w.Template("c@strout movwf " + gen4 + "\nc@stroutW clrf " + count + "\nc@stroutlp movf " + gen4 + ",w\n\tbsf " +
               status + ",6\n\tmovwf EEADR\n\tbcf " + status + ",6\n\tmovf " + gen4h + ",w\n\tbsf " + status +
               ",6\n\tmovwf EEADRH\n\tbcf " + status + ",6\n\tcall c@read\n\tiorlw 0\n\tbtfsc " + status +
               ",2\n\tgoto i@nt\n" + SendThroughChSnd(r) + "\tincf " + gen4 + ",f\n\tbtfsc " + status +
               ",2\n\tincf " + gen4h + ",f\n\tincfsz " + count + ",f\n\tgoto c@stroutlp\n\tgoto i@nt");
  }
  if (r.Requested("e@strout")) {
    r.Request("Ee@rd"); r.Request("i@nt"); r.Request("ch@snd");
    const std::string status = w.Addr("STATUS"), gen4 = w.Addr("GEN4");
    const std::string count = w.Addr("CSTR@CT");
    w.Template("e@strout movwf " + gen4 + "\n\tclrf " + count + "\ne@stroutlp movf " + gen4 +
               ",w\n\tcall Ee@rd\n\tiorlw 0\n\tbtfsc " + status + ",2\n\tgoto i@nt\n" + SendThroughChSnd(r) +
               "\tincf " + gen4 + ",f\n\tincfsz " + count + ",f\n\tgoto e@stroutlp\n\tgoto i@nt");
  }
}

void WriteEepromText16(LibraryWriter& w) {
  R& r = w.Requests();
  if (!r.Requested("e@strout")) return;
  r.Request("i@nt"); r.Request("ch@snd");
  const std::string gen4 = w.Addr("GEN4"), count = w.Addr("CSTR@CT");
  const bool wide = w.Context().eepromSize > 256;
  w.Template("e@strout movwf EEADR\n" + std::string(wide ? "\tclrf EEADRH\n" : "") + "e@stroutW clrf " + count +
             "\nes@lb1 clrf EECON1\n\tbsf EECON1,RD\n\tmovff EEDATA," + gen4 + "\n\tincf EEADR,f\n" +
             (wide ? "\tbtfsc STATUS,2\n\tincf EEADRH,f\n" : "") + "\tmovf " + gen4 +
             ",w\n\tbz es@end\n" + SendThroughChSnd(r) + "\tincfsz " + count + ",f\n\tbra es@lb1\nes@end goto i@nt");
}

void WriteCodeText16(LibraryWriter& w) {
  R& r = w.Requests();
  if (!r.Requested("c@strout")) return;
  r.Request("i@nt"); r.Request("ch@snd");
  const std::string gen4 = w.Addr("GEN4"), gen4h = w.Addr("GEN4H"), count = w.Addr("CSTR@CT");
  w.Template("c@strout movwf " + gen4 + "\nc@stroutW clrf TBLPTRU\n\tclrf EECON1\n\tbsf EECON1,EEPGD\n\tclrf " +
             count + "\ncs@lb1 movff " + gen4 + ",TBLPTRL\n\tmovff " + gen4h + ",TBLPTRH\n\ttblrd *\n\tmovf TABLAT,w\n" +
             "\tbz cs@end\n" + SendThroughChSnd(r) + "\tincf " + gen4 + ",f\n\tbtfsc STATUS,2\n\tincf " + gen4h +
             ",f\n\tincfsz " + count + ",f\n\tbra cs@lb1\ncs@end goto i@nt");
}

void WriteHardwareSerial14(LibraryWriter& w) {
  WriteUsartInput(w, kUsartInput1, kText14);
  WriteUsartOutput(w, kUsart1, false);
  WriteParityCounter(w, kUsart1, false);
}
void WriteHardwareSerialOutput16(LibraryWriter& w) { WriteUsartOutput(w, kUsart1, true); }
void WriteHardwareSerial2Output16(LibraryWriter& w) { WriteUsartOutput(w, kUsart2, true); }
void WriteParity16(LibraryWriter& w) { WriteParityCounter(w, kUsart1, true); }
void WriteParity2_16(LibraryWriter& w) { WriteParityCounter(w, kUsart2, true); }

// ---- the 12-bit core: RSOUT and DEBUG (rsout, rsoutd, rsoutb; their
// decimal numbers, r@dec and r@dec2b, are rows of LibraryBlocksOutput.cpp),
// RSIN (rsin2, rsin, rsin@st) and sr@dly.
// The core returns through retlw 0 and keeps two return addresses: a routine
// the program calls calls at most one more, which calls nothing (rso@bit
// jumps into sr@dly, whose return ends it). The received byte comes back in
// ZQ1, the carry set (clear after a time-out).

namespace {

// The lines that make a pin of a 12-bit port an input or an output: its
// direction copy in RAM, then the tris instruction.
std::string DirectionLines12(const LibraryWriter& w, const LibraryPin& pin, bool input) {
  const std::string shadow = pin.port == "GPIO" ? "TRISB" : "TRIS" + pin.port.substr(pin.port.size() - 1);
  const std::string copy = w.Addr(shadow);
  return std::string(input ? "\tbsf " : "\tbcf ") + copy + "," + std::to_string(pin.bit) + "\n\tmovf " + copy +
         ",w\n\ttris " + pin.port + "\n";
}

} // namespace

void WriteSoftSerialOutput12(LibraryWriter& w) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!r.Requested("rsout")) return;
  r.Request("i@nt"); r.Request("sr@dly");
  WriteRsoutEquates(w);
  const std::string pin = ctx.rsoutPin.port + "," + std::to_string(ctx.rsoutPin.bit);
  // Mode 1 (inverted): a 0 bit and the start bit drive the pin high.
  const std::string zeroLevel = ctx.rsoutMode == 1 ? "\tbsf " + pin : "\tbcf " + pin;
  const std::string oneLevel = ctx.rsoutMode == 1 ? "\tbcf " + pin : "\tbsf " + pin;
  std::string text = "rsout\n";
  if (r.Requested("r@dec")) text += "\tbcf {GPR},5\nrsoutd\n";
  text += "\tmovwf {ZQ1}\nrsoutb\n" + DirectionLines12(w, ctx.rsoutPin, false) +
          "\tmovlw 9\n\tmovwf {ZQ1H}\n\tbcf {STATUS},0\n"
          "rso@lp call rso@bit\n\trrf {ZQ1},f\n\tdecfsz {ZQ1H},f\n\tgoto rso@lp\n\tbsf {STATUS},0\n\tcall rso@bit\n";
  if (ctx.rsoutPace > 0) text += LoadCount16(w, SoftSerialPacePasses(ctx.xtal, ctx.rsoutPace)) + "\tcall sr@lp\n";
  if (r.Requested("r@dec")) text += "\tbtfsc {GPR},5\n\tgoto rs@g\n";
  text += "\tgoto i@nt\n";
  // Both paths write the pin on their third cycle and reach sr@dly on their
  // sixth: 12 cycles a bit outside sr@dly, as on the 14-bit core.
  text += "rso@bit btfsc {STATUS},0\n\tgoto rso@bh\n" + std::string(ctx.watchdog ? "\tclrwdt\n" : "\tnop\n") +
          zeroLevel + "\n\tgoto sr@dly\nrso@bh" + oneLevel + "\n\tgoto sr@dly";
  w.Template(text);
}

void WriteSoftSerialInput12(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const bool input = w.Requested("rsin") || w.Requested("rsin2");
  WriteSoftSerialInput(w, kText12, false, input ? DirectionLines12(w, ctx.rsinPin, true) : "",
                       input ? PinAccess{ctx.rsinPin.port + "," + std::to_string(ctx.rsinPin.bit), ""} : PinAccess{});
}

void WriteBitDelay12(LibraryWriter& w) { WriteBitDelay(w, kText12, false); }
