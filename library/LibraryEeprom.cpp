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
  const int bank = static_cast<int>((w.Context().Address("EEADR") >> 7) & 3);
  return bank > 2 ? 2 : bank;
}

bool LargeEeprom(const LibraryWriter& w) { return w.Context().eepromSize > 256; }

} // namespace

void WriteEeprom14(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  const std::string bank = std::to_string(EepromBank(w));
  if (r.Requested("Ee@rd")) WriteLibraryBlock(w, "Ee@rd", {{"ENTRY", Expanded(w, "Ee@rd/" + bank)}});
  if (r.Requested("ee@wr")) {
    const std::string eecon1 = w.Addr("EECON1");
    const std::string test = "\tbtfsc " + eecon1 + ",WR\n";
    const std::string wait =
        LibraryText(w.Core(), "{at:wait}" + (w.Context().watchdog ? "\tclrwdt\n" + test : test) + "\tgoto {to:wait}");
    const std::string back = bank == "1" ? "" : "\tbcf " + w.Addr("STATUS") + ",5";
    WriteLibraryBlock(w, "ee@wr", {{"ENTRY", Expanded(w, "ee@wr/" + bank)}, {"WAIT", wait}, {"BACK", back}});
  }
  WriteTextSenders14(w);
  WriteLibraryBlock(w, "c@read");
  WriteLibraryBlock(w, "c@write");
}

void WriteEepromRead16(LibraryWriter& w) {
  if (!w.Requested("Ee@rd")) return;
  const bool large = LargeEeprom(w);
  const std::string next = "\tincf " + w.Addr("EEADR") + ",f" +
                           (large ? "\n\tskpnz\n\tincf " + w.Addr("EEADRH") + ",f" : std::string());
  WriteLibraryBlock(w, "Ee@rd", {{"HIGH", large ? "\tclrf " + w.Addr("EEADRH") : ""}, {"NEXT", next}});
}

void WriteEepromWrite16(LibraryWriter& w) {
  if (!w.Requested("ee@wr")) return;
  const bool large = LargeEeprom(w);
  const std::string eecon1 = w.Addr("EECON1");
  const std::string wait = w.Context().watchdog ? "wr@lp clrwdt\n\tbtfsc " + eecon1 + ",WR\n\tbra wr@lp"
                                                : "wr@lp btfsc " + eecon1 + ",WR\n\tbra wr@lp";
  WriteLibraryBlock(w, "ee@wr",
                    {{"HIGH", large ? "\tclrf " + w.Addr("EEADRH") : ""},
                     {"WAIT", wait},
                     {"CARRY", large ? "\tclrw\n\taddwfc " + w.Addr("EEADRH") + ",f" : ""}});
}

void WriteCodeWrite16(LibraryWriter& w) {
  WriteLibraryBlock(w, "c@write", {{"CLRWDT", w.Context().watchdog ? "\tclrwdt" : ""}});
}
