// The 1-wire bus master: one open-drain line with a pull-up. The line is
// pulled low by a 0 in the pin's latch with the pin an output, and released
// by making the pin an input. Every slot starts with the line pulled low:
//   write 1: released about 3 us later; write 0: held low for 60 us;
//   read: released about 2 us later and sampled 10 us after the slot's
//   start, while a device that sends a 0 still holds the line low;
//   reset: 490 us low, presence sampled 66 us after the release (inside the
//   window every device's presence pulse covers: 15-60 us after the release
//   it starts, and lasts 60-240 us), and 480 us or more before the next
//   slot, whether a device answered or not.
// Between two slots the line stays released for at least 5 us. Every time
// is counted in instruction cycles of the crystal, in the routines' own
// loops (ZQ0, and ZQ0H for the long ones).
//
// Registers: GEN (GENL on the 16-bit core) and GENH the pin; GPR the mode
// (bit 0 reset before the transfer, bit 1 after it, bit 2 one bit instead
// of eight); ZQ1 the byte sent or read, ZQ1H the bits left (and the
// presence answer); ZQ0 and ZQ0H count the waits.
#include "library/LibraryOneWire.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

namespace {

// How a core drives the line. Each text is lines of the core's library; a
// count is the instruction cycles from the text's first line to the line
// that changes (or reads) the pin.
struct LineForm {
  const char* setup;    // points at the port (and its direction register)
  const char* low;      // clears the latch bit and pulls the line low
  int lowAt;
  const char* release;  // makes the pin an input
  int releaseAt;
  int releaseCycles;
  const char* probe;    // W = the port AND GENH (Z set: the line is low)
  const char* toCarry;  // carry = the line's level, from probe's W
  int sampleCycles;     // probe and toCarry together
};

// 14-bit core: the direction register is the port's address + 128 (FSR bit 7).
constexpr LineForm kLine14{
    "\tmovfw {GEN}\n\tmovwf {FSR}",
    "\tcomf {GENH},w\n\tbcf {FSR},7\n\tandwf {INDF},f\n\tbsf {FSR},7\n\tandwf {INDF},f", 4,
    "\tmovfw {GENH}\n\tiorwf {INDF},f", 1, 2,
    "\tbcf {FSR},7\n\tmovfw {INDF}\n\tandwf {GENH},w",
    "\taddlw 255", 4};

// 16-bit core: FSR0 the port, FSR1 its direction register (18 above it).
constexpr LineForm kLine16{
    "\tmovff {GENL},{FSR0H}\n\tmovff {GEN},{FSR0L}\n\tmovff {GENL},{FSR1H}\n\tmovlw 18\n\taddwf {GEN},w\n\tmovwf {FSR1L}",
    "\tcomf {GENH},w\n\tandwf {INDF0},f\n\tandwf {INDF1},f", 2,
    "\tmovfw {GENH}\n\tiorwf {INDF1},f", 1, 2,
    "\tmovfw {INDF0}\n\tandwf {GENH},w",
    "\taddlw 255", 3};

// 12-bit core: the direction register is written by tris from its copy in
// RAM ({T}), for the port {P} the body serves.
constexpr LineForm kLine12{
    "\tmovfw {GEN}\n\tmovwf {FSR}",
    "\tcomf {GENH},w\n\tandwf {INDF},f\n\tandwf {T},f\n\tmovfw {T}\n\ttris {P}", 4,
    "\tmovfw {GENH}\n\tiorwf {T},f\n\tmovfw {T}\n\ttris {P}", 3, 4,
    "\tmovfw {INDF}\n\tandwf {GENH},w",
    "\tbcf {STATUS},0\n\tbtfss {STATUS},2\n\tbsf {STATUS},0", 5};

constexpr ByCore<const LineForm*> kLineForms{&kLine12, &kLine14, &kLine16};

// The bus's routines in the file: OWRITE's first, but OREAD's on the 16-bit
// core.
constexpr ByCore<bool> kReadFirst{false, false, true};

// A port of a 12-bit device: its label suffix, port and direction copy.
struct Port12 {
  const char* suffix;
  const char* port;
  const char* copy;
};

// Instruction cycles per microsecond at the crystal (XTAL 3 and 14 are the
// colour-burst crystals 3.58 and 14.32 MHz).
double CyclesPerUs(int xtal) {
  if (xtal == 3) return 3.579545 / 4;
  if (xtal == 14) return 14.31818 / 4;
  return xtal / 4.0;
}

int Cycles(int xtal, double us) { return static_cast<int>(std::ceil(us * CyclesPerUs(xtal))); }

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Lines that spend exactly n cycles, keeping the carry (W and ZQ0 are free
// where a pad stands).
std::string Pad(int n, CoreSet core) {
  std::string out;
  auto line = [&](const std::string& l) { out += (out.empty() ? "" : "\n") + l; };
  if (n <= 0) return out;
  if (n > 8) {
    const int k = (n - 1) / 3;  // movlw, movwf, then k passes of 3 cycles less one
    line("\tmovlw " + std::to_string(k));
    line("\tmovwf {ZQ0}");
    line(LibraryText(core, "{at:pass}\tdecfsz {ZQ0},f\n\t{bra} {to:pass}"));
    n -= 3 * k + 1;
  }
  for (; n >= 2; n -= 2) line(TwoCycleLine(core));
  if (n == 1) line("\tnop");
  return out;
}

// Lines that spend exactly n cycles, as Pad, for waits of any length up to
// a few milliseconds: 255 passes of an inner loop, counted in ZQ0H.
std::string Wait(int n, CoreSet core) {
  if (n <= 767) return Pad(n, core);
  constexpr int kOuter = 3 * 255 + 4;  // one pass of the outer loop
  const int k = (n - 1) / kOuter;
  std::string out = LibraryText(core,
                                "\tmovlw " + std::to_string(k) +
                                    "\n\tmovwf {ZQ0H}\n{at:outer}\tmovlw 255\n\tmovwf {ZQ0}\n{at:inner}\tdecfsz {ZQ0},f\n"
                                    "\t{bra} {to:inner}\n\tdecfsz {ZQ0H},f\n\t{bra} {to:outer}");
  const std::string rest = Pad(n - (k * kOuter + 1), core);
  return rest.empty() ? out : out + "\n" + rest;
}

struct Timing {
  std::string recovery;  // before a slot
  std::string writeOne;  // between the pull and the test of the bit
  std::string readLow;   // between the pull and the release of a read slot
  std::string readWait;  // between that release and the sample
  std::string writeZero; // the rest of a write-0 slot's low time
  std::string readRest;  // the rest of a read slot after the sample
  std::string resetLow;  // the reset pulse after the pull
  std::string presence;  // from the release to the presence sample
  std::string recovery2; // from that sample to the end of the reset
  std::string resetRest; // the reset's recovery without the presence test
};

Timing SlotTiming(const LineForm& f, int xtal, CoreSet core) {
  Timing t;
  // After the release at the end of a slot: decfsz, goto, then the next
  // slot's first lines up to the pull.
  t.recovery = Pad(Cycles(xtal, 5) - (3 + 1 + f.lowAt), core);
  // Write 1: the pulling line, the pad, btfss (skipping), the release.
  t.writeOne = Pad(Cycles(xtal, 3) - (1 + 2 + f.releaseAt), core);
  const int low = std::max(Cycles(xtal, 2), 1 + f.releaseAt);
  t.readLow = Pad(low - (1 + f.releaseAt), core);
  const int sample = Cycles(xtal, 10);
  t.readWait = Pad(sample - (low + (f.releaseCycles - f.releaseAt)), core);
  t.writeZero = Wait(Cycles(xtal, 60), core);
  t.readRest = Wait(Cycles(xtal, 52), core);
  t.resetLow = Wait(Cycles(xtal, 490) - (1 + f.releaseAt), core);
  t.presence = Wait(Cycles(xtal, 66) - (f.releaseCycles - f.releaseAt) - 1, core);
  t.recovery2 = Wait(Cycles(xtal, 424), core);
  t.resetRest = Wait(Cycles(xtal, 500), core);
  return t;
}

std::string Body(std::string text, const LineForm& f, const Timing& t, CoreSet core) {
  Replace(text, "{SETUP}", f.setup);
  Replace(text, "{LOW}", f.low);
  Replace(text, "{RELEASE}", f.release);
  Replace(text, "{PROBE}", f.probe);
  Replace(text, "{TOCARRY}", f.toCarry);
  Replace(text, "{RECOVERY}", t.recovery);
  Replace(text, "{WRITEONE}", t.writeOne);
  Replace(text, "{READLOW}", t.readLow);
  Replace(text, "{READWAIT}", t.readWait);
  Replace(text, "{WRITEZERO}", t.writeZero);
  Replace(text, "{READREST}", t.readRest);
  Replace(text, "{RESETLOW}", t.resetLow);
  Replace(text, "{PRESENCE}", t.presence);
  Replace(text, "{RECOVERY2}", t.recovery2);
  Replace(text, "{RESETREST}", t.resetRest);
  return LibraryText(core, text);
}

// Blank lines left by empty pads are dropped.
std::string Tidy(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return out;
}

constexpr const char* kOutHead =
    "ow@out movwf {ZQ1}\n\tmovlw 8\n\tbtfsc {GPR},2\n\tmovlw 1\n\tmovwf {ZQ1H}\n{SETUP}";
constexpr const char* kOutBody =
    "ow@otlp{S}\n{RECOVERY}\n\t{rrf} {ZQ1},f\n{LOW}\n{WRITEONE}\n\tbtfss {STATUS},0\n\tgoto ow@otz{S}\n{RELEASE}\n"
    "ow@otz{S}\n{WRITEZERO}\n{RELEASE}\n\tdecfsz {ZQ1H},f\n\tgoto ow@otlp{S}\n\tbsf {STATUS},0\n\tgoto i@nt";
constexpr const char* kInHead =
    "ow@in movlw 8\n\tbtfsc {GPR},2\n\tmovlw 1\n\tmovwf {ZQ1H}\n\tclrf {ZQ1}\n{SETUP}";
constexpr const char* kInBody =
    "ow@inlp{S}\n{RECOVERY}\n{LOW}\n{READLOW}\n{RELEASE}\n{READWAIT}\n{PROBE}\n{TOCARRY}\n"
    "\tbtfss {GPR},2\n\t{rrf} {ZQ1},f\n\tbtfsc {GPR},2\n\t{rlf} {ZQ1},f\n{READREST}\n"
    "\tdecfsz {ZQ1H},f\n\tgoto ow@inlp{S}\n\tmovfw {ZQ1}\n\tbsf {STATUS},0\n\tgoto i@nt";
constexpr const char* kRstHead = "ow@rst\n{SETUP}";
constexpr const char* kRstBody =
    "ow@rs{S}\n{LOW}\n{RESETLOW}\n{RELEASE}\n{AFTER}";
// With a presence label: the line sampled 66 us after the release (kept in
// ZQ1H; high means no device answered, carry clear), then the rest of the
// recovery whatever the answer, so that the reset lasts as long either way.
constexpr const char* kPresence =
    "{PRESENCE}\n{PROBE}\n\tmovwf {ZQ1H}\n{RECOVERY2}\n"
    "\tbcf {STATUS},0\n\tmovf {ZQ1H},f\n\tbtfss {STATUS},2\n\tgoto i@nt\n\tgoto ow@fin";
constexpr const char* kNoPresence = "{RESETREST}\n\tgoto i@nt";

class OneWireWriter {
 public:
  explicit OneWireWriter(LibraryWriter& w) : w_(w), core_(w.Core()) {
    form_ = kLineForms.On(w.Record());
    timing_ = SlotTiming(*form_, w.Context().xtal, core_);
    if (w.Record().Can(Capability::TrisInstruction)) {
      const LibraryContext& ctx = w.Context();
      auto has = [&](const char* port, const char* copy) { return ctx.Find(port) && ctx.Find(copy); };
      // Only the ports the statements' pins may name (all for a pin number).
      const LibraryRequestSet& r = w.Requests();
      if (r.Requested("OwPortA") && has("PORTA", "TRISA")) ports_.push_back({"a", "PORTA", "TRISA"});
      if (r.Requested("OwPortB") || (!r.Requested("OwPortA") && !r.Requested("OwPortC"))) ports_.push_back({"b", "PORTB", "TRISB"});
      if (r.Requested("OwPortC") && has("PORTC", "TRISC")) ports_.push_back({"c", "PORTC", "TRISC"});
      if (ports_.empty()) ports_.push_back({"b", "PORTB", "TRISB"});
      if (ports_.size() == 1) ports_[0].suffix = "";
    } else {
      ports_.push_back({"", "", ""});
    }
  }

  void Write() {
    LibraryRequestSet& r = w_.Requests();
    if (kReadFirst.On(w_.Record())) {
      In();
      Out();
    } else {
      Out();
      In();
    }
    const bool fin = r.Requested("ow@fin");
    if (Gate(r.Requested("ow@rst1"), "OWRESET1", "OWRESET_1#REQ = 1")) {
      r.Request("ow@rst");
      Emit(std::string("ow@rst1 btfss {GPR},1\n\tgoto ") + (fin ? "ow@fin" : "i@nt") + "\n\tgoto ow@rst");
    }
    if (Gate(r.Requested("ow@rst2"), "OWRESET2", "OWRESET_2#REQ = 1")) {
      r.Request("ow@rst");
      Emit(std::string("ow@rst2 movwf {GPR}\n\tbtfss {GPR},0\n\tgoto ") + (fin ? "ow@fin" : "i@nt"));
    }
    if (!r.Requested("ow@rst")) return;
    r.Request("i@nt");
    Routine(kRstHead, kRstBody, "ow@rs");
    if (fin) Emit("ow@fin bsf {STATUS},0\n\tgoto i@nt");
  }

 private:
  // The protocol of a block: nothing unless requested; i@nt asked for; the
  // #REQ line when the keyword leaves it to the program.
  bool Gate(bool requested, const char* keyword, const char* line) {
    if (!requested) return false;
    w_.Requests().Request("i@nt");
    if (w_.LeftToProgram(keyword)) {
      w_.Text(line);
      return false;
    }
    return true;
  }

  void Out() {
    if (!Gate(w_.Requests().Requested("ow@out"), "OWRITE", "OWOUT#REQ = 1")) return;
    Routine(kOutHead, kOutBody, "ow@otlp");
  }
  void In() {
    if (!Gate(w_.Requests().Requested("ow@in"), "OREAD", "OWIN#REQ = 1")) return;
    Routine(kInHead, kInBody, "ow@inlp");
  }

  // The head once, then a body for each port (a 12-bit device with more
  // than one port chooses its body by FSR bits 1 and 0: 5 PORTA, 6 PORTB
  // or GPIO, 7 PORTC).
  void Routine(const char* head, const char* body, const std::string& bodyLabel) {
    Emit(Body(head, *form_, timing_, core_));
    if (ports_.size() > 1) {
      // FSR bit 1 clear: PORTA (5); bit 0 then tells PORTB (6) from PORTC (7).
      std::string dispatch;
      const bool a = ports_.front().port == std::string("PORTA");
      const bool c = ports_.back().port == std::string("PORTC");
      const bool b = ports_.size() == 3 || !a || !c;
      if (a) dispatch += "\tbtfss {FSR},1\n\tgoto " + bodyLabel + "a\n";
      if (b && c) dispatch += "\tbtfss {FSR},0\n\tgoto " + bodyLabel + "b\n";
      dispatch += "\tgoto " + bodyLabel + (c ? "c" : "b");
      Emit(dispatch);
    }
    std::string presence = w_.Requests().Requested("ow@fin") ? kPresence : kNoPresence;
    for (const Port12& p : ports_) {
      std::string text = body;
      Replace(text, "{AFTER}", presence);
      text = Body(text, *form_, timing_, core_);
      Replace(text, "{S}", p.suffix);
      if (*p.port) {
        Replace(text, "{P}", "{" + std::string(p.port) + "}");
        Replace(text, "{T}", "{" + std::string(p.copy) + "}");
      }
      Emit(text);
    }
  }

  void Emit(const std::string& text) { w_.Template(Tidy(text)); }

  LibraryWriter& w_;
  CoreSet core_;
  const LineForm* form_ = nullptr;
  Timing timing_;
  std::vector<Port12> ports_;
};

}  // namespace

void WriteOneWire(LibraryWriter& w) { OneWireWriter(w).Write(); }
