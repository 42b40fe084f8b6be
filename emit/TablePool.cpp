/*
 * Measures the table units written in pass 4 on the 12-bit core and moves the chosen ones to the
 * start of the program. Opening a unit remembers where its lines begin in AsmText; closing it
 * counts their words and, for a chosen unit, keeps the line range. Units are numbered in the order
 * they open, and the set in pooled goes by those numbers. PlaceTablePool must run last, because
 * lines inserted or removed earlier in the text would shift the ranges it works from.
 */
#include "emit/TablePool.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "core/AsmSources.h"
#include "core/Diagnostics.h"
#include "emit/Instructions.h"
#include "emit/Mnemonics.h"
#include "state/CompilerState.h"

namespace {

bool Pooling() {
  const CompilerState& s = State();
  return IsCore12() && s.CompilePass == 4;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The words of one line; -1 when not known.
int WordsOfLine(std::string_view line) {
  line = line.substr(0, line.find(';'));
  if (line.empty() || !std::isspace(static_cast<unsigned char>(line[0]))) return 0;  // a label or nothing
  std::size_t at = 0;
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  // The word also ends at an opening parenthesis, so an indented f@jump(x) is read as f@jump and
  // counts 3 words.
  std::size_t end = at;
  while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '(') ++end;
  const std::string word = Lower(line.substr(at, end - at));
  if (word.empty() || word == "if" || word == "else" || word == "endif" || word == "org" || word == "error")
    return 0;
  // A page-selected transfer: the selection of two page bits and the jump.
  if (word == "f@jump" || word == "f@call" || word == "set@page") return 3;
  return FindInstruction(word) != nullptr ? 1 : -1;
}

}  // namespace

std::size_t WordsOfLines12(std::size_t first, std::size_t end) {
  const TextList& text = State().AsmText;
  std::size_t words = 0;
  for (std::size_t i = first; i < end && i < text.size(); ++i) {
    const int w = WordsOfLine(text[i]);
    // One line of unknown size makes the whole sum 0, so a caller cannot tell it from a run
    // without code.
    if (w < 0) return 0;
    words += static_cast<std::size_t>(w);
  }
  return words;
}

bool NextTableUnitsPooled(std::size_t count) {
  if (!Pooling() || count == 0) return false;
  const TablePoolState& p = State().TablePool;
  if (!p.startSeen) return false;
  // The next unit takes the number units.size(): with 2 units so far and a count of 2, units 2 and
  // 3 must both be in the set.
  for (std::size_t u = p.units.size(); u < p.units.size() + count; ++u)
    if (!p.pooled.count(u)) return false;
  return true;
}

void OpenTableUnit(const std::string& entries, const std::vector<std::string>& reach, const std::string& statement) {
  if (!Pooling()) return;
  CompilerState& s = State();
  TablePoolState& p = s.TablePool;
  if (p.open) return;  // a run's routine inside the run's unit
  p.open = true;
  p.openEntry = s.AsmText.size();
  p.units.push_back({entries, 0, {s.CurrentFileNumber, s.CurrentLineNumber}, reach, statement, {}});
}

void OpenComputedJumpUnit(const std::string& entries, const std::vector<std::string>& reach,
                          const std::string& statement) {
  if (!Pooling()) return;
  if (!NextTableUnitsPooled()) return OpenTableUnit(entries, reach, statement);
  // The jump is written before the unit opens and the label after it, so the jump stays with the
  // statement while the label moves with the table.
  const std::string start = "tu@lb" + std::to_string(++State().Labelno.general);
  EmitPagedJump(start);
  OpenTableUnit(entries, reach, statement);
  EmitLine(start);
}

void NoteTableHead(const std::string& label) {
  if (!Pooling()) return;
  TablePoolState& p = State().TablePool;
  if (p.open) p.units.back().heads.push_back(label);
}

void CloseTableUnit() {
  if (!Pooling()) return;
  CompilerState& s = State();
  TablePoolState& p = s.TablePool;
  if (!p.open) return;
  p.open = false;
  p.units.back().words = static_cast<std::uint32_t>(WordsOfLines12(p.openEntry, s.AsmText.size()));
  // The unit just closed is the last in the list. NextTableUnitsPooled asks for the same two
  // things, so a statement that left out its jump has its table moved away.
  if (p.pooled.count(p.units.size() - 1) && p.startSeen) p.pooledLines.emplace_back(p.openEntry, s.AsmText.size());
}

void NoteProgramStart() {
  if (!Pooling()) return;
  CompilerState& s = State();
  TablePoolState& p = s.TablePool;
  if (p.startSeen) return;
  p.startSeen = true;
  // The layout gives the pool's room from the start's address, which the
  // file marker's symbol names where remarks are written.
  if (!s.Declare.REMARKS) EmitLine(std::string(kProgramStartSymbol) + " equ $");
  // Taken after the symbol's line, so that the symbol stays in front of the pool and names the
  // address where the jump over it begins.
  p.startEntry = s.AsmText.size();
}

void PlaceTablePool() {
  CompilerState& s = State();
  TablePoolState& p = s.TablePool;
  if (p.pooledLines.empty()) return;
  const std::size_t count = s.AsmText.size();
  std::vector<SourcePosition> positions = EntryPositions(count, s.AsmSourceMarks);
  // The jump over the pool, written like any other and taken back out.
  const std::string over = "tp@lb" + std::to_string(++s.Labelno.general);
  EmitPagedJump(over);
  TextList jump(s.AsmText.begin() + static_cast<std::ptrdiff_t>(count), s.AsmText.end());
  s.AsmText.resize(count);
  // The statements left out their jumps past these tables: without the jump
  // over the pool the code would run into them, so the compile stops here.
  if (jump.empty()) {
    s.MessageList.emplace_back("Error\t*** Internal fault: the tables placed at the program's start have no jump over them ***");
    ++s.ErrorCount;
    return;
  }

  std::vector<bool> moved(count, false);
  TextList pool;
  std::vector<SourcePosition> poolAt;
  for (const auto& [first, end] : p.pooledLines)
    for (std::size_t i = first; i < end && i < count; ++i) {
      moved[i] = true;
      pool.push_back(std::move(s.AsmText[i]));
      poolAt.push_back(positions[i]);
    }
  TextList text;
  std::vector<SourcePosition> at;
  text.reserve(count + jump.size() + 1);
  at.reserve(count + jump.size() + 1);
  for (std::size_t i = 0; i <= count; ++i) {
    if (i == p.startEntry) {
      for (std::string& line : jump) {
        text.push_back(std::move(line));
        at.emplace_back();
      }
      for (std::size_t k = 0; k < pool.size(); ++k) {
        text.push_back(std::move(pool[k]));
        at.push_back(poolAt[k]);
      }
      text.push_back(over);
      at.emplace_back();
    }
    if (i < count && !moved[i]) {
      text.push_back(std::move(s.AsmText[i]));
      at.push_back(positions[i]);
    }
  }
  s.AsmText = std::move(text);
  std::vector<AsmSourceMark> marks;
  // A mark is written only where the position changes, and none for leading lines without a
  // source: none, none, A, A, B gives marks at 2 and 4.
  for (std::size_t i = 0; i < at.size(); ++i)
    if (marks.empty() ? at[i].file != 0 : !(marks.back().position == at[i])) marks.push_back({i, at[i]});
  s.AsmSourceMarks = std::move(marks);
  p.pooledLines.clear();
}
