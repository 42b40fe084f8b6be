#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr LibraryBlockTable (*kTables[])() = {LibraryBlocks12, LibraryBlocks14, LibraryBlocks14Arrays, LibraryBlocks16,
                                                  LibraryBlocksInput, LibraryBlocksIo, LibraryBlocksPulses,
                                                  LibraryBlocksSound, LibraryBlocksEeprom, LibraryBlocksOutput14,
                                                  LibraryBlocksOutput16};

const LibraryBlockRow& Row(std::string_view name, std::uint8_t core) {
  const LibraryBlockRow* row = FindLibraryBlock(name, core);
  if (!row) {
    // A missing row is a fault in the writer, never in the user's program.
    std::fprintf(stderr, "library block %.*s has no text for core set %u\n", static_cast<int>(name.size()),
                 name.data(), core);
    std::abort();
  }
  return *row;
}

} // namespace

const LibraryBlockRow* FindLibraryBlock(std::string_view name, std::uint8_t core) {
  for (auto table : kTables) {
    const LibraryBlockTable t = table();
    for (std::size_t i = 0; i < t.count; ++i)
      if (t.rows[i].name == name && (t.rows[i].cores & core)) return &t.rows[i];
  }
  return nullptr;
}

BlockState WriteLibraryBlock(LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  const LibraryBlockRow& row = Row(name, w.Core());
  LibraryRequestFlags& requests = w.Requests();
  if (row.guard && !(requests.*row.guard)) return BlockState::Skip;
  for (RequestFlag helper : row.helpers)
    if (helper) requests.*helper = true;
  if (row.disable && w.Disables().*row.disable) {
    w.Text(std::string(row.keyword) + "#REQ = 1");
    return BlockState::Disabled;
  }
  w.Template(row.text, values);
  return BlockState::Write;
}

void WriteLibraryBlockText(LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  w.Template(Row(name, w.Core()).text, values);
}
