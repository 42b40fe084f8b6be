#include "library/LibraryBlocks.h"
#include "state/LibraryFlags.h"
#include "declarations/EnableDisable.h"
#include "library/RequestKeys.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "emit/Instructions.h"

namespace {

constexpr LibraryBlockTable (*kTables[])() = {
    LibraryBlocks12,      LibraryBlocks14,     LibraryBlocks16,    LibraryBlocksMaths, LibraryBlocksDelays,
    LibraryBlocksPins,    LibraryBlocksArrays, LibraryBlocksOutput, LibraryBlocksCompare, LibraryBlocksInput,
    LibraryBlocksIo,      LibraryBlocksPulses, LibraryBlocksSound, LibraryBlocksEeprom, LibraryBlocksLcd,
    LibraryBlocksGlcd,    LibraryBlocksBuses,  LibraryBlocksX10,   LibraryBlocksSerial};

// A fault in the writer's own rows, never in the user's program.
[[noreturn]] void RowFault(std::string_view what, std::string_view name, unsigned core) {
  std::fprintf(stderr, "library block %.*s: %.*s (core set %u)\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(what.size()), what.data(), core);
  std::abort();
}

// The core set a line's mark names ("12: ", "14/16: " ...), and the length
// of the mark; 0 and 0 for an unmarked line.
std::pair<std::uint8_t, std::size_t> LineMark(std::string_view line) {
  const std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos || line.empty() || line[0] != '1') return {0, 0};
  const CoreSet cores = ParseCoreSet(line.substr(0, colon));
  return cores == kNoCore ? std::pair<std::uint8_t, std::size_t>{0, 0} : std::pair<std::uint8_t, std::size_t>{cores, colon + 2};
}

const LibraryBlockRow& Row(std::string_view name, CoreSet core) {
  const LibraryBlockRow* row = FindLibraryBlock(name, core);
  if (!row) RowFault("no text for the core", name, core);
  return *row;
}

// The instruction words of a library line on a core; -1 where the line is
// not one the reader can count (a directive, a macro of unknown length, a
// placeholder that stands for an instruction other than {WD}).
int LineWords(std::string_view line, CoreSet core) {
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
  const CoreRecord& record = CoreRecordOf(static_cast<CoreSet>(core));
  const Instruction* instruction = FindInstructionSpelt(lower, record);  // rlcf on the 16-bit core
  if (!instruction || !record.In(instruction->cores)) return -1;
  if (record.Is16() && (lower == "call" || lower == "goto" || lower == "movff" || lower == "lfsr")) return 2;
  return 1;
}

// The core's form of a dialect word ("{rrf}"; state/CoreRecord.cpp), or null
// for another word.
const std::string_view* DialectForm(std::string_view word, CoreSet core) {
  return CoreRecordOf(static_cast<CoreSet>(core)).Dialect(word);
}

// A dialect word some core spells (one the reading core has no form for:
// {bank1} names the 14-bit core's bank bits).
bool DialectWordElsewhere(std::string_view word) {
  for (CoreSet core : {k12, k14, k16})
    if (DialectForm(word, core)) return true;
  return false;
}

// The name of a {to:NAME} or {at:NAME} word, or "" for another word.
std::string_view MarkName(std::string_view word, std::string_view kind) {
  if (word.size() < kind.size() + 2 || word.substr(1, kind.size()) != kind) return {};
  return word.substr(kind.size() + 1, word.size() - kind.size() - 2);
}


// A line that is a placeholder the writer fills: lines ("{DEBOUNCE}") or an
// instruction ("\t{LEAVE}").
bool IsFilledLine(std::string_view line) {
  line = line.substr(0, line.find(';'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (!line.empty() && line[0] == '\t') line.remove_prefix(1);
  return line.size() > 2 && line.front() == '{' && line.back() == '}' &&
         line.find_first_of("{} \t", 1) == line.size() - 1;
}

// The row of a block for a core, without the check of the rows (which reads
// rows through this itself).
// The rows of each name, in the tables' order: a writer asks for a few
// hundred rows by name for every library it writes.
const LibraryBlockRow* FindRow(std::string_view name, CoreSet core) {
  static const auto& byName = *[] {
    auto* rows = new std::unordered_map<std::string_view, std::vector<const LibraryBlockRow*>>();
    for (auto table : kTables) {
      const LibraryBlockTable t = table();
      for (std::size_t i = 0; i < t.count; ++i) (*rows)[t.rows[i].name].push_back(&t.rows[i]);
    }
    return rows;
  }();
  const auto found = byName.find(name);
  if (found == byName.end()) return nullptr;
  for (const LibraryBlockRow* row : found->second)
    if (row->cores & core) return row;
  return nullptr;
}

// How a line the writer fills ("\t{LEAVE}", "{DEBOUNCE}") is counted: the
// writer puts its values in before the jumps are counted, so a placeholder
// still there when a row is written stands for lines of unknown length (a
// fault when a jump passes it); the check of the rows, which has no values,
// counts it as one word, to prove the rest of the row.
enum class Slots { Unknown, OneWord };


struct Lines {
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::size_t>> targets;  // {at:NAME} and its line
};

// The words of lines [from, until) of a text, or -1 with the fault told.
long CountWords(const std::vector<std::string>& lines, std::size_t from, std::size_t until, CoreSet core,
                Slots slots, std::string& fault) {
  long words = 0;
  for (std::size_t i = from; i < until; ++i) {
    int n = LineWords(lines[i], core);
    if (n < 0 && slots == Slots::OneWord && IsFilledLine(lines[i])) n = 1;
    if (n < 0) { fault = "the words of \"" + lines[i] + "\" cannot be counted"; return -1; }
    words += n;
  }
  return words;
}

bool ExpandLines(std::string_view text, CoreSet core, Slots slots, Lines& out, std::string& fault,
                 bool offsets = true);

// The words on the core from the start of a row's text to the line that
// begins with {at:mark}, or -1 with the fault told.
long WordsInto(std::string_view rowName, std::string_view mark, CoreSet core, Slots slots, std::string& fault) {
  const LibraryBlockRow* row = FindRow(rowName, core);
  if (!row) { fault = "no block " + std::string(rowName) + " follows on the core"; return -1; }
  Lines next;  // its lines and targets; its own jumps are its own
  if (!ExpandLines(row->text, core, slots, next, fault, false)) return -1;
  for (const auto& target : next.targets)
    if (target.first == mark) return CountWords(next.lines, 0, target.second, core, slots, fault);
  fault = "no line of " + std::string(rowName) + " is the target " + std::string(mark);
  return -1;
}

bool ExpandLines(std::string_view text, CoreSet core, Slots slots, Lines& out, std::string& fault,
                 bool offsets) {
  const bool core16 = core == k16;
  std::vector<std::string>& lines = out.lines;
  auto& targets = out.targets;
  struct Jump { std::size_t line, at; std::string target; };
  std::vector<Jump> jumps;  // each {to:NAME}, {next} or {after}, at its place in its line
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const auto [cores, length] = LineMark(line);
    // A line still on a condition is read as the check of the rows reads it:
    // every {if:NAME} met, so an {if:!NAME} line is left out.
    if ((cores == 0 || (cores & core)) && line.find("{if:!") == std::string_view::npos) {
      line.remove_prefix(length);
      std::string written;
      for (std::size_t open; (open = line.find('{')) != std::string_view::npos;) {
        const std::size_t close = line.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view word = line.substr(open, close - open + 1);
        written.append(line.substr(0, open));
        if (const std::string_view* form = DialectForm(word, core)) written += *form;
        else if (DialectWordElsewhere(word)) {
          fault = "the word " + std::string(word) + " has no form on the core";
          return false;
        } else if (word == "{next}") jumps.push_back({lines.size(), written.size(), {}});
        else if (word == "{after}") jumps.push_back({lines.size(), written.size(), "}after"});
        else if (!MarkName(word, "to:").empty())
          jumps.push_back({lines.size(), written.size(), std::string(MarkName(word, "to:"))});
        else if (!MarkName(word, "if:").empty()) {
          // the check of the rows reads every conditional line
        } else if (!MarkName(word, "at:").empty()) {
          const std::string name(MarkName(word, "at:"));
          for (const auto& target : targets)
            if (target.first == name) { fault = "the target " + name + " is named twice"; return false; }
          targets.emplace_back(name, lines.size());
        } else written.append(word);
        line.remove_prefix(close + 1);
      }
      written.append(line);
      lines.push_back(std::move(written));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (!offsets) return true;
  // Put the offsets in from the last jump of a line back, so that the
  // places of the earlier ones hold.
  for (auto jump = jumps.rbegin(); jump != jumps.rend(); ++jump) {
    long words = 0;
    bool forward = true;
    const std::size_t colon = jump->target.find(':');
    if (jump->target == "}after") {
      words = CountWords(lines, jump->line, lines.size(), core, slots, fault);
    } else if (colon != std::string::npos) {  // a line of the block that follows
      words = CountWords(lines, jump->line, lines.size(), core, slots, fault);
      if (words >= 0) {
        const long into = WordsInto(std::string_view(jump->target).substr(0, colon),
                                    std::string_view(jump->target).substr(colon + 1), core, slots, fault);
        words = into < 0 ? -1 : words + into;
      }
    } else {
      std::size_t to = jump->line + 1;
      long inside = 0;  // {to:NAME+n}: n words into the target line
      if (!jump->target.empty()) {
        std::string name = jump->target;
        const std::size_t plus = name.find('+');
        if (plus != std::string::npos) {
          inside = std::strtol(name.c_str() + plus + 1, nullptr, 10);
          name.resize(plus);
        }
        auto found = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == name; });
        if (found == targets.end()) { fault = "no line is the target " + name; return false; }
        to = found->second;
        if (inside != 0 && (to <= jump->line || inside < 0 || inside >= LineWords(lines[to], core))) {
          fault = "the target " + jump->target + " is not a later word of its line";
          return false;
        }
      } else if (to >= lines.size()) {
        fault = "{next} on the last line";
        return false;
      }
      forward = to > jump->line;
      words = CountWords(lines, std::min(jump->line, to), std::max(jump->line, to), core, slots, fault);
      if (words >= 0) words += inside;
    }
    if (words < 0) return false;
    const long offset = (core16 ? 2 : 1) * words;
    std::string written = "$";
    if (offset != 0) written += (forward ? " + " : " - ") + std::to_string(offset);
    lines[jump->line].insert(jump->at, written);
  }
  return true;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + '\n';
  if (!out.empty()) out.pop_back();
  return out;
}

// Whether a line's {if:NAME} and {if:!NAME} words keep it: NAME given a value
// other than "" and "0" (or, with '!', not given one). A line without the
// word is kept.
bool KeptByCondition(std::string_view line, std::initializer_list<TemplateValue> values) {
  for (std::size_t open; (open = line.find("{if:")) != std::string_view::npos;) {
    const std::size_t close = line.find('}', open);
    std::string_view name = line.substr(open + 4, close - open - 4);
    line.remove_prefix(close + 1);
    const bool negated = !name.empty() && name[0] == '!';
    if (negated) name.remove_prefix(1);
    auto given = std::find_if(values.begin(), values.end(), [&](const TemplateValue& v) { return v.first == name; });
    const bool set = given != values.end() && !given->second.empty() && given->second != "0";
    if (set == negated) return false;
  }
  return true;
}

// The {at:NAME} words of a line, which a line left out hands on to the next
// line written.
std::string TargetsOf(std::string_view line) {
  std::string targets;
  for (std::size_t open; (open = line.find("{at:")) != std::string_view::npos;) {
    const std::size_t close = line.find('}', open);
    targets.append(line.substr(open, close - open + 1));
    line.remove_prefix(close + 1);
  }
  return targets;
}

// The text with the given values put in for their placeholders (the others
// stay for the writer), so that the jumps are counted over the lines the
// writer puts in; a line that comes out empty, or whose {if:NAME} the values
// do not meet, is left out, as the writer leaves it out (a target it holds
// moves to the next line written).
std::string WithValues(std::string_view text, std::initializer_list<TemplateValue> values) {
  if (values.size() == 0 && text.find("{if:") == std::string_view::npos) return std::string(text);
  std::string out;
  std::string carried;  // the targets of lines left out
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const std::string_view given = text.substr(0, end);
    const std::size_t mark = LineMark(given).second;
    std::string written;
    if (!KeptByCondition(line, values)) {
      carried += TargetsOf(line);
    } else {
      for (std::size_t open; (open = line.find('{')) != std::string_view::npos;) {
        const std::size_t close = line.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view key = line.substr(open + 1, close - open - 1);
        written.append(line.substr(0, open));
        auto value = std::find_if(values.begin(), values.end(), [&](const TemplateValue& v) { return v.first == key; });
        if (value != values.end()) written += value->second;
        else if (key.substr(0, 3) != "if:") written.append(line.substr(open, close - open + 1));
        line.remove_prefix(close + 1);
      }
      written.append(line);
      // A line (after its core mark, if any) that a value empties is left out;
      // the lines of a value put in a marked line belong to the mark's cores.
      if (mark != 0)
        for (std::size_t cut = written.find('\n'); cut != std::string::npos; cut = written.find('\n', cut + 1))
          if (LineMark(std::string_view(written).substr(cut + 1)).first == 0) written.insert(cut + 1, given.substr(0, mark));
      if (written.size() != mark || given.size() == mark) {
        if (!carried.empty()) written.insert(mark, carried), carried.clear();
        out += written + '\n';
      } else {
        carried += TargetsOf(given);
      }
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (!out.empty()) out.pop_back();
  return out;
}


} // namespace

// The lines of a text for the core: the lines marked for other cores left
// out and the marks taken off, the dialect words in the core's forms
// (kDialect), and the jumps by computed offset put in: {to:NAME} is the
// offset "$ + n" or "$ - n" from the line that holds it to the line that
// begins with {at:NAME} ({to:NAME+n}: n words into that line, the second word
// of a two-word instruction, which runs as a no-operation), {next} the one to
// the line after it, {after} the
// one to the line after the text (what the writer puts next), and
// {to:BLOCK:NAME} the one to the line {at:NAME} of the block BLOCK, which the
// writer puts right after the text. The offset counts instruction words
// (bytes on the 16-bit core, where call, goto, movff and lfsr take two
// words); a line the reader cannot count between a jump and its target, a
// target missing or named twice is a fault.
std::string ExpandLibraryText(std::string_view text, CoreSet core, std::string& fault) {
  // Every library a compile writes (the trial runs of its last passes too)
  // expands the same texts: each is expanded once, and a long run that has
  // gathered many starts again.
  struct Expansion {
    std::string text, fault;
  };
  static std::unordered_map<std::string, Expansion> expansions;
  constexpr std::size_t kExpansionsKept = 4096;
  std::string key(1, static_cast<char>(core));
  key += text;
  if (const auto found = expansions.find(key); found != expansions.end()) {
    fault = found->second.fault;
    return found->second.text;
  }
  fault.clear();
  Lines out;
  Expansion made;
  if (ExpandLines(text, core, Slots::Unknown, out, fault)) made.text = Joined(out.lines);
  made.fault = fault;
  if (expansions.size() == kExpansionsKept) expansions.clear();
  return expansions.emplace(std::move(key), std::move(made)).first->second.text;
}

std::string LibraryRowFault(const LibraryBlockRow& row, CoreSet core) {
  std::string fault;
  Lines lines;
  ExpandLines(row.text, core, Slots::OneWord, lines, fault);
  return fault;
}

std::string LibraryBlockText(const LibraryBlockRow& row, CoreSet core) {
  std::string fault;
  std::string text = ExpandLibraryText(row.text, core, fault);
  if (!fault.empty()) RowFault(fault, row.name, core);
  return text;
}

std::string LibraryBlockText(const LibraryBlockRow& row, CoreSet core,
                             std::initializer_list<TemplateValue> values) {
  std::string fault;
  std::string text = ExpandLibraryText(WithValues(row.text, values), core, fault);
  if (!fault.empty()) RowFault(fault, row.name, core);
  return text;
}

std::string LibraryText(CoreSet core, std::string_view text) {
  std::string fault;
  std::string out = ExpandLibraryText(text, core, fault);
  if (!fault.empty()) RowFault(fault, text.substr(0, text.find('\n')), core);
  return out;
}

const std::string& TwoCycleLine(CoreSet core) {
  auto line = [](CoreSet c) {
    const std::string text = LibraryText(c, "\t{bra} {next}\n");
    return text.substr(0, text.find('\n'));
  };
  static const std::string lines[] = {line(k12), line(k14), line(k16)};
  return lines[core == k12 ? 0 : core == k14 ? 1 : 2];
}

std::string LibraryRowText(std::string_view name, CoreSet core, std::initializer_list<TemplateValue> values) {
  return WithValues(Row(name, core).text, values);
}

std::string FillerLines(int cycles, bool nopFirst) {
  std::string lines;
  if (nopFirst && cycles % 2) lines += "\tnop\n";
  for (int i = 0; i < cycles / 2; ++i) lines += "\t{bra} {next}\n";
  if (!nopFirst && cycles % 2) lines += "\tnop\n";
  if (!lines.empty()) lines.pop_back();
  return lines;
}

std::vector<LibraryBlockTable> LibraryBlockTables() {
  std::vector<LibraryBlockTable> tables;
  for (auto table : kTables) tables.push_back(table());
  return tables;
}

void ListRowLabels(std::vector<std::string_view>& keys) {
  for (auto table : kTables) {
    const LibraryBlockTable t = table();
    for (std::size_t i = 0; i < t.count; ++i) {
      const LibraryBlockRow& row = t.rows[i];
      keys.push_back(row.name.substr(0, row.name.find('/')));
      if (!row.guard.empty()) keys.push_back(row.guard);
      for (std::string_view helper : row.helpers)
        if (!helper.empty()) keys.push_back(helper);
    }
  }
}

// The rows are constant: that every #DISABLE keyword they name is one
// #DISABLE accepts and every jump of a row's text finds its target on each of
// its cores is held by the tests (LibraryBlockRows, LibraryJumpOffsets), not
// checked again by every compile; a row's text is still checked as it is read.
const LibraryBlockRow* FindLibraryBlock(std::string_view name, CoreSet core) { return FindRow(name, core); }

bool RequestRowRoutines(LibraryWriter& w, const LibraryBlockRow& row) {
  LibraryRequestSet& requests = w.Requests();
  if (!row.guard.empty() && !requests.Requested(row.guard)) return false;
  for (std::string_view helper : row.helpers)
    if (!helper.empty()) requests.Request(helper);
  return true;
}

BlockState WriteLibraryBlock(LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  const LibraryBlockRow& row = Row(name, w.Core());
  if (!RequestRowRoutines(w, row)) return BlockState::Skip;
  if (!row.disable.empty() && w.Disabled(row.disable)) {
    w.Text(std::string(row.disable) + "#REQ = 1");
    return BlockState::Disabled;
  }
  w.Template(LibraryBlockText(row, w.Core(), values), values);
  return BlockState::Write;
}

void WriteLibraryBlockText(LibraryWriter& w, std::string_view name, std::initializer_list<TemplateValue> values) {
  w.Template(LibraryBlockText(Row(name, w.Core()), w.Core(), values), values);
}
