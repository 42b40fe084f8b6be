/*
 * Checks a written library for calls that overwrite bytes the caller still holds, and for work
 * registers used without being declared. CheckLibraryCalls passes the writer's text to
 * LibraryCallFaults, which builds a routine graph from it with the program's RAM layout and a
 * reader for include files, then compares the graph's findings with what the block rows declare.
 * Those declarations are parsed from text fields of the rows, with a small table added for
 * registers and walks of code no row holds. They are kept per core in function statics after the
 * first request, so the layout and the check share one reading.
 */
#include "library/LibraryCallCheck.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "library/LibraryBlocks.h"
#include "library/LibraryWriter.h"
#include "platform/Files.h"

namespace {

// Every map of labels here is keyed in lower case through this. The cast to unsigned char matters
// because tolower is undefined for negative values other than EOF, which a plain char above 127
// can be.
std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Expects exactly one core. A mask of several cores matches neither comparison and comes out as
// 16.
int CoreBits(std::uint8_t core) { return core == k12 ? 12 : core == k14 ? 14 : 16; }

// Tells the library's own variables from the program's. LibraryRamLayout uses it both to order the
// names and to keep these bytes out of the "variables" walk.
bool SystemKind(std::uint8_t kind) {
  return kind == kKindSystemVariable || kind == kKindSystemVariable2 || kind == kKindNoListVariable ||
         kind == kKindContextSave || kind == kKindUsbVariable;
}

// A line of a row without its core mark ("14: ", "12/14: "); false when
// the mark leaves the core out.
bool LineForCore(std::string_view& line, std::uint8_t core) {
  // For "12/14: movf X,W" the loop takes 12, steps over the slash, takes 14, finds ": " at offset
  // 5 and strips 7 characters. The line then counts only for those two cores.
  std::uint8_t cores = 0;
  std::size_t at = 0;
  while (at + 2 <= line.size() && line[at] == '1') {
    const std::string_view number = line.substr(at, 2);
    // An unknown number such as 13 adds no core, so a line marked with it alone is left out on
    // every core.
    cores |= number == "12" ? k12 : number == "14" ? k14 : number == "16" ? k16 : 0;
    at += 2;
    if (line.substr(at, 2) == ": ") {
      line.remove_prefix(at + 2);
      return (cores & core) != 0;
    }
    // Text that merely starts like a mark is an ordinary line: it is kept whole and belongs to
    // every core.
    if (at >= line.size() || line[at] != '/') return true;
    ++at;
  }
  return true;
}

// The labels a row's text defines in column 1 on the core (the row as it
// stands: a label a writer's value puts in is not among them).
std::vector<std::string> RowLabels(const LibraryBlockRow& row, std::uint8_t core) {
  std::vector<std::string> labels;
  std::string_view rest = row.text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may have no newline. Without the npos case, end + 1 would wrap to 0, nothing
    // would be removed and the loop would not end.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!LineForCore(line, core)) continue;
    // Several of these prefixes may stand in front of one label, and the label begins column 1
    // only once they are gone. An unclosed one stays, and the '{' test below then skips the line.
    while (line.substr(0, 4) == "{at:") {
      const std::size_t close = line.find('}');
      if (close == std::string_view::npos) break;
      line.remove_prefix(close + 1);
    }
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '{' || line[0] == ';' || line[0] == '#')
      continue;
    std::size_t at = 0;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '=') ++at;
    const std::string_view after = line.substr(at);
    const std::size_t next = after.find_first_not_of(" \t");
    // "NAME = 5" and "NAME equ 5" also start in column 1 but name a value, not a place in the
    // code, so they are not labels.
    if (next != std::string_view::npos && (after[next] == '=' || Lower(after.substr(next, 3)) == "equ")) continue;
    labels.push_back(Lower(line.substr(0, at)));
  }
  return labels;
}

}  // namespace

routines::RamLayout LibraryRamLayout(const LibraryContext& ctx, std::uint8_t core) {
  routines::RamLayout layout;
  // Only the 16-bit core gets the access bank as a range of its own, ahead of the numbered banks.
  if (core == k16) layout.ranges.emplace_back(ctx.accessBankStart, ctx.accessBankEnd);
  // The bank arrays hold 16 entries, which caps the loop, and a bank count of 0 still reads bank
  // 0. A bank whose end is 0 or lies below its start adds no range.
  for (int n = 0; n < 16 && n < std::max(ctx.ramBanks, 1); ++n)
    if (ctx.bankEnd[n] >= ctx.bankStart[n] && ctx.bankEnd[n] != 0) layout.ranges.emplace_back(ctx.bankStart[n], ctx.bankEnd[n]);
  for (const bool system : {true, false})
    for (const LibraryVariable& v : ctx.variables) {
      // A constant's address field holds its value, so listing it would give a name to an
      // unrelated RAM byte.
      if (SystemKind(v.kind) != system || v.kind == kKindNoListConstant || v.kind == 5 || v.kind == 6) continue;
      layout.names.emplace_back(v.name, v.address);
    }
  // The buffers the routines walk: the program's variables are every RAM
  // byte but the library's own.
  const std::map<std::string, std::vector<std::string>>& walks = DeclaredRoutineWalks(core);
  if (walks.empty()) return layout;
  std::set<std::uint32_t> system;
  for (const LibraryVariable& v : ctx.variables)
    if (SystemKind(v.kind)) system.insert(v.address);
  // Built when the first routine declares "variables" and reused for later ones, since it goes
  // through every byte of every range.
  std::optional<routines::RamUse> variables;
  std::vector<std::pair<std::string, std::uint32_t>> lowered;
  for (const auto& [name, address] : layout.names) lowered.emplace_back(Lower(name), address);
  for (const auto& [label, names] : walks) {
    // The entry is made before its names are looked up, so a label that declares only "registers",
    // or names this program lacks, still appears in the layout with no RAM bytes.
    routines::RamUse& use = layout.walks[label];
    for (const std::string& name : names) {
      if (name == "registers") continue;
      if (name == "variables") {
        if (!variables) {
          variables.emplace();
          for (const auto& [low, high] : layout.ranges)
            for (std::uint32_t a = low; a <= high; ++a)
              if (!system.count(a)) (*variables)[a] = 0xFF;
        }
        use.insert(variables->begin(), variables->end());
        continue;
      }
      // A name, or with '*' every name it begins.
      const bool family = name.back() == '*';
      // "BUF*" becomes the prefix "buf" and takes in each name that starts with it, while "BUF"
      // takes one exact name. Reading the last character relies on the parsers below dropping
      // empty words.
      const std::string wanted = Lower(family ? name.substr(0, name.size() - 1) : name);
      for (const auto& [known, address] : lowered)
        if (family ? known.rfind(wanted, 0) == 0 : known == wanted) {
          use[address] = 0xFF;
          // The names were listed with the system variables first, so where two share a spelling
          // the system one is taken.
          if (!family) break;
        }
    }
  }
  return layout;
}

// The returned reader holds its own copies of both strings, so it may outlive the context.
routines::RoutineGraph::IncludeReader LibraryIncludeReader(const LibraryContext& ctx) {
  const std::string folder = ctx.compilerFolder + "/INC/";
  const std::string programFile = ctx.glcdExternalPrint ? Lower(*ctx.glcdExternalPrint + ".INC") : "";
  return [folder, programFile](const std::string& name) -> std::optional<std::string> {
    const std::string lower = Lower(name);
    // Names are compared without regard to case, but the file is opened with the spelling the
    // include line used.
    if (lower == programFile) return std::nullopt;
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) return std::nullopt;
    return platform::ReadWholeFile(folder + name);
  };
}

routines::RoutineGraph LibraryRoutineGraph(std::string_view text, const LibraryContext& ctx, std::uint8_t core) {
  return routines::RoutineGraph(text, CoreBits(core), LibraryRamLayout(ctx, core), LibraryIncludeReader(ctx));
}

namespace {

// A row field of names by label: names before any "label:" are every label
// of the row's; those after one, that label's (which may stand in a part
// the row takes in, or in a file the row includes).
using RowField = std::string_view LibraryBlockRow::*;

// Parses one field of each row for the core. With "A B sh@in: C", A and B go to every label the
// row defines there, and C to sh@in alone, even if the row does not define it. A label met in
// several rows gathers the names of all of them, repeats included.
std::map<std::string, std::vector<std::string>> ReadDeclared(std::uint8_t core, RowField field) {
  std::map<std::string, std::vector<std::string>> byLabel;
  for (const LibraryBlockTable& table : LibraryBlockTables())
    for (std::size_t i = 0; i < table.count; ++i) {
      const LibraryBlockRow& row = table.rows[i];
      // A row with an empty field adds nothing, so a missing label means that nothing was declared
      // for it.
      if (!(row.cores & core) || (row.*field).empty()) continue;
      std::vector<std::string> names;
      std::map<std::string, std::vector<std::string>> own;
      std::string label;
      std::string_view rest = row.*field;
      while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const std::size_t end = rest.find(' ');
        const std::string word(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        // A word ending in a colon redirects the words after it until the next such word; there is
        // no way back to the row-wide names.
        if (word.back() == ':') label = Lower(word.substr(0, word.size() - 1));
        else if (label.empty()) names.push_back(word);
        else own[label].push_back(word);
      }
      for (const std::string& l : RowLabels(row, core)) {
        std::vector<std::string>& list = byLabel[l];
        list.insert(list.end(), names.begin(), names.end());
      }
      for (const auto& [l, extra] : own) {
        std::vector<std::string>& list = byLabel[l];
        list.insert(list.end(), extra.begin(), extra.end());
      }
    }
  return byLabel;
}

// Index into the three-element caches below; like CoreBits, it expects a single core.
int Slot(std::uint8_t core) { return core == k12 ? 0 : core == k14 ? 1 : 2; }

// What the rows declare for the text no row holds: the routines the
// writers build in code, and the INC folder's files of routines, by label
// or file name in lower case.
struct CodeDeclaration {
  // Used as the map key without conversion, so it must be written in lower case here.
  const char* owner;
  std::uint8_t cores;
  // Names separated by blanks, as in a row's field, but without the "label:" form. An empty string
  // adds no entry.
  const char* registers;
  const char* walks;
};
// An owner that exists on two cores has a line for each, because the pointer registers differ: FSR
// on the 14-bit core, FSR0L and its fellows on the 16-bit one.
constexpr CodeDeclaration kCodeDeclarations[] = {
    // The 12-bit start-up code clears RAM through FSR.
    {"start@", k12, "FSR", ""},
    // The output sink: STR$ stores its characters through FSR (FSR0).
    {"ch@snd", k14, "FSR", "variables"},
    {"ch@snd", k16, "FSR0L FSR0H", "variables"},
    // The 1-wire routines: the pin's port and direction through FSR (the
    // 16-bit core's FSR0 and FSR1).
    {"ow@in", k14, "FSR", "registers"},
    {"ow@inlp", k14, "FSR", "registers"},
    {"ow@out", k14, "FSR", "registers"},
    {"ow@otlp", k14, "FSR", "registers"},
    {"ow@otz", k14, "FSR", "registers"},
    {"ow@rs", k14, "FSR", "registers"},
    {"ow@rst", k14, "FSR", "registers"},
    {"ow@in", k16, "FSR0L FSR0H FSR1L FSR1H", "registers"},
    {"ow@inlp", k16, "FSR0L FSR0H FSR1L FSR1H", "registers"},
    {"ow@out", k16, "FSR0L FSR0H FSR1L FSR1H", "registers"},
    {"ow@otlp", k16, "FSR0L FSR0H FSR1L FSR1H", "registers"},
    {"ow@otz", k16, "FSR1L FSR1H", "registers"},
    {"ow@rs", k16, "FSR0L FSR0H FSR1L FSR1H", "registers"},
    {"ow@rst", k16, "FSR0L FSR0H FSR1L FSR1H", "registers"},
    // The float functions of the 16-bit core.
    {"flm_trig.inc", k16, "PRODL PRODH FSR1L FSR1H", ""},
};

// Two blanks in a row would give an empty word; the test for end 0 drops it.
void AddWords(std::vector<std::string>& list, std::string_view words) {
  for (std::string_view rest = words; !rest.empty();) {
    const std::size_t end = rest.find(' ');
    if (end != 0) list.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
}

// The row field and the table column are chosen separately, so a caller must pass the matching
// pair. Table words are appended to whatever the rows already gave that label.
std::map<std::string, std::vector<std::string>> ReadDeclaredWithCode(std::uint8_t core, RowField field,
                                                                     const char* CodeDeclaration::*code) {
  std::map<std::string, std::vector<std::string>> byLabel = ReadDeclared(core, field);
  for (const CodeDeclaration& d : kCodeDeclarations)
    if ((d.cores & core) && *(d.*code)) AddWords(byLabel[d.owner], d.*code);
  return byLabel;
}

}  // namespace

// Reads the rows once per core and returns a reference into a static, which stays valid because a
// filled slot is not written again. Outputs come from rows alone; the code table has no column for
// them.
const std::map<std::string, std::vector<std::string>>& DeclaredRoutineOutputs(std::uint8_t core) {
  static std::map<std::string, std::vector<std::string>> byCore[3];
  static bool read[3] = {};
  if (!read[Slot(core)]) byCore[Slot(core)] = ReadDeclared(core, &LibraryBlockRow::outputs);
  read[Slot(core)] = true;
  return byCore[Slot(core)];
}

// Cached like the outputs, with the code table's registers added. LibraryCallFaults holds the
// graph's findings against this map.
const std::map<std::string, std::vector<std::string>>& DeclaredRoutineRegisters(std::uint8_t core) {
  static std::map<std::string, std::vector<std::string>> byCore[3];
  static bool read[3] = {};
  if (!read[Slot(core)])
    byCore[Slot(core)] = ReadDeclaredWithCode(core, &LibraryBlockRow::registers, &CodeDeclaration::registers);
  read[Slot(core)] = true;
  return byCore[Slot(core)];
}

// Cached in the same way. LibraryRamLayout turns these names into addresses, since only the
// context knows where this program's variables lie.
const std::map<std::string, std::vector<std::string>>& DeclaredRoutineWalks(std::uint8_t core) {
  static std::map<std::string, std::vector<std::string>> byCore[3];
  static bool read[3] = {};
  if (!read[Slot(core)]) byCore[Slot(core)] = ReadDeclaredWithCode(core, &LibraryBlockRow::walks, &CodeDeclaration::walks);
  read[Slot(core)] = true;
  return byCore[Slot(core)];
}

std::vector<std::string> RoutineWorkRegisters(const routines::RoutineGraph& graph, std::uint8_t core,
                                              std::string_view label) {
  const std::map<std::string, std::vector<std::string>>& declared = DeclaredRoutineRegisters(core);
  // A set, because several owners may declare the same register; the result is therefore sorted
  // and free of repeats.
  std::set<std::string> names;
  for (const std::string& owner : graph.Owners(label))
    if (const auto found = declared.find(Lower(owner)); found != declared.end())
      names.insert(found->second.begin(), found->second.end());
  return {names.begin(), names.end()};
}

std::map<std::string, routines::RamUse> RoutineOutputs(const routines::RoutineGraph& graph, std::uint8_t core) {
  std::map<std::string, routines::RamUse> outputs;
  for (const auto& [label, names] : DeclaredRoutineOutputs(core)) {
    if (!graph.Has(label)) continue;
    routines::RamUse& use = outputs[label];
    // Bits of one byte are merged: names that resolve to masks 0x08 and 0x01 at the same address
    // leave 0x09, so the byte's other bits still count as not declared.
    for (const std::string& name : names)
      if (const auto bits = graph.Find(name)) use[bits->first] |= bits->second;
  }
  return outputs;
}

std::string DescribeHeldByteFault(const routines::HeldByteFault& fault, std::uint8_t core) {
  return "\t*** Internal error: in the run-time library (" + std::to_string(CoreBits(core)) + "-bit core) " +
         fault.caller + " calls " + fault.callee + ", which overwrites " + fault.byte + " that " + fault.caller +
         " holds across the call (" + fault.where + ") ***";
}

std::vector<std::string> LibraryCallFaults(std::string_view text, const LibraryContext& ctx, std::uint8_t core,
                                           std::vector<std::string>* problems) {
  const routines::RoutineGraph graph = LibraryRoutineGraph(text, ctx, core);
  // The held-byte faults must be gathered first, because the pointer writes are reported only when
  // this list is no longer empty.
  std::vector<std::string> messages;
  for (const routines::HeldByteFault& fault : graph.HeldByteFaults(RoutineOutputs(graph, core)))
    messages.push_back(DescribeHeldByteFault(fault, core));
  // Where such a call may write anywhere: the writes through a pointer the
  // code does not know, outside a buffer a row declares (LibraryBlockRow::walks).
  if (!messages.empty())
    for (const auto& [owner, where] : graph.UnknownPointerWrites())
      messages.push_back("\t*** Internal error: in the run-time library (" + std::to_string(CoreBits(core)) +
                         "-bit core) the code under " + owner + " writes through a pointer it does not know (" + where +
                         "), and its row declares no buffer it walks ***");
  // The work registers each row declares cover what its code uses.
  const std::map<std::string, std::vector<std::string>>& declared = DeclaredRoutineRegisters(core);
  // This part runs whether or not a call fault was found. An owner without any declaration has all
  // its used registers reported, in one message per owner. Register names are compared exactly, so
  // a row must spell them as the graph does.
  for (const auto& [owner, used] : graph.WorkRegistersByOwner()) {
    const auto found = declared.find(Lower(owner));
    std::string missing;
    for (const std::string& name : used)
      if (found == declared.end() || std::find(found->second.begin(), found->second.end(), name) == found->second.end())
        missing += (missing.empty() ? "" : " ") + name;
    if (!missing.empty())
      messages.push_back("\t*** Internal error: in the run-time library (" + std::to_string(CoreBits(core)) +
                         "-bit core) the code under " + owner + " uses the work registers " + missing +
                         ", which its row does not declare ***");
  }
  if (problems) *problems = graph.Problems();
  return messages;
}

void CheckLibraryCalls(LibraryWriter& w) {
  const LibraryContext& ctx = w.Context();
  // A trial run writes no library and a failed one is already refused, so neither is checked; the
  // result fields in the context then stay as they were.
  if (!ctx.checkCalls || ctx.trial || w.Failed()) return;
  std::vector<std::string> problems;
  std::vector<std::string> faults = LibraryCallFaults(w.Written(), ctx, w.Core(), &problems);
  // Each message is reported before the list is moved into the context, as the move gives up its
  // contents.
  for (const std::string& message : faults) w.Fail(message);
  w.Context().callCheckProblems = std::move(problems);
  w.Context().callCheckFaults = std::move(faults);
}
