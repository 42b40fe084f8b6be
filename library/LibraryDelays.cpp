// The delay blocks that are more than their rows: the millisecond loop with
// its count for the crystal, the microsecond routine in the crystal's form,
// and SLEEP and SNOOZE where they need a value or a routine of their own.
#include "library/LibraryDelays.h"

#include <string>

#include "library/LibraryBlocks.h"
#include "library/LibraryPins.h"
#include "state/LibraryFlags.h"

namespace {

// OPTION_REG's address in bank 1 on the 14-bit core.
constexpr int kOptionRegister14 = 129;

} // namespace

int DelayUsRoundUp(int xtal) { return xtal == 3 ? 11 : 0; }

std::uint32_t DelayMsCount(CoreSet core, int xtal) {
  if (core != k12 && (xtal == 3 || xtal == 14)) return 990u - static_cast<std::uint32_t>(DelayUsRoundUp(xtal));
  if (core == k16) {
    if (xtal == 64) return 1000;  // the pass's own cycles are under a microsecond
    if (xtal == 24) return 999;   // 1.9 us of its own, rounded down: no millisecond short
    if (xtal <= 0) return 1000;
    const auto x = static_cast<std::uint32_t>(xtal);
    return 1000u - (x / 2u + 36u) / x;
  }
  return xtal > 0 ? 1000u - 36u / static_cast<std::uint32_t>(xtal) : 0u;
}

void WriteDelayMs(LibraryWriter& w) {
  const std::uint32_t perMs = DelayMsCount(w.Core(), w.Context().xtal);
  switch (WriteLibraryBlock(w, "dl@ms", {{"HI", std::to_string(perMs >> 8)}, {"LO", std::to_string(perMs & 255)}})) {
  case BlockState::Skip: break;
  case BlockState::Disabled: w.Equate("DELAYMS#TIMING", perMs); break;
  case BlockState::Write: w.Request("dl@us"); break;
  }
}

namespace {

// The microsecond routine of the crystals that share a shape: the shape's
// row, the cores that have it at that crystal, and its constants (a
// deduction of 256 - deduct microseconds, passes of 256 - step, the fast
// shape's cycles before the first pass and before each pass, placed so that
// no count is cut short: where a microsecond is not a whole number of cycles
// each count ends on the cycle after its time or on it).
struct DelayUsForm {
  int xtal;
  std::string_view shape;
  CoreSet cores;
  int deduct, deduct12, step;
  int pre = 0;
  int pads[4] = {};
  bool four = false;  // four passes unrolled
};

constexpr DelayUsForm kDelayUsForms[] = {
    {4, "dl@us/loop", k12 | k14 | k16, 232, 231, 252},
    {8, "dl@us/loop", k12 | k14 | k16, 244, 244, 254},
    {16, "dl@us/loop", k12 | k14 | k16, 251, 251, 255},
    {12, "dl@us/reload", k12 | k14 | k16, 247, 247, 254},
    {20, "dl@us/reload", k12 | k14 | k16, 252, 252, 255},
    {25, "dl@us/pass", k14 | k16, 253, 253, 255, 0, {0, 1, 1, 0}, true},
    {32, "dl@us/pass", k14 | k16, 253, 253, 255, 1, {0}},
    {33, "dl@us/pass", k14 | k16, 253, 253, 255, 2, {0, 3, 3, 4}, true},
    {40, "dl@us/pass", k14 | k16, 253, 253, 255, 3, {2}},
    {64, "dl@us/pass", k14 | k16, 253, 253, 255, 9, {8}},
};

std::string Filler(int cycles) { return FillerLines(cycles, true); }

// Writes the crystal's microsecond routine; false when the core has none at
// that crystal.
bool WriteDelayUsForm(LibraryWriter& w) {
  const int xtal = w.Context().xtal;
  const CoreSet core = w.Core();
  for (const DelayUsForm& f : kDelayUsForms) {
    if (f.xtal != xtal || !(f.cores & core)) continue;
    const int bitsLeft = f.step == 252 ? 2 : f.step == 254 ? 1 : 0;
    WriteLibraryBlockText(w, f.shape,
                          {{"WD", WatchdogOrNop(w)}, {"DEDUCT", std::to_string(core == k12 ? f.deduct12 : f.deduct)},
                           {"STEP", std::to_string(f.step)}, {"TWO", bitsLeft == 2 ? "1" : ""},
                           {"ONE", bitsLeft == 1 ? "1" : ""}, {"SLOW", f.step == 254 ? "1" : ""},
                           {"PRE", Filler(f.pre)}, {"PAD1", Filler(f.pads[0])}, {"PAD2", Filler(f.pads[1])},
                           {"PAD3", Filler(f.pads[2])}, {"PAD4", Filler(f.pads[3])}, {"FOUR", f.four ? "1" : ""}});
    return true;
  }
  const std::string own = "dl@us/" + std::to_string(xtal);
  if (!FindLibraryBlock(own, core)) return false;
  // The 3.58 MHz routine deducts the call's own 30 microseconds, less those
  // it rounds up by.
  WriteLibraryBlockText(w, own, {{"WD", WatchdogOrNop(w)}, {"DEDUCT", std::to_string(256 - 30 + DelayUsRoundUp(xtal))}});
  return true;
}

} // namespace

// Crystals without a form get none; the compiler accepts none of them here.
void WriteDelayUs12(LibraryWriter& w) {
  if (w.Requested("dl@us")) WriteDelayUsForm(w);
}

// DELAYUS has no request test of its own: a #DISABLE writes its symbol
// whether or not the program uses it.
void WriteDelayUs14(LibraryWriter& w) {
  if (w.Disabled("DELAYUS")) {
    w.Text("DELAYUS#REQ = 1");
  } else if (w.Requested("dl@us")) {
    WriteDelayUsForm(w);
  }
}

void WriteDelayUs16(LibraryWriter& w) {
  if (w.Disabled("DELAYUS")) {
    w.Text("DELAYUS#REQ = 1");
    return;
  }
  if (!w.Requested("dl@us")) return;
  // A crystal without a timed variant: the assembler stops with this text
  // rather than at an undefined label.
  if (!WriteDelayUsForm(w))
    w.TextTemplate("\terror \"DELAYUS has no timing for XTAL {XTAL}\"", {{"XTAL", std::to_string(w.Context().xtal)}});
}

void WriteSnooze14(LibraryWriter& w) {
  WriteLibraryBlock(w, "sn@ze", {{"OPT", std::to_string(w.Record().OffsetInBank(kOptionRegister14))}});
}

// The multiply SLEEP calls stands later in the file.
void WriteSleep14(LibraryWriter& w) {
  const auto option = static_cast<std::int32_t>(w.Context().Address("OPTION_REG"));
  if (WriteLibraryBlock(w, "dl@s", {{"OPT", std::to_string(w.Record().OffsetInBank(option))}}) ==
      BlockState::Write)
    w.Request("m@py");
}

void WriteSleep16(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "dl@s") == BlockState::Write) w.Request("m@py");
}
