// The array and RAM blocks that are more than their rows: the bit-array
// address mapping, the RAM clear and the array-element helpers at the
// library's end.
#include "library/LibraryArrays.h"

#include <string>

#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

// Turns the device's bank layout, watchdog setting and registers into placeholder values for
// library rows, which the writer then emits. An empty value drops the lines conditioned on it, so
// one row serves several devices. WriteLibraryBlock handles guard, helpers and disable keyword;
// the 14-bit address mapping and the tail helpers deal with requests themselves.
void WriteFindAddress12(LibraryWriter& w) {
  const LibraryRequestSet& r = w.Requests();
  std::string fix;
  // One fix per bank boundary: four banks give 32, 64 and 96, a single bank none. Each copy is
  // expanded alone, so its jump targets cannot clash with those of the next copy.
  for (int boundary = 32; boundary < 32 * w.Context().ramBanks; boundary += 32)
    fix += (fix.empty() ? "" : "\n") +
           LibraryText(w.Core(), LibraryRowText("find@address/fix", k12, {{"BOUNDARY", std::to_string(boundary)}}));
  WriteLibraryBlock(w, "find@address", {{"WORD", r.Requested("find@addressw") ? "1" : ""}, {"FIX", fix}});
}

void WriteFindAddress14(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("find@address")) return;
  r.Request("i@nt");
  const LibraryContext& ctx = w.Context();
  // The count becomes part of the row name, and a name without a row aborts the run.
  const int banks = ctx.ramBanks < 1 ? 1 : ctx.ramBanks > 4 ? 4 : ctx.ramBanks;
  auto limit = [&](int n, bool high) {
    // The first address past bank n, split into bytes: an end of 127 gives 128, so high 0 and low
    // 128.
    const std::uint32_t next = ctx.bankEnd[n] + 1;
    return std::to_string(high ? next >> 8 : next & 255);
  };
  // Bytes between two banks, modulo 256: an end of 127 and a next start of 160 give 32.
  auto gap = [&](int n) { return std::to_string((ctx.bankStart[n] - ctx.bankEnd[n - 1] - 1) & 255); };
  const std::string name = "find@address/" + std::to_string(banks);
  WriteLibraryBlockText(w, name,
                        {{"L0H", limit(0, true)}, {"L0L", limit(0, false)}, {"L1H", limit(1, true)},
                         {"L1L", limit(1, false)}, {"L2H", limit(2, true)}, {"L2L", limit(2, false)},
                         {"GAP1", gap(1)}, {"GAP2", gap(2)}, {"GAP3", gap(3)}});
}

void WriteLookupL12(LibraryWriter& w) {
  const bool banked = w.Context().ramBanks > 1;
  WriteLibraryBlock(w, "l@kl", {{"BANKED", banked ? "1" : ""}});
}

void WriteClear14(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  // IRP selects banks 2 and 3 for indirect access, so with one or two banks its value stays empty.
  WriteLibraryBlock(w, "cl@r",
                    {{"CLRH", ctx.ramBanks > 2 ? w.Expand("cl@rh bsf {STATUS},IRP") : ""},
                     {"CLRWDT", ctx.watchdog ? "\tclrwdt" : ""}});
}

void WriteCodeRead16(LibraryWriter& w) {
  WriteLibraryBlock(w, "c@read", {{"EEPGD", w.Context().Find("EECON1") ? "1" : ""}});
}

void WriteTailBlock14(LibraryWriter& w, const char* name) {
  const LibraryBlockRow* row = FindLibraryBlock(name, k14);
  if (!row || !RequestRowRoutines(w, *row)) return;
  const std::string rowText = LibraryBlockText(*row, k14);
  std::string_view text = rowText;
  // Lines go out singly so that the word count is current at each {L}.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Beyond page 0 a call or jump back into it needs PCLATH cleared.
    if (line == "{L}") {
      if (w.WordCount() > 2047) w.Template("\tclrf {PCLATH}");
    } else {
      w.Template(line);
    }
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
}

void WriteArrayHelpers14(LibraryWriter& w) {
  for (const char* name : {"put@array", "get@array", "put@warray", "get@warray"}) WriteTailBlock14(w, name);
}
