#pragma once
// The block order of the library: the routine blocks in the order they stand
// in the file, one table for the three cores (library/BlockOrder.cpp), run
// by one interpreter.
//
// A row names its labels and the cores whose file holds them there; a core's
// order is the rows that name it, top to bottom. A row without a writer is
// one block: its first label, written from the block's row for the core
// (library/LibraryBlocks.h) with the values every block may name. A row with
// a writer is what the block's row alone cannot be: values of its own, words
// counted besides the text, lines after a disabled block, or a family of
// blocks that one writer puts in place, whose labels the row names (the
// routines a generator asks for by them). A label with a leading '-' names
// a request made in advance ("-mi@n": MIN calls t@gt, so t@gt is asked for
// before its block comes), made by the row's writer.
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryBlocks.h"

// A row's writer: one that needs only the writer, or one told the label its
// row names first (the graphic LCD's blocks, one writer for all of them).
struct BlockOrderWriter {
  void (*plain)(LibraryWriter&) = nullptr;
  void (*labelled)(LibraryWriter&, std::string_view) = nullptr;
  constexpr BlockOrderWriter() = default;
  constexpr BlockOrderWriter(void (*f)(LibraryWriter&)) : plain(f) {}
  constexpr BlockOrderWriter(void (*f)(LibraryWriter&, std::string_view)) : labelled(f) {}
  constexpr bool Given() const { return plain || labelled; }
};

struct BlockOrderRow {
  std::string_view labels;  // separated by blanks; the first is the block's
  CoreSet cores;       // k12, k14, k16 joined
  BlockOrderWriter write = {};  // none: the block's row as it stands
};

// Writes the blocks of the writer's core in their order.
void WriteBlockOrder(LibraryWriter& w);

// The fault of the order, or empty: a row without a writer that names more
// than one label, or a core that has no row of that block.
std::string BlockOrderFault();

// The labels the order names (without a '-' or a "/variant"), for the
// request set (library/RequestKeys.h).
void ListBlockOrderLabels(std::vector<std::string_view>& keys);
