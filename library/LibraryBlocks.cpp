#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constexpr LibraryBlockTable (*kTables[])() = {LibraryBlocks12, LibraryBlocks14, LibraryBlocks14Arrays, LibraryBlocks16, LibraryBlocksCompare,
                                                  LibraryBlocksInput, LibraryBlocksIo, LibraryBlocksPulses,
                                                  LibraryBlocksSound, LibraryBlocksEeprom, LibraryBlocksOutput14,
                                                  LibraryBlocksOutput16, LibraryBlocksLcd, LibraryBlocksGlcd,
                                                  LibraryBlocksBuses, LibraryBlocksX10};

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

// The core set a line's mark names ("12: ", "14/16: " ...), and the length
// of the mark; 0 and 0 for an unmarked line.
std::pair<std::uint8_t, std::size_t> LineMark(std::string_view line) {
  std::uint8_t cores = 0;
  std::size_t at = 0;
  while (at + 2 <= line.size() && line[at] == '1') {
    const std::string_view number = line.substr(at, 2);
    const std::uint8_t core = number == "12" ? kLibraryCore12 : number == "14" ? kLibraryCore14
                              : number == "16" ? kLibraryCore16 : 0;
    if (core == 0) return {0, 0};
    cores |= core;
    at += 2;
    if (line.substr(at, 2) == ": ") return {cores, at + 2};
    if (at >= line.size() || line[at] != '/') return {0, 0};
    ++at;
  }
  return {0, 0};
}

const LibraryBlockRow& Row(std::string_view name, std::uint8_t core) {
  const LibraryBlockRow* row = FindLibraryBlock(name, core);
  if (!row) RowFault("no text for the core", name, core);
  return *row;
}

} // namespace

// A row's text as the core writes it: the lines marked for other cores left
// out and the marks taken off, and the dialect words in the core's
// instructions: {bra} the short jump (bra on the 16-bit core, goto on the
// others), {rcall} the short call.
std::string LibraryBlockText(const LibraryBlockRow& row, std::uint8_t core) {
  std::string_view text = row.text;
  const bool core16 = core == kLibraryCore16;
  std::string out;
  out.reserve(text.size());
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const auto [cores, length] = LineMark(line);
    if (cores == 0 || (cores & core)) {
      line.remove_prefix(length);
      for (std::size_t open; (open = line.find('{')) != std::string_view::npos;) {
        const std::size_t close = line.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view word = line.substr(open, close - open + 1);
        out.append(line.substr(0, open));
        if (word == "{bra}") out += core16 ? "bra" : "goto";
        else if (word == "{rcall}") out += core16 ? "rcall" : "call";
        else out.append(word);
        line.remove_prefix(close + 1);
      }
      out.append(line);
      out += '\n';
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (!out.empty()) out.pop_back();
  return out;
}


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
  w.Template(LibraryBlockText(row, w.Core()), values);
  return BlockState::Write;
}

void WriteLibraryBlockText(LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  w.Template(LibraryBlockText(Row(name, w.Core()), w.Core()), values);
}
