// The 14-bit library's bit-array routines, the banked address mapping and
// the array-element helpers at the library's end.
#include <string>

#include "library/Library14Parts.h"
#include "state/LibraryFlags.h"
#include "library/LibraryBlocks.h"

// Fills library rows with device-dependent values and passes the text to the writer. The address
// mapping picks its row by bank count and takes its numbers from the context's bank limits, while
// the element helpers go out line by line so that page-dependent code can follow the running word
// count. A block whose guard is not yet requested is skipped, so requests must be made before
// these calls.
void WriteFindAddress14(LibraryWriter& w) {
  LibraryRequestSet& r = w.Requests();
  if (!r.Requested("find@address")) return;
  // Requested by hand because WriteLibraryBlockText, unlike WriteLibraryBlock, neither tests the
  // row's guard nor requests its helpers.
  r.Request("i@nt");
  const LibraryContext& ctx = w.Context();
  const int banks = ctx.ramBanks < 1 ? 1 : ctx.ramBanks > 4 ? 4 : ctx.ramBanks;
  auto limit = [&](int n, bool high) {
    const std::uint32_t next = ctx.bankEnd[n] + 1;
    return std::to_string(high ? next >> 8 : next & 255);
  };
  auto gap = [&](int n) { return std::to_string((ctx.bankStart[n] - ctx.bankEnd[n - 1] - 1) & 255); };
  const std::string name = "find@address/" + std::to_string(banks);
  WriteLibraryBlockText(w, name,
                        {{"L0H", limit(0, true)}, {"L0L", limit(0, false)}, {"L1H", limit(1, true)},
                         {"L1L", limit(1, false)}, {"L2H", limit(2, true)}, {"L2L", limit(2, false)},
                         {"GAP1", gap(1)}, {"GAP2", gap(2)}, {"GAP3", gap(3)}});
}

void WriteTailBlock14(LibraryWriter& w, const char* name) {
  const LibraryBlockRow* row = FindLibraryBlock(name, kLibraryCore14);
  if (!row || !RequestRowRoutines(w, *row)) return;
  const std::string rowText = LibraryBlockText(*row, kLibraryCore14);
  std::string_view text = rowText;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Beyond page 0 a call or jump back into it needs PCLATH cleared.
    if (line == "{L}") {
      // Words 0 to 2047 are page 0, so at a count of 2048 the next instruction already lies in
      // page 1.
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
