// Page and bank macros of the 14-bit library.
#include <string>

#include "library/Library14Parts.h"

namespace {

// 2 for one code page, 4 for two, 8 for three or four. A larger page count
// (only a DECLARE PIC_PAGES can give one) keeps both page bits rather than
// dropping them, so jumps still reach every page that exists.
int PageSelectMode(int pages) {
  if (pages <= 1) return 2;
  return pages == 2 ? 4 : 8;
}

// PCLATH bit 3 (group A) or bit 4 (group B) set from the destination.
void PageBitGroup(LibraryWriter& w, int mask, int bit) {
  const std::string p = w.Addr("PCLATH");
  w.Text("\tif ((dest & " + std::to_string(mask) + ") == 0)");
  w.Text("\tbcf " + p + "," + std::to_string(bit));
  w.Text("\telse");
  w.Text("\tbsf " + p + "," + std::to_string(bit));
  w.Text("\tendif");
}

void PageBits(LibraryWriter& w, int mode) {
  if (mode > 3) PageBitGroup(w, 2048, 3);
  if (mode == 8) PageBitGroup(w, 4096, 4);
}

void CallOrJumpMacro(LibraryWriter& w, int mode, const char* name, const char* instruction) {
  w.Text(std::string(name) + " macro dest");
  if (std::string(name) == "f@jump" && w.Context().watchdog) {
    w.Text("\tif($ == dest)");
    w.Text("\tclrwdt");
    w.Text("\tendif");
  }
  w.Text("\tif (dest < 1)");
  PageBits(w, mode);
  w.Text("\telse");
  w.Text("\tif (dest > $)");
  PageBits(w, mode);
  w.Text("\telse");
  if (mode > 3) {
    w.Text("\tif ((dest & 6144) == 0)");
    w.Text("\tclrf " + w.Addr("PCLATH"));
    w.Text("\telse");
    PageBits(w, mode);
    w.Text("\tendif");
  }
  w.Text("\tendif");
  w.Text("\tendif");
  w.Text(std::string("\t") + instruction + " dest");
  w.Text("\tendm");
}

// One group of s@b: from each other tracked bank, change only the bits that
// differ, then record the bank.
void SelectBankGroup(LibraryWriter& w, int bank) {
  w.Text("\tif((varin & 384) == " + std::to_string(bank * 128) + ")");
  for (int from = 0; from < 4; ++from) {
    if (from == bank) continue;
    w.Text("\tif(ram_bank == " + std::to_string(from) + ")");
    for (int bit = 0; bit < 2; ++bit) {
      const int want = (bank >> bit) & 1, have = (from >> bit) & 1;
      if (want != have) w.Text(std::string(want ? "\tbsf" : "\tbcf") + " 3," + std::to_string(5 + bit));
    }
    w.Text("\tendif");
  }
  w.Text("ram_bank = " + std::to_string(bank));
  w.Text("\tendif");
}

} // namespace

void WritePageAndBankMacros14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  const int mode = PageSelectMode(ctx.pages);
  CallOrJumpMacro(w, mode, "f@call", "call");
  CallOrJumpMacro(w, mode, "f@jump", "goto");

  w.Text("set@page macro dest");
  if (ctx.watchdog) {
    w.Text("\tif(dest == $)");
    w.Text("\tclrwdt");
    w.Text("\tendif");
  }
  PageBits(w, mode);
  w.Text("\tendm");

  w.Text("s@b\tmacro varin");
  for (int bank = 0; bank < 4; ++bank)
    if (bank == 0 || ctx.actualBanks >= bank) SelectBankGroup(w, bank);
  w.Text("\tendm");

  w.Text("r@b\tmacro");
  w.Text("\tif((ram_bank & 1) != 0)");
  w.Text("\tbcf 3,5");
  w.Text("\tendif");
  if (ctx.actualBanks > 1) {
    w.Text("\tif((ram_bank & 2) != 0)");
    w.Text("\tbcf 3,6");
    w.Text("\tendif");
  }
  w.Text("ram_bank = 0");
  w.Text("\tendm");
}
