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

std::uint32_t DelayMsCount(std::uint8_t core, int xtal) {
  if (core != k12 && (xtal == 3 || xtal == 14)) return 990;
  if (core == k16) {
    if (xtal == 64) return 1000;  // the pass's own cycles are under a microsecond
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

// Crystals without a form get none; the compiler accepts none of them here.
void WriteDelayUs12(LibraryWriter& w) {
  const std::string form = "dl@us/" + std::to_string(w.Context().xtal);
  if (w.Requested("dl@us") && FindLibraryBlock(form, k12))
    WriteLibraryBlockText(w, form, {{"WD", WatchdogOrNop(w)}});
}

// DELAYUS has no request test of its own: a #DISABLE writes its symbol
// whether or not the program uses it.
void WriteDelayUs14(LibraryWriter& w) {
  if (w.Disabled("DELAYUS")) {
    w.Text("DELAYUS#REQ = 1");
  } else if (w.Requested("dl@us")) {
    const std::string variant = "dl@us/" + std::to_string(w.Context().xtal);
    if (FindLibraryBlock(variant, w.Core())) WriteLibraryBlockText(w, variant, {{"WD", WatchdogOrNop(w)}});
  }
}

void WriteDelayUs16(LibraryWriter& w) {
  if (w.Disabled("DELAYUS")) {
    w.Text("DELAYUS#REQ = 1");
    return;
  }
  if (!w.Requested("dl@us")) return;
  const std::string variant = "dl@us/" + std::to_string(w.Context().xtal);
  if (FindLibraryBlock(variant, w.Core())) {
    WriteLibraryBlockText(w, variant, {{"WD", WatchdogOrNop(w)}});
  } else {
    // A crystal without a timed variant: the assembler stops with this text
    // rather than at an undefined label.
    w.Text("\terror \"DELAYUS has no timing for XTAL " + std::to_string(w.Context().xtal) + "\"");
  }
}

void WriteSnooze14(LibraryWriter& w) {
  WriteLibraryBlock(w, "sn@ze", {{"OPT", std::to_string(kOptionRegister14 & 127)}});
}

// The multiply SLEEP calls stands later in the file.
void WriteSleep14(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "dl@s", {{"OPT", std::to_string(w.Context().Address("OPTION_REG") & 127)}}) ==
      BlockState::Write)
    w.Request("m@py");
}

void WriteSleep16(LibraryWriter& w) {
  if (WriteLibraryBlock(w, "dl@s") == BlockState::Write) w.Request("m@py");
}
