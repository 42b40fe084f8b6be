// CSTR and ESTR copied into RAM: the rows are in LibraryBlocksSerial.cpp,
// beside the senders of the same texts.
#include "library/LibraryTextCopy16.h"

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

void WriteEepromTextCopy16(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("e@strstr")) return;
  r.Request("i@nt");
  WriteLibraryBlockText(w, "e@strstr", {{"WIDE", w.Context().eepromSize > 256 ? "1" : ""}});
}

void WriteCodeTextCopy16(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("c@strstr")) return;
  r.Request("i@nt");
  WriteLibraryBlockText(w, "c@strstr");
}
