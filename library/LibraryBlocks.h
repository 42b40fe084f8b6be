#pragma once
// Library routine blocks as data: one row per block and core.
//
// A row holds a block's name (its first label, so a search for "dl@ms" finds
// it), the cores whose library writes its text, the request that brings it in,
// the helpers it requests, the #DISABLE flag and keyword that replace it by
// "<KEYWORD>#REQ = 1", and its text: instruction lines as the library file
// holds them ("\tmovwf {ZQ0}"; a label stands in column 1, "dl@ms clrf
// {ZQ1H}"), separated by '\n', with {NAME} for the RAM address of NAME in
// decimal or for a value the caller passes by name. A block whose text two
// cores share is one row whose core set names both.
//
// Blocks that come in variants (one text per crystal) are rows named
// "<label>/<variant>", such as "dl@us/20".
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "library/LibraryWriter.h"

// The cores a row serves, as a set.
enum LibraryCoreSet : std::uint8_t {
  kLibraryCore12 = 1,
  kLibraryCore14 = 2,
  kLibraryCore16 = 4,
};

struct LibraryBlockRow {
  std::string_view name;
  std::uint8_t cores;
  RequestFlag guard;          // null: the caller decides when it is written
  RequestFlag helpers[4];     // requested before the disable test; unused slots null
  DisableFlag disable;        // null: no #DISABLE form
  std::string_view keyword;   // of the "<KEYWORD>#REQ = 1" line
  std::string_view text;
};

struct LibraryBlockTable {
  const LibraryBlockRow* rows;
  std::size_t count;
};

// The rows of each core's blocks (the shared ones in the table of either core
// that owns them); LibraryBlocks.cpp searches them all.
LibraryBlockTable LibraryBlocks12();
LibraryBlockTable LibraryBlocks14();
LibraryBlockTable LibraryBlocks14Arrays();
LibraryBlockTable LibraryBlocks16();
LibraryBlockTable LibraryBlocksIo();

// The row of a block for a core; null when the core has none by that name.
const LibraryBlockRow* FindLibraryBlock(std::string_view name, std::uint8_t core);

// Runs the block protocol of the writer's core for the named block: nothing
// unless its guard is set; its helpers requested; its #REQ line when it is
// disabled; else its text. A caller adds what a disabled form needs besides
// its #REQ line. A name the core lacks is a fault of the writer (it aborts).
BlockState WriteLibraryBlock(LibraryWriter& w, std::string_view name,
                             std::initializer_list<TemplateValue> values = {});

// Writes the named block's text whatever its guard says.
void WriteLibraryBlockText(LibraryWriter& w, std::string_view name,
                           std::initializer_list<TemplateValue> values = {});
