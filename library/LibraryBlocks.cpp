#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "emit/Instructions.h"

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

// Every label and keyword the rows name answers to a flag, and every jump of
// a row's text finds its target on each of the row's cores; checked once,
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
      for (std::uint8_t core : {kLibraryCore12, kLibraryCore14, kLibraryCore16})
        if (row.cores & core) (void)LibraryBlockText(row, core);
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

// The instruction words of a library line on a core; -1 where the line is
// not one the reader can count (a directive, a macro of unknown length, a
// placeholder that stands for an instruction other than {WD}).
int LineWords(std::string_view line, std::uint8_t core) {
  line = line.substr(0, line.find(';'));
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t at = 0;
  if (!line.empty() && line[0] == '{') return -1;  // a placeholder for lines the writer puts in
  if (!line.empty() && !blank(line[0]))  // a label in column 1
    while (at < line.size() && !blank(line[at])) ++at;
  while (at < line.size() && blank(line[at])) ++at;
  std::size_t end = at;
  while (end < line.size() && !blank(line[end])) ++end;
  const std::string_view word = line.substr(at, end - at);
  if (word.empty()) return 0;
  if (word == "{WD}") return 1;  // clrwdt or nop
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "movfw" || lower == "tstf") return 1;  // assembler forms (a macro on the 16-bit core) of one word
  for (std::string_view table : {"tblrd", "tblwt"})  // tblrd*+ and the like
    if (lower.size() > table.size() && lower.compare(0, table.size(), table) == 0 &&
        lower.find_first_not_of("*+-", table.size()) == std::string::npos)
      lower = table;
  const bool core16 = core == kLibraryCore16;
  const Instruction* instruction = FindInstruction(lower);
  if (!instruction && core16)  // the 16-bit spelling (rlcf, rrcf)
    for (std::size_t i = 0; i < InstructionCount() && !instruction; ++i)
      if (InstructionAt(i).name16.size() == lower.size() &&
          std::equal(lower.begin(), lower.end(), InstructionAt(i).name16.begin(),
                     [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        instruction = &InstructionAt(i);
  if (!instruction) return -1;
  switch (instruction->cores) {
    case CoreSet::All: break;
    case CoreSet::Not12: if (core == kLibraryCore12) return -1; break;
    case CoreSet::Only16: if (!core16) return -1; break;
    case CoreSet::Not16: if (core16) return -1; break;
  }
  if (core16 && (lower == "call" || lower == "goto" || lower == "movff" || lower == "lfsr")) return 2;
  return 1;
}

// The name of a {to:NAME} or {at:NAME} word, or "" for another word.
std::string_view MarkName(std::string_view word, std::string_view kind) {
  if (word.size() < kind.size() + 2 || word.substr(1, kind.size()) != kind) return {};
  return word.substr(kind.size() + 1, word.size() - kind.size() - 2);
}

} // namespace

// The lines of a text for the core: the lines marked for other cores left
// out and the marks taken off, the dialect words in the core's instructions
// ({bra} the short jump: bra on the 16-bit core, goto on the others; {rcall}
// the short call), and the jumps by computed offset put in: {to:NAME} is the
// offset "$ + n" or "$ - n" from the line that holds it to the line that
// begins with {at:NAME}, {next} the one to the line after it. The offset
// counts instruction words (bytes on the 16-bit core, where call, goto,
// movff and lfsr take two words); a line the reader cannot count between a
// jump and its target, a target missing or named twice is a fault.
std::string ExpandLibraryText(std::string_view text, std::uint8_t core, std::string& fault) {
  const bool core16 = core == kLibraryCore16;
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::size_t>> targets;  // {at:NAME} and its line
  struct Jump { std::size_t line, at; std::string target; };
  std::vector<Jump> jumps;  // each {to:NAME} or {next}, at its place in its line
  fault.clear();
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const auto [cores, length] = LineMark(line);
    if (cores == 0 || (cores & core)) {
      line.remove_prefix(length);
      std::string out;
      for (std::size_t open; (open = line.find('{')) != std::string_view::npos;) {
        const std::size_t close = line.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view word = line.substr(open, close - open + 1);
        out.append(line.substr(0, open));
        if (word == "{bra}") out += core16 ? "bra" : "goto";
        else if (word == "{rcall}") out += core16 ? "rcall" : "call";
        else if (word == "{next}") jumps.push_back({lines.size(), out.size(), {}});
        else if (!MarkName(word, "to:").empty())
          jumps.push_back({lines.size(), out.size(), std::string(MarkName(word, "to:"))});
        else if (!MarkName(word, "at:").empty()) {
          const std::string name(MarkName(word, "at:"));
          for (const auto& target : targets)
            if (target.first == name) { fault = "the target " + name + " is named twice"; return {}; }
          targets.emplace_back(name, lines.size());
        } else out.append(word);
        line.remove_prefix(close + 1);
      }
      out.append(line);
      lines.push_back(std::move(out));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // Put the offsets in from the last jump of a line back, so that the
  // places of the earlier ones hold.
  for (auto jump = jumps.rbegin(); jump != jumps.rend(); ++jump) {
    std::size_t to = jump->line + 1;
    if (!jump->target.empty()) {
      auto found = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == jump->target; });
      if (found == targets.end()) { fault = "no line is the target " + jump->target; return {}; }
      to = found->second;
    } else if (to >= lines.size()) {
      fault = "{next} on the last line";
      return {};
    }
    const std::size_t from = std::min(jump->line, to), until = std::max(jump->line, to);
    long words = 0;
    for (std::size_t i = from; i < until; ++i) {
      const int n = LineWords(lines[i], core);
      if (n < 0) { fault = "the words of \"" + lines[i] + "\" cannot be counted"; return {}; }
      words += n;
    }
    const long offset = (core16 ? 2 : 1) * words;
    std::string written = "$";
    if (offset != 0) written += (to > jump->line ? " + " : " - ") + std::to_string(offset);
    lines[jump->line].insert(jump->at, written);
  }
  std::string out;
  for (const std::string& line : lines) out += line + '\n';
  if (!out.empty()) out.pop_back();
  return out;
}

std::string LibraryBlockText(const LibraryBlockRow& row, std::uint8_t core) {
  std::string fault;
  std::string text = ExpandLibraryText(row.text, core, fault);
  if (!fault.empty()) RowFault(fault, row.name, core);
  return text;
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
