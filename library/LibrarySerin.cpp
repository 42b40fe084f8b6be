// SERIN and SEROUT: serial bytes on a pin chosen when the program runs (its
// port's address in GEN, GENL on the 16-bit core, its mask in GENH), with the
// bit time, polarity, parity and drive taken from the mode word in ZQ5H:ZQ5:
//   bits 0-12  the bit time in microseconds, less 20
//   bit 13     parity: the eighth data bit carries the parity of the seven
//   bit 14     inverted: idle low, start bit high
//   bit 15     open drive: one level driven, the pin released for the other
// Every bit is the same number of cycles: the pin is written or read at the
// same point of each pass, and srin@d delays the rest of the bit through
// dlus@w. The addend K takes the passes' own cycles off the bit time.
#include "library/LibrarySerin.h"

#include <string>

#include "core/SerialTiming.h"

namespace {

using R = LibraryRequestFlags;

struct SerinText {
  bool core16;
  const char* jump;      // a jump to a nearby label
  const char* filler;    // two cycles, one word
  const char* rotate;    // rotate right through carry
  const char* port;      // FSR at the data pin's port
  const char* trisOn;    // FSR from the port to its direction register (no flag changes)
  const char* trisOff;   // and back to the port
  const char* indf;
};

constexpr SerinText kSerin14{false, "\tgoto", "\tgoto $ + 1", "rrf", "\tmovf GEN,w\n\tmovwf FSR\n", "\tbsf FSR,7\n",
                             "\tbcf FSR,7\n", "INDF"};
// The 16-bit direction register lies 18 above the port.
constexpr SerinText kSerin16{true, "\tbra", "\tbra $ + 2", "rrcf",
                             "\tmovff GEN,FSR0L\n\tmovff GENL,FSR0H\n", "\tmovlw 18\n\taddwf FSR0L,f\n",
                             "\tmovff GEN,FSR0L\n", "INDF0"};

// Cycles of a bit's pass that dlus@w does not count, the same sending and
// receiving (measured in gpsim); K (microseconds) takes them and the 20 of
// the mode word off.
std::int64_t AddendK(int xtal, bool core16) {
  const double passCycles = core16 ? 37 : 34;
  const double cyclesPerUs = static_cast<double>(CrystalHz(xtal)) / 4e6;
  return 20 - static_cast<std::int64_t>(passCycles / cyclesPerUs + 0.5);
}

// srin@d: one bit time less the pass; srin@h: half of it.
std::string BitDelays(const LibraryWriter& w, const SerinText& t) {
  const std::int64_t k = AddendK(w.Context().xtal, t.core16) & 0xFFFF;
  const std::string sum = "\tmovlw " + std::to_string(k >> 8) +
                          "\n\tmovwf ZQ0H\n\tmovf ZQ5H,w\n\tandlw 31\n\taddwf ZQ0H,f\n\tmovf ZQ5,w\n\taddlw " +
                          std::to_string(k & 255) + "\n\tbtfsc STATUS,0\n\tincf ZQ0H,f\n";
  return "srin@d" + sum + "\tgoto dlus@w\nsrin@h" + sum + "\tmovwf ZQ0\n\tbcf STATUS,0\n\t" + t.rotate +
         " ZQ0H,f\n\t" + t.rotate + " ZQ0,w\n\tgoto dlus@w";
}

// The passes of srin@t's wait (26 cycles each, 30 on the 16-bit core) in a
// millisecond.
std::int64_t SerinPassesPerMs(int xtal, bool core16) {
  const std::int64_t pass = core16 ? 30 : 26;
  const std::int64_t cycles = static_cast<std::int64_t>(CrystalHz(xtal) / 4000);
  const std::int64_t passes = (cycles - 14 + pass / 2) / pass;
  return passes < 1 ? 1 : passes > 65535 ? 65535 : passes;
}

void WriteSerin(LibraryWriter& w, const SerinText& t) {
  R& r = w.Requests();
  const LibraryContext& ctx = w.Context();
  const std::string wd = ctx.watchdog ? "\tclrwdt\n" : "\tnop\n";
  r.NeedI_nt = r.NeedDl_us = true;
  std::string text;
  // srin@b: carry = the pin's level as data (1 idle and stop), the pin an input.
  if (t.core16)
    text += "srin@b movff GEN,FSR0L\n\tmovff GENL,FSR0H\n\tmovlw 18\n\taddwf FSR0L,f\n\tmovf GENH,w\n\tiorwf INDF0,f\n"
            "\tmovff GEN,FSR0L\n\tandwf INDF0,w\n";
  else
    text += "srin@b movf GEN,w\n\tmovwf FSR\n\tbsf FSR,7\n\tmovf GENH,w\n\tiorwf INDF,f\n\tbcf FSR,7\n\tandwf INDF,w\n";
  text += "\tbtfsc ZQ5H,6\n\txorwf GENH,w\n\taddlw 255\n\treturn\n";
  if (r.NeedSrin_t) {
    const std::int64_t passes = SerinPassesPerMs(ctx.xtal, t.core16);
    text += "srin@t movf GEN3,w\n\tmovwf ZQ0\n\tmovf GEN3H,w\n\tmovwf ZQ0H\n";
    text += "sit@ms movf ZQ0,w\n\tiorwf ZQ0H,w\n\tbtfss STATUS,2\n" + std::string(t.jump) +
            " sit@go\n\tbcf STATUS,0\n\tgoto i@nt\nsit@go movlw 1\n\tsubwf ZQ0,f\n\tbtfss STATUS,0\n\tdecf ZQ0H,f\n"
            "\tmovlw " + std::to_string(passes & 255) + "\n\tmovwf ZQ1\n\tmovlw " + std::to_string(passes >> 8) +
            "\n\tmovwf ZQ1H\n";
    text += "sit@lp" + wd + "\tcall srin@b\n\tbtfss STATUS,0\n" + t.jump +
            " srin@s\n\tmovlw 1\n\tsubwf ZQ1,f\n\tbtfss STATUS,0\n\tdecf ZQ1H,f\n\tmovf ZQ1,w\n\tiorwf ZQ1H,w\n"
            "\tbtfss STATUS,2\n" + t.jump + " sit@lp\n" + t.jump + " sit@ms\n";
  }
  if (r.NeedSerin) text += "serin" + wd + "\tcall srin@b\n\tbtfsc STATUS,0\n" + t.jump + " serin\n";
  // The start bit seen: to its middle, then eight bits a bit time apart.
  text += "srin@s call srin@h\n\tmovlw 8\n\tmovwf ZQ1H\n\tclrf ZQ4\n";
  // The ones are counted after the bit is in (incf changes the carry on the
  // 16-bit core).
  text += "srin@l call srin@d\n\tcall srin@b\n\t" + std::string(t.rotate) +
          " ZQ1,f\n\tbtfsc ZQ1,7\n\tincf ZQ4,f\n" + t.filler + "\n" + t.filler + "\n" + (t.core16 ? "" : std::string(t.filler) + "\n") +
          "\tdecfsz ZQ1H,f\n" + t.jump + " srin@l\n";
  // With parity the eighth bit is the parity bit: bit 0 of ZQ4 tells an error.
  text += "\tbtfss ZQ5H,5\n\tclrf ZQ4\n\tbtfsc ZQ5H,5\n\tbcf ZQ1,7\n";
  text += "\tcall srin@d\n\tbsf STATUS,0\n\tmovf ZQ1,w\n\tgoto i@nt";
  w.Template(text);
}

void WriteSerout(LibraryWriter& w, const SerinText& t) {
  R& r = w.Requests();
  r.NeedI_nt = r.NeedDl_us = r.NeedDl_ms = true;
  // The byte stays in GPR, ZQ1 shifts it out and ZQ1H counts the bits (the
  // registers RSOUT uses, which the number routines keep clear of).
  std::string text = "serout movwf GPR\n";
  text += "sro@x movf GPR,w\n\tmovwf ZQ1\n";
  // Parity: bit 7 becomes the parity of the seven data bits below it.
  text += "\tbtfss ZQ5H,5\n" + std::string(t.jump) + " sro@np\n\tmovwf ZQ0\n\tmovlw 7\n\tmovwf ZQ1H\n"
          "\tclrf ZQ0H\nsro@pc " + t.rotate + " ZQ0,f\n\tbtfsc STATUS,0\n\tincf ZQ0H,f\n\tdecfsz ZQ1H,f\n" + t.jump +
          " sro@pc\n\tbcf ZQ1,7\n\tbtfsc ZQ0H,0\n\tbsf ZQ1,7\n";
  // The start bit and eight data bits, then the stop bit: each pass from
  // one call of sro@b to the next is 6 cycles.
  text += "sro@np movlw 9\n\tmovwf ZQ1H\n\tbcf STATUS,0\n";
  text += "sro@l call sro@b\n\t" + std::string(t.rotate) + " ZQ1,f\n\tnop\n\tnop\n\tdecfsz ZQ1H,f\n" + t.jump +
          " sro@l\n\tbsf STATUS,0\n\tcall sro@b\n";
  // The pace: GEN3H:GEN3 milliseconds.
  text += "\tmovf GEN3H,w\n\tmovwf ZQ1H\n\tmovf GEN3,w\n\tcall dly@w\n\tmovf GPR,w\n\tbsf STATUS,0\n\tgoto i@nt\n";
  // sro@b: the carry onto the pin, then a bit time. Driven: the port bit
  // takes the level in one write and the pin is an output. Open drive: the
  // port bit holds the active level and the direction bit drives it (carry
  // clear) or releases the pin.
  text += "sro@b" + std::string(t.port);
  text += "\tmovlw 0\n\tbtfsc STATUS,0\n\tmovlw 255\n\tbtfsc ZQ5H,7\n" + std::string(t.jump) +
          " sro@od\n\tbtfsc ZQ5H,6\n\txorlw 255\n";
  text += "\txorwf " + std::string(t.indf) + ",w\n\tandwf GENH,w\n\txorwf " + t.indf + ",f\n" + t.trisOn +
          "\tcomf GENH,w\n\tandwf " + t.indf + ",f\n" + t.trisOff + "\tgoto srin@d\n";
  text += "sro@od movwf ZQ0\n\tmovlw 0\n\tbtfsc ZQ5H,6\n\tmovlw 255\n\txorwf " + std::string(t.indf) +
          ",w\n\tandwf GENH,w\n\txorwf " + t.indf + ",f\n" + t.trisOn + "\tmovf ZQ0,w\n\txorwf " + t.indf +
          ",w\n\tandwf GENH,w\n\txorwf " + t.indf + ",f\n" + t.trisOff + "\tgoto srin@d";
  w.Template(text);
}

void WriteSerinSerout(LibraryWriter& w, const SerinText& t) {
  R& r = w.Requests();
  const bool in = r.NeedSerin || r.NeedSrin_t;
  const bool out = r.NeedSerout;
  if (!in && !out) return;
  if (in) WriteSerin(w, t);
  if (out) WriteSerout(w, t);
  w.Template(BitDelays(w, t));
}

} // namespace

void WriteSerinSerout14(LibraryWriter& w) { WriteSerinSerout(w, kSerin14); }
void WriteSerinSerout16(LibraryWriter& w) { WriteSerinSerout(w, kSerin16); }
