// The data EEPROM and code memory blocks: the rows are in
// LibraryBlocksEeprom.cpp; here their variants are chosen.
#include "library/LibraryEeprom.h"
#include "state/LibraryFlags.h"

#include <string>

#include "library/LibraryBlocks.h"
#include "library/LibrarySerial.h"

namespace {

std::string Expanded(const LibraryWriter& w, std::string_view block) {
  return w.Expand(LibraryBlockText(*FindLibraryBlock(block, w.Core()), w.Core()), {});
}

// The RAM bank of EEADR (a register of bank 3 is laid out as one of bank 2).
int EepromBank(const LibraryWriter& w) {
  // A device without the EEPROM has no EEADR; its bank is then never used.
  if (!w.Context().Find("EEADR")) return 0;
  const int bank = CoreRecordOf(w.Core()).BankOf(static_cast<std::int32_t>(w.Context().Address("EEADR")));
  return bank > 2 ? 2 : bank;
}

bool LargeEeprom(const LibraryWriter& w) { return w.Context().eepromSize > 256; }

} // namespace

void WriteEeprom14(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const std::string bank = std::to_string(EepromBank(w));
  if (r.Requested("Ee@rd")) WriteLibraryBlock(w, "Ee@rd", {{"ENTRY", Expanded(w, "Ee@rd/" + bank)}});
  if (r.Requested("ee@wr"))
    WriteLibraryBlock(w, "ee@wr", {{"ENTRY", Expanded(w, "ee@wr/" + bank)}, {"WDT", w.Context().watchdog ? "1" : ""},
                                   {"BACK", bank == "1" ? "" : "1"}});
  WriteTextSenders14(w);
  WriteLibraryBlock(w, "c@read");
  WriteLibraryBlock(w, "c@write");
}

void WriteEepromRead16(LibraryWriter& w) {
  if (!w.Requested("Ee@rd")) return;
  WriteLibraryBlock(w, "Ee@rd", {{"LARGE", LargeEeprom(w) ? "1" : ""}});
}

void WriteEepromWrite16(LibraryWriter& w) {
  if (!w.Requested("ee@wr")) return;
  WriteLibraryBlock(w, "ee@wr", {{"LARGE", LargeEeprom(w) ? "1" : ""}, {"WDT", w.Context().watchdog ? "1" : ""}});
}

void WriteCodeWrite16(LibraryWriter& w) {
  WriteLibraryBlock(w, "c@write", {{"WDT", w.Context().watchdog ? "1" : ""}});
}
