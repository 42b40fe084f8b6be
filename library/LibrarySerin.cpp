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
#include "library/LibraryBlocks.h"

namespace {

using R = LibraryRequestSet;

struct SerinText {
  bool core16;
  const char* jump;      // a jump to a nearby label
  const char* rotate;    // rotate right through carry
  const char* port;      // FSR at the data pin's port
  const char* trisOn;    // FSR from the port to its direction register (no flag changes)
  const char* trisOff;   // and back to the port
  const char* indf;
};

// Two cycles in one word.
const std::string& Filler(const SerinText& t) { return TwoCycleLine(t.core16 ? k16 : k14); }

constexpr SerinText kSerin14{false, "\tgoto", "rrf", "\tmovf GEN,w\n\tmovwf FSR\n", "\tbsf FSR,7\n",
                             "\tbcf FSR,7\n", "INDF"};
// The 16-bit direction register lies 18 above the port.
constexpr SerinText kSerin16{true, "\tbra", "rrcf",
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

// The passes of a time-out's wait (26 cycles each, 30 on the 16-bit core)
// in a millisecond.
std::int64_t SerinPassesPerMs(int xtal, bool core16) {
  const std::int64_t pass = core16 ? 30 : 26;
  const std::int64_t cycles = static_cast<std::int64_t>(CrystalHz(xtal) / 4000);
  const std::int64_t passes = (cycles - 14 + pass / 2) / pass;
  return passes < 1 ? 1 : passes > 65535 ? 65535 : passes;
}

// A pin's level as data into the carry (1 idle and stop), the pin made an
// input: the data pin (srin@b) or the flow pin (sro@gf). Both take the same
// cycles, so the time-out's passes are the same.
std::string PinRead(const SerinText& t, const char* label, const std::string& gen) {
  std::string text;
  if (t.core16)
    text = std::string(label) + " movff " + gen + ",FSR0L\n\tmovff " + gen + "L,FSR0H\n\tmovlw 18\n\taddwf FSR0L,f\n\tmovf " +
           gen + "H,w\n\tiorwf INDF0,f\n\tmovff " + gen + ",FSR0L\n\tandwf INDF0,w\n";
  else
    text = std::string(label) + " movf " + gen + ",w\n\tmovwf FSR\n\tbsf FSR,7\n\tmovf " + gen +
           "H,w\n\tiorwf INDF,f\n\tbcf FSR,7\n\tandwf INDF,w\n";
  return text + "\tbtfsc ZQ5H,6\n\txorwf " + gen + "H,w\n\taddlw 255\n\treturn\n";
}

// A wait of `from`H:`from` milliseconds for the pin that `reader` reads to
// show a 0; then on to `target`, or out through i@nt with the carry clear
// when the time is up (a time of 0 looks at the pin not once). The text
// begins with the first instruction, for a label's line.
std::string TimedWait(const LibraryWriter& w, const SerinText& t, const std::string& p, const char* from,
                      const char* reader, const char* target) {
  const std::int64_t passes = SerinPassesPerMs(w.Context().xtal, t.core16);
  const std::string wd = w.Context().watchdog ? "\tclrwdt\n" : "\tnop\n";
  const std::string j = t.jump;
  return "movf " + std::string(from) + ",w\n\tmovwf ZQ0\n\tmovf " + from + "H,w\n\tmovwf ZQ0H\n" + p +
         "ms movf ZQ0,w\n\tiorwf ZQ0H,w\n\tbtfss STATUS,2\n" + j + " " + p +
         "go\n\tbcf STATUS,0\n\tgoto i@nt\n" + p + "go movlw 1\n\tsubwf ZQ0,f\n\tbtfss STATUS,0\n\tdecf ZQ0H,f\n"
         "\tmovlw " + std::to_string(passes & 255) + "\n\tmovwf ZQ1\n\tmovlw " + std::to_string(passes >> 8) +
         "\n\tmovwf ZQ1H\n" + p + "lp" + wd + "\tcall " + reader + "\n\tbtfss STATUS,0\n" + j + " " + target +
         "\n\tmovlw 1\n\tsubwf ZQ1,f\n\tbtfss STATUS,0\n\tdecf ZQ1H,f\n\tmovf ZQ1,w\n\tiorwf ZQ1H,w\n"
         "\tbtfss STATUS,2\n" + j + " " + p + "lp\n" + j + " " + p + "ms\n";
}

// The flow pin (GEN2, GEN2L, GEN2H) driven to the level of W (0 or 255, as
// data: inverted by the mode) and made an output.
std::string FlowPinDrive(const SerinText& t) {
  std::string text = "srf@on movlw 0\n\tbtfsc ZQ5H,6\n\tmovlw 255\n\tgoto srf@dr\nsrf@of movlw 255\n\tbtfsc ZQ5H,6\n"
                     "\tmovlw 0\nsrf@dr movwf ZQ0\n";
  if (t.core16)
    text += "\tmovff GEN2,FSR0L\n\tmovff GEN2L,FSR0H\n\tmovf ZQ0,w\n\txorwf INDF0,w\n\tandwf GEN2H,w\n\txorwf INDF0,f\n"
            "\tmovlw 18\n\taddwf FSR0L,f\n\tcomf GEN2H,w\n\tandwf INDF0,f\n";
  else
    text += "\tmovf GEN2,w\n\tmovwf FSR\n\tmovf ZQ0,w\n\txorwf INDF,w\n\tandwf GEN2H,w\n\txorwf INDF,f\n\tbsf FSR,7\n"
            "\tcomf GEN2H,w\n\tandwf INDF,f\n\tbcf FSR,7\n";
  return text + "\treturn\n";
}

void WriteSerin(LibraryWriter& w, const SerinText& t) {
  R& r = w.Requests();
  const LibraryContext& ctx = w.Context();
  const std::string wd = ctx.watchdog ? "\tclrwdt\n" : "\tnop\n";
  const std::string j = t.jump;
  r.Request("i@nt"); r.Request("dl@us");
  std::string text;
  // With a flow pin: the pin says "ready" (low, high when inverted) while a
  // byte is awaited, and "wait" again once it is in; W and the carry as the
  // receive left them.
  if (r.Requested("srin@f") || r.Requested("srin@ft")) {
    if (r.Requested("srin@f")) text += "srin@f call srf@on\n\tcall serin\n" + j + " srf@ex\n";
    if (r.Requested("srin@ft")) text += "srin@ft call srf@on\n\tcall srin@t\n\tbtfss STATUS,0\n" + j + " srf@to\n";
    text += "srf@ex call srf@of\n\tmovf ZQ1,w\n\tbsf STATUS,0\n\tgoto i@nt\n";
    if (r.Requested("srin@ft")) text += "srf@to call srf@of\n\tbcf STATUS,0\n\tgoto i@nt\n";
    text += FlowPinDrive(t);
  }
  text += PinRead(t, "srin@b", "GEN");
  if (r.Requested("srin@t")) text += "srin@t " + TimedWait(w, t, "sit@", "GEN3", "srin@b", "srin@s");
  if (r.Requested("serin")) text += "serin" + wd + "\tcall srin@b\n\tbtfsc STATUS,0\n" + j + " serin\n";
  // The start bit seen: to its middle, then the frame's bits a bit time
  // apart, each entering ZQ1 from the top.
  const int bits = ctx.serialData;
  text += "srin@s call srin@h\n\tmovlw " + std::to_string(bits) + "\n\tmovwf ZQ1H\n\tclrf ZQ4\n";
  // The ones are counted after the bit is in (incf changes the carry on the
  // 16-bit core; with nine bits the carry holds the first, and bit 0 of the
  // count is toggled instead).
  const char* count = t.core16 && bits == 9 ? "\tbtg ZQ4,0\n" : "\tincf ZQ4,f\n";
  text += "srin@l call srin@d\n\tcall srin@b\n\t" + std::string(t.rotate) + " ZQ1,f\n\tbtfsc ZQ1,7\n" + count + Filler(t) + "\n" + Filler(t) + "\n" + (t.core16 ? "" : Filler(t) + "\n") +
          "\tdecfsz ZQ1H,f\n" + j + " srin@l\n";
  // With parity the last bit is the parity bit: it leaves the data, and bit
  // 0 of ZQ4 tells an error (the ones counted, the parity bit's among them,
  // odd for EVEN, even for ODD).
  text += "\tbtfss ZQ5H,5\n\tclrf ZQ4\n\tbtfsc ZQ5H,5\n\tbcf ZQ1,7\n";
  // Nine bits: the first went out of the bottom into the carry; brought
  // back. Fewer than eight: moved down to bit 0.
  if (bits == 9) text += std::string("\t") + (t.core16 ? "rlcf" : "rlf") + " ZQ1,f\n";
  if (ctx.serialParityOdd) text += "\tbtfsc ZQ5H,5\n\tincf ZQ4,f\n";
  for (int i = bits; i < 8; ++i) text += "\tbcf STATUS,0\n\t" + std::string(t.rotate) + " ZQ1,f\n";
  text += "\tcall srin@d\n\tbsf STATUS,0\n\tmovf ZQ1,w\n\tgoto i@nt";
  w.Template(text);
}

void WriteSerout(LibraryWriter& w, const SerinText& t) {
  R& r = w.Requests();
  const LibraryContext& ctx = w.Context();
  const std::string j = t.jump;
  const std::string wd = ctx.watchdog ? "\tclrwdt\n" : "\tnop\n";
  const int bits = ctx.serialData;
  r.Request("i@nt"); r.Request("dl@us"); r.Request("dl@ms");
  std::string text;
  // With a flow pin the byte waits, in GPR, until the pin shows a 0 (low,
  // high when inverted): without limit, or ZQ9H:ZQ9 milliseconds.
  if (r.Requested("sro@t")) text += "sro@t movwf GPR\n\t" + TimedWait(w, t, "sot@", "ZQ9", "sro@gf", "sro@x");
  if (r.Requested("sro@f")) text += "sro@f movwf GPR\nsof@w" + wd + "\tcall sro@gf\n\tbtfsc STATUS,0\n" + j + " sof@w\n" + j + " sro@x\n";
  if (r.Requested("sro@f") || r.Requested("sro@t")) text += PinRead(t, "sro@gf", "GEN2");
  // The byte stays in GPR, ZQ1 shifts it out and ZQ1H counts the bits (the
  // registers RSOUT uses, which the number routines keep clear of). With
  // nine bits a frame GPR holds the ninth instead (1, or the parity) and ZQ1
  // comes round to the byte again.
  text += "serout movwf GPR\n";
  text += "sro@x movf GPR,w\n\tmovwf ZQ1\n";
  if (bits == 9) text += "\tmovlw 1\n\tmovwf GPR\n";
  // Parity: the last bit of the frame becomes the parity of the others.
  const int counted = bits == 9 ? 8 : bits - 1;
  text += "\tbtfss ZQ5H,5\n" + j + " sro@np\n" + (bits == 9 ? "\tmovf ZQ1,w\n" : "") + "\tmovwf ZQ0\n\tmovlw " + std::to_string(counted) +
          "\n\tmovwf ZQ1H\n\tclrf ZQ0H\n" + (ctx.serialParityOdd ? "\tincf ZQ0H,f\n" : "") + "sro@pc " + t.rotate +
          " ZQ0,f\n\tbtfsc STATUS,0\n\tincf ZQ0H,f\n\tdecfsz ZQ1H,f\n" + j + " sro@pc\n";
  if (bits == 9)
    text += "\tmovf ZQ0H,w\n\tmovwf GPR\n";
  else
    text += "\tbcf ZQ1," + std::to_string(bits - 1) + "\n\tbtfsc ZQ0H,0\n\tbsf ZQ1," + std::to_string(bits - 1) + "\n";
  // The start bit and the data bits, then the stop bit: each pass from one
  // call of sro@b to the next is 6 cycles.
  text += "sro@np movlw " + std::to_string(bits == 9 ? 9 : bits + 1) + "\n\tmovwf ZQ1H\n\tbcf STATUS,0\n";
  text += "sro@l call sro@b\n\t" + std::string(t.rotate) + " ZQ1,f\n\tnop\n\tnop\n\tdecfsz ZQ1H,f\n" + j +
          " sro@l\n";
  if (bits == 9)
    text += "\t" + std::string(t.rotate) + " GPR,w\n\tcall sro@b\n" + Filler(t) + "\n" + Filler(t) + "\n\tnop\n";
  text += "\tbsf STATUS,0\n\tcall sro@b\n";
  // The pace: GEN3H:GEN3 milliseconds.
  text += "\tmovf GEN3H,w\n\tmovwf ZQ1H\n\tmovf GEN3,w\n\tcall dly@w\n\tmovf " + std::string(bits == 9 ? "ZQ1" : "GPR") +
          ",w\n\tbsf STATUS,0\n\tgoto i@nt\n";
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
  // A flow form receives through the plain or the timed form.
  if (r.Requested("srin@f")) r.Request("serin");
  if (r.Requested("srin@ft")) r.Request("srin@t");
  const bool in = r.Requested("serin") || r.Requested("srin@t");
  const bool out = r.Requested("serout") || r.Requested("sro@f") || r.Requested("sro@t");
  if (!in && !out) return;
  if (in) WriteSerin(w, t);
  if (out) WriteSerout(w, t);
  w.Template(BitDelays(w, t));
}

} // namespace

void WriteSerinSerout14(LibraryWriter& w) { WriteSerinSerout(w, kSerin14); }
void WriteSerinSerout16(LibraryWriter& w) { WriteSerinSerout(w, kSerin16); }
