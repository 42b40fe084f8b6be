// RAM clear, random numbers, SNOOZE and SLEEP of the 14-bit library.
#include <string>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library14Parts.h"

void WriteClearAndRandom14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteLibraryBlock(w, "cl@r",
                    {{"CLRH", ctx.ramBanks > 2 ? w.Expand("cl@rh bsf {STATUS},IRP") : ""},
                     {"CLRWDT", ctx.watchdog ? "\tclrwdt" : ""}});
  WriteLibraryBlock(w, "rn@dm");
}

void WriteSnoozeAndSleep14(LibraryWriter& w) {
  WriteLibraryBlock(w, "sn@ze", {{"OPT", std::to_string(Library14Constants::kOptionRegisterAddress & 127)}});
  // The multiply it calls stands later in the file.
  if (WriteLibraryBlock(w, "dl@s", {{"OPT", std::to_string(w.Context().Address("OPTION_REG") & 127)}}) ==
      BlockState::Write)
    w.Requests().NeedM_py = true;
}
