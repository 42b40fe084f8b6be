#include "emit/SourceLayout.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "core/TextFiles.h"
#include "emit/AsmExpression.h"
#include "emit/AsmLineText.h"
#include "emit/AssemblerIncludes.h"
#include "emit/MachineCode.h"
#include "emit/WordTable.h"
#include "platform/Files.h"
#include "state/CoreRecord.h"

namespace {

constexpr int kMainFile = 0;
// A macro's local names become names of their expansion's own: this, the
// expansion's number, `?` and the name. The layout reports no such name.
constexpr const char* kLocalPrefix = "??L";
// Repetitions of one WHILE block before the layout gives up on it (gpasm
// stops such a loop too).
constexpr int kMaxWhileRounds = 256;
// Macro calls within macro calls, and #define texts within #define texts.
constexpr std::size_t kMaxDepth = 200;

using asm_text::CommentStart;
using asm_text::IsBlank;
using asm_text::Lower;
using asm_text::SameWord;
using asm_text::Trim;
using asm_text::Upper;

// The operands of a line split at its commas outside brackets and quotes.
void SplitOperands(std::string_view text, std::vector<std::string_view>& out) {
  out.clear();
  text = Trim(text);
  if (text.empty()) return;
  int depth = 0;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == '\\' && i + 1 < text.size()) ++i;
      else if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.push_back(Trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  out.push_back(Trim(text.substr(start)));
}

enum class Directive : std::uint8_t {
  None, List, Nolist, Processor, Radix, Include, Org, End, Equ, Set, Variable, Constant, Cblock, Endc,
  If, Ifdef, Ifndef, Else, Elif, Endif, While, Endw, Macro, Endm, Exitm, Local,
  Db, Dw, Data, Dt, Da, De, Fill, Res, Define, Undefine, Ignored, Unmodelled,
};

constexpr std::pair<std::string_view, Directive> kDirectiveNames[] = {
      {"list", Directive::List},         {"nolist", Directive::Nolist},     {"processor", Directive::Processor},
      {"radix", Directive::Radix},       {"include", Directive::Include},   {"#include", Directive::Include},
      {"org", Directive::Org},           {"end", Directive::End},           {"equ", Directive::Equ},
      {"set", Directive::Set},           {"variable", Directive::Variable}, {"constant", Directive::Constant},
      {"cblock", Directive::Cblock},     {"endc", Directive::Endc},         {"if", Directive::If},
      {"ifdef", Directive::Ifdef},       {"ifndef", Directive::Ifndef},     {"else", Directive::Else},
      {"elif", Directive::Elif},         {"endif", Directive::Endif},       {"while", Directive::While},
      {"endw", Directive::Endw},         {"macro", Directive::Macro},       {"endm", Directive::Endm},
      {"exitm", Directive::Exitm},       {"local", Directive::Local},       {"db", Directive::Db},
      {"dw", Directive::Dw},             {"data", Directive::Data},         {"dt", Directive::Dt},
      {"da", Directive::Da},             {"de", Directive::De},             {"fill", Directive::Fill},
      {"res", Directive::Res},           {"#define", Directive::Define},    {"#undefine", Directive::Undefine},
      {"__config", Directive::Ignored},  {"config", Directive::Ignored},    {"__idlocs", Directive::Ignored},
      {"__maxram", Directive::Ignored},  {"__badram", Directive::Ignored},  {"__badrom", Directive::Ignored},
      {"errorlevel", Directive::Ignored}, {"messg", Directive::Ignored},    {"error", Directive::Ignored},
      {"title", Directive::Ignored},     {"subtitle", Directive::Ignored},  {"stitle", Directive::Ignored},
      {"space", Directive::Ignored},     {"page", Directive::Ignored},      {"expand", Directive::Ignored},
      {"noexpand", Directive::Ignored},  {"__fuses", Directive::Ignored},   {"code", Directive::Unmodelled},
      {"udata", Directive::Unmodelled},  {"udata_shr", Directive::Unmodelled}, {"udata_ovr", Directive::Unmodelled},
      {"udata_acs", Directive::Unmodelled}, {"idata", Directive::Unmodelled}, {"extern", Directive::Unmodelled},
      {"global", Directive::Unmodelled}, {"code_pack", Directive::Unmodelled}, {"org_ex", Directive::Unmodelled},
      {"dtm", Directive::Unmodelled},    {"dw_ex", Directive::Unmodelled},  {"db_ex", Directive::Unmodelled},
      {"pageselw", Directive::Unmodelled}, {"#if", Directive::Unmodelled}, {"#ifdef", Directive::Unmodelled},
      {"#ifndef", Directive::Unmodelled}, {"#else", Directive::Unmodelled}, {"#endif", Directive::Unmodelled},
      {"#v", Directive::Unmodelled},     {"idlocs", Directive::Unmodelled}, {"fill_ex", Directive::Unmodelled},
};

Directive FindDirective(std::string_view word) {
  static const WordTable<Directive> kDirectives = [] {
    WordTable<Directive> table;
    for (const auto& [name, directive] : kDirectiveNames) table.Add(name, directive);
    return table;
  }();
  const Directive* found = kDirectives.Find(word);
  return found ? *found : Directive::None;
}



struct Symbol {
  std::int32_t value = 0;
  enum Kind : std::uint8_t { Label, Constant, Variable } kind = Label;
};

// The symbols by their upper-case names. A layout forgets them all at its
// start, the second pass its variables; the names' entries stay allocated
// from one layout to the next.
class SymbolTable {
 public:
  struct Entry;
  const Symbol* Find(const std::string& key) const {
    const auto found = map_.find(key);
    return found == map_.end() || found->second.generation != generation_ ? nullptr : &found->second.symbol;
  }
  Symbol* Find(const std::string& key) {
    const auto found = map_.find(key);
    return found == map_.end() || found->second.generation != generation_ ? nullptr : &found->second.symbol;
  }
  Symbol& Define(const std::string& key) {
    Entry& e = map_[key];
    if (logging_) log_.push_back({&e, e.symbol, e.generation});
    if (e.generation != generation_) {
      e.generation = generation_;
      e.symbol = Symbol{};
    }
    return e.symbol;
  }
  // A defined symbol about to change in place.
  Symbol* FindToChange(const std::string& key) {
    const auto found = map_.find(key);
    if (found == map_.end() || found->second.generation != generation_) return nullptr;
    if (logging_) log_.push_back({&found->second, found->second.symbol, found->second.generation});
    return &found->second.symbol;
  }
  void ForgetAll() {
    ++generation_;
    log_.clear();
  }
  // Whether the changes are logged (GoBackTo).
  void Log(bool on) { logging_ = on; }
  // The changes since the layout started, and the table as it stood after
  // the first `size` of them.
  std::size_t Changes() const { return log_.size(); }
  void GoBackTo(std::size_t size) {
    for (; log_.size() > size; log_.pop_back()) {
      const Change& c = log_.back();
      c.entry->symbol = c.symbol;
      c.entry->generation = c.generation;
    }
  }
  void ForgetVariables() {
    for (auto& [name, e] : map_)
      if (e.symbol.kind == Symbol::Variable) e.generation = 0;
  }
  template <typename Each>
  void ForEach(Each each) const {
    for (const auto& [name, e] : map_)
      if (e.generation == generation_) each(name, e.symbol);
  }
  // The entry of a defined symbol, which stays where it is for every later
  // layout; null for a name that is none.
  const Entry* EntryOf(const std::string& key) const {
    const auto found = map_.find(key);
    return found == map_.end() || found->second.generation != generation_ ? nullptr : &found->second;
  }
  // The symbol of an entry, when it is defined now.
  const Symbol* Live(const Entry* e) const { return e && e->generation == generation_ ? &e->symbol : nullptr; }

  struct Entry {
    Symbol symbol;
    std::uint32_t generation = 0;
  };

 private:
  struct Change {
    Entry* entry;
    Symbol symbol;
    std::uint32_t generation;
  };
  std::unordered_map<std::string, Entry> map_;
  std::uint32_t generation_ = 1;
  std::vector<Change> log_;
  bool logging_ = false;
};

// The parts of a line: its label (in column 1), its operation word and the
// operand text (without the comment).
struct LineParts {
  std::string_view label, operation, operands;
  bool stray = false;  // text where an operation belongs that is none
};

// What a line of a file (or of the main text's kept lines) was read as,
// kept for the next pass and the next layout: the same text reads the same.
struct LineRecord {
  bool read = false;
  LineParts parts;
  Directive directive = Directive::None;
  const MachineForm* form = nullptr;
  // An instruction's operands, split once where no #define stands among
  // them; for an operand that is a symbol's name alone, its entry, and for
  // one written as a decimal number, its value.
  struct Known {
    const SymbolTable::Entry* entry = nullptr;
    std::int32_t number = 0;
    bool numeric = false;
  };
  bool split = false;
  std::vector<std::string_view> operands;
  std::vector<Known> known;
  bool shared = false;  // read for every place the same text stands
  // A Goto or Call: the label it names as the listing shows it ("" for
  // none), once read.
  bool transferRead = false;
  std::string transferLabel;
};

// The operation word at the start of `s`: a name (Tblrd*+ with its pointer
// mode), #define and the like, or an operator of an assignment.
std::size_t WordEnd(std::string_view s) {
  std::size_t end = 0;
  if (end < s.size() && s[end] == '#') ++end;
  while (end < s.size() && IsAsmNameChar(s[end])) ++end;
  if (end == 5 && (SameWord(s.substr(0, 5), "tblrd") || SameWord(s.substr(0, 5), "tblwt")))
    while (end < s.size() && (s[end] == '*' || s[end] == '+' || s[end] == '-')) ++end;
  return end;
}

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}



struct Macro {
  std::vector<std::string> params;       // upper case
  std::vector<std::string_view> body;    // the lines between MACRO and ENDM
  std::deque<std::string> owned;         // the body's text when it came from an expansion
  int file = kMainFile;
  std::uint32_t firstLine = 0;           // line number of the first body line in its file
};

struct Frame {
  enum Kind : std::uint8_t { File, Expansion, Repeat } kind = File;
  const std::vector<std::string_view>* lines = nullptr;
  std::vector<LineRecord>* records = nullptr;  // File: what each line was read as
  const std::vector<std::uint32_t>* ids = nullptr;  // the main text: its lines' numbers (0: read anew)
  std::size_t next = 0;
  int file = kMainFile;
  std::uint32_t lineBase = 1;      // number of lines[0] in its file
  // Expansion: what the parameters and local names stand for.
  std::vector<std::pair<std::string, std::string>> substitutions;  // upper-case name -> text
  std::size_t conditions = 0;      // depth of the conditional stack at entry
  // Repeat (WHILE): the condition and the rounds so far.
  std::string condition;
  int rounds = 0;
  std::vector<std::string_view> body;
  std::deque<std::string> owned;
};

struct Condition {
  bool active = false;   // this branch assembles
  bool taken = false;    // some branch of this IF has assembled
  bool outer = false;    // the IF itself stands in assembled text
  // The one pass: a condition of this IF read a name not yet defined; where
  // the IF stands and what held there.
  bool readAhead = false;
  std::size_t frame = 0, line = 0;
  std::int64_t start = 0;
  int radix = 10;
  bool listing = true;
};

} // namespace

struct SourceLayout::Impl : AsmNames {
  explicit Impl(SourceLayoutSettings s) : settings(std::move(s)) {
    record = &CoreRecordOfKind(settings.core);
    unit = record->addressUnit;
    mask = settings.core == 12 ? 0xFFF : 0x3FFF;
    // gpasm counts the pages from the code space on both cores.
    pageBits = CoreRecord::PageBitsFor(record->PagesSpanned(settings.codeWords));
    for (const auto& [name, directive] : kDirectiveNames) operationTable.Add(name, Operation{directive, nullptr});
    for (std::string_view name : MachineMnemonics())
      if (const MachineForm* form = FindMachineForm(name, settings.core)) operationTable.Add(name, Operation{Directive::None, form});
  }

  // A word in the operation's place: a directive or an instruction of the
  // core (neither: a macro, or nothing known).
  struct Operation {
    Directive directive = Directive::None;
    const MachineForm* form = nullptr;
  };
  WordTable<Operation> operationTable;
  Operation FindOperation(std::string_view word) const {
    if (const Operation* found = operationTable.Find(word)) return *found;
    Operation op;
    // Tblrd*+ and the like, and words too long for the table.
    op.directive = FindDirective(word);
    if (op.directive == Directive::None) op.form = FindMachineForm(word, settings.core);
    return op;
  }
  // The macros' names (those too long for the table are looked up by name).
  WordTable<bool> macroNames;
  bool IsMacro(std::string_view word) const {
    if (word.size() <= WordTable<bool>::kLongest) return macroNames.Find(word) != nullptr;
    return macros.count(Key(word)) != 0;
  }

  SourceLayoutSettings settings;
  const CoreRecord* record = nullptr;
  int unit = 1;           // address units of an instruction word (bytes on the 16-bit core)
  unsigned mask = 0x3FFF;
  int pageBits = 0;
  std::string problem;

  // Files read once for all layouts, with what each line was read as.
  struct FileLines {
    std::vector<std::string_view> lines;
    std::vector<LineRecord> records;
  };
  std::unordered_map<std::string, std::unique_ptr<FileLines>> fileLines;
  // The main text's kept lines by their numbers.
  std::vector<LineRecord> mainRecords;
  // The lines of the main text written anew for each layout, by their text.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, LineRecord, TextHash, std::equal_to<>> writtenRecords;
  std::unordered_map<std::string, std::string> fileTexts;
  std::unordered_map<std::string, std::string> includeFound;  // include name -> path ("" not found)
  std::vector<std::string> filePaths;                         // by file number (0: the main text)

  // The state of one assembly.
  int pass = 1;
  bool lastPass = true;
  std::int64_t pc = 0;
  int radix = 10;
  bool listing = true;
  bool ended = false;
  bool failed = false;
  SymbolTable symbols;
  std::unordered_map<std::string, std::string> defines;
  // The first letter (upper case) and length (up to 63) of every name
  // #defined, never forgotten: a name of no such shape is no #define's.
  std::uint64_t defineShapes[256] = {};
  std::unordered_map<std::string, std::unique_ptr<Macro>> macros;
  std::vector<std::unique_ptr<Macro>> retired;
  std::deque<Frame> frames;  // a deque: a frame's lines may point into one below
  std::vector<Condition> conditions;
  std::int32_t maxRam = -1;
  std::uint32_t expansions = 0;
  bool inCblock = false;
  std::int32_t cblockNext = 0;
  std::vector<std::string_view> operands;  // scratch
  const std::vector<std::string_view>* lineOperands = &operands;  // the instruction's operands Operand reads
  LineRecord* operandRecord = nullptr;     // the record the operands came from
  mutable std::string key;                 // scratch: an upper-case name
  mutable std::size_t defineDepth = 0;

  // One pass in place of gpasm's two. The first pass only finds where the
  // labels lie, and so does the one pass, as long as nothing it decides (a
  // condition, an ORG, a count, a symbol's value) reads a name not yet
  // defined: with nothing read ahead, both passes and the one take the same
  // lines and sizes. An instruction's operands may read ahead: its words are
  // made again at the end, with every name defined, as the second pass
  // would make them. What the one pass cannot vouch for (`unsure`) sends the
  // text through the two.
  bool single = false;
  mutable bool unsure = false;
  mutable bool inOperands = false;   // reading an instruction's operands
  mutable bool readAhead = false;    // they read a name not yet defined
  bool backpatching = false;         // making such words again
  struct Backpatch {
    const MachineForm* form = nullptr;
    std::int64_t start = 0;
    int radix = 10;
    std::vector<std::string> operands;
  };
  std::vector<Backpatch> backpatches;
  std::vector<std::string> testedUndefined;  // IFDEF and IFNDEF names not yet defined
  // An IF whose condition reads ahead is taken as the first pass takes it
  // (the name as 0) and laid out again at the end as the second would take
  // it, which must give as many words; inside it stand instructions and
  // conditions alone.
  mutable bool inCondition = false;
  mutable bool conditionReadAhead = false;
  std::size_t openReadAhead = 0;  // open IFs whose condition read ahead
  bool rerunning = false;
  struct Rerun {
    Frame::Kind kind = Frame::File;
    std::vector<std::pair<std::string, std::string>> substitutions;  // a macro's
    const std::vector<std::string_view>* lines = nullptr;
    std::size_t first = 0, last = 0;  // the IF line and its ENDIF
    int file = kMainFile;
    std::uint32_t lineBase = 1;
    std::int64_t start = 0, end = 0;
    int radix = 10;
    bool listing = true;
  };
  std::vector<Rerun> reruns;
  Rerun opened;  // the outermost open IF that reads ahead
  bool laidInOnePass = false;
  std::size_t laidFrom = 0;  // the main-text line index + 1 the last layout resumed at

  // What the layout collects.
  AssembledLayout* out = nullptr;
  std::vector<std::int32_t> markLine;      // main-file line -> mark + 1 (0: none)
  std::vector<bool> transferLine;
  // A marked line's address, by line (kUnplaced: none yet).
  static constexpr std::int64_t kUnplaced = std::numeric_limits<std::int64_t>::min();
  std::vector<std::int64_t> placedAt;
  struct Reach {
    std::size_t mark;
    std::int64_t address;
    std::string target;
    BranchReach reach;
  };
  std::vector<Reach> reaches;
  std::vector<std::pair<std::uint32_t, std::string>> namedTransfers;

  // Laying out again from a line on. A layout in one pass logs what it
  // changes in the layout and the symbols, and notes at each line of the
  // main text outside any include, macro, IF or CBLOCK where those logs and
  // the rest of the state stood. The next layout of a text whose lines up to
  // such a line are the same takes the state back to that line and lays out
  // the rest alone: what a line of the one pass makes depends on the lines
  // before it alone (what reads ahead is made again at the end, from the
  // lists, which go back with the rest).
  struct WordChange {
    std::uint32_t address;
    std::uint16_t word;
  };
  struct MarkChange {
    std::size_t mark;
    AssembledLayout::Place place;
  };
  struct TargetChange {
    std::uint32_t address;
    bool had;
    std::uint32_t target;
  };
  std::vector<WordChange> wordLog;
  std::vector<MarkChange> markLog;
  std::vector<std::uint32_t> sourceLineLog;  // addresses given a line
  std::vector<std::uint32_t> placedLog;      // marked lines given an address
  std::vector<TargetChange> targetLog;
  bool logging = false;
  struct Resumable {
    bool valid = false;
    std::int64_t pc = 0;
    int radix = 10;
    bool listing = true;
    std::int32_t maxRam = -1, cblockNext = 0;
    std::uint32_t expansions = 0;
    std::size_t symbols = 0, words = 0, marks = 0, sourceLines = 0, placed = 0, targets = 0;
    std::size_t named = 0, backpatches = 0, tested = 0, reruns = 0, files = 0, reaches = 0;
    std::uint32_t defineChanges = 0, macroChanges = 0;
  };
  std::vector<Resumable> resumable;  // by main-text line index
  std::uint32_t defineChanges = 0, macroChanges = 0;
  // The last layout's main text (a line's text kept where it has no
  // number), its marks, and the layout it gave.
  std::vector<std::uint32_t> lastIds;
  std::vector<std::string> lastTexts;
  std::vector<std::int32_t> lastMarkLine;
  std::vector<bool> lastTransferLine;
  const AssembledLayout* lastLayout = nullptr;

  void NoteResumable(std::size_t index) {
    if (index >= resumable.size()) return;
    Resumable& r = resumable[index];
    r.valid = true;
    r.pc = pc;
    r.radix = radix;
    r.listing = listing;
    r.maxRam = maxRam;
    r.cblockNext = cblockNext;
    r.expansions = expansions;
    r.symbols = symbols.Changes();
    r.words = wordLog.size();
    r.marks = markLog.size();
    r.sourceLines = sourceLineLog.size();
    r.placed = placedLog.size();
    r.targets = targetLog.size();
    r.named = namedTransfers.size();
    r.backpatches = backpatches.size();
    r.tested = testedUndefined.size();
    r.reruns = reruns.size();
    r.files = filePaths.size();
    r.reaches = reaches.size();
    r.defineChanges = defineChanges;
    r.macroChanges = macroChanges;
  }

  void ClearLogs() {
    wordLog.clear();
    markLog.clear();
    sourceLineLog.clear();
    placedLog.clear();
    targetLog.clear();
  }

  void SetTarget(std::uint32_t address, std::uint32_t target) {
    const auto [at, fresh] = out->writtenTargets.try_emplace(address, target);
    if (logging) targetLog.push_back({address, !fresh, fresh ? 0 : at->second});
    at->second = target;
  }

  // Takes the layout and the state back to where they stood as the line
  // `index` of the main text started.
  void GoBackTo(std::size_t index) {
    const Resumable& r = resumable[index];
    symbols.GoBackTo(r.symbols);
    for (; wordLog.size() > r.words; wordLog.pop_back()) out->words[wordLog.back().address] = wordLog.back().word;
    for (; markLog.size() > r.marks; markLog.pop_back()) out->marks[markLog.back().mark] = markLog.back().place;
    for (; sourceLineLog.size() > r.sourceLines; sourceLineLog.pop_back()) out->sourceLines.erase(sourceLineLog.back());
    for (; placedLog.size() > r.placed; placedLog.pop_back()) placedAt[placedLog.back()] = kUnplaced;
    for (; targetLog.size() > r.targets; targetLog.pop_back()) {
      const TargetChange& t = targetLog.back();
      if (t.had) out->writtenTargets[t.address] = t.target;
      else out->writtenTargets.erase(t.address);
    }
    namedTransfers.resize(r.named);
    backpatches.resize(r.backpatches);
    testedUndefined.resize(r.tested);
    reruns.resize(r.reruns);
    filePaths.resize(r.files);
    reaches.resize(r.reaches);
    pc = r.pc;
    radix = r.radix;
    listing = r.listing;
    maxRam = r.maxRam;
    cblockNext = r.cblockNext;
    expansions = r.expansions;
    for (std::size_t i = index; i < resumable.size(); ++i) resumable[i].valid = false;
  }

  // ---------------------------------------------------------------- names
  const std::string& Key(std::string_view name) const {
    key.assign(name);
    for (char& c : key) c = Upper(c);
    return key;
  }

  bool Value(std::string_view name, std::int32_t& value) const override {
    const std::string& k = Key(name);
    if (const Symbol* found = symbols.Find(k)) {
      // A variable's value at the end need not be the one the words read.
      if (backpatching && found->kind == Symbol::Variable) unsure = true;
      value = found->value;
      return true;
    }
    const auto define = defines.find(k);
    if (define == defines.end() || defineDepth > kMaxDepth) {
      // At the end a name undefined is what it was in the second pass.
      if (single && !backpatching) (inOperands ? readAhead : inCondition ? conditionReadAhead : unsure) = true;
      return false;
    }
    if (backpatching) unsure = true;
    ++defineDepth;
    std::int32_t v = 0;
    const std::string text = define->second;
    const AsmValue result = EvaluateAsmExpression(text, *this, static_cast<std::int32_t>(pc), radix, v);
    --defineDepth;
    if (result != AsmValue::Known) return false;
    value = v;
    return true;
  }

  bool Fail(const std::string& what) {
    if (!failed) {
      failed = true;
      problem = what;
    }
    return false;
  }

  std::string Where() const {
    if (frames.empty()) return {};
    const Frame& f = frames.back();
    const std::string& path = f.file >= 0 && static_cast<std::size_t>(f.file) < filePaths.size() ? filePaths[f.file] : "";
    return platform::FileNameOf(path) + " line " + std::to_string(f.lineBase + f.next - 1) + ": ";
  }

  // Evaluates an expression; Invalid fails the layout. In the first pass a
  // name not yet defined is 0, as in gpasm's.
  bool Evaluate(std::string_view text, std::int32_t& value, bool* undefined = nullptr) {
    text = Trim(text);
    // Most operands are a name or a decimal number alone.
    if (!text.empty() && radix == 10) {
      bool digits = true, name = IsAsmNameStart(text[0]);
      for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        name = name && IsAsmNameChar(c);
      }
      if (digits && text.size() < 10) {
        value = 0;
        for (char c : text) value = value * 10 + (c - '0');
        if (undefined) *undefined = false;
        return true;
      }
      if (name && !SameWord(text, "high") && !SameWord(text, "low") && !SameWord(text, "upper")) {
        const bool known = Value(text, value);
        if (!known) value = 0;
        if (undefined) *undefined = !known;
        return true;
      }
    }
    const AsmValue result = EvaluateAsmExpression(text, *this, static_cast<std::int32_t>(pc), radix, value);
    if (undefined) *undefined = result == AsmValue::Undefined;
    if (result == AsmValue::Invalid) return Fail(Where() + "the expression '" + std::string(Trim(text)) + "'");
    return true;
  }

  void SetSymbol(std::string_view name, std::int32_t value, Symbol::Kind kind) {
    if (single) {
      // The second pass starts with the labels and constants of the first.
      const Symbol* known = symbols.Find(Key(name));
      if (known && !(known->kind == kind && (kind == Symbol::Variable || known->value == value))) unsure = true;
    }
    Symbol& s = symbols.Define(Key(name));
    s.value = value;
    s.kind = kind;
  }

  bool Active() const { return conditions.empty() || conditions.back().active; }
  // The IFs a macro or WHILE block left open end with it.
  void DropConditions(std::size_t size) {
    for (std::size_t i = size; i < conditions.size(); ++i)
      if (conditions[i].readAhead) unsure = true;
    conditions.resize(size);
  }

  // An IF or ELIF condition. In the one pass, one that reads a name not yet
  // defined marks its IF (in a file's lines or a macro's; in a WHILE block's
  // the two passes follow), as the first pass reads it.
  bool IfCondition(std::string_view text, std::int32_t& value, Condition& c) {
    if (!single || backpatching) return Evaluate(text, value);
    inCondition = true;
    conditionReadAhead = false;
    const bool ok = Evaluate(text, value);
    inCondition = false;
    if (!ok || !conditionReadAhead || c.readAhead) return ok;
    // (A WHILE block's lines end with it.)
    const Frame& f = frames.back();
    if (f.kind == Frame::Repeat) {
      unsure = true;
      return ok;
    }
    c.readAhead = true;
    if (openReadAhead++ == 0) {
      opened = Rerun{};
      opened.kind = f.kind;
      opened.substitutions = f.substitutions;
      opened.lines = f.lines;
      opened.first = c.line;
      opened.file = f.file;
      opened.lineBase = f.lineBase;
      opened.start = c.start;
      opened.radix = c.radix;
      opened.listing = c.listing;
    }
    return ok;
  }

  // The ENDIF of an IF whose condition read ahead.
  void ClosedReadingAhead(const Condition& c) {
    if (frames.size() - 1 != c.frame || frames.back().lines != opened.lines) unsure = true;
    if (--openReadAhead > 0) return;
    opened.last = frames.back().next - 1;
    opened.end = pc;
    reruns.push_back(opened);
  }

  // ---------------------------------------------------------------- files
  // The file at path, read through the one reader of source text: a file
  // that is not text (which gpasm would take to end at its first NUL) gives
  // nothing and the reason in *why. It is read as it stands: the library and
  // string files are this run's own, and the program's own included files
  // were read whole when their lines were compiled.
  FileLines* LoadFile(const std::string& path, std::string* why) {
    const auto found = fileLines.find(path);
    if (found != fileLines.end()) return found->second.get();
    TextFileRead read = ReadTextFile(path, kMaxAssemblerFileBytes, false);
    if (read.refusal != TextRefusal::None) {
      *why = TextRefusalReason(read, kMaxAssemblerFileBytes);
      return nullptr;
    }
    std::string& stored = fileTexts[path];
    stored = std::move(read.text);
    auto file = std::make_unique<FileLines>();
    std::string_view rest = stored;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      file->lines.push_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    file->records.resize(file->lines.size());
    FileLines* result = file.get();
    fileLines.emplace(path, std::move(file));
    return result;
  }

  std::string FindInclude(const std::string& name) {
    const auto known = includeFound.find(name);
    if (known != includeFound.end()) return known->second;
    std::string path = FindAssemblerInclude(name, {settings.includeFolders, settings.retryLowerCase});
    includeFound[name] = path;
    return path;
  }

  bool Include(std::string_view operand) {
    const std::string name = IncludeOperandName(operand);
    const std::string path = FindInclude(name);
    if (path.empty()) return Fail(Where() + "the file '" + name + "' it includes is not found");
    std::string why;
    FileLines* file = LoadFile(path, &why);
    if (!file) return Fail(Where() + "the file '" + path + "' it includes " + why);
    if (frames.size() > kMaxDepth) return Fail(Where() + "includes nested too deep");
    Frame f;
    f.kind = Frame::File;
    f.lines = &file->lines;
    f.records = &file->records;
    f.file = static_cast<int>(filePaths.size());
    filePaths.push_back(path);
    frames.push_back(std::move(f));
    return true;
  }

  // ---------------------------------------------------------------- lines
  // Substitutes an expansion's parameters and local names in a line.
  static std::string Substitute(std::string_view line, const std::vector<std::pair<std::string, std::string>>& subs) {
    std::string out;
    out.reserve(line.size() + 16);
    std::string word;
    for (std::size_t i = 0; i < line.size();) {
      const char c = line[i];
      if (c == ';') {
        out.append(line.substr(i));
        break;
      }
      if (c == '"' || c == '\'') {
        // Quoted text stays as written.
        std::size_t j = i + 1;
        while (j < line.size() && line[j] != c) j += line[j] == '\\' ? 2 : 1;
        j = std::min(j + 1, line.size());
        out.append(line.substr(i, j - i));
        i = j;
        continue;
      }
      if (IsAsmNameChar(c) && !(c >= '0' && c <= '9')) {
        std::size_t j = i;
        while (j < line.size() && IsAsmNameChar(line[j])) ++j;
        word.assign(line.substr(i, j - i));
        for (char& w : word) w = Upper(w);
        bool replaced = false;
        for (const auto& [name, text] : subs)
          if (name == word) {
            out += text;
            replaced = true;
            break;
          }
        if (!replaced) out.append(line.substr(i, j - i));
        i = j;
        continue;
      }
      if (c >= '0' && c <= '9') {
        // A number (0x1F, 10h) is no name.
        std::size_t j = i;
        while (j < line.size() && IsAsmNameChar(line[j])) ++j;
        out.append(line.substr(i, j - i));
        i = j;
        continue;
      }
      out += c;
      ++i;
    }
    return out;
  }

  LineParts Split(std::string_view line) const {
    LineParts p;
    // Comment lines (one for each BASIC line) and blank lines first.
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == ';') return p;
    line = line.substr(0, CommentStart(line));
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    if (line.empty()) return p;
    std::string_view rest = line;
    if (!IsBlank(line[0])) {
      const std::size_t end = WordEnd(line);
      const std::string_view first = line.substr(0, end);
      // An operation written in column 1 (a directive, an instruction or a
      // macro) is one, unless a definition names it.
      std::string_view after = SkipBlanks(line.substr(end));
      if (!after.empty() && after[0] == ':') after = SkipBlanks(after.substr(1));
      bool defines = false;  // "name equ", "name set", "name macro", "name = ", "name += " ...
      if (!after.empty()) {
        if (std::strchr("=+-*/%&|^<>", after[0])) {
          defines = true;
        } else {
          const std::string_view next = after.substr(0, WordEnd(after));
          defines = SameWord(next, "equ") || SameWord(next, "set") || SameWord(next, "macro");
        }
      }
      if (first.empty() || (!defines && IsOperation(first))) {
        rest = line;
      } else {
        p.label = first;
        rest = line.substr(end);
        if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
      }
    }
    rest = SkipBlanks(rest);
    // An assignment: "name = value", "name += 1" ...
    const std::size_t end = WordEnd(rest);
    if (end == 0) {
      std::size_t opEnd = 0;
      while (opEnd < rest.size() && std::strchr("+-*/%&|^<>=", rest[opEnd])) ++opEnd;
      p.operation = rest.substr(0, opEnd);
      p.operands = SkipBlanks(rest.substr(opEnd));
      p.stray = opEnd == 0 && !rest.empty();
      return p;
    }
    p.operation = rest.substr(0, end);
    p.operands = SkipBlanks(rest.substr(end));
    return p;
  }

  bool IsOperation(std::string_view word) const {
    if (word[0] == '#') return true;
    const Operation op = FindOperation(word);
    return op.directive != Directive::None || op.form != nullptr || IsMacro(word);
  }

  // ---------------------------------------------------------------- code
  void Place(std::uint16_t word) {
    if (lastPass && settings.machineWords) {
      const std::int64_t at = pc;
      if (at >= 0 && static_cast<std::uint64_t>(at) < out->words.size()) {
        std::uint16_t& placed = out->words[static_cast<std::size_t>(at)];
        if (logging) wordLog.push_back({static_cast<std::uint32_t>(at), placed});
        placed = static_cast<std::uint16_t>(word & mask);
      }
    }
    pc += unit;
  }

  // A line placed code from `start` on: its marks and its place in the debug
  // file, which holds the lines of the main file that place code (not those
  // of macro expansions).
  void Placed(int file, std::uint32_t line, bool located, std::int64_t start) {
    if (!lastPass || !located || file != kMainFile || pc == start) return;
    const bool marked = line < markLine.size() && markLine[line] != 0;
    // The lines of an IF that reads ahead are placed when it is laid out
    // again: what they give holds in any order, the address of a transfer
    // and a line's place at an address taken before aside.
    if (openReadAhead > 0 && !rerunning) {
      if (marked && transferLine[line]) unsure = true;
      return;
    }
    const auto address = static_cast<std::uint32_t>(start);
    if (settings.machineWords && settings.lineAddresses) {
      const bool fresh = out->sourceLines.emplace(address, line).second;
      if (!fresh && rerunning) unsure = true;
      if (fresh && logging) sourceLineLog.push_back(address);
    }
    if (marked) {
      if (rerunning && transferLine[line]) unsure = true;
      const auto mark = static_cast<std::size_t>(markLine[line] - 1);
      AssembledLayout::Place& p = out->marks[mark];
      if (logging) markLog.push_back({mark, p});
      std::int64_t& at = placedAt[line];
      const bool fresh = at == kUnplaced;
      if (fresh) at = start;
      if (fresh && logging) placedLog.push_back(line);
      if (!fresh && at != start) p.doubtful = true;
      if (transferLine[line]) p.transfer = address;
      if (p.first == AssembledLayout::kNowhere || address < p.first) p.first = address;
    }
  }

  std::int32_t Operand(std::size_t n, std::int32_t otherwise = 0) {
    const std::vector<std::string_view>& operands = *lineOperands;
    if (n >= operands.size()) return otherwise;
    // An operand that is a symbol's name alone, as the line was read before
    // (in another radix a name may read as a number), or a decimal number.
    const bool cached = operandRecord && radix == 10 && n < operandRecord->known.size();
    LineRecord::Known* known = cached ? &operandRecord->known[n] : nullptr;
    if (known) {
      if (known->numeric) return known->number;
      if (const Symbol* symbol = symbols.Live(known->entry)) return symbol->value;
    }
    std::int32_t v = 0;
    if (!Evaluate(operands[n], v)) return 0;
    if (known && IsDecimal(operands[n])) {
      known->numeric = true;
      known->number = v;
    } else if (known && !known->entry && IsName(operands[n]) && defines.count(Key(operands[n])) == 0) {
      known->entry = symbols.EntryOf(key);
    }
    return v;
  }

  // Digits alone, as Evaluate reads them without a look at the symbols.
  static bool IsDecimal(std::string_view text) {
    if (text.empty() || text.size() >= 10) return false;
    for (char c : text)
      if (c < '0' || c > '9') return false;
    return true;
  }

  static bool IsName(std::string_view text) {
    if (text.empty() || !IsAsmNameStart(text[0])) return false;
    for (char c : text)
      if (!IsAsmNameChar(c)) return false;
    return !SameWord(text, "high") && !SameWord(text, "low") && !SameWord(text, "upper");
  }

  std::uint16_t Encode(const MachineWord& w) {
    // The file field holds a register's offset in its bank; the
    // destination or bit number lies above it.
    const int shift = record->bankShift;
    const unsigned fileMask = (1u << shift) - 1;
    const std::size_t o = w.operand;
    switch (w.fields) {
      case WordFields::Fixed: return w.opcode;
      case WordFields::File: return static_cast<std::uint16_t>(w.opcode | (Operand(o) & fileMask));
      case WordFields::FileDest: {
        const std::int32_t f = Operand(o), d = Operand(o + 1, 1);
        return static_cast<std::uint16_t>(w.opcode | ((d & 1) << shift) | (f & fileMask));
      }
      case WordFields::FileBit: {
        const std::int32_t f = Operand(o), b = Operand(o + 1);
        return static_cast<std::uint16_t>(w.opcode | ((b & 7) << shift) | (f & fileMask));
      }
      case WordFields::Literal: return static_cast<std::uint16_t>(w.opcode | (Operand(o) & 0xFF));
      // A Call holds the part of a page it reaches, a Goto the whole page.
      case WordFields::Call: return static_cast<std::uint16_t>(w.opcode | (Operand(o) & (record->callableWords - 1)));
      case WordFields::Jump: return static_cast<std::uint16_t>(w.opcode | (Operand(o) & (record->pageWords - 1)));
      case WordFields::Tris: return static_cast<std::uint16_t>(w.opcode | (Operand(o) & 7));
    }
    return w.opcode;
  }

  int SelectionBits(MachineForm::Select select) const {
    switch (select) {
      case MachineForm::Select::None: return 0;
      case MachineForm::Select::Page: return pageBits;
      case MachineForm::Select::IndirectBank: return record->indirectHighRegister.empty() ? 0 : 1;
      case MachineForm::Select::Bank: {
        const std::int32_t bankSize = std::int32_t{1} << record->bankShift;
        const std::int32_t banks = maxRam < 0 ? 1 : maxRam / bankSize + 1;
        return banks > 4 ? 3 : banks > 2 ? 2 : banks > 1 ? 1 : 0;
      }
    }
    return 0;
  }

  // The selection words of pagesel, banksel and bankisel for `value`.
  void PlaceSelection(MachineForm::Select select, int bits, std::int32_t value) {
    const bool twelve = settings.core == 12;
    const std::uint16_t bcf = twelve ? 0x400 : 0x1000, bsf = twelve ? 0x500 : 0x1400;
    const int shift = record->bankShift;  // the bit number above the file field
    for (int bit = 0; bit < bits; ++bit) {
      std::uint32_t reg = 0;
      int regBit = 0, valueBit = 0;
      if (select == MachineForm::Select::Page) {
        reg = record->pageRegisterAddress;
        regBit = record->pageBit + bit;
        valueBit = record->pageAddressBit + bit;
      } else if (select == MachineForm::Select::Bank) {
        reg = record->bankRegisterAddress;
        regBit = record->bankBit + bit;
        valueBit = record->bankShift + bit;
      } else {
        reg = record->indirectHighAddress;
        regBit = record->indirectHighBit;
        valueBit = 8;  // the indirect address holds the low eight bits
      }
      const bool set = (value >> valueBit) & 1;
      Place(static_cast<std::uint16_t>((set ? bsf : bcf) | regBit << shift | reg));
    }
  }

  // The operands with each #define among them replaced by its text (a
  // define may stand for several operands: "#define LED PORTB,0").
  bool MayBeDefine(std::string_view name) const {
    const std::uint64_t length = std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
    return !name.empty() && (defineShapes[static_cast<unsigned char>(Upper(name[0]))] & length) != 0;
  }

  std::string_view WithDefines(std::string_view text, std::string& storage) {
    if (!NamesDefine(text)) return text;
    storage.clear();
    for (std::size_t i = 0; i < text.size();) {
      if (!IsAsmNameStart(text[i]) || (i > 0 && IsAsmNameChar(text[i - 1]))) {
        storage += text[i++];
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && IsAsmNameChar(text[j])) ++j;
      const std::string_view name = text.substr(i, j - i);
      const auto define = MayBeDefine(name) ? defines.find(Key(name)) : defines.end();
      if (define != defines.end()) storage += define->second;
      else storage.append(text.substr(i, j - i));
      i = j;
    }
    return storage;
  }

  // True when a #define stands among the operands (before any quote).
  bool NamesDefine(std::string_view text) const {
    for (std::size_t i = 0; i < text.size();) {
      if (!IsAsmNameStart(text[i])) {
        if (text[i] == '"' || text[i] == '\'') return false;
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && IsAsmNameChar(text[j])) ++j;
      const std::string_view name = text.substr(i, j - i);
      if (MayBeDefine(name) && defines.count(Key(name)) != 0) return true;
      i = j;
    }
    return false;
  }

  bool Instruction(const MachineForm& form, std::string_view operandText, int file, std::uint32_t line, bool located,
                   bool listed, std::string_view source, LineRecord* record) {
    const std::int64_t start = pc;
    const bool encode = lastPass && settings.machineWords;
    // A #define read at the end need not be the one that stood here.
    if (rerunning && NamesDefine(operandText)) unsure = true;
    std::string expanded;
    operandRecord = nullptr;
    lineOperands = &operands;
    if (encode || form.select != MachineForm::Select::None || (form.reach != BranchReach::None && lastPass)) {
      if (record && record->split && !(record->shared && NamesDefine(operandText))) {
        lineOperands = &record->operands;
        operandRecord = record;
      } else {
        const std::string_view text = WithDefines(operandText, expanded);
        SplitOperands(text, operands);
        // Operands with no #define among them read the same every time.
        if (record && text.data() == operandText.data()) {
          record->split = true;
          record->operands = operands;
          record->known.assign(operands.size(), {});
          operandRecord = record;
        }
      }
    }
    const std::vector<std::string_view>& operands = *lineOperands;
    if (single) {
      inOperands = true;
      readAhead = false;
    }
    if (form.select != MachineForm::Select::None) {
      const int bits = SelectionBits(form.select);
      std::int32_t value = 0;
      if (encode && !operands.empty() && !Evaluate(operands[0], value)) return false;
      if (encode) PlaceSelection(form.select, bits, value);
      else pc += bits * unit;
    }
    if (form.reach != BranchReach::None && lastPass && file == kMainFile && located && line < markLine.size() &&
        markLine[line] != 0 && transferLine[line] && !operands.empty())
      reaches.push_back({static_cast<std::size_t>(markLine[line] - 1), pc, std::string(operands[0]), form.reach});
    if (encode && form.transfer && listed) NameTransfer(source, record);
    for (std::size_t i = 0; i < form.count; ++i) {
      if (encode) Place(Encode(form.words[i]));
      else pc += unit;
    }
    if (single) {
      inOperands = false;
      if (readAhead && !backpatching)
        backpatches.push_back({&form, start, radix, std::vector<std::string>(operands.begin(), operands.end())});
    }
    Placed(file, line, located, start);
    return !failed;
  }

  // An IF block that read ahead, as the second pass lays it out.
  void RunAgain(const Rerun& r) {
    pc = r.start;
    radix = r.radix;
    listing = r.listing;
    frames.clear();
    conditions.clear();
    Frame f;
    f.kind = r.kind;
    f.substitutions = r.substitutions;
    f.lines = r.lines;
    f.next = r.first;
    f.file = r.file;
    f.lineBase = r.lineBase;
    frames.push_back(std::move(f));
    rerunning = true;
    ended = false;
    RunLines(r.last);
    rerunning = false;
    if (pc != r.end || !conditions.empty() || frames.size() != 1) unsure = true;
    frames.clear();
    conditions.clear();
  }

  // The words of the instructions that read a name ahead, made again with
  // every name defined.
  bool MakeBackpatchedWords() {
    const std::int64_t end = pc;
    const int endRadix = radix;
    backpatching = inOperands = true;
    std::vector<std::string_view> views;
    for (const Backpatch& b : backpatches) {
      views.assign(b.operands.begin(), b.operands.end());
      lineOperands = &views;
      operandRecord = nullptr;
      pc = b.start;
      radix = b.radix;
      const MachineForm& form = *b.form;
      if (form.select != MachineForm::Select::None) {
        std::int32_t value = 0;
        if (!views.empty() && !Evaluate(views[0], value)) break;
        PlaceSelection(form.select, SelectionBits(form.select), value);
      }
      for (std::size_t i = 0; i < form.count; ++i) Place(Encode(form.words[i]));
      if (failed) break;
    }
    inOperands = false;
    lineOperands = &operands;
    for (const Rerun& r : reruns)
      if (!failed && !unsure) RunAgain(r);
    backpatching = false;
    pc = end;
    radix = endRadix;
    // A name IFDEF found undefined that the second pass would have had.
    for (const std::string& name : testedUndefined)
      if (const Symbol* s = symbols.Find(name); s && s->kind != Symbol::Variable) unsure = true;
    return !failed;
  }

  // A Goto or Call listed with its destination written out (a label, `$`,
  // `$ + n`, `$ - n`), as the listing shows it; the address is where the
  // Goto or Call word lies.
  void NameTransfer(std::string_view source, LineRecord* record) {
    const auto address = static_cast<std::uint32_t>(pc);
    // A line that names a label or nothing names the same wherever it lies.
    if (record && record->transferRead) {
      if (!record->transferLabel.empty()) namedTransfers.emplace_back(address, record->transferLabel);
      return;
    }
    WrittenTransfer written = ReadWrittenTransfer(source, address);
    if (record && written.kind != WrittenTransfer::Kind::Address) {
      record->transferRead = true;
      record->transferLabel = written.label;
    }
    if (written.kind == WrittenTransfer::Kind::Address) SetTarget(address, written.address);
    if (written.kind == WrittenTransfer::Kind::Label) namedTransfers.emplace_back(address, std::move(written.label));
  }

  // ---------------------------------------------------------------- data
  // The bytes of a data directive's operands: a string's characters, else
  // the value's low byte.
  bool DataItems(std::vector<std::int32_t>& bytes) {
    for (std::string_view item : operands) {
      if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
        for (std::size_t i = 1; i + 1 < item.size(); ++i) {
          std::int32_t c = static_cast<unsigned char>(item[i]);
          if (c == '\\' && i + 2 < item.size()) {
            const char e = item[++i];
            c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == '0' ? 0 : static_cast<unsigned char>(e);
          }
          bytes.push_back(c);
        }
        continue;
      }
      std::int32_t v = 0;
      if (!Evaluate(item, v)) return false;
      bytes.push_back(v);
    }
    return true;
  }

  bool DataDirective(Directive d, std::string_view operandText, int file, std::uint32_t line, bool located) {
    std::string expanded;
    SplitOperands(WithDefines(operandText, expanded), operands);
    const std::int64_t start = pc;
    const bool placed = PlaceData(d);
    Placed(file, line, located, start);
    return placed;
  }

  // Bytes packed into words: two of `bits` bits a word, the first high (the
  // 16-bit core counts the bytes, made even).
  void PlacePacked(const std::vector<std::int32_t>& bytes, int bits) {
    if (settings.core == 16) {
      pc += static_cast<std::int64_t>(bytes.size() + (bytes.size() & 1));
      return;
    }
    const bool encode = lastPass && settings.machineWords;
    const std::int32_t byteMask = (1 << bits) - 1;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      const std::int32_t hi = bytes[i] & byteMask, lo = i + 1 < bytes.size() ? bytes[i + 1] & byteMask : 0;
      if (encode) Place(static_cast<std::uint16_t>(hi << bits | lo));
      else pc += 1;
    }
  }

  // `count` words of one value (bytes on the 16-bit core, whose words are
  // only counted).
  void PlaceRun(std::int32_t count, std::int32_t value) {
    if (settings.core == 16 || !lastPass || !settings.machineWords) {
      pc += count;
      return;
    }
    for (std::int32_t i = 0; i < count; ++i) Place(static_cast<std::uint16_t>(value));
  }

  bool PlaceData(Directive d) {
    const bool encode = lastPass && settings.machineWords;
    const bool wide = settings.core == 16;
    switch (d) {
      case Directive::Db:
      case Directive::Da: {
        std::vector<std::int32_t> bytes;
        if (!DataItems(bytes)) return false;
        // DA on the 14-bit core: two 7-bit characters a word.
        PlacePacked(bytes, d == Directive::Da && settings.core == 14 ? 7 : 8);
        return true;
      }
      case Directive::Dw:
      case Directive::Data: {
        // A value a word; a string's characters two a word.
        const std::vector<std::string_view> items = operands;
        for (std::string_view item : items) {
          if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
            std::vector<std::int32_t> bytes;
            operands.assign(1, item);
            if (!DataItems(bytes)) return false;
            PlacePacked(bytes, 8);
            continue;
          }
          std::int32_t v = 0;
          if (encode && !Evaluate(item, v)) return false;
          if (wide) pc += 2;
          else if (encode) Place(static_cast<std::uint16_t>(v));
          else pc += 1;
        }
        return true;
      }
      case Directive::Dt: {
        std::vector<std::int32_t> bytes;
        if (!DataItems(bytes)) return false;
        for (std::int32_t b : bytes) {
          if (encode) Place(static_cast<std::uint16_t>((settings.core == 12 ? 0x800 : 0x3400) | (b & 0xFF)));
          else pc += unit;
        }
        return true;
      }
      case Directive::De: {
        std::vector<std::int32_t> bytes;
        if (!DataItems(bytes)) return false;
        if (wide) {
          pc += static_cast<std::int64_t>(bytes.size());
          return true;
        }
        for (std::int32_t b : bytes) {
          if (encode) Place(static_cast<std::uint16_t>(b & 0xFF));
          else pc += 1;
        }
        return true;
      }
      case Directive::Fill: {
        if (operands.size() != 2) return Fail(Where() + "a FILL of another form");
        std::int32_t value = 0, count = 0;
        bool undefined = false;
        if (!Evaluate(operands[1], count, &undefined)) return false;
        if (undefined) return Fail(Where() + "a FILL count not known in the first pass");
        if (encode && !Evaluate(operands[0], value)) return false;
        if (count < 0) return Fail(Where() + "a negative FILL count");
        PlaceRun(count, value);
        return true;
      }
      case Directive::Res: {
        std::int32_t count = 0;
        bool undefined = false;
        if (operands.size() != 1 || !Evaluate(operands[0], count, &undefined)) return Fail(Where() + "a RES of another form");
        if (undefined || count < 0) return Fail(Where() + "a RES count not known in the first pass");
        PlaceRun(count, static_cast<std::int32_t>(mask));
        return true;
      }
      default: break;
    }
    return true;
  }

  // ---------------------------------------------------------------- the run
  // Reads the next line of the innermost frame; false at the end of all.
  bool NextLine(std::string_view& text, std::string& storage, int& file, std::uint32_t& line, bool& located,
                LineRecord*& record) {
    while (!frames.empty()) {
      Frame& f = frames.back();
      if (f.next < f.lines->size()) {
        std::string_view raw = (*f.lines)[f.next];
        file = f.file;
        line = f.lineBase + static_cast<std::uint32_t>(f.next);
        located = f.kind == Frame::File;
        record = nullptr;
        if (f.records) {
          record = &(*f.records)[f.next];
        } else if (f.ids) {
          const std::uint32_t id = (*f.ids)[f.next];
          if (id != 0) {
            if (id >= mainRecords.size()) mainRecords.resize(id + 1);
            record = &mainRecords[id];
          } else if (settings.machineWords && !raw.empty() && IsBlank(raw[0])) {
            // A line written anew for each layout (the forms of the jumps
            // and calls): an indented line reads the same wherever it
            // stands (its operands as long as no #define stands among them),
            // so it is read as the last line of the same text was, from
            // that text. (The words of the 16-bit core are not made: there
            // the line costs less to read again than to look up.)
            auto found = writtenRecords.find(raw);
            if (found == writtenRecords.end()) {
              found = writtenRecords.try_emplace(std::string(raw)).first;
              found->second.shared = true;
            }
            record = &found->second;
            raw = found->first;
          }
        }
        ++f.next;
        if (f.kind == Frame::Expansion && !f.substitutions.empty()) {
          storage = Substitute(raw, f.substitutions);
          text = storage;
        } else {
          text = raw;
        }
        return true;
      }
      if (f.kind == Frame::Repeat && Active()) {
        std::int32_t v = 0;
        if (!Evaluate(f.condition, v)) return false;
        if (v != 0) {
          if (++f.rounds > kMaxWhileRounds) return Fail(Where() + "a WHILE loop that does not end");
          f.next = 0;
          continue;
        }
      }
      if (f.kind != Frame::File && conditions.size() > f.conditions) DropConditions(f.conditions);
      frames.pop_back();
    }
    return false;
  }

  // Collects the lines up to the ENDM or ENDW that closes a block (MACRO and
  // WHILE blocks nest).
  bool CollectBlock(std::string_view close, std::string_view open, std::vector<std::string_view>& body,
                    std::deque<std::string>& owned, std::uint32_t& firstLine, bool& fromFile) {
    if (frames.empty()) return false;
    Frame& f = frames.back();
    firstLine = f.lineBase + static_cast<std::uint32_t>(f.next);
    fromFile = f.kind != Frame::Expansion || f.substitutions.empty();
    int depth = 0;
    while (f.next < f.lines->size()) {
      std::string_view raw = (*f.lines)[f.next++];
      std::string substituted;
      if (!fromFile) {
        owned.push_back(Substitute(raw, f.substitutions));
        raw = owned.back();
      }
      const LineParts p = Split(raw);
      if (SameWord(p.operation, close)) {
        if (depth == 0) {
          if (!fromFile) owned.pop_back();
          return true;
        }
        --depth;
      } else if (SameWord(p.operation, open)) {
        ++depth;
      }
      body.push_back(raw);
    }
    return Fail(Where() + "a block without its " + std::string(close));
  }

  bool DefineMacro(std::string_view name, std::string_view params) {
    auto m = std::make_unique<Macro>();
    SplitOperands(params, operands);
    for (std::string_view p : operands)
      if (!p.empty()) m->params.push_back(Key(p));
    m->file = frames.back().file;
    bool fromFile = true;
    if (!CollectBlock("endm", "macro", m->body, m->owned, m->firstLine, fromFile)) return false;
    if (Active()) {
      // An expansion of the macro it replaces may still be running.
      std::unique_ptr<Macro>& slot = macros[Key(name)];
      if (slot) retired.push_back(std::move(slot));
      slot = std::move(m);
      ++macroChanges;
      std::string lower(name);
      for (char& c : lower) c = Lower(c);
      macroNames.Add(lower, true);
    }
    return true;
  }

  bool CallMacro(const Macro& m, std::string_view args) {
    if (frames.size() > kMaxDepth) return Fail(Where() + "macros called too deep");
    Frame f;
    f.kind = Frame::Expansion;
    f.lines = &m.body;
    f.file = m.file;
    f.lineBase = m.firstLine;
    f.conditions = conditions.size();
    SplitOperands(args, operands);
    for (std::size_t i = 0; i < m.params.size(); ++i)
      f.substitutions.push_back({m.params[i], i < operands.size() ? std::string(operands[i]) : std::string()});
    ++expansions;
    frames.push_back(std::move(f));
    return true;
  }

  bool Local(std::string_view names) {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      if (it->kind != Frame::Expansion) continue;
      SplitOperands(names, operands);
      for (std::string_view n : operands) {
        if (n.empty()) continue;
        // "local x = 5" gives the name a value too.
        const std::size_t equals = n.find('=');
        const std::string_view name = Trim(n.substr(0, equals));
        const std::string unique = kLocalPrefix + std::to_string(expansions) + "?" + std::string(name);
        it->substitutions.push_back({Key(name), unique});
        if (equals != std::string_view::npos) {
          std::int32_t v = 0;
          if (!Evaluate(n.substr(equals + 1), v)) return false;
          SetSymbol(unique, v, Symbol::Variable);
        }
      }
      return true;
    }
    return Fail(Where() + "LOCAL outside a macro");
  }

  bool Assign(std::string_view name, std::string_view op, std::string_view value) {
    std::int32_t current = 0;
    if (op != "=" ) Value(name, current);
    std::int32_t v = 0;
    if (op == "++") v = current + 1;
    else if (op == "--") v = current - 1;
    else {
      if (!Evaluate(value, v)) return false;
      if (op == "+=") v = current + v;
      else if (op == "-=") v = current - v;
      else if (op == "*=") v = current * v;
      else if (op == "/=") v = v == 0 ? 0 : current / v;
      else if (op == "%=") v = v == 0 ? 0 : current % v;
      else if (op == "&=") v = current & v;
      else if (op == "|=") v = current | v;
      else if (op == "^=") v = current ^ v;
      else if (op == "<<=") v = v >= 32 ? 0 : current << v;
      else if (op == ">>=") v = v >= 32 ? 0 : current >> v;
      else if (op != "=") return Fail(Where() + "the assignment '" + std::string(op) + "'");
    }
    SetSymbol(name, v, Symbol::Variable);
    return true;
  }

  bool Label(std::string_view name) {
    const std::string& k = Key(name);
    Symbol* found = symbols.FindToChange(k);
    const auto value = static_cast<std::int32_t>(pc);
    if (!found) {
      symbols.Define(k) = Symbol{value, Symbol::Label};
      return true;
    }
    if (single) unsure = true;
    // gpasm refuses a label placed twice (its outcome is the assembler's
    // error, whatever the layout), and one placed elsewhere in its second
    // pass.
    if (pass == 2 && found->kind == Symbol::Label && found->value != value)
      return Fail(Where() + "the label '" + std::string(name) + "' lies elsewhere in the second pass");
    found->value = value;
    return true;
  }

  bool List(std::string_view options, bool on) {
    listing = on;
    SplitOperands(options, operands);
    for (std::string_view o : operands) {
      const std::size_t equals = o.find('=');
      if (equals == std::string_view::npos) continue;
      const std::string_view name = Trim(o.substr(0, equals)), value = Trim(o.substr(equals + 1));
      if (SameWord(name, "r") && !SetRadix(value)) return false;
    }
    return true;
  }

  bool SetRadix(std::string_view value) {
    value = Trim(value);
    if (SameWord(value, "dec") || SameWord(value, "decimal")) radix = 10;
    else if (SameWord(value, "hex") || SameWord(value, "hexadecimal")) radix = 16;
    else if (SameWord(value, "oct") || SameWord(value, "octal")) radix = 8;
    else return Fail(Where() + "the radix '" + std::string(value) + "'");
    return true;
  }

  bool Cblock(std::string_view text) {
    SplitOperands(text, operands);
    const std::vector<std::string_view> items = operands;
    for (std::string_view item : items) {
      if (item.empty()) continue;
      const std::size_t colon = item.find(':');
      const std::string_view name = Trim(item.substr(0, colon));
      std::int32_t count = 1;
      if (colon != std::string_view::npos && !Evaluate(item.substr(colon + 1), count)) return false;
      SetSymbol(name, cblockNext, Symbol::Constant);
      cblockNext += count;
    }
    return true;
  }

  // One line of text.
  bool Line(std::string_view text, int file, std::uint32_t line, bool located, LineRecord* record = nullptr) {
    if (inCblock) {
      const LineParts p = Split(text);
      if (SameWord(p.operation, "endc")) {
        inCblock = false;
        return true;
      }
      if (!Active()) return true;
      std::string_view content = text.substr(0, CommentStart(text));
      return Cblock(content);
    }
    if (record && !record->read) {
      record->parts = Split(text);
      const Operation op = record->parts.operation.empty() ? Operation{} : FindOperation(record->parts.operation);
      record->directive = op.directive;
      record->form = op.form;
      record->read = true;
    }
    LineParts p;
    Directive d = Directive::None;
    const MachineForm* form = nullptr;
    if (record) {
      p = record->parts;
      d = record->directive;
      form = record->form;
    } else {
      p = Split(text);
      const Operation op = p.operation.empty() ? Operation{} : FindOperation(p.operation);
      d = op.directive;
      form = op.form;
    }
    if (p.stray && Active()) return Fail(Where() + "the text '" + std::string(Trim(text)) + "'");
    if (p.operation.empty() && p.label.empty()) return true;

    // Conditional assembly: followed in skipped text too.
    switch (d) {
      case Directive::If:
      case Directive::Ifdef:
      case Directive::Ifndef: {
        Condition c;
        c.outer = Active();
        if (single && !frames.empty()) {
          c.frame = frames.size() - 1;
          c.line = frames.back().next - 1;
          c.start = pc;
          c.radix = radix;
          c.listing = listing;
        }
        if (c.outer) {
          bool truth = false;
          if (d == Directive::If) {
            std::int32_t v = 0;
            if (!IfCondition(p.operands, v, c)) return false;
            truth = v != 0;
          } else {
            const std::string_view name = Trim(p.operands);
            const std::string& k = Key(name.substr(0, WordEnd(name)));
            truth = symbols.Find(k) != nullptr || defines.count(k) != 0;
            if (single && !truth) testedUndefined.push_back(k);
            if (d == Directive::Ifndef) truth = !truth;
          }
          c.active = truth;
          c.taken = truth;
        }
        conditions.push_back(c);
        return true;
      }
      case Directive::Else:
      case Directive::Elif: {
        if (conditions.empty()) return Fail(Where() + "ELSE without IF");
        Condition& c = conditions.back();
        if (!c.outer || c.taken) {
          c.active = false;
          return true;
        }
        bool truth = true;
        if (d == Directive::Elif) {
          std::int32_t v = 0;
          if (!IfCondition(p.operands, v, c)) return false;
          truth = v != 0;
        }
        c.active = truth;
        c.taken = truth;
        return true;
      }
      case Directive::Endif:
        if (conditions.empty()) return Fail(Where() + "ENDIF without IF");
        if (!frames.empty() && frames.back().kind != Frame::File && conditions.size() <= frames.back().conditions)
          return Fail(Where() + "ENDIF of an IF outside the macro");
        if (conditions.back().readAhead && !rerunning) ClosedReadingAhead(conditions.back());
        conditions.pop_back();
        return true;
      default: break;
    }
    if (!Active()) {
      // A block skipped whole: its MACRO and WHILE lines are read past.
      if (d == Directive::Macro || d == Directive::While) {
        std::vector<std::string_view> body;
        std::deque<std::string> owned;
        std::uint32_t first = 0;
        bool fromFileText = true;
        return CollectBlock(d == Directive::Macro ? "endm" : "endw", d == Directive::Macro ? "macro" : "while", body,
                            owned, first, fromFileText);
      }
      return true;
    }

    // Inside an IF laid out again: instructions alone, placing no label and
    // naming no destination the listing shows.
    if ((openReadAhead > 0 || rerunning) &&
        (!p.label.empty() || d != Directive::None || !form || form->transfer || form->reach != BranchReach::None)) {
      unsure = true;
      return true;
    }

    // A #define in the operation's place stands for its text.
    if (d == Directive::None && !form && !p.operation.empty() && p.operation[0] != '#') {
      const auto define = defines.find(Key(p.operation));
      if (define != defines.end() && macros.count(key) == 0) {
        if (++defineDepth > kMaxDepth) return Fail(Where() + "#define texts within each other too deep");
        std::string expanded;
        if (!p.label.empty()) expanded = std::string(p.label) + " ";
        else expanded = "\t";
        expanded += define->second + " " + std::string(p.operands);
        const bool ok = Line(expanded, file, line, located);
        --defineDepth;
        return ok;
      }
    }

    switch (d) {
      case Directive::Define: {
        const std::string_view rest = Trim(p.operands);
        const std::size_t end = WordEnd(rest);
        std::string_view value = end < rest.size() ? Trim(rest.substr(end)) : std::string_view();
        const std::string_view name = rest.substr(0, end);
        if (!name.empty())
          defineShapes[static_cast<unsigned char>(Upper(name[0]))] |= std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
        defines[Key(name)] = std::string(value);
        ++defineChanges;
        return true;
      }
      case Directive::Undefine:
        defines.erase(Key(Trim(p.operands)));
        ++defineChanges;
        return true;
      case Directive::Include:
        return Include(p.operands);
      case Directive::List:
        return List(p.operands, true);
      case Directive::Nolist:
        listing = false;
        return true;
      case Directive::Processor:
      case Directive::Ignored:
        if (SameWord(p.operation, "__maxram")) {
          std::int32_t v = 0;
          if (!Evaluate(p.operands, v)) return false;
          maxRam = v;
        }
        return true;
      case Directive::Radix:
        return SetRadix(p.operands);
      case Directive::Org: {
        std::int32_t v = 0;
        bool undefined = false;
        if (!Evaluate(p.operands, v, &undefined)) return false;
        if (undefined && pass == 1) return Fail(Where() + "an ORG not known in the first pass");
        pc = v;
        if (!p.label.empty() && !Label(p.label)) return false;
        return true;
      }
      case Directive::End:
        ended = true;
        return true;
      case Directive::Equ:
        if (p.label.empty()) return Fail(Where() + "EQU without a name");
        {
          std::int32_t v = 0;
          if (!Evaluate(p.operands, v)) return false;
          SetSymbol(p.label, v, Symbol::Constant);
        }
        return true;
      case Directive::Set:
        if (p.label.empty()) return Fail(Where() + "SET without a name");
        return Assign(p.label, "=", p.operands);
      case Directive::Variable:
      case Directive::Constant: {
        const std::vector<std::string_view> items = (SplitOperands(p.operands, operands), operands);
        for (std::string_view item : items) {
          const std::size_t equals = item.find('=');
          const std::string_view name = Trim(item.substr(0, equals));
          std::int32_t v = 0;
          if (equals != std::string_view::npos && !Evaluate(item.substr(equals + 1), v)) return false;
          SetSymbol(name, v, d == Directive::Constant ? Symbol::Constant : Symbol::Variable);
        }
        return true;
      }
      case Directive::Cblock: {
        std::int32_t v = cblockNext;
        if (!Trim(p.operands).empty() && !Evaluate(p.operands, v)) return false;
        cblockNext = v;
        inCblock = true;
        return true;
      }
      case Directive::Endc:
        return Fail(Where() + "ENDC without CBLOCK");
      case Directive::While: {
        Frame f;
        f.kind = Frame::Repeat;
        bool fromFileText = true;
        std::uint32_t first = 0;
        f.condition = std::string(p.operands);
        f.file = frames.back().file;
        f.conditions = conditions.size();
        if (!CollectBlock("endw", "while", f.body, f.owned, first, fromFileText)) return false;
        f.lineBase = first;
        std::int32_t v = 0;
        if (!Evaluate(f.condition, v)) return false;
        if (v == 0) return true;
        frames.push_back(std::move(f));
        frames.back().lines = &frames.back().body;
        return true;
      }
      case Directive::Endw:
        return Fail(Where() + "ENDW without WHILE");
      case Directive::Macro:
        if (p.label.empty()) return Fail(Where() + "MACRO without a name");
        return DefineMacro(p.label, p.operands);
      case Directive::Endm:
        return Fail(Where() + "ENDM without MACRO");
      case Directive::Exitm: {
        while (!frames.empty() && frames.back().kind != Frame::Expansion) frames.pop_back();
        if (frames.empty()) return Fail(Where() + "EXITM outside a macro");
        DropConditions(std::min(conditions.size(), frames.back().conditions));
        frames.pop_back();
        return true;
      }
      case Directive::Local:
        return Local(p.operands);
      case Directive::Db:
      case Directive::Dw:
      case Directive::Data:
      case Directive::Dt:
      case Directive::Da:
      case Directive::De:
      case Directive::Fill:
      case Directive::Res:
        if (!p.label.empty() && !Label(p.label)) return false;
        return DataDirective(d, p.operands, file, line, located);
      case Directive::Unmodelled:
        return Fail(Where() + "the directive '" + std::string(p.operation) + "'");
      default: break;
    }

    // An assignment: "name = value", "name += 1", "name++".
    if (!p.operation.empty() && !IsAsmNameStart(p.operation[0]) && p.operation[0] != '#') {
      if (p.label.empty()) return Fail(Where() + "an assignment without a name");
      return Assign(p.label, p.operation, p.operands);
    }

    if (!p.label.empty() && !Label(p.label)) return false;
    if (p.operation.empty()) return true;

    if (form)
      return Instruction(*form, p.operands, file, line, located, located && listing, text, record);
    const auto macro = macros.find(Key(p.operation));
    if (macro != macros.end()) {
      // Its code belongs to the macro's lines; the call's own line places
      // nothing but its label.
      return CallMacro(*macro->second, p.operands);
    }
    return Fail(Where() + "the word '" + std::string(p.operation) + "'");
  }

  // Runs the lines of the frames to the end, or (laying an IF out again) to
  // its last line.
  void RunLines(std::size_t last) {
    std::string storage;
    std::string_view text;
    int file = 0;
    std::uint32_t line = 0;
    bool located = true;
    LineRecord* record = nullptr;
    while (!ended && !failed && !unsure && (!rerunning || (frames.size() == 1 && frames.back().next <= last)) &&
           NextLine(text, storage, file, line, located, record)) {
      // (Every eighth line: a layout laid again from a few lines earlier
      // than it might lays them out as the last did.)
      if (logging && ((frames.back().next - 1) & 7) == 0 && !rerunning && file == kMainFile && frames.size() == 1 &&
          frames.back().kind == Frame::File && conditions.empty() && openReadAhead == 0 && !inCblock)
        NoteResumable(frames.back().next - 1);
      if (!Line(text, file, line, located, rerunning ? nullptr : record)) break;
    }
  }

  // A pass over the main text; with `from`, the one pass from that line of
  // it on, the state taken back to where it stood there (GoBackTo).
  bool RunPass(const std::vector<std::string_view>& main, const std::vector<std::uint32_t>& ids, std::size_t from = 0) {
    ended = false;
    inCblock = false;
    conditions.clear();
    openReadAhead = 0;
    frames.clear();
    if (from == 0) {
      pc = 0;
      radix = 10;
      listing = true;
      cblockNext = 0;
      expansions = 0;
      defines.clear();
      macros.clear();
      macroNames = WordTable<bool>();
      filePaths.assign(1, "main");
      // The second pass keeps the labels and EQU constants of the first.
      symbols.ForgetVariables();
    }
    Frame f;
    f.kind = Frame::File;
    f.lines = &main;
    f.ids = &ids;
    f.file = kMainFile;
    f.next = from;
    frames.push_back(std::move(f));
    RunLines(0);
    // What the one pass cannot vouch for ends it: the two passes follow.
    if (unsure) return false;
    if (!failed && !conditions.empty() && !ended) return Fail("an IF without its ENDIF");
    return !failed;
  }
};

SourceLayout::SourceLayout(SourceLayoutSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}
SourceLayout::~SourceLayout() = default;

const std::string& SourceLayout::Problem() const { return impl_->problem; }
bool SourceLayout::LaidInOnePass() const { return impl_->laidInOnePass; }
std::size_t SourceLayout::LaidFrom() const { return impl_->laidFrom; }

bool SourceLayout::Lay(const TextList& text, const std::vector<MarkedLine>& marked, std::size_t markCount,
                       AssembledLayout& layout, const std::vector<std::string>* names) {
  std::vector<SourceLine> lines;
  lines.reserve(text.size());
  for (const std::string& entry : text) lines.push_back({entry, 0});
  return Lay(lines, marked, markCount, layout, names);
}

bool SourceLayout::Lay(const std::vector<SourceLine>& text, const std::vector<MarkedLine>& marked,
                       std::size_t markCount, AssembledLayout& layout, const std::vector<std::string>* names) {
  Impl& m = *impl_;
  const auto start = [&] {
    m.problem.clear();
    m.failed = false;
    m.symbols.ForgetAll();
    m.maxRam = -1;
    layout = AssembledLayout{};
    layout.marks.assign(markCount, {});
    layout.listed = true;
    if (m.settings.machineWords) layout.words.assign(m.settings.codeWords, static_cast<std::uint16_t>(m.mask));
    m.out = &layout;
    m.reaches.clear();
    m.namedTransfers.clear();
    m.placedAt.assign(m.markLine.size(), Impl::kUnplaced);
    m.unsure = false;
    m.logging = false;
    m.symbols.Log(false);
    m.ClearLogs();
    m.resumable.clear();
    m.lastLayout = nullptr;
  };

  // The main text's lines, as gpasm counts them (an entry may hold line ends).
  std::vector<std::string_view> main;
  std::vector<std::uint32_t> ids;  // what each line was read as is kept by its number
  main.reserve(text.size() + 64);
  ids.reserve(text.size() + 64);
  for (const SourceLine& entry : text) {
    std::string_view rest = entry.text;
    const bool one = rest.find('\n') == std::string_view::npos;
    for (;;) {
      const std::size_t end = rest.find('\n');
      main.push_back(rest.substr(0, end));
      ids.push_back(one ? entry.id : 0);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  m.markLine.assign(main.size() + 2, 0);
  m.transferLine.assign(main.size() + 2, false);
  for (const MarkedLine& ml : marked) {
    if (ml.line >= m.markLine.size() || ml.mark >= markCount) continue;
    m.markLine[ml.line] = static_cast<std::int32_t>(ml.mark + 1);
    m.transferLine[ml.line] = ml.transfer;
  }

  const int passes = m.settings.machineWords ? 2 : 1;
  const bool onePass = passes == 2 && m.settings.onePass;
  // The line the last layout of this text can be taken back to (0: none).
  std::size_t from = 0;
  if (onePass && m.settings.resume && m.lastLayout == &layout && layout.marks.size() == markCount) {
    std::size_t same = 0;
    const std::size_t common = std::min(main.size(), m.lastIds.size());
    while (same < common && ids[same] == m.lastIds[same] && (ids[same] != 0 || main[same] == m.lastTexts[same]))
      ++same;
    from = std::min(same, m.resumable.size() - 1);
    while (from > 0 && !m.resumable[from].valid) --from;
    // The marks of the lines before it stand as they stood, and no #define
    // or macro changed after it.
    if (from > 0) {
      const Impl::Resumable& r = m.resumable[from];
      const bool marksSame = std::equal(m.markLine.begin(), m.markLine.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                                        m.lastMarkLine.begin()) &&
                             std::equal(m.transferLine.begin(), m.transferLine.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                                        m.lastTransferLine.begin());
      if (!marksSame || r.defineChanges != m.defineChanges || r.macroChanges != m.macroChanges) from = 0;
    }
  }
  if (from > 0) {
    m.problem.clear();
    m.failed = false;
    m.unsure = false;
    m.out = &layout;
    layout.symbols.clear();
    m.GoBackTo(from);
    // The lines a longer text adds start unplaced.
    if (m.placedAt.size() < m.markLine.size()) m.placedAt.resize(m.markLine.size(), Impl::kUnplaced);
    m.resumable.resize(main.size() + 1);
  } else {
    start();
    if (onePass && m.settings.resume) m.resumable.assign(main.size() + 1, {});
  }
  m.lastLayout = nullptr;

  bool laid = false;
  if (onePass) {
    m.single = true;
    m.unsure = m.inOperands = m.readAhead = false;
    if (from == 0) {
      m.backpatches.clear();
      m.testedUndefined.clear();
      m.reruns.clear();
    }
    m.pass = 1;
    m.lastPass = true;
    m.logging = m.settings.resume;
    m.symbols.Log(m.logging);
    laid = m.RunPass(main, ids, from) && m.MakeBackpatchedWords() && !m.unsure;
    m.single = m.inOperands = false;
    if (!laid) start();
  }
  m.laidInOnePass = laid;
  m.laidFrom = laid && from > 0 ? from + 1 : 0;
  for (int pass = 1; pass <= passes && !laid; ++pass) {
    m.pass = pass;
    m.lastPass = pass == passes;
    if (!m.RunPass(main, ids)) return false;
  }

  if (names) {
    for (const std::string& name : *names)
      if (const Symbol* found = m.symbols.Find(m.Key(name))) layout.symbols[m.key] = static_cast<std::uint32_t>(found->value);
  } else {
    m.symbols.ForEach([&](const std::string& name, const Symbol& symbol) {
      if (name.rfind(kLocalPrefix, 0) != 0) layout.symbols[name] = static_cast<std::uint32_t>(symbol.value);
    });
  }
  for (const auto& [address, name] : m.namedTransfers)
    if (const Symbol* found = m.symbols.Find(name)) m.SetTarget(address, static_cast<std::uint32_t>(found->value));
  // The branches of the 16-bit core the assembler would refuse: a label
  // beyond their reach (in instruction words from the word after them).
  for (const Impl::Reach& r : m.reaches) {
    std::int32_t target = 0;
    const AsmValue v = EvaluateAsmExpression(r.target, m, static_cast<std::int32_t>(r.address), m.radix, target);
    if (v != AsmValue::Known) {
      // A label it does not know (gpasm refuses the branch for the name).
      layout.marks[r.mark].doubtful = true;
      continue;
    }
    const std::int64_t offset = (static_cast<std::int64_t>(target) - (r.address + 2)) / 2;
    const std::int64_t limit = r.reach == BranchReach::Long ? 1024 : 128;
    if (offset < -limit || offset >= limit || ((target - r.address) & 1)) layout.marks[r.mark].refused = true;
  }
  if (laid && m.logging) {
    m.lastIds = ids;
    m.lastTexts.resize(main.size());
    for (std::size_t i = 0; i < main.size(); ++i) {
      if (ids[i] != 0) continue;
      // Lines before the first changed one are the same (their copies stay).
      if (i >= from || m.lastTexts[i] != main[i]) m.lastTexts[i].assign(main[i]);
    }
    m.lastMarkLine = m.markLine;
    m.lastTransferLine = m.transferLine;
    m.lastLayout = &layout;
  }
  return true;
}

void SplitAsmOperands(std::string_view text, std::vector<std::string_view>& out) { SplitOperands(text, out); }
