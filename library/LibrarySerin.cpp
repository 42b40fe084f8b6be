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
#include "library/LibraryDelays.h"
#include "library/LibraryPins.h"

namespace {

using R = LibraryRequestSet;

std::string Num(std::int64_t value) { return std::to_string(value); }

// The register FSR reaches.
const char* Indirect(const LibraryWriter& w) { return w.Core() == k16 ? "INDF0" : "INDF"; }

// Cycles of a bit's pass that dlus@w does not count, the same sending and
// receiving (measured in gpsim); K (microseconds) takes them and the 20 of
// the mode word off.
std::int64_t AddendK(int xtal, bool core16) {
  const double passCycles = core16 ? 37 : 34;
  const double cyclesPerUs = static_cast<double>(CrystalHz(xtal)) / 4e6;
  return 20 - static_cast<std::int64_t>(passCycles / cyclesPerUs + 0.5) - DelayUsRoundUp(xtal);
}

// The passes of a time-out's wait (26 cycles each, 30 on the 16-bit core)
// in a millisecond.
std::int64_t SerinPassesPerMs(int xtal, bool core16) {
  const std::int64_t pass = core16 ? 30 : 26;
  const std::int64_t cycles = static_cast<std::int64_t>(CrystalHz(xtal) / 4000);
  const std::int64_t passes = (cycles - 14 + pass / 2) / pass;
  return passes < 1 ? 1 : passes > 65535 ? 65535 : passes;
}

// A pin's level into the carry: the data pin (srin@b, GEN) or the flow pin
// (sro@gf, GEN2).
std::string PinRead(const LibraryWriter& w, const char* label, const char* gen) {
  return LibraryRowText("srin@b", w.Core(), {{"LABEL", label}, {"G", gen}});
}

// The wait of srin@t (store: sro@t's, which keeps the byte in GPR first).
std::string TimedWait(const LibraryWriter& w, const char* label, bool store, const char* prefix, const char* from,
                      const char* reader, const char* target) {
  const std::int64_t passes = SerinPassesPerMs(w.Context().xtal, w.Core() == k16);
  return LibraryRowText("srin@t", w.Core(),
                        {{"LABEL", label}, {"STORE", store ? "1" : ""}, {"FROM", from}, {"P", prefix},
                         {"PASS_LO", Num(passes & 255)}, {"PASS_HI", Num(passes >> 8)}, {"WD", WatchdogOrNop(w)},
                         {"READER", reader}, {"TARGET", target}});
}

void WriteSerin(LibraryWriter& w) {
  R& r = w.Requests();
  const LibraryContext& ctx = w.Context();
  r.Request("i@nt"); r.Request("dl@us");
  const bool flow = r.Requested("srin@f") || r.Requested("srin@ft");
  const int bits = ctx.serialData;
  std::string shifts;
  for (int i = bits; i < 8; ++i) shifts += (shifts.empty() ? "" : "\n") + LibraryRowText("serin/shift", w.Core());
  WriteLibraryBlockText(
      w, "serin",
      {{"F", r.Requested("srin@f") ? "1" : ""}, {"FT", r.Requested("srin@ft") ? "1" : ""}, {"FLOW", flow ? "1" : ""},
       {"DRIVE", flow ? LibraryRowText("srf@on", w.Core(), {{"IND", Indirect(w)}}) : ""},
       {"READ", PinRead(w, "srin@b", "GEN")},
       {"TIMED", r.Requested("srin@t") ? TimedWait(w, "srin@t", false, "sit@", "GEN3", "srin@b", "srin@s") : ""},
       {"PLAIN", r.Requested("serin") ? "1" : ""}, {"WD", WatchdogOrNop(w)}, {"BITS", Num(bits)},
       {"TOGGLE", w.Core() == k16 && bits == 9 ? "1" : ""}, {"NINE", bits == 9 ? "1" : ""},
       {"ODD", ctx.serialParityOdd ? "1" : ""}, {"SHIFTS", shifts}});
}

void WriteSerout(LibraryWriter& w) {
  R& r = w.Requests();
  const LibraryContext& ctx = w.Context();
  const int bits = ctx.serialData;
  r.Request("i@nt"); r.Request("dl@us"); r.Request("dl@ms");
  const bool timed = r.Requested("sro@t"), flow = r.Requested("sro@f");
  WriteLibraryBlockText(
      w, "serout",
      {{"TWAIT", timed ? TimedWait(w, "sro@t", true, "sot@", "ZQ9", "sro@gf", "sro@x") : ""},
       {"FLOWF", flow ? "1" : ""}, {"WD", WatchdogOrNop(w)},
       {"READ", flow || timed ? PinRead(w, "sro@gf", "GEN2") : ""}, {"NINE", bits == 9 ? "1" : ""},
       {"COUNTED", Num(bits == 9 ? 8 : bits - 1)}, {"ODD", ctx.serialParityOdd ? "1" : ""},
       {"LAST", Num(bits - 1)}, {"FRAME", Num(bits == 9 ? 9 : bits + 1)}, {"IND", Indirect(w)},
       {"LEVEL", LibraryRowText("sro@b/level", w.Core(), {{"IND", Indirect(w)}})}});
}

void WriteSerinSerout(LibraryWriter& w) {
  R& r = w.Requests();
  // A flow form receives through the plain or the timed form.
  if (r.Requested("srin@f")) r.Request("serin");
  if (r.Requested("srin@ft")) r.Request("srin@t");
  const bool in = r.Requested("serin") || r.Requested("srin@t");
  const bool out = r.Requested("serout") || r.Requested("sro@f") || r.Requested("sro@t");
  if (!in && !out) return;
  if (in) WriteSerin(w);
  if (out) WriteSerout(w);
  const std::int64_t k = AddendK(w.Context().xtal, w.Core() == k16) & 0xFFFF;
  auto time = [&](const char* label) {
    return LibraryRowText("srin@d/time", w.Core(), {{"LABEL", label}, {"K_HI", Num(k >> 8)}, {"K_LO", Num(k & 255)}});
  };
  WriteLibraryBlockText(w, "srin@d", {{"FULL", time("srin@d")}, {"HALF", time("srin@h")}});
}

} // namespace

void WriteSerinSerout14(LibraryWriter& w) { WriteSerinSerout(w); }
void WriteSerinSerout16(LibraryWriter& w) { WriteSerinSerout(w); }
