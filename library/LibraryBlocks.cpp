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

// A fault in the writer's own rows, never in the user's program.
[[noreturn]] void RowFault(std::string_view what, std::string_view name, unsigned core) {
  std::fprintf(stderr, "library block %.*s: %.*s (core set %u)\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(what.size()), what.data(), core);
  std::abort();
}

// Every label and keyword the rows name answers to a flag; checked once,
// the first time the rows are read.
bool CheckRows() {
  for (auto table : kTables) {
    const LibraryBlockTable t = table();
    for (std::size_t i = 0; i < t.count; ++i) {
      const LibraryBlockRow& row = t.rows[i];
      if (!row.guard.empty() && !FindRoutineFlag(row.guard))
        RowFault("no routine is labelled " + std::string(row.guard), row.name, row.cores);
      for (std::string_view helper : row.helpers)
        if (!helper.empty() && !FindRoutineFlag(helper))
          RowFault("no routine is labelled " + std::string(helper), row.name, row.cores);
      if (!row.disable.empty() && !FindDisableKeyword(row.disable))
        RowFault("no #DISABLE keyword " + std::string(row.disable), row.name, row.cores);
    }
  }
  return true;
}

const LibraryBlockRow& Row(std::string_view name, std::uint8_t core) {
  const LibraryBlockRow* row = FindLibraryBlock(name, core);
  if (!row) RowFault("no text for the core", name, core);
  return *row;
}

} // namespace

const LibraryBlockRow* FindLibraryBlock(std::string_view name, std::uint8_t core) {
  static const bool checked = CheckRows();
  (void)checked;
  for (auto table : kTables) {
    const LibraryBlockTable t = table();
    for (std::size_t i = 0; i < t.count; ++i)
      if (t.rows[i].name == name && (t.rows[i].cores & core)) return &t.rows[i];
  }
  return nullptr;
}

bool RequestRowRoutines(LibraryWriter& w, const LibraryBlockRow& row) {
  LibraryRequestFlags& requests = w.Requests();
  if (!row.guard.empty() && !(requests.*FindRoutineFlag(row.guard))) return false;
  for (std::string_view helper : row.helpers)
    if (!helper.empty()) requests.*FindRoutineFlag(helper) = true;
  return true;
}

BlockState WriteLibraryBlock(LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  const LibraryBlockRow& row = Row(name, w.Core());
  if (!RequestRowRoutines(w, row)) return BlockState::Skip;
  if (!row.disable.empty() && w.Disables().*FindDisableKeyword(row.disable)) {
    w.Text(std::string(row.disable) + "#REQ = 1");
    return BlockState::Disabled;
  }
  w.Template(row.text, values);
  return BlockState::Write;
}

void WriteLibraryBlockText(LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  w.Template(Row(name, w.Core()).text, values);
}
