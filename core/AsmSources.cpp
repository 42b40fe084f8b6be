/*
 * Carries source positions from compiled lines through to the saved .ASM, so that an assembler
 * error can be traced back. Marks are stored only where the position changes, then spread over the
 * entries, carried through the shaping and widened to one position per file line. File number 0
 * stands for no source throughout.
 */
#include "core/AsmSources.h"

#include <algorithm>
#include <cctype>

void NoteAsmSource() {
  CompilerState& s = State();
  SourcePosition here;
  if (s.RecordingAsmSources) here = {s.CurrentFileNumber, s.CurrentLineNumber};
  // The mark takes the list's present size as its entry index, so this must run before the entry
  // is added.
  auto& marks = s.AsmSourceMarks;
  if (marks.empty() ? here.file != 0 : !(marks.back().position == here))
    marks.push_back({s.AsmText.size(), here});
}

std::vector<SourcePosition> EntryPositions(std::size_t count, const std::vector<AsmSourceMark>& marks) {
  std::vector<SourcePosition> positions(count);
  for (std::size_t m = 0; m < marks.size(); ++m) {
    // A mark holds up to the next one: marks at 0 and 3 with count 5 cover entries 0 to 2 and 3 to
    // 4.
    const std::size_t end = m + 1 < marks.size() ? std::min(marks[m + 1].entry, count) : count;
    for (std::size_t i = marks[m].entry; i < end; ++i) positions[i] = marks[m].position;
  }
  return positions;
}

std::vector<SourcePosition> FileLinePositions(const TextList& entries, const std::vector<SourcePosition>& positions) {
  std::vector<SourcePosition> lines;
  lines.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Each entry is saved with a line end of its own after it.
    const auto breaks = std::count(entries[i].begin(), entries[i].end(), '\n');
    lines.insert(lines.end(), static_cast<std::size_t>(breaks) + 1, i < positions.size() ? positions[i] : SourcePosition{});
  }
  return lines;
}

void KeepAsmLineSources(std::size_t unshaped, const std::vector<std::uint32_t>& origins) {
  CompilerState& s = State();
  const std::vector<SourcePosition> positions = EntryPositions(unshaped, s.AsmSourceMarks);
  std::vector<SourcePosition> shaped(s.AsmText.size());
  // Origins count from 1, so 0 or one out of range leaves the entry without a source.
  for (std::size_t k = 0; k < shaped.size() && k < origins.size(); ++k)
    if (origins[k] >= 1 && origins[k] <= positions.size()) shaped[k] = positions[origins[k] - 1];
  s.AsmLineSources = FileLinePositions(s.AsmText, shaped);
}

std::string SourceOfAssemblerError(const std::string& errorLine) {
  const CompilerState& s = State();
  // gpasm's form: "Error[113]   /path/PROG.ASM 18 : Symbol not previously defined ..."
  const std::string named = " " + s.AsmPath + " ";
  const std::size_t at = errorLine.find(named);
  if (at == std::string::npos || s.AsmPath.empty()) return {};
  std::size_t i = at + named.size();
  std::size_t number = 0;
  const std::size_t digits = i;
  // Nine digits at most keep the number from overflowing; a tenth then fails the separator test
  // below.
  while (i < errorLine.size() && std::isdigit(static_cast<unsigned char>(errorLine[i])) && i - digits < 9)
    number = number * 10 + static_cast<std::size_t>(errorLine[i++] - '0');
  if (i == digits || errorLine.compare(i, 3, " : ") != 0 || number == 0 || number > s.AsmLineSources.size())
    return {};
  const SourcePosition& where = s.AsmLineSources[number - 1];
  const std::string& path = s.FileNames.Get(where.file);
  if (where.file == 0 || path.empty()) return {};
  // Stored lines count from 0, so a stored 3 is shown as 4.
  return "\tat Line [" + std::to_string(where.line + 1) + "]\tIn file [" + path + "]";
}
