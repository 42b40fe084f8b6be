// RSOUT's routines keep every bit of a frame the same number of instruction
// cycles long: the pin is written at the same point of each pass of the bit
// loop, and sr@dly, counted for the crystal and the baud rate, makes up the
// rest of the pass (core/SerialTiming.h). The USART senders wait for TXIF
// and write TXREG, with the parity bit in bit 7 when parity is in use.
#include "library/LibrarySerial.h"

#include <string>

#include "core/SerialTiming.h"

namespace {

using R = LibraryRequestFlags;

// The instruction text of one core: the two-cycle filler and the jumps.
struct CoreText {
  const char* filler;   // two cycles, one word
  const char* call;     // call to a nearby label
  const char* jump;     // jump to a nearby label
  const char* rotate;   // rotate right through carry
};

constexpr CoreText kText14{"\tgoto $ + 1", "\tcall", "\tgoto", "rrf"};
constexpr CoreText kText16{"\tbra $ + 2", "\trcall", "\tbra", "rrcf"};

std::string Padding(const CoreText& t, int cycles) {
  std::string text;
  for (int i = 0; i < cycles / 2; ++i) text += std::string(t.filler) + "\n";
  if (cycles % 2) text += "\tnop\n";
  return text;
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
void WriteSoftSerialOutput(LibraryWriter& w, const CoreText& t, bool core16, const std::string& tris) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  // The 16-bit library holds the label whether RSOUT is used or not.
  if (core16 || r.NeedRsout) w.Line("rsout@");
  if (!r.NeedRsout) return;
  r.NeedI_nt = true;
  WriteRsoutEquates(w);
  if (w.Disables().DisableRSOUT) {
    w.Text("RSOUT#PACE = " + std::to_string(ctx.rsoutPace));
    w.Text("RSOUT#REQ = 1");
    return;
  }
  const SoftSerialTiming timing = ComputeSoftSerialTiming(ctx.xtal, ctx.serialBaud, core16);
  const std::string pin = ctx.rsoutPin.port + "," + std::to_string(ctx.rsoutPin.bit);
  // Mode 1 (inverted): a 0 bit and the start bit drive the pin high.
  const std::string zeroLevel = ctx.rsoutMode == 1 ? "\tbsf " + pin : "\tbcf " + pin;
  const std::string oneLevel = ctx.rsoutMode == 1 ? "\tbcf " + pin : "\tbsf " + pin;
  const std::string gpr = w.Addr("GPR"), zq0 = w.Addr("ZQ0"), zq0h = w.Addr("ZQ0H"), zq1 = w.Addr("ZQ1"),
                    zq1h = w.Addr("ZQ1H"), status = w.Addr("STATUS");
  auto load16 = [&](std::int64_t value) {
    return "\tmovlw " + std::to_string(value & 255) + "\n\tmovwf " + zq0 + "\n\tmovlw " +
           std::to_string((value >> 8) & 255) + "\n\tmovwf " + zq0h + "\n";
  };
  std::string text = "rsout movwf " + gpr + "\n\tmovwf " + zq1 + "\n" + tris + "\tmovlw 9\n\tmovwf " + zq1h +
                     "\n\tbcf " + status + ",0\n";
  text += std::string("rso@lp") + t.call + " rso@bit\n\t" + t.rotate + " " + zq1 + ",f\n\tdecfsz " + zq1h + ",f\n" +
          t.jump + " rso@lp\n\tbsf " + status + ",0\n" + t.call + " rso@bit\n";
  if (ctx.rsoutPace > 0)
    text += load16(SoftSerialPacePasses(ctx.xtal, ctx.rsoutPace)) + t.call + " sr@lp\n";
  text += "\tmovf " + gpr + ",w\n";
  if (r.NeedSro_t) text += "\tbsf " + status + ",0\n";
  text += "\tgoto i@nt\n";
  // Both paths write the pin on their third cycle and reach sr@dly on
  // their sixth (fifth on the 16-bit core).
  if (core16)
    text += "rso@bit bc rso@bh\n" + std::string(ctx.watchdog ? "\tclrwdt\n" : "\tnop\n") + zeroLevel +
            "\n\tbra sr@dly\nrso@bh" + oneLevel + "\n\tbra sr@dly\n";
  else
    text += "rso@bit btfsc " + status + ",0\n\tgoto rso@bh\n" + (ctx.watchdog ? "\tclrwdt\n" : "\tnop\n") +
            zeroLevel + "\n\tgoto sr@dly\nrso@bh" + oneLevel + "\n\tgoto sr@dly\n";
  // sr@dly: 9 cycles a pass of the count ZQ0H:ZQ0 (8 for the last).
  text += "sr@dly" + load16(timing.passes).substr(0);
  text += "sr@lp movlw 1\n\tsubwf " + zq0 + ",f\n\tbtfss " + status + ",0\n\tdecf " + zq0h + ",f\n\tmovf " + zq0 +
          ",w\n\tiorwf " + zq0h + ",w\n";
  text += "\tbtfss " + status + ",2\n" + t.jump + " sr@lp\n";
  text += Padding(t, timing.pad) + "\treturn";
  w.Template(text);
}

// hrsout (first USART) or hrsout@2 (second): the parity bit, the wait for
// TXIF and TXREG.
struct UsartRow {
  const char* label;
  const char* parityLabel;
  RequestFlag request, parity, init;
  bool LibraryDisableFlags::*disable;
  const char* keyword;
  const char* pir;
  const char* txreg;
};

constexpr UsartRow kUsart1{"hrsout", "hs@par", &R::NeedHrsout, &R::NeedHs_par, &R::NeedUsartInit,
                           &LibraryDisableFlags::DisableHRSOUT, "HRSOUT", "PIR1", "TXREG"};
constexpr UsartRow kUsart2{"hrsout@2", "hs@par2", &R::NeedHrsout_2, &R::NeedHs_par2, &R::NeedUsart2Init,
                           &LibraryDisableFlags::DisableHRSOUT2, "HRSOUT2", "PIR3", "TXREG2"};

void WriteUsartOutput(LibraryWriter& w, const UsartRow& u, bool core16) {
  LibraryContext& ctx = w.Context();
  R& r = w.Requests();
  if (!(r.*u.request)) return;
  r.NeedI_nt = true;
  r.*u.init = true;
  const int parity = u.request == &R::NeedHrsout ? ctx.hserialParity : ctx.hserial2Parity;
  if (w.Disables().*u.disable) {
    w.Text(std::string(u.keyword) + "#REQ = 1");
    if (r.*u.parity && parity == 1) w.Text(std::string(u.keyword) + "#PARITY = 1");
    r.*u.parity = false;
    return;
  }
  const std::string pir = u.pir, txreg = u.txreg;
  const std::string zq0 = w.Addr("ZQ0"), zq0h = w.Addr("ZQ0H"), zq4 = w.Addr("ZQ4");
  std::string text = std::string(u.label) + "\n";
  if (r.*u.parity)
    text += std::string("\tandlw 127\n") + (core16 ? "\trcall " : "\tcall ") + u.parityLabel + "\n" +
            (parity == 1 ? "\tbtfsc " : "\tbtfss ") + zq4 + ",0\n\tiorlw 128\n";
  if (ctx.watchdog) text += "\tclrwdt\n";
  text += "\tbtfss " + pir + ",TXIF\n" + (core16 ? std::string("\tbra $ - ") + (ctx.watchdog ? "4" : "2")
                                                 : std::string("\tgoto $ - ") + (ctx.watchdog ? "2" : "1")) +
          "\n\tmovwf " + txreg + "\n\tbsf " + w.Addr("STATUS") + ",0\n\tgoto i@nt";
  w.Template(text);
  if (!(r.*u.parity)) return;
  // The count of one bits of W into ZQ4; W kept.
  w.Template(std::string(u.parityLabel) + " movwf " + zq0 + "\n\tmovlw 8\n\tmovwf " + zq0h + "\n\tmovf " + zq0 +
             ",w\n\tclrf " + zq4 + "\n\t" + (core16 ? "rrcf " : "rrf ") + zq0 + ",f\n\tbtfsc " + w.Addr("STATUS") +
             ",0\n\tincf " + zq4 + ",f\n\tdecfsz " + zq0h + ",f\n" + (core16 ? "\tbra $ - 8" : "\tgoto $ - 4") +
             "\n\treturn");
}

} // namespace

void WriteSoftSerialOutput14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const std::string status = w.Addr("STATUS");
  // The port's direction register answers at the port's address in bank 1.
  const std::string pin = ctx.rsoutPin.port + "," + std::to_string(ctx.rsoutPin.bit);
  WriteSoftSerialOutput(w, kText14, false, "\tbsf " + status + ",5\n\tbcf " + pin + "\n\tbcf " + status + ",5\n");
}

void WriteSoftSerialOutput16(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteSoftSerialOutput(w, kText16, true,
                        "\tbcf " + ctx.rsoutPin.port + " + 18," + std::to_string(ctx.rsoutPin.bit) + "\n");
}

// A 0-ended text in code memory at TBLPTRH:TBLPTRL through a byte sender.
void WriteCodeTextSender16(LibraryWriter& w, const char* label, RequestFlag flag, RequestFlag sender,
                           const char* target) {
  R& r = w.Requests();
  if (!(r.*flag)) return;
  r.*sender = true;
  w.Template(std::string(label) + " clrf TBLPTRU\n\tclrf EECON1\n\tbsf EECON1,EEPGD\n\ttblrd*+\n\tmovf " +
             w.Addr("TABLAT") + ",w\n\tbz $ + 6\n\trcall " + target + "\n\tbra $ - 8\n\treturn");
}

void WriteRsoutText16(LibraryWriter& w) {
  WriteCodeTextSender16(w, "rsout@mstr", &R::NeedRsout_mstr, &R::NeedRsout, "rsout");
}
void WriteHrsoutText16(LibraryWriter& w) {
  WriteCodeTextSender16(w, "hrsout@mstr", &R::NeedHrsout_mstr, &R::NeedHrsout, "hrsout");
}
void WriteHrsout2Text16(LibraryWriter& w) {
  WriteCodeTextSender16(w, "hrsout2@mstr", &R::NeedHrsout2_mstr, &R::NeedHrsout_2, "hrsout@2");
}

// ---- CSTR and ESTR: 0-ended texts in code memory and in the data EEPROM,
// at most 256 characters, through ch@snd. With the timed SEROUT in the
// program a clear carry from ch@snd ends the text.
namespace {

std::string SendThroughChSnd(const R& r) {
  return r.NeedSro_t ? "\tbsf STATUS,0\n\tcall ch@snd\n\tbtfss STATUS,0\n\tgoto i@nt\n" : "\tcall ch@snd\n";
}

} // namespace

void WriteTextSenders14(LibraryWriter& w) {
  R& r = w.Requests();
  // Names are asked for only by the routine written: an asked name is one the
  // program must declare.
  if (r.NeedC_strout) {
    r.NeedC_read = r.NeedI_nt = r.NeedCh_snd = true;
    const std::string status = w.Addr("STATUS"), gen4 = w.Addr("GEN4"), gen4h = w.Addr("GEN4H");
    const std::string count = w.Addr("CSTR@CT");
    // Each program word holds one character, in its low byte.
    w.Template("c@strout movwf " + gen4 + "\nc@stroutW clrf " + count + "\nc@stroutlp movf " + gen4 + ",w\n\tbsf " +
               status + ",6\n\tmovwf EEADR\n\tbcf " + status + ",6\n\tmovf " + gen4h + ",w\n\tbsf " + status +
               ",6\n\tmovwf EEADRH\n\tbcf " + status + ",6\n\tcall c@read\n\tiorlw 0\n\tbtfsc " + status +
               ",2\n\tgoto i@nt\n" + SendThroughChSnd(r) + "\tincf " + gen4 + ",f\n\tbtfsc " + status +
               ",2\n\tincf " + gen4h + ",f\n\tincfsz " + count + ",f\n\tgoto c@stroutlp\n\tgoto i@nt");
  }
  if (r.NeedE_strout) {
    r.NeedEe_rd = r.NeedI_nt = r.NeedCh_snd = true;
    const std::string status = w.Addr("STATUS"), gen4 = w.Addr("GEN4");
    const std::string count = w.Addr("CSTR@CT");
    w.Template("e@strout movwf " + gen4 + "\n\tclrf " + count + "\ne@stroutlp movf " + gen4 +
               ",w\n\tcall Ee@rd\n\tiorlw 0\n\tbtfsc " + status + ",2\n\tgoto i@nt\n" + SendThroughChSnd(r) +
               "\tincf " + gen4 + ",f\n\tincfsz " + count + ",f\n\tgoto e@stroutlp\n\tgoto i@nt");
  }
}

void WriteEepromText16(LibraryWriter& w) {
  R& r = w.Requests();
  if (!r.NeedE_strout) return;
  r.NeedI_nt = r.NeedCh_snd = true;
  const std::string gen4 = w.Addr("GEN4"), count = w.Addr("CSTR@CT");
  const bool wide = w.Context().eepromSize > 256;
  w.Template("e@strout movwf EEADR\n" + std::string(wide ? "\tclrf EEADRH\n" : "") + "e@stroutW clrf " + count +
             "\nes@lb1 clrf EECON1\n\tbsf EECON1,RD\n\tmovff EEDATA," + gen4 + "\n\tincf EEADR,f\n" +
             (wide ? "\tbtfsc STATUS,2\n\tincf EEADRH,f\n" : "") + "\tmovf " + gen4 +
             ",w\n\tbz es@end\n" + SendThroughChSnd(r) + "\tincfsz " + count + ",f\n\tbra es@lb1\nes@end goto i@nt");
}

void WriteCodeText16(LibraryWriter& w) {
  R& r = w.Requests();
  if (!r.NeedC_strout) return;
  r.NeedI_nt = r.NeedCh_snd = true;
  const std::string gen4 = w.Addr("GEN4"), gen4h = w.Addr("GEN4H"), count = w.Addr("CSTR@CT");
  w.Template("c@strout movwf " + gen4 + "\nc@stroutW clrf TBLPTRU\n\tclrf EECON1\n\tbsf EECON1,EEPGD\n\tclrf " +
             count + "\ncs@lb1 movff " + gen4 + ",TBLPTRL\n\tmovff " + gen4h + ",TBLPTRH\n\ttblrd *\n\tmovf TABLAT,w\n" +
             "\tbz cs@end\n" + SendThroughChSnd(r) + "\tincf " + gen4 + ",f\n\tbtfsc STATUS,2\n\tincf " + gen4h +
             ",f\n\tincfsz " + count + ",f\n\tbra cs@lb1\ncs@end goto i@nt");
}

void WriteHardwareSerialOutput14(LibraryWriter& w) { WriteUsartOutput(w, kUsart1, false); }
void WriteHardwareSerialOutput16(LibraryWriter& w) { WriteUsartOutput(w, kUsart1, true); }
void WriteHardwareSerial2Output16(LibraryWriter& w) { WriteUsartOutput(w, kUsart2, true); }
