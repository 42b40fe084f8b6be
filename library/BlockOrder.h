#pragma once
// The block order of a core's library: the routine blocks in the order they
// stand in the file, one row each, run by one interpreter for the three
// cores.
//
// A row names its block by the block's first label ("dl@ms"), or names a
// request made in advance for a routine that a later block calls ("-mi@n":
// MIN calls t@gt, so t@gt is asked for before its block comes). A row with
// no writer writes the block's row for the core as it stands (with the
// common values below); a label the core has no row for belongs to a
// statement not built yet and writes nothing. A writer does what the row
// alone cannot: values of its own, words counted besides the text, lines
// after a disabled block, or a family of blocks that one writer puts in
// place (the row then names the family's first label).
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryBlocks.h"
#include "library/LibraryGlcd.h"

// Frame: what the core's writers share besides the writer (Library12Frame,
// Library14Constants, or nothing).
template <class Frame> struct BlockOrderRow {
  std::string_view label;
  void (*write)(LibraryWriter&, Frame&);
};

// A writer that needs no frame, as a row's writer.
template <class Frame, void (*F)(LibraryWriter&)> void Plain(LibraryWriter& w, Frame&) { F(w); }

// The values every block may name: {WD}, an instruction word that clears the
// watchdog when WATCHDOG is on and is a nop otherwise; {CLRWDT}, a line that
// clears the watchdog when it is on and is no line otherwise.
inline void WriteOrderedBlock(LibraryWriter& w, std::string_view label) {
  const bool watchdog = w.Context().watchdog;
  if (IsGlcdBlock(w, label)) return WriteGlcdBlock(w, label);
  if (FindLibraryBlock(label, w.Core()))
    WriteLibraryBlock(w, label, {{"WD", watchdog ? "clrwdt" : "nop"}, {"CLRWDT", watchdog ? "\tclrwdt" : ""}});
}

template <class Frame>
void WriteBlockOrder(LibraryWriter& w, Frame& frame, std::span<const BlockOrderRow<Frame>> order) {
  for (const BlockOrderRow<Frame>& row : order) {
    if (row.write) row.write(w, frame);
    else WriteOrderedBlock(w, row.label);
  }
}

// The labels an order names (without a "/variant"), for the request set
// (library/RequestKeys.h).
template <class Frame>
void ListBlockOrderLabels(std::span<const BlockOrderRow<Frame>> order, std::vector<std::string_view>& keys) {
  for (const BlockOrderRow<Frame>& row : order) {
    const std::string_view label = row.label.starts_with('-') ? row.label.substr(1) : row.label;
    keys.push_back(label.substr(0, label.find('/')));
  }
}
