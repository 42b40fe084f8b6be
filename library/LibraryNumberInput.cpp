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
  const std::uint8_t core = w.Core();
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
// the RAM source (bit 7) last.
struct ReceiveRow {
  std::string_view flag;
  const char* code;
  const char* target;
};

} // namespace

void WriteCharReceive14(LibraryWriter& w) {
  using R = LibraryRequestSet;
  const R& r = w.Requests();
  if (!r.Requested("ch@rcv")) return;
  const std::string rpfh = w.Addr("RPFH");
  w.Line("ch@rcv");
  if (r.Requested("hrsin2")) w.Template("\tmovf " + rpfh + ",f\n\tskpnz\n\tgoto hrsin2");
  if (r.Requested("hrsin")) w.Template("\tdecf " + rpfh + ",w\n\tskpnz\n\tgoto hrsin");
  constexpr ReceiveRow kRows[] = {{"srin@ft", "2", "Srin@ft"}, {"srin@t", "3", "Srin@t"},
                                  {"srin@f", "4", "Srin@f"},   {"serin", "5", "serin"},
                                  {"rsin2", "6", "rsin2"},     {"rsin", "7", "rsin"}};
  for (const ReceiveRow& row : kRows)
    if (r.Requested(row.flag))
      w.Template("\tmovfw " + rpfh + "\n\txorlw " + row.code + "\n\tskpnz\n\tgoto " + row.target);
  if (ValRequested(r)) {
    if (CanTimeOut(r)) w.Line("\tsetc");
    w.Template("\tbtfss " + rpfh + ",7\n\treturn\n\tmovfw " + w.Addr("INDF") + "\n\tincf " + w.Addr("FSR") +
           ",f\n\treturn");
  }
}

void WriteCharReceive16(LibraryWriter& w) {
  using R = LibraryRequestSet;
  const R& r = w.Requests();
  if (!r.Requested("ch@rcv")) return;
  const std::string rpfh = w.Addr("RPFH");
  w.Line("ch@rcv");
  if (r.Requested("hrsin2")) w.Template("\tmovf " + rpfh + ",f\n\tbz hrsin2");
  if (r.Requested("hrsin")) w.Template("\tdecf " + rpfh + ",w\n\tbz hrsin");
  if (r.Requested("hrsinto@2")) w.Template("\tmovfw " + rpfh + "\n\txorlw 8\n\tbz hrsinto@2");
  if (r.Requested("hrsin@2")) w.Template("\tmovfw " + rpfh + "\n\txorlw 9\n\tbz hrsin@2");
  constexpr ReceiveRow kRows[] = {{"srin@ft", "2", "\tskpnz\n\tgoto Srin@ft"},
                                  {"srin@t", "3", "\tskpnz\n\tgoto Srin@t"},
                                  {"srin@f", "4", "\tskpnz\n\tgoto Srin@f"},
                                  {"serin", "5", "\tskpnz\n\tgoto serin"},
                                  {"rsin2", "6", "\tskpnz\n\tbra rsin2"},
                                  {"rsin", "7", "\tskpnz\n\tbra rsin"}};
  for (const ReceiveRow& row : kRows)
    if (r.Requested(row.flag)) w.Template("\tmovfw " + rpfh + "\n\txorlw " + row.code + "\n" + row.target);
  if (ValRequested(r)) {
    if (CanTimeOut(r)) w.Line("\tsetc");
    w.Template("\tbtfsc " + rpfh + ",7\n\tmovfw POSTINC0\n\treturn");
  }
}

void WriteValEntries14(LibraryWriter& w) {
  for (const char* name : {"valdec@32", "valhex@32", "valbin@32"}) WriteTailBlock14(w, name);
}

void WriteValEntries16(LibraryWriter& w) {
  for (const char* name : {"valdec@32", "valhex@32", "valbin@32"}) WriteLibraryBlock(w, name);
}
