#include "driver/ProgramFlow.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/SystemVariables.h"
#include "emit/MachineCode.h"
#include "state/CompilerState.h"

namespace {

constexpr int kStackEntries12 = 4;  // S@ST to S@ST3

// What the flow reads of a mnemonic or macro.
enum OpKind : unsigned {
  kOpens = 1,          // IF, IFDEF, IFNDEF: conditional assembly
  kEndsConditional = 2,
  kNoCode = 4,         // a directive that holds no instruction
  kEnd = 8,
  kSkip = 16,          // may skip the next instruction
  kEndsTheWay = 32,    // the next line does not run after it
  kJump = 64,
  kCall = 128,
};

unsigned KindOf(const std::string& op) {
  static const std::unordered_map<std::string, unsigned> kKinds = [] {
    std::unordered_map<std::string, unsigned> kinds;
    auto add = [&](std::initializer_list<const char*> words, unsigned kind) {
      for (const char* word : words) kinds[word] |= kind;
    };
    add({"IF", "IFDEF", "IFNDEF"}, kOpens);
    add({"ENDIF"}, kEndsConditional);
    add({"ELSE", "LIST", "NOLIST", "INCLUDE", "ORG", "LOCAL", "ERROR", "MESSG", "WARNING"}, kNoCode);
    add({"END"}, kEnd);
    add({"BTFSC", "BTFSS", "DECFSZ", "INCFSZ", "SKPZ", "SKPNZ", "SKPC", "SKPNC", "CPFSEQ", "CPFSGT", "CPFSLT",
         "TSTFSZ", "DCFSNZ", "INFSNZ"},
        kSkip);
    add({"GOTO", "F@JUMP", "BRA", "RETLW", "RETURN", "RETFIE"}, kEndsTheWay);
    add({"GOTO", "F@JUMP", "BRA", "BZ", "BNZ", "BC", "BNC", "BN", "BNN", "BOV", "BNOV"}, kJump);
    add({"GOSUB", "CALL", "F@CALL", "RCALL"}, kCall);
    return kinds;
  }();
  const auto found = kKinds.find(op);
  return found == kKinds.end() ? 0 : found->second;
}

// The distance of a jump relative to its own address ("$ + 2": 2, "$ - 1":
// -1, "$": 0); nullopt when the line names none, or one not plainly written.
std::optional<std::optional<long>> RelativeDistance(std::string_view text) {
  text = text.substr(0, text.find(';'));
  const std::size_t dollar = text.find('$');
  if (dollar == std::string_view::npos) return std::nullopt;
  std::size_t at = dollar + 1;
  auto blanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
  };
  blanks();
  if (at == text.size()) return std::optional<long>(0);
  const char sign = text[at];
  if (sign != '+' && sign != '-') return std::optional<std::optional<long>>(std::nullopt);
  ++at;
  blanks();
  long distance = 0;
  std::size_t digits = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 6; ++at, ++digits)
    distance = distance * 10 + (text[at] - '0');
  blanks();
  if (digits == 0 || at != text.size()) return std::optional<std::optional<long>>(std::nullopt);
  return std::optional<long>(sign == '-' ? -distance : distance);
}

// What reading one entry of the text gives, line by line; the reading of
// an entry depends on its text alone.
struct EntryLine {
  bool defined = false;  // "NAME = 5" or "NAME equ 5": a definition
  bool labelled = false;
  std::string label;
  std::string op;
  unsigned kind = 0;  // KindOf(op)
  std::vector<std::string> operands;
  std::optional<std::optional<long>> distance;  // RelativeDistance
  // The cores on which the word in column 1 is an instruction (kCoreBits),
  // which the assembler takes as one there ("retfie" in an ASM block, written
  // as the program has it); on those the line is that instruction with the
  // words after it for operands, and no label.
  std::uint8_t instructionFirstOn = 0;
  unsigned instructionKind = 0;
  std::vector<std::string> instructionOperands;
};

constexpr std::uint8_t kCoreBits[] = {1, 2, 4};  // 12-, 14- and 16-bit
constexpr int kCores[] = {12, 14, 16};

std::uint8_t CoreBit(int core) { return core == 12 ? kCoreBits[0] : core == 14 ? kCoreBits[1] : kCoreBits[2]; }

std::vector<EntryLine> ReadEntry(std::string_view rest) {
  std::vector<EntryLine> read;
  std::vector<AsmWord> words;
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\n');
    const std::string_view text = rest.substr(0, cut);
    rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    AsmLineWords(text, words);
    EntryLine& line = read.emplace_back();
    line.distance = RelativeDistance(text);
    std::size_t next = 0;
    if (!words.empty() && words[0].at == 0) {
      // "NAME = 5" and "NAME equ 5" define a name; any other word in
      // column 1 is a label.
      line.defined = text.find('=') != std::string_view::npos || (words.size() > 1 && words[1].word == "EQU");
      if (line.defined) continue;
      line.labelled = true;
      line.label = words[0].word;
      next = 1;
      for (std::size_t c = 0; c < std::size(kCores); ++c)
        if (FindMachineForm(line.label, kCores[c])) line.instructionFirstOn |= kCoreBits[c];
      if (line.instructionFirstOn) {
        line.instructionKind = KindOf(line.label);
        for (std::size_t n = 1; n < words.size(); ++n) line.instructionOperands.push_back(words[n].word);
      }
    }
    if (next < words.size()) {
      line.op = words[next].word;
      line.kind = KindOf(line.op);
      for (std::size_t n = next + 1; n < words.size(); ++n) line.operands.push_back(words[n].word);
    }
  }
  return read;
}

// The readings of the entries seen so far: the rounds of the last passes
// write the text again with few lines changed, and many lines recur within
// a text. Each part is read when first asked for.
struct EntryReading {
  std::optional<std::vector<EntryLine>> lines;
  std::optional<std::vector<std::uint32_t>> names;  // AddReferredNames, by number in NameNumbers()
};
constexpr std::size_t kEntriesKept = 1 << 16;

// Left to the end of the process: freeing every reading at exit would cost
// more than a small compile's reading of its text.
std::unordered_map<std::string, EntryReading>& EntriesRead() {
  static auto& read = *new std::unordered_map<std::string, EntryReading>();
  return read;
}

// The names the entries refer to, each known by its number; the readings
// hold the numbers, and are forgotten with them.
struct NameNumbers {
  std::unordered_map<std::string, std::uint32_t> number;
  std::vector<const std::string*> names;  // by number: the table's keys
};

NameNumbers& EntryNameNumbers() {
  static auto& numbers = *new NameNumbers();
  return numbers;
}

// Readings stay where they are until the next call of this.
std::uint64_t entriesGeneration = 1;  // counts the times they were forgotten

int flowsAlive = 0;

// Not while a flow other than `own` of them lives: its lines point into them.
// The names' numbers go only `withNames` (where the names the last text
// refers to are read again at once: they point into the table), and the
// readings that hold them with them.
void ForgetEntriesWhenMany(int own, bool withNames) {
  NameNumbers& numbers = EntryNameNumbers();
  const bool manyNames = withNames && numbers.names.size() > kEntriesKept;
  if ((EntriesRead().size() <= kEntriesKept && !manyNames) || flowsAlive > own) return;
  EntriesRead().clear();
  ++entriesGeneration;
  if (!withNames) return;
  numbers.number.clear();
  numbers.names.clear();
}

const std::vector<std::uint32_t>& EntryNames(const std::string& entry, EntryReading& reading) {
  if (!reading.names) {
    std::set<std::string> names;
    AddReferredNames(entry, names);
    NameNumbers& numbers = EntryNameNumbers();
    reading.names.emplace();
    for (const std::string& name : names) {
      const auto [at, added] = numbers.number.try_emplace(name, static_cast<std::uint32_t>(numbers.names.size()));
      if (added) numbers.names.push_back(&at->first);
      reading.names->push_back(at->second);
    }
  }
  return *reading.names;
}

// The readings of a text's entries, in order, each with the entry it was
// read from. The readers of one text (the names it refers to, its flow)
// ask for the same text in turn: while the readings are not forgotten, a
// text whose entries are those of the last one asked for has its readings,
// found by comparing the entries rather than looking each one up.
struct TextEntry {
  const std::string* entry;  // the key of its reading
  EntryReading* reading;
};

const std::vector<TextEntry>& TextEntries(const TextList& text) {
  static auto& last = *new std::vector<TextEntry>();
  static std::uint64_t lastGeneration = 0;
  bool same = lastGeneration == entriesGeneration && last.size() == text.size();
  for (std::size_t k = 0; same && k < text.size(); ++k) same = *last[k].entry == text[k];
  if (same) return last;
  last.clear();
  last.reserve(text.size());
  for (const std::string& line : text) {
    auto& [entry, reading] = *EntriesRead().try_emplace(line).first;
    last.push_back({&entry, &reading});
  }
  lastGeneration = entriesGeneration;
  return last;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The tables' landings on the lines of the text: the line of each table's
// label lands on the first line of each of its landings' entries. A record
// whose label does not stand first on the line of the entry it names, or
// whose landings do not lie after it in order, is not of this text.
// Returns, per line, whether it is the label of a table recorded.
std::vector<bool> PlaceTables(std::vector<ProgramFlow::Line>& lines, const std::vector<std::size_t>& firstLine,
                              const std::vector<const EntryLine*>& read, const std::vector<JumpTableRecord>& tables) {
  std::vector<bool> recorded(lines.size(), false);
  const std::size_t entries = firstLine.size();
  for (const JumpTableRecord& table : tables) {
    if (table.at >= entries || firstLine[table.at] >= lines.size()) continue;
    const std::size_t at = firstLine[table.at];
    if (!read[at]->labelled || read[at]->label != Upper(table.label)) continue;
    bool fits = true;
    std::size_t last = table.at;
    for (const std::size_t landing : table.landings) {
      fits = fits && landing > last && landing < entries && firstLine[landing] < lines.size();
      last = landing;
    }
    if (!fits) continue;
    ProgramFlow::Line& line = lines[at];
    for (const std::size_t landing : table.landings) line.lands.push_back(firstLine[landing]);
    recorded[at] = true;
  }
  return recorded;
}

// The lines of the last pass's text: an entry may hold several.
std::vector<ProgramFlow::Line> ReadLines(const TextList& asmText, const std::vector<JumpTableRecord>& tables,
                                         std::unordered_map<std::string, std::size_t>& labels) {
  std::vector<ProgramFlow::Line> lines;
  ForgetEntriesWhenMany(1, false);
  lines.reserve(asmText.size());
  std::vector<const EntryLine*> read;
  read.reserve(asmText.size());
  // Each line's KindOf, as the device's core reads its first word.
  std::vector<unsigned> kinds;
  kinds.reserve(asmText.size());
  const std::uint8_t core = CoreBit(Core().kind);
  // The first line of each entry (the lines' count for an empty one).
  std::vector<std::size_t> firstLine;
  firstLine.reserve(asmText.size());
  const std::vector<TextEntry>& entries = TextEntries(asmText);
  for (std::size_t entry = 0; entry < entries.size(); ++entry) {
    EntryReading& reading = *entries[entry].reading;
    if (!reading.lines) reading.lines = ReadEntry(*entries[entry].entry);
    firstLine.push_back(lines.size());
    for (const EntryLine& from : *reading.lines) {
      ProgramFlow::Line& line = lines.emplace_back();
      line.entry = entry;
      read.push_back(&from);
      kinds.push_back(from.kind);
      if (from.defined) continue;
      if (from.instructionFirstOn & core) {
        line.op = from.label;
        kinds.back() = from.instructionKind;
        line.operands = ProgramFlow::Words(from.instructionOperands);
      } else {
        if (from.labelled) labels.emplace(from.label, lines.size() - 1);
        line.op = from.op;
        line.operands = ProgramFlow::Words(from.operands);
      }
      line.call = (kinds.back() & kCall) != 0;
    }
  }
  const std::vector<bool> recorded = PlaceTables(lines, firstLine, read, tables);
  // Whether each line may run on into the next: not after a jump or a
  // return, unless a skip stands before it, it lies in conditional assembly,
  // or it is an entry of a table a write to PCL jumps into that no record
  // tells of (the recorded tables' labels land on their entries).
  bool skip = false, table = false;
  int conditional = 0;
  // Lines that surely hold an instruction of their own.
  std::vector<bool> counted(lines.size(), false);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ProgramFlow::Line& line = lines[k];
    const std::string& op = line.op;
    if (recorded[k]) table = false;
    if (op.empty()) continue;
    const unsigned kind = kinds[k];
    if (kind & kOpens) {
      ++conditional;
      continue;
    }
    if (kind & kEndsConditional) {
      conditional = std::max(0, conditional - 1);
      continue;
    }
    if (kind & kNoCode) continue;
    if (kind & kEnd) {
      line.fallsThrough = false;
      continue;
    }
    counted[k] = conditional == 0;
    const bool endsTheWay = (kind & kEndsTheWay) != 0;
    line.fallsThrough = !endsTheWay || skip || table || conditional > 0;
    const bool writesPcl = !(kind & kSkip) && std::count(line.operands.begin(), line.operands.end(), "PCL") > 0;
    table = writesPcl || (table && endsTheWay);
    skip = (kind & kSkip) != 0;
  }
  // A relative jump lands at most as many instructions away as its
  // distance: every line up to there may be its target.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ProgramFlow::Line& line = lines[k];
    const std::optional<std::optional<long>>& relative = read[k]->distance;
    if (!relative || !(kinds[k] & kJump)) continue;
    if (!*relative) {
      line.relativeUnread = true;
      continue;
    }
    const long distance = **relative;
    long left = distance < 0 ? -distance : distance;
    line.relative.push_back(k);
    for (std::size_t at = k; left > 0;) {
      if (distance > 0 ? at + 1 >= lines.size() : at == 0) break;
      at = distance > 0 ? at + 1 : at - 1;
      line.relative.push_back(at);
      if (counted[at]) --left;
    }
  }
  return lines;
}

}  // namespace

const std::vector<std::string>& ProgramFlow::Words::None() {
  static const std::vector<std::string> none;
  return none;
}

ProgramFlow::Hold::Hold() { ++flowsAlive; }
ProgramFlow::Hold::Hold(const Hold&) { ++flowsAlive; }
ProgramFlow::Hold::~Hold() { --flowsAlive; }

ProgramFlow::ProgramFlow(const TextList& asmText, const std::vector<JumpTableRecord>& tables) {
  lines_ = ReadLines(asmText, tables, labels_);
}

std::optional<std::size_t> ProgramFlow::Label(const std::string& name) const {
  const auto found = labels_.find(name);
  if (found == labels_.end()) return std::nullopt;
  return found->second;
}

// Each line run from `start` on, once, given to `visit`; a call of a program
// label is followed into the callee when `intoCalls`.
template <typename Visit>
void ProgramFlow::Walk(std::size_t start, bool intoCalls, Visit visit) const {
  std::vector<bool> seen(lines_.size(), false);
  std::vector<std::size_t> work = {start};
  while (!work.empty()) {
    const std::size_t at = work.back();
    work.pop_back();
    if (at >= lines_.size() || seen[at]) continue;
    seen[at] = true;
    visit(at);
    const auto push = [&](std::size_t to) { work.push_back(to); };
    ForEachNext(at, push);
    if (intoCalls) ForEachCallee(at, push);
  }
}

std::set<std::size_t> ProgramFlow::Reach(std::size_t start) const {
  std::set<std::size_t> reached;
  Walk(start, true, [&](std::size_t at) { reached.insert(at); });
  return reached;
}

std::set<std::size_t> ProgramFlow::ReachWithoutCallees(std::size_t start) const {
  std::set<std::size_t> reached;
  Walk(start, false, [&](std::size_t at) { reached.insert(at); });
  return reached;
}

std::optional<int> ProgramFlow::CallDepth(std::size_t start) const {
  // Each label's depth once; a label still open when it is reached again
  // lies on a chain that reaches itself, and a call of an address leads
  // where the text does not tell.
  std::map<std::size_t, int> known;
  std::set<std::size_t> open;
  const auto depth = [&](const auto& self, std::size_t from) -> std::optional<int> {
    if (const auto found = known.find(from); found != known.end()) return found->second;
    if (!open.insert(from).second) return std::nullopt;
    int deepest = 0;
    bool endless = false;
    Walk(from, false, [&](std::size_t at) {
      const Line& line = lines_[at];
      if (!line.IsCall() || endless) return;
      // A call of an address: where it leads is not told.
      if (!line.operands.empty() && std::isdigit(static_cast<unsigned char>(line.operands[0][0]))) endless = true;
      for (const std::string& word : line.operands)
        if (const auto target = Label(word)) {
          const std::optional<int> callee = self(self, *target);
          if (!callee) endless = true;
          else deepest = std::max(deepest, 1 + *callee);
        }
    });
    if (endless) return std::nullopt;
    open.erase(from);
    known[from] = deepest;
    return deepest;
  };
  return depth(depth, start);
}

std::optional<int> SoftwareStackEntries12() {
  const CompilerState& s = State();
  if (s.UserAssembler) return std::nullopt;
  const ProgramFlow flow(s.AsmText, s.JumpTables);
  const std::optional<int> depth = flow.CallDepth(flow.Start());
  if (!depth) return std::nullopt;
  return std::min(*depth, kStackEntries12);
}

std::size_t ReferredNames::count(const std::string& name) const {
  const NameNumbers& numbers = EntryNameNumbers();
  const auto found = numbers.number.find(name);
  return found != numbers.number.end() && found->second < stamps_.size() && stamps_[found->second] == stamp_;
}

const ReferredNames& ProgramReferredNames() {
  // The text is known by the readings of its entries, in order: the same
  // readings are the same text (the readings are forgotten all at once, and
  // a text read after that is read anew).
  static std::vector<const EntryReading*> lastText;
  static std::uint64_t lastGeneration = 0;
  static ReferredNames names;
  ForgetEntriesWhenMany(0, true);
  const std::vector<TextEntry>& entries = TextEntries(State().AsmText);
  std::vector<const EntryReading*> readings;
  readings.reserve(entries.size());
  for (const TextEntry& entry : entries) readings.push_back(entry.reading);
  if (lastGeneration == entriesGeneration && !lastText.empty() && readings == lastText) return names;
  // A new stamp marks the names of this text; on its last value the marks
  // start again from none.
  if (++names.stamp_ == 0) {
    names.stamps_.assign(names.stamps_.size(), 0);
    names.stamp_ = 1;
  }
  names.names_.clear();
  const NameNumbers& numbers = EntryNameNumbers();
  for (const auto& [entry, reading] : entries) {
    for (const std::uint32_t n : EntryNames(*entry, *reading)) {
      if (names.stamps_.size() <= n) names.stamps_.resize(numbers.names.size(), 0);
      if (names.stamps_[n] == names.stamp_) continue;
      names.stamps_[n] = names.stamp_;
      names.names_.push_back(numbers.names[n]);
    }
  }
  lastText = std::move(readings);
  lastGeneration = entriesGeneration;
  return names;
}
