#include "library/LibraryNumberInput.h"
#include "state/LibraryFlags.h"

#include <string>

#include "library/LibraryBlocks.h"
#include "library/LibraryArrays.h"

namespace {

// A receive routine that can give up leaves the carry clear; the readers
// then return at once, and set the carry when they end normally.
bool CanTimeOut(const LibraryRequestSet& r) {
  return r.Requested("srin@t") || r.Requested("srin@ft") || r.Requested("hrsin2") || r.Requested("hrsinto@2") || r.Requested("rsin2");
}

bool ValRequested(const LibraryRequestSet& r) {
  return r.Requested("valdec@32") || r.Requested("valhex@32") || r.Requested("valbin@32");
}

} // namespace

void WriteNumberInput(LibraryWriter& w) {
  const CoreSet core = w.Core();
  const LibraryRequestSet& r = w.Requests();
  const bool timeout = CanTimeOut(r);
  const std::string vz = ValRequested(r) ? w.Expand(LibraryBlockText(*FindLibraryBlock("in@vz32", core), core)) : "";
  const std::string to = timeout ? "\tskpc\n\treturn" : "";
  const std::string setc = timeout ? "\tsetc " : "";
  // Each width's readers, then the end they share.
  bool any = false;
  for (const char* name : {"in@bin", "in@hex", "in@dec"})
    if (WriteLibraryBlock(w, name, {{"TO", to}}) == BlockState::Write) any = true;
  if (any) WriteLibraryBlock(w, "in@bnf", {{"SETC", setc}});
  any = false;
  for (const char* name : {"in@bin32", "in@hex32", "in@dec32"})
    if (WriteLibraryBlock(w, name, {{"TO", to}, {"VZ", vz}}) == BlockState::Write) any = true;
  if (any) WriteLibraryBlock(w, "in@bnf32", {{"SETC", setc}});
}

namespace {

// The tests of the receive codes whose routines the program has, in order;
// the RAM source (bit 7) last. The 16-bit library reaches the software
// serial receivers by bra, the others by goto.
struct ReceiveRow {
  std::string_view flag;
  const char* code;
  const char* target;
  bool near16;
};

constexpr ReceiveRow kReceivers[] = {{"srin@ft", "2", "Srin@ft", false}, {"srin@t", "3", "Srin@t", false},
                                     {"srin@f", "4", "Srin@f", false},   {"serin", "5", "serin", false},
                                     {"rsin2", "6", "rsin2", true},       {"rsin", "7", "rsin", true}};

void WriteCharReceive(LibraryWriter& w) {
  using R = LibraryRequestSet;
  const R& r = w.Requests();
  if (!r.Requested("ch@rcv")) return;
  std::string receivers;
  for (const ReceiveRow& row : kReceivers)
    if (r.Requested(row.flag))
      receivers += (receivers.empty() ? "" : "\n") +
                   LibraryRowText("ch@rcv/code", w.Core(),
                                  {{"CODE", row.code}, {"TARGET", row.target}, {"FAR", row.near16 ? "" : "1"}});
  auto has = [&](std::string_view label) { return r.Requested(label) ? "1" : ""; };
  WriteLibraryBlockText(w, "ch@rcv",
                        {{"HRSIN2", has("hrsin2")}, {"HRSIN", has("hrsin")}, {"HRSINTO2", has("hrsinto@2")},
                         {"HRSIN_2", has("hrsin@2")}, {"RECEIVERS", receivers},
                         {"VAL", ValRequested(r) ? "1" : ""}, {"TIMEOUT", CanTimeOut(r) ? "1" : ""}});
}

} // namespace

void WriteCharReceive14(LibraryWriter& w) { WriteCharReceive(w); }
void WriteCharReceive16(LibraryWriter& w) { WriteCharReceive(w); }

void WriteValEntries14(LibraryWriter& w) {
  for (const char* name : {"valdec@32", "valhex@32", "valbin@32"}) WriteTailBlock14(w, name);
}

void WriteValEntries16(LibraryWriter& w) {
  for (const char* name : {"valdec@32", "valhex@32", "valbin@32"}) WriteLibraryBlock(w, name);
}
