#include "driver/SystemRowSharing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/SystemVariables.h"
#include "driver/LibraryScratchSharing.h"
#include "driver/ProgramFlow.h"
#include "state/CompilerState.h"

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Family(std::string_view name) { return SystemRowFamily(name); }

bool IsTemporary(const std::string& family) { return family.rfind("QMZ#VAR", 0) == 0; }
bool IsHeld(const std::string& family) { return family.rfind("QMZ#HLD", 0) == 0; }
bool IsScratch(const std::string& family) {
  return family == "ZQ0" || family == "ZQ1" || family == "ZQ2" || family == "ZQ3";
}
const char* const kScratch[] = {"ZQ0", "ZQ1", "ZQ2", "ZQ3"};

// The words of the 12-bit core's instructions and the assembler words the
// code is written with, and the page-selection macros (which touch no RAM).
// Any other word a statement's lines name that the program does not define
// reaches the library.
bool IsPlainWord(const std::string& word) {
  static const std::set<std::string> kWords = {
      "ADDWF", "ANDWF", "CLRF",  "CLRW",   "COMF",  "DECF",  "DECFSZ", "INCF",  "INCFSZ",   "IORWF",
      "MOVF",  "MOVWF", "NOP",   "RLF",    "RRF",   "SUBWF", "SWAPF",  "XORWF", "BCF",      "BSF",
      "BTFSC", "BTFSS", "ANDLW", "CALL",   "CLRWDT", "GOTO", "IORLW",  "MOVLW", "OPTION",   "RETLW",
      "SLEEP", "TRIS",  "XORLW", "MOVFW",  "SKPZ",  "SKPNZ", "SKPC",   "SKPNC", "CLRC",     "SETC",
      "CLRZ",  "SETZ",  "EQU",   "W",      "F",     "END",   "LIST",   "NOLIST", "SET@PAGE", "F@CALL",
      "F@JUMP"};
  return kWords.count(word) != 0;
}
bool IsLiteralInstruction(const std::string& word) {
  return word == "MOVLW" || word == "ANDLW" || word == "IORLW" || word == "XORLW" || word == "RETLW";
}

struct Analysis {
  // Per statement, the families of the candidate rows it uses.
  std::vector<std::set<std::string>> units;
  // Temporaries that may not share: reserved over other statements, address
  // taken, or named by the library.
  std::set<std::string> barred;
  bool userAssembler = false;
  // The held rows' families that are in use at once (ordered pairs, both
  // ways), and whether the program's flow tells at all.
  std::set<std::pair<std::string, std::string>> heldTogether;
  bool heldFlowKnown = false;
};

// The held rows (a FOR's computed end, a SELECT's computed operand) keep
// their value over other statements, which may call subroutines. Two of them
// are in use at once when one is live (written and read again later) at a
// line that names the other, or over a GOSUB or CALL whose callee's code
// names the other (a loop whose body calls a subroutine with a loop of its
// own nests it). Liveness is read per byte row over the lines of the last
// pass, backwards: a movwf or clrf of the row ends it, any other line that
// names the row reads it, a call reads what its callee reads, and a line
// leads wherever the program's flow says it may (ProgramFlow::ForEachNext:
// a label named in an operand, every line a relative jump may land on,
// every entry of a table a computed jump lands in). A row live where the program starts
// is read before it is written (a GOTO into a loop): it keeps its byte, as
// does every held row where the flow cannot be told (a call of an address, a
// chain of calls that reaches itself).
void FindHeldTogether(Analysis& a) {
  const CompilerState& s = State();
  std::map<std::string, int> rows;
  std::vector<std::string> families;
  for (const VariableRow& row : s.Variables.Rows()) {
    if (row.name.empty()) break;
    if (row.kind != SK_SYSTEM_FIXED || s.UnusedSystemRows.count(row.name) || !IsHeld(Family(row.name))) continue;
    if (rows.size() == 64) return;
    rows.emplace(row.name, static_cast<int>(rows.size()));
    families.push_back(Family(row.name));
  }
  if (rows.empty()) return;
  const ProgramFlow flow(s.AsmText, s.JumpTables);
  if (!flow.CallDepth(flow.Start())) return;
  const std::vector<ProgramFlow::Line>& lines = flow.Lines();
  const std::size_t n = lines.size();
  using Set = std::uint64_t;
  std::vector<Set> use(n, 0), kill(n, 0), in(n + 1, 0);
  std::vector<std::vector<std::size_t>> next(n);
  std::vector<std::optional<std::size_t>> callee(n);
  for (std::size_t k = 0; k < n; ++k) {
    const ProgramFlow::Line& line = lines[k];
    const bool ends = line.op == "MOVWF" || line.op == "CLRF";
    for (std::size_t w = 0; w < line.operands.size(); ++w) {
      const auto row = rows.find(line.operands[w]);
      if (row == rows.end()) continue;
      const Set bit = Set{1} << row->second;
      if (ends && w == 0) kill[k] |= bit;
      else use[k] |= bit;
    }
    if (line.relativeUnread) return;
    flow.ForEachNext(k, [&](std::size_t to) { next[k].push_back(to); });
    flow.ForEachCallee(k, [&](std::size_t to) { callee[k] = to; });
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t k = n; k-- > 0;) {
      Set out = 0;
      for (const std::size_t t : next[k]) out |= t < n ? in[t] : 0;
      Set live = use[k] | (out & ~kill[k]);
      if (callee[k]) live |= in[*callee[k]];
      if (live != in[k]) {
        in[k] = live;
        changed = true;
      }
    }
  }
  auto familiesOf = [&](Set set) {
    std::set<std::string> out;
    for (std::size_t r = 0; r < families.size(); ++r)
      if (set & (Set{1} << r)) out.insert(families[r]);
    return out;
  };
  auto together = [&](const std::set<std::string>& one, const std::set<std::string>& other) {
    for (const std::string& f : one)
      for (const std::string& g : other)
        if (f != g) {
          a.heldTogether.emplace(f, g);
          a.heldTogether.emplace(g, f);
        }
  };
  for (const std::string& family : familiesOf(in[0])) a.barred.insert(family);
  for (std::size_t k = 0; k < n; ++k) {
    Set out = 0;
    for (const std::size_t t : next[k]) out |= t < n ? in[t] : 0;
    const Set named = use[k] | kill[k];
    if (named) together(familiesOf(named), familiesOf(in[k] | out));
    if (!callee[k]) continue;
    // What the call keeps over its callee, against every held row the
    // callee's code names.
    Set reached = 0;
    for (const std::size_t at : flow.Reach(*callee[k])) reached |= use[at] | kill[at];
    together(familiesOf(out), familiesOf(reached));
  }
  a.heldFlowKnown = true;
}

// What Analyse reads of one line of the text, which depends on the line
// alone: the rounds of the last passes write mostly the same lines again.
struct LineReading {
  std::optional<std::string> label;  // the word at the start of the line
  bool addressTaken = false;         // a literal instruction, or arithmetic
  std::vector<std::string> sharing;  // the families of its temporaries and scratch rows
  std::vector<std::string> others;   // its other names, less the plain words
};

LineReading ReadLine(std::string_view line, std::vector<AsmWord>& lineWords) {
  LineReading read;
  line = line.substr(0, line.find(';'));
  const bool arithmetic = line.find_first_of("+-*/()") != std::string_view::npos;
  AsmLineWords(line, lineWords);
  if (!lineWords.empty() && lineWords[0].at == 0) read.label = lineWords[0].word;
  // A word at the start of the line is a label the program defines.
  std::vector<std::string> words;
  for (AsmWord& w : lineWords)
    if (w.at > 0) words.push_back(std::move(w.word));
  read.addressTaken = (!words.empty() && IsLiteralInstruction(words[0])) || arithmetic;
  for (std::string& word : words) {
    if (std::isdigit(static_cast<unsigned char>(word[0]))) continue;
    std::string family = Family(word);
    if (IsTemporary(family) || IsScratch(family)) read.sharing.push_back(std::move(family));
    else if (!IsPlainWord(word)) read.others.push_back(std::move(word));
  }
  return read;
}

// Left to the end of the process, like the program flow's readings.
std::unordered_map<std::string, LineReading>& LinesRead() {
  static auto& read = *new std::unordered_map<std::string, LineReading>();
  return read;
}

const LineReading& ReadLineOnce(const std::string& line, std::vector<AsmWord>& lineWords) {
  auto& read = LinesRead();
  if (const auto found = read.find(line); found != read.end()) return found->second;
  return read.emplace(line, ReadLine(line, lineWords)).first->second;
}

Analysis Analyse(const std::set<std::string>& libraryNames) {
  const CompilerState& s = State();
  Analysis a;
  a.userAssembler = s.UserAssembler;
  a.barred = s.HeldTemporaries;
  std::unordered_set<std::string> known;
  known.reserve(2 * s.Variables.Count() + s.AsmText.size() / 4);
  for (const VariableRow& row : s.Variables.Rows()) {
    if (row.name.empty()) break;
    known.insert(Upper(row.name));
    known.insert(Upper(row.text));
  }
  std::vector<AsmWord> lineWords;
  // The readings stay where they are while this text is read.
  constexpr std::size_t kLinesKept = 1 << 16;
  if (LinesRead().size() > kLinesKept) LinesRead().clear();
  std::vector<const LineReading*> lines;
  lines.reserve(s.AsmText.size());
  for (const std::string& line : s.AsmText) {
    const LineReading& read = ReadLineOnce(line, lineWords);
    lines.push_back(&read);
    if (read.label) known.insert(*read.label);
  }
  std::set<std::string> library;
  for (const std::string& name : libraryNames) {
    const std::string family = Family(name);
    if (IsTemporary(family)) a.barred.insert(family);
    if (IsTemporary(family) || IsScratch(family)) library.insert(family);
  }
  library.insert(std::begin(kScratch), std::end(kScratch));
  FindHeldTogether(a);

  std::vector<std::size_t> starts = s.StatementStarts;
  starts.insert(starts.begin(), 0);
  starts.push_back(s.AsmText.size());
  for (std::size_t u = 0; u + 1 < starts.size(); ++u) {
    std::set<std::string> used;
    bool reachesLibrary = false;
    for (std::size_t i = starts[u]; i < starts[u + 1] && i < s.AsmText.size(); ++i) {
      const LineReading& line = *lines[i];
      for (const std::string& family : line.sharing) {
        used.insert(family);
        // Its address in the code: the bytes around it may be reached too.
        if (line.addressTaken) {
          if (IsTemporary(family)) a.barred.insert(family);
          used.insert(std::begin(kScratch), std::end(kScratch));
        }
      }
      for (const std::string& word : line.others)
        if (!known.count(word)) reachesLibrary = true;
    }
    if (reachesLibrary) used.insert(library.begin(), library.end());
    a.units.push_back(std::move(used));
  }
  return a;
}

bool Together(const Analysis& a, const std::string& one, const std::string& other) {
  if (IsHeld(one) || IsHeld(other)) return a.heldTogether.count({one, other}) != 0;
  return std::any_of(a.units.begin(), a.units.end(),
                     [&](const std::set<std::string>& u) { return u.count(one) && u.count(other); });
}

// The shares of the temporaries and held rows that still hold over the
// code just made: a variable's byte rows keep their hosts when none of them
// is barred or used together with its host or with another guest of it.
std::map<std::string, std::string> OwnSharesHolding(const Analysis& a,
                                                    const std::map<std::string, std::string>& shared) {
  std::map<std::string, std::string> kept;
  if (a.userAssembler) return kept;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> families;
  for (const auto& [row, host] : shared) {
    const std::string family = Family(row);
    if (IsTemporary(family) || IsHeld(family)) families[family].emplace_back(row, host);
  }
  std::map<std::string, std::vector<std::string>> guests;  // by host row
  for (const auto& entry : families) {
    const std::string& family = entry.first;
    const auto& rows = entry.second;
    const bool holds = !a.barred.count(family) && std::all_of(rows.begin(), rows.end(), [&](const auto& share) {
      const std::string host = Family(share.second);
      if (IsHeld(family) && (!a.heldFlowKnown || a.barred.count(host))) return false;
      if (Together(a, family, host)) return false;
      const std::vector<std::string>& others = guests[share.second];
      return std::none_of(others.begin(), others.end(),
                          [&](const std::string& g) { return g == family || Together(a, g, family); });
    });
    if (!holds) continue;
    for (const auto& [row, host] : rows) {
      kept.emplace(row, host);
      guests[host].push_back(family);
    }
  }
  return kept;
}

// The held rows that are never in use at once share bytes: the widest of a
// group keeps its own, and each other one's byte rows take the bytes of its
// rows of the same place (QMZ#HLD1H the byte of QMZ#HLD0H).
void ShareHeldRows(const Analysis& a, std::map<std::string, std::string>& shared) {
  const CompilerState& s = State();
  if (!a.heldFlowKnown) return;
  std::map<std::string, std::vector<std::string>> rows;
  for (const VariableRow& row : s.Variables.Rows()) {
    if (row.name.empty()) break;
    const std::string family = Family(row.name);
    if (row.kind == SK_SYSTEM_FIXED && !s.UnusedSystemRows.count(row.name) && IsHeld(family) &&
        !a.barred.count(family))
      rows[family].push_back(row.name);
  }
  std::vector<std::string> families;
  for (const auto& [family, bytes] : rows) families.push_back(family);
  std::stable_sort(families.begin(), families.end(),
                   [&](const std::string& x, const std::string& y) { return rows[x].size() > rows[y].size(); });
  std::vector<std::vector<std::string>> groups;
  for (const std::string& family : families) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<std::string>& g) {
      return std::none_of(g.begin(), g.end(), [&](const std::string& other) { return Together(a, family, other); });
    });
    if (group == groups.end()) {
      groups.push_back({family});
      continue;
    }
    group->push_back(family);
    const std::string& host = group->front();
    for (const std::string& row : rows[family]) shared.emplace(row, host + row.substr(family.size()));
  }
}

std::map<std::string, std::string> Choose(const Analysis& a) {
  const CompilerState& s = State();
  std::map<std::string, std::string> shared;
  if (a.userAssembler) return shared;
  std::vector<std::string> hosts, temporaries;
  for (const VariableRow& row : s.Variables.Rows()) {
    if (row.name.empty()) break;
    if (row.kind != SK_SYSTEM_FIXED || s.UnusedSystemRows.count(row.name)) continue;
    const std::string family = Family(row.name);
    if (IsScratch(family)) hosts.push_back(row.name);
    else if (IsTemporary(family) && !a.barred.count(family)) temporaries.push_back(row.name);
  }
  std::map<std::string, std::vector<std::string>> guests;
  for (const std::string& row : temporaries) {
    const std::string family = Family(row);
    for (const std::string& host : hosts) {
      if (Together(a, family, Family(host))) continue;
      const auto& others = guests[host];
      if (std::any_of(others.begin(), others.end(),
                      [&](const std::string& g) { return g == family || Together(a, g, family); }))
        continue;
      guests[host].push_back(family);
      shared.emplace(row, host);
      break;
    }
  }
  ShareHeldRows(a, shared);
  ShareLibraryScratch(shared);
  return shared;
}

// The sharing is chosen once, and once more over the code of a round
// whose layout broke some of it.
constexpr int kChoices = 2;

} // namespace

bool UpdateSharedSystemRows(const std::set<std::string>& libraryNames, bool mayShare) {
  CompilerState& s = State();
  const Analysis a = Analyse(libraryNames);
  if (!s.SharedSystemRows.empty()) {
    // The layout may have changed the code: the next round runs with the
    // shares that still hold (a round with none needs no check).
    std::map<std::string, std::string> kept = OwnSharesHolding(a, s.SharedSystemRows);
    if (LibraryScratchHolds(s.SharedSystemRows))
      for (const auto& [row, host] : s.SharedSystemRows)
        if (!IsTemporary(Family(row)) && !IsHeld(Family(row))) kept.emplace(row, host);
    if (kept == s.SharedSystemRows) return false;
    // Once, the sharing is chosen again over the code of this round.
    if (mayShare && s.SharingChoices < kChoices) {
      ++s.SharingChoices;
      kept = Choose(a);
    }
    s.SharedSystemRows = std::move(kept);
    return true;
  }
  if (s.SharingChoices > 0 || !mayShare) return false;
  ++s.SharingChoices;
  s.SharedSystemRows = Choose(a);
  return !s.SharedSystemRows.empty();
}
