// Delay routines of the 14-bit library: the millisecond loop and the
// microsecond routine, one hand-timed variant per crystal.
#include <string>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library14Parts.h"

void WriteDelayMs14(LibraryWriter& w, const Library14Constants& constants) {
  const auto perMs = static_cast<std::uint32_t>(constants.msLoop);
  switch (WriteLibraryBlock(w, "dl@ms", {{"HI", std::to_string(perMs >> 8)}, {"LO", std::to_string(perMs & 255)}})) {
  case BlockState::Skip: break;
  case BlockState::Disabled: w.Equate("DELAYMS#TIMING", constants.msLoop); break;
  case BlockState::Write: w.Request("dl@us"); break;
  }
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
