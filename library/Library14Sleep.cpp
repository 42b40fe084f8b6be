// RAM clear, SNOOZE and SLEEP of the 14-bit library.
#include <string>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "library/Library14Parts.h"

void WriteClear14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  WriteLibraryBlock(w, "cl@r",
                    {{"CLRH", ctx.ramBanks > 2 ? w.Expand("cl@rh bsf {STATUS},IRP") : ""},
                     {"CLRWDT", ctx.watchdog ? "\tclrwdt" : ""}});
}

void WriteSnooze14(LibraryWriter& w) {
  WriteLibraryBlock(w, "sn@ze", {{"OPT", std::to_string(Library14Constants::kOptionRegisterAddress & 127)}});
}

void WriteSleep14(LibraryWriter& w) {
  // The multiply it calls stands later in the file.
  if (WriteLibraryBlock(w, "dl@s", {{"OPT", std::to_string(w.Context().Address("OPTION_REG") & 127)}}) ==
      BlockState::Write)
    w.Request("m@py");
}
