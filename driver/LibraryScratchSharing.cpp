#include "driver/LibraryScratchSharing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/LineReadings.h"
#include "core/RecentResults.h"
#include "core/SystemVariables.h"
#include "driver/ProgramFlow.h"
#include "library/Library_12.h"
#include "library/LibraryCallCheck.h"
#include "library/LibraryContext.h"
#include "library/RoutineGraph.h"
#include "state/CompilerState.h"
#include "state/CoreRecord.h"

namespace {

using routines::RamUse;
using routines::RoutineGraph;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Family(std::string_view name) { return SystemRowFamily(name); }

// Rows read by their place from another row, and the software stack.
bool Positional(const std::string& name) {
  for (const char* prefix : {"FP#BCD", "_B#VR", "SP#P", "S@ST", "QMZ#VAR", "QMZ#HLD"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

bool IsLiteralInstruction(const std::string& word) {
  return word == "MOVLW" || word == "ADDLW" || word == "SUBLW" || word == "ANDLW" || word == "IORLW" ||
         word == "XORLW" || word == "RETLW";
}

// Where the analysis puts rows that share a byte, to tell them apart: past
// the device's RAM, clear of the low addresses of INDF, PCL and STATUS.
constexpr std::uint32_t kAside = 0x1010;
constexpr std::uint32_t kAsideBytes = 16;

// What a reading of the library depends on: its text, the RAM it is read
// with, and the folder its includes come from.
struct LibraryReading {
  std::string text;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  std::vector<std::pair<std::string, std::uint32_t>> names;
  std::string compilerFolder;
  std::optional<std::string> programInclude;
  bool operator==(const LibraryReading&) const = default;
};

// The library as the writer writes it with the program's layout, each row of
// `moved` at the address given (its trial run: text and names asked for).
const LibraryContext& TrialWith(const std::map<std::string, std::uint32_t>& moved) {
  LibraryContext record = LibraryContextFromState();
  for (LibraryVariable& v : record.variables)
    if (const auto m = moved.find(Upper(v.name)); m != moved.end()) v.address = m->second;
  return TrialLibrary12(std::move(record));
}

// That library read as its routines' call graph; null when the reader could
// not read all of it for certain. The rounds of the last passes ask for the
// same reading again (the sharing chosen, then checked on the layout that
// has it).
std::shared_ptr<const RoutineGraph> ReadLibrary(const LibraryContext& ctx) {
  routines::RamLayout layout = LibraryRamLayout(ctx, k12);
  layout.ranges.emplace_back(kAside, kAside + kAsideBytes - 1);
  static auto& read = *new RecentResults<LibraryReading, std::shared_ptr<const RoutineGraph>>();
  return read.Get({ctx.trialText, layout.ranges, layout.names, ctx.compilerFolder, ctx.glcdExternalPrint}, [&] {
    auto made = std::make_shared<const RoutineGraph>(ctx.trialText, 12, layout, LibraryIncludeReader(ctx));
    return made->Problems().empty() ? made : nullptr;
  });
}

bool Touches(const RamUse& use, std::uint32_t address) { return use.count(address) != 0; }

// The families of the names a line takes the address of (an operand of a
// literal instruction, or in arithmetic).
std::vector<std::string> AddressTakenIn(std::string_view line, std::vector<AsmWord>& words) {
  std::vector<std::string> taken;
  line = line.substr(0, line.find(';'));
  AsmLineWords(line, words);
  const std::size_t first = !words.empty() && words[0].at == 0 ? 1 : 0;
  if (first == words.size()) return taken;
  const bool literal = IsLiteralInstruction(words[first].word);
  const bool arithmetic = line.substr(words[first].at).find_first_of("+-*/()<>&|") != std::string_view::npos;
  if (literal || arithmetic)
    for (std::size_t n = first; n < words.size(); ++n) taken.push_back(Family(words[n].word));
  return taken;
}

// The same for the library's text; the last texts' are kept, and each
// line's for the texts that follow (the trial libraries of a compile are
// mostly the same lines).
const std::set<std::string>& AddressTaken(const std::string& text) {
  static RecentResults<std::string, std::set<std::string>> read;
  static auto& lines = *new LineReadings<std::vector<std::string>>();
  return read.Get(text, [&] {
    lines.ForgetWhenMany();
    std::set<std::string> taken;
    std::vector<AsmWord> words;
    std::string_view rest = text;
    for (std::size_t cut; !rest.empty(); rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1)) {
      cut = rest.find('\n');
      const std::string_view line = rest.substr(0, cut);
      for (const std::string& family : lines.Get(line, [&] { return AddressTakenIn(line, words); }))
        taken.insert(family);
    }
    return taken;
  });
}

// The rows that may share, and which of them a routine's own code uses
// together, read from the library with every sharing row moved aside.
struct Scratch {
  std::map<std::string, std::uint32_t> address;     // the candidate rows, in this reading
  std::set<std::pair<std::string, std::string>> together;
};

// The rows named only by the library, whose address it never takes: the
// candidates, before the reading of its routines rules more of them out.
std::vector<std::string> NamedScratch(const LibraryContext& ctx, const std::set<std::string>& otherShares) {
  const CompilerState& s = State();
  const ReferredNames& program = ProgramReferredNames();
  const std::set<std::string>& referred = LibraryTextNames(ctx.trialText);
  const std::set<std::string>& addressTaken = AddressTaken(ctx.trialText);
  std::vector<std::string> named;
  for (const VariableRow& row : s.Variables.Rows()) {
    if (row.name.empty()) break;
    if (row.kind != SK_SYSTEM_FIXED || s.UnusedSystemRows.count(row.name) || otherShares.count(row.name)) continue;
    const std::string name = Upper(row.name);
    if (Positional(name) || program.count(name) || (!ctx.usedNames.count(name) && !referred.count(name)) ||
        addressTaken.count(Family(name)))
      continue;
    named.push_back(row.name);
  }
  return named;
}

bool namesFirst = true;

// With `least`, nullopt also where fewer rows than that are named only by
// the library (the routines' reading could only rule more out).
std::optional<Scratch> FindScratch(const std::map<std::string, std::string>& libraryShares,
                                   const std::set<std::string>& otherShares, std::size_t least = 0) {
  std::map<std::string, std::uint32_t> moved;
  std::uint32_t aside = kAside;
  for (const auto& [row, host] : libraryShares) {
    if (aside == kAside + kAsideBytes) return std::nullopt;
    moved.emplace(Upper(row), aside++);
  }
  const LibraryContext& ctx = TrialWith(moved);
  // Copied out: the next trial run may move the record the reference holds.
  const std::vector<std::string> named = NamedScratch(ctx, otherShares);
  if (namesFirst && named.size() < least) return std::nullopt;
  const std::shared_ptr<const RoutineGraph> graph = ReadLibrary(ctx);
  if (!graph) return std::nullopt;
  const ReferredNames& program = ProgramReferredNames();

  // The bytes no routine may share: read before written, declared outputs,
  // used by a routine that reaches code outside the library.
  RamUse kept;
  auto keep = [&](const RamUse& use) {
    for (const auto& [address, mask] : use) kept[address] |= mask;
  };
  // The routines' entries: the labels the program refers to, and those
  // the library's routines call or jump into (a label inside a routine,
  // such as a loop's, holds what the loop keeps).
  const std::vector<std::string> labels = graph->Labels();
  std::set<std::string> entries;
  for (const std::string& label : labels) {
    if (program.count(Upper(label))) entries.insert(Upper(label));
    for (const std::string& callee : graph->Calls(label)) entries.insert(Upper(callee));
    for (const std::string& target : graph->JumpsInto(label)) entries.insert(Upper(target));
  }
  keep(graph->ReadFirstAtStart());
  for (const std::string& entry : entries) keep(graph->ReadFirst(entry));
  for (const std::string& label : labels) {
    if (!graph->Unresolved(label).empty()) {
      keep(graph->Reads(label));
      keep(graph->Writes(label));
    }
  }
  for (const auto& [label, use] : RoutineOutputs(*graph, k12)) keep(use);

  Scratch scratch;
  for (const std::string& row : named) {
    const auto found = graph->Find(Upper(row));
    if (!found || found->second != 0xFF || Touches(kept, found->first)) continue;
    scratch.address.emplace(row, found->first);
  }
  for (const std::string& label : labels) {
    RamUse own = graph->OwnReads(label);
    for (const auto& [address, mask] : graph->OwnWrites(label)) own[address] |= mask;
    for (const auto& [one, a] : scratch.address)
      for (const auto& [other, b] : scratch.address)
        if (one != other && Touches(own, a) && Touches(own, b)) scratch.together.emplace(one, other);
  }
  return scratch;
}

// The call check over the library written with the layout of the round,
// each row of `shares` at its host's address.
bool CallCheckPasses(const std::map<std::string, std::string>& shares, const std::map<std::string, std::uint32_t>& at) {
  std::map<std::string, std::uint32_t> moved;
  for (const auto& [row, host] : shares) moved.emplace(Upper(row), at.at(host));
  const std::shared_ptr<const RoutineGraph> graph = ReadLibrary(TrialWith(moved));
  return graph && graph->HeldByteFaults(RoutineOutputs(*graph, k12)).empty();
}

// The library's shares among `shared`: the rows no temporary or held row
// takes part in.
std::map<std::string, std::string> LibraryShares(const std::map<std::string, std::string>& shared,
                                                 std::set<std::string>* others = nullptr) {
  std::map<std::string, std::string> library;
  for (const auto& [row, host] : shared) {
    if (!Positional(Upper(row)) && !Positional(Upper(host))) library.emplace(row, host);
    else if (others) others->insert({row, host});
  }
  return library;
}

}  // namespace

void ShareLibraryScratch(std::map<std::string, std::string>& shared) {
  std::set<std::string> others;
  LibraryShares(shared, &others);
  const std::optional<Scratch> scratch = FindScratch({}, others, 2);
  if (!scratch || scratch->address.size() < 2) return;
  std::map<std::string, std::string> made;
  std::vector<std::vector<std::string>> groups;
  for (const auto& entry : scratch->address) {
    const std::string& row = entry.first;
    bool placed = false;
    for (std::vector<std::string>& group : groups) {
      if (std::any_of(group.begin(), group.end(),
                      [&](const std::string& member) { return scratch->together.count({row, member}) != 0; }))
        continue;
      made.emplace(row, group.front());
      if (CallCheckPasses(made, scratch->address)) {
        group.push_back(row);
        placed = true;
        break;
      }
      made.erase(row);
    }
    if (!placed) groups.push_back({row});
  }
  shared.insert(made.begin(), made.end());
}

void CountScratchNamesFirst(bool first) { namesFirst = first; }

bool LibraryScratchHolds(const std::map<std::string, std::string>& shared) {
  std::set<std::string> others;
  const std::map<std::string, std::string> library = LibraryShares(shared, &others);
  if (library.empty()) return true;
  const std::optional<Scratch> scratch = FindScratch(library, others);
  if (!scratch) return false;
  std::map<std::string, std::vector<std::string>> groups;
  for (const auto& [row, host] : library) {
    if (!scratch->address.count(row) || !scratch->address.count(host)) return false;
    groups[host].push_back(row);
  }
  for (auto& [host, members] : groups) {
    members.push_back(host);
    for (const std::string& one : members)
      for (const std::string& other : members)
        if (scratch->together.count({one, other})) return false;
  }
  // The layout of the round has the shares in force.
  return CallCheckPasses({}, {});
}
