#include "library/RoutineGraph.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "emit/AsmExpression.h"
#include "emit/SourceLayout.h"
#include "emit/WorkRegisters.h"
#include "state/CoreRecord.h"

namespace routines {

bool RamLayout::IsRam(std::uint32_t address) const {
  for (const auto& [low, high] : ranges)
    if (address >= low && address <= high) return true;
  return false;
}

namespace {

// The compiler runs in the C locale, where only A to Z have a lower case.
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = LowerChar(c);
  return s;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Where `lower` (lower case) first stands in `text` read in lower case.
std::size_t FindLower(std::string_view text, std::string_view lower) {
  for (std::size_t at = 0; at + lower.size() <= text.size(); ++at) {
    std::size_t n = 0;
    while (n < lower.size() && LowerChar(text[at + n]) == lower[n]) ++n;
    if (n == lower.size()) return at;
  }
  return std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' || c == '?' || c == '.';
}

// The line without its comment (a ';' outside quotes).
std::string_view StripComment(std::string_view line) {
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      return line.substr(0, i);
    }
  }
  return line;
}

// Operands split at the commas outside quotes and parentheses.
std::vector<std::string> SplitOperands(std::string_view text) {
  std::vector<std::string_view> parts;
  SplitAsmOperands(text, parts);
  return {parts.begin(), parts.end()};
}

// The first characters and the lengths of a map's names: a word that
// matches neither is none of them.
struct NameShapes {
  std::uint64_t first[4] = {};
  std::uint64_t lengths = 0;
  void Add(std::string_view name) {
    if (name.empty()) return;
    const unsigned char c = static_cast<unsigned char>(name[0]);
    first[c >> 6] |= std::uint64_t{1} << (c & 63);
    lengths |= std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
  }
  bool May(std::string_view lower) const {
    const unsigned char c = static_cast<unsigned char>(lower[0]);
    return ((first[c >> 6] >> (c & 63)) & 1) && ((lengths >> std::min<std::size_t>(lower.size(), 63)) & 1);
  }
};

// The text with each name the map holds (in lower case) replaced by its
// value; most lines hold none, and are copied whole. `shapes`, when given,
// holds every name of the map.
std::string ReplaceNames(std::string_view text, const std::unordered_map<std::string, std::string>& values,
                         const NameShapes* shapes = nullptr) {
  std::string out;
  std::string lower;
  std::size_t copied = 0;  // the text before this stands in out
  std::size_t i = 0;
  while (i < text.size()) {
    if (!NameChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && NameChar(text[end])) ++end;
    lower.assign(text.substr(i, end - i));
    for (char& c : lower) c = LowerChar(c);
    if (shapes && !shapes->May(lower)) {
      i = end;
      continue;
    }
    if (const auto v = values.find(lower); v != values.end()) {
      out.append(text.substr(copied, i - copied));
      out += v->second;
      copied = end;
    }
    i = end;
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

// ---------------------------------------------------------------- bit sets

class Bits {
 public:
  Bits() = default;
  explicit Bits(std::size_t words) : w_(words, 0) {}
  void Set(std::size_t bit) { w_[bit >> 6] |= std::uint64_t{1} << (bit & 63); }
  bool Test(std::size_t bit) const { return (w_[bit >> 6] >> (bit & 63)) & 1; }
  // True when this set grew.
  bool Or(const Bits& o) {
    bool grew = false;
    for (std::size_t i = 0; i < w_.size(); ++i) {
      const std::uint64_t v = w_[i] | o.w_[i];
      grew = grew || v != w_[i];
      w_[i] = v;
    }
    return grew;
  }
  void And(const Bits& o) {
    for (std::size_t i = 0; i < w_.size(); ++i) w_[i] &= o.w_[i];
  }
  void AndNot(const Bits& o) {
    for (std::size_t i = 0; i < w_.size(); ++i) w_[i] &= ~o.w_[i];
  }
  bool Any() const {
    for (std::uint64_t v : w_)
      if (v) return true;
    return false;
  }
  bool operator==(const Bits& o) const { return w_ == o.w_; }
  std::size_t Size() const { return w_.size() * 64; }

 private:
  std::vector<std::uint64_t> w_;
};

// ------------------------------------------------------------ instructions

enum class Flow : std::uint8_t { Next, Skip, Jump, Branch, Call, Return, Stop };

enum class Operand : std::uint8_t {
  None,      // no RAM operand
  FileDest,  // f[,d]: reads f, writes f when d is f
  FileRead,  // f: reads
  FileWrite, // f: writes
  FileBoth,  // f: reads and writes
  BitRead,   // f,b
  BitWrite,  // f,b
  BitBoth,   // f,b (btg)
  Move,      // movff src,dst
  Target,    // a label (call, goto, branches)
  Literal,   // a literal (movlw ...), or nothing to read
};

struct Mnemonic {
  Flow flow;
  Operand operand;
  std::uint8_t cores;  // 1: 12-bit, 2: 14-bit, 4: 16-bit
  std::uint8_t words;  // program words on the 12- and 14-bit cores
  std::uint8_t words16;  // program words on the 16-bit core
  bool conditionalWrite = false;  // writes f only on some runs (addcf ...)
};

constexpr std::uint8_t c12 = 1, c14 = 2, c16 = 4, cAll = 7, c1214 = 3, c1416 = 6;

const std::unordered_map<std::string, Mnemonic>& Mnemonics() {
  static const std::unordered_map<std::string, Mnemonic> table = [] {
    std::unordered_map<std::string, Mnemonic> m;
    auto add = [&](std::initializer_list<const char*> names, Mnemonic row) {
      for (const char* n : names) m.emplace(n, row);
    };
    add({"addwf", "andwf", "comf", "decf", "incf", "iorwf", "movf", "subwf", "swapf", "xorwf"},
        {Flow::Next, Operand::FileDest, cAll, 1, 1});
    add({"rlf", "rrf"}, {Flow::Next, Operand::FileDest, c1214, 1, 1});
    add({"addwfc", "rlcf", "rlncf", "rrcf", "rrncf", "subfwb", "subwfb"}, {Flow::Next, Operand::FileDest, c16, 1, 1});
    add({"decfsz", "incfsz"}, {Flow::Skip, Operand::FileDest, cAll, 1, 1});
    add({"dcfsnz", "infsnz"}, {Flow::Skip, Operand::FileDest, c16, 1, 1});
    add({"clrf", "movwf"}, {Flow::Next, Operand::FileWrite, cAll, 1, 1});
    add({"setf"}, {Flow::Next, Operand::FileWrite, c16, 1, 1});
    add({"negf"}, {Flow::Next, Operand::FileBoth, cAll, 2, 1});
    add({"mulwf"}, {Flow::Next, Operand::FileRead, c16, 1, 1});
    add({"cpfseq", "cpfsgt", "cpfslt", "tstfsz"}, {Flow::Skip, Operand::FileRead, c16, 1, 1});
    add({"movfw", "tstf"}, {Flow::Next, Operand::FileRead, cAll, 1, 1});
    add({"bcf", "bsf"}, {Flow::Next, Operand::BitWrite, cAll, 1, 1});
    add({"btg"}, {Flow::Next, Operand::BitBoth, c16, 1, 1});
    add({"btfsc", "btfss"}, {Flow::Skip, Operand::BitRead, cAll, 1, 1});
    add({"movff"}, {Flow::Next, Operand::Move, c16, 2, 2});
    add({"lfsr"}, {Flow::Next, Operand::Literal, c16, 2, 2});
    add({"addlw", "sublw"}, {Flow::Next, Operand::Literal, c1416, 1, 1});
    add({"andlw", "iorlw", "movlw", "xorlw"}, {Flow::Next, Operand::Literal, cAll, 1, 1});
    add({"mullw", "movlb"}, {Flow::Next, Operand::Literal, c16, 1, 1});
    add({"clrw", "clrwdt", "nop", "sleep", "clrc", "setc", "clrz", "setz", "clrdc", "setdc"},
        {Flow::Next, Operand::None, cAll, 1, 1});
    add({"option", "tris"}, {Flow::Next, Operand::Literal, c12 | c14, 1, 1});
    add({"daw", "pop", "push"}, {Flow::Next, Operand::None, c16, 1, 1});
    add({"tblrd", "tblwt", "tblrd*", "tblrd*+", "tblrd*-", "tblrd+*", "tblwt*", "tblwt*+", "tblwt*-", "tblwt+*"},
        {Flow::Next, Operand::Literal, c16, 1, 1});
    add({"skpc", "skpnc", "skpz", "skpnz", "skpdc", "skpndc"}, {Flow::Skip, Operand::None, cAll, 1, 1});
    add({"addcf", "subcf", "adddcf", "subdcf"}, {Flow::Next, Operand::FileDest, c1214, 2, 2, true});
    add({"call"}, {Flow::Call, Operand::Target, cAll, 1, 2});
    add({"rcall"}, {Flow::Call, Operand::Target, c16, 1, 1});
    add({"goto"}, {Flow::Jump, Operand::Target, cAll, 1, 2});
    add({"bra"}, {Flow::Jump, Operand::Target, c16, 1, 1});
    add({"b"}, {Flow::Jump, Operand::Target, c1214, 1, 1});
    add({"bc", "bnc", "bz", "bnz"}, {Flow::Branch, Operand::Target, cAll, 2, 1});
    add({"bdc", "bndc"}, {Flow::Branch, Operand::Target, c1214, 2, 1});
    add({"bn", "bnn", "bov", "bnov"}, {Flow::Branch, Operand::Target, c16, 1, 1});
    add({"return", "retfie"}, {Flow::Return, Operand::Literal, cAll, 1, 1});
    add({"retlw"}, {Flow::Return, Operand::Literal, cAll, 1, 1});
    add({"reset"}, {Flow::Stop, Operand::None, c16, 1, 1});
    return m;
  }();
  return table;
}

// Directives: lines that hold no instruction (the conditionals, macros,
// equates and org are read apart).
bool IsDirective(const std::string& word) {
  static const std::unordered_set<std::string> kDirectives = {
      "list", "nolist", "__config", "config", "__idlocs", "radix", "processor", "errorlevel", "error",
      "messg", "title", "subtitle", "page", "space", "expand", "noexpand", "cblock", "endc", "end",
      "__maxram", "__badram", "__maxrom", "__badrom", "db", "da", "dw", "de", "data", "fill", "res",
      "code", "udata", "idata", "global", "extern", "#undefine", "local", "exitm", "constant", "variable"};
  return kDirectives.count(word) != 0;
}

// Registers every core names that hold no RAM of the program: an operand
// naming one is not RAM even where the layout does not name it.
bool IsCoreRegisterName(const std::string& lower) {
  static const std::unordered_set<std::string> kNames = {
      "w", "wreg", "status", "pcl", "pclath", "pclatu", "fsr", "indf", "indf0", "indf1", "indf2", "postinc0",
      "postinc1", "postinc2", "postdec0", "postdec1", "postdec2", "preinc0", "preinc1", "preinc2", "plusw0",
      "plusw1", "plusw2", "fsr0l", "fsr0h", "fsr1l", "fsr1h", "fsr2l", "fsr2h", "tblptrl", "tblptrh", "tblptru",
      "tablat", "bsr", "prodl", "prodh", "intcon", "option_reg", "tmr0", "tosl", "tosh", "tosu", "stkptr"};
  return kNames.count(lower) != 0;
}

struct Ins {
  int file = 0;
  int line = 0;
  std::uint32_t loc = 0;
  std::string mnemonic;  // lower case
  std::vector<std::string> operands;
  Mnemonic row{};
  // Filled by the second reading.
  Flow flow = Flow::Next;
  std::vector<std::pair<int, std::uint8_t>> reads, writes;  // (RAM index, mask)
  bool kills = true;         // the writes replace what the bits held
  bool computedJump = false; // writes PCL
  std::string target;        // call or jump target as written
  int targetIndex = -1;      // its instruction; -1 unresolved
  // For the bits a routine's code knows: the register the instruction
  // writes (-1: none, or not known), the bit a bit instruction names (-1: a
  // byte), and whether it writes through an indirect register.
  long long written = -1;
  long long source = -1;  // the register a byte read takes (movf, movff's first)
  long long tested = -1;  // the register a btfsc or btfss tests
  int bit = -1;
  bool indirect = false;
  // A write through a pointer: the pointer (0, 1, 2 on the 16-bit core; 0,
  // FSR, elsewhere), and the distance from its value to the byte written
  // (PREINC: 1); the distance is not known through PLUSW.
  int pointer = -1;
  int pointerOffset = 0;
  bool offsetKnown = true;
  // The steps the instruction takes the pointers by (POSTINC, incf FSR ...),
  // and the pointers it sets otherwise (bit n: pointer n).
  std::vector<std::pair<int, int>> steps;
  std::uint8_t pointersSet = 0;
  std::uint32_t work = 0;  // the work registers it uses, by their place in the core's list
  int owner = -1;          // the label or file of the text it stands under (Impl::owners)
};

// ---------------------------------------------------------------- the reader

struct Reader;

struct MacroDef {
  std::vector<std::string> params;  // lower case
  // Lines of the text or of an included file, both kept while it is read.
  std::vector<std::string_view> body;
};

struct Condition {
  bool parentActive;
  bool active;
  bool taken;    // some branch was taken
  bool unknown;  // the condition could not be evaluated: its branch is read as taken
};

}  // namespace

struct RoutineGraph::Impl {
  int core = 14;
  RamLayout layoutCopy;
  const RamLayout* layout = &layoutCopy;
  IncludeReader include;

  std::vector<std::string> files{"text"};
  std::deque<std::string> includedTexts;  // the included files' texts, in the order read
  std::vector<Ins> ins;
  std::unordered_map<std::string, long long> symbols;  // equates, assignments (lower case)
  std::unordered_map<std::string, std::string> spelling;  // their names as written
  std::unordered_map<std::string, std::string> defines;
  NameShapes defineShapes;  // of every name ever defined
  std::unordered_map<std::string, MacroDef> macros;
  struct Label {
    std::string name;  // as written
    int index;         // its instruction (ins.size() when none follows)
    std::uint32_t loc;
    int file;
  };
  int currentFile = 0;
  // The labels of the text itself and the files it includes that own
  // instructions (Ins::owner), and the RAM bits a routine's unknown pointer
  // writes may reach, by owner (none: any byte).
  std::vector<std::string> owners;
  std::vector<std::optional<Bits>> walkBits;
  // The registers the layout names, by address.
  std::unordered_map<std::uint32_t, std::string> registerNames;
  // The writes through a pointer not known, to a buffer not declared.
  std::set<int> unknownWrites;
  std::vector<Label> labels;
  std::unordered_map<std::string, int> labelAt;  // lower name -> labels index
  std::unordered_map<std::string, long long> layoutNames;
  std::vector<Condition> conditions;
  std::uint32_t loc = 0;
  int localCount = 0;
  int includeDepth = 0;
  std::vector<std::string> problems;
  std::map<std::string, std::vector<std::string>> declared;  // ;outputs lines, by label in lower case
  std::map<std::string, RamUse> declaredUse;

  // RAM addresses met, compact.
  std::unordered_map<std::uint32_t, int> ramIndex;
  std::vector<std::uint32_t> ramAddress;

  // The graph.
  std::vector<std::vector<int>> succ, pred;
  std::vector<bool> routineStart;
  // What a routine does: its own code's reads and writes, its calls, and
  // with its callees' the transitive sets; the bits it leaves known when it
  // returns.
  struct Summary;
  struct Loose {
    Bits ownReads, ownWrites, reads, writes;
    std::vector<int> callees;
    std::set<int> reach;  // entries of every routine called, transitively
    std::set<long long> registers;  // every register (special ones too) written, transitively
    std::uint32_t work = 0;     // the work registers it uses, transitively
    std::set<int> owners;       // the owners of its code, transitively
    bool all = false;     // may write any register (indirectly, or code the text lacks)
    bool anywhere = false;  // writes through a pointer to a buffer it does not declare
    std::vector<std::string> unresolved;
  };
  // Read without regard to known bits: a superset of what the routine does,
  // for a routine met again while it is summarised (recursion).
  std::unordered_map<int, Loose> loose;
  std::unordered_map<int, std::unique_ptr<Summary>> fallback;
  // By entry and the bits known there ("" for none).
  std::map<std::pair<int, std::string>, std::unique_ptr<Summary>> contextual;
  std::set<std::pair<int, std::string>> inProgress;
  // The bits known at each call, met over every routine's code that reaches it.
  std::unordered_map<int, std::string> callState;
  std::size_t bitWords = 1;

  bool Active() const { return conditions.empty() || conditions.back().active; }
  bool UnknownActive() const {
    for (const Condition& c : conditions)
      if (c.unknown) return true;
    return false;
  }

  std::string Where(int file, int line) const {
    return file == 0 ? "line " + std::to_string(line) : files[file] + " line " + std::to_string(line);
  }
  void Problem(int file, int line, const std::string& what) { problems.push_back(Where(file, line) + ": " + what); }

  std::optional<long long> Symbol(const std::string& lower, bool labelsToo) const {
    if (auto s = symbols.find(lower); s != symbols.end()) return s->second;
    if (labelsToo)
      if (auto l = labelAt.find(lower); l != labelAt.end()) return labels[l->second].loc;
    if (auto n = layoutNames.find(lower); n != layoutNames.end()) return n->second;
    return std::nullopt;
  }

  // An expression as the assembler evaluates it (emit/AsmExpression.h),
  // over the symbols and labels known; nullopt where it names one unknown.
  std::optional<long long> Evaluate(std::string_view text, long long here) const {
    class Names : public AsmNames {
     public:
      explicit Names(const Impl& impl) : impl_(impl) {}
      bool Value(std::string_view name, std::int32_t& value) const override {
        const std::optional<long long> v = impl_.Symbol(Lower(name), true);
        if (v) value = static_cast<std::int32_t>(*v);
        return v.has_value();
      }

     private:
      const Impl& impl_;
    };
    std::int32_t value = 0;
    if (EvaluateAsmExpression(text, Names(*this), static_cast<std::int32_t>(here), 10, value) != AsmValue::Known)
      return std::nullopt;
    return value;
  }

  // The line with every #define name replaced by its text.
  std::string Substitute(std::string_view line) const {
    return defines.empty() ? std::string(line) : ReplaceNames(line, defines, &defineShapes);
  }

  void ReadText(std::string_view text, int file) {
    int lineNumber = 0;
    std::size_t start = 0;
    std::string macroName;
    MacroDef macro;
    int macroDepth = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view raw = text.substr(start, end - start);
      ++lineNumber;
      start = end + 1;
      if (!macroName.empty()) {
        // Inside a macro's definition: kept for its expansions. A line that
        // starts blank opens no definition, and ends this one only when its
        // first word is endm.
        if (raw.empty() || Blank(raw[0])) {
          const std::size_t first = raw.find_first_not_of(" \t\r");
          if (first == std::string_view::npos || (raw[first] != 'e' && raw[first] != 'E')) {
            macro.body.push_back(raw);
            continue;
          }
        }
        const std::string_view words = Trim(StripComment(raw));
        const bool opens = !Blank(raw.empty() ? ' ' : raw[0]) && FindLower(words, " macro") != std::string_view::npos;
        if (opens) ++macroDepth;
        if (words.size() == 4 && FindLower(words, "endm") == 0) {
          if (macroDepth == 0) {
            macros[macroName] = std::move(macro);
            macroName.clear();
            macro = MacroDef{};
            continue;
          }
          --macroDepth;
        }
        macro.body.push_back(raw);
        continue;
      }
      if (ReadLine(raw, file, lineNumber, macroName, macro)) continue;
      if (end == text.size()) break;
    }
    if (!macroName.empty()) Problem(file, lineNumber, "macro " + macroName + " without endm");
  }

  // Reads one line; starts a macro definition by setting `macroName`.
  // Returns true when the line was consumed as a definition's start.
  bool ReadLine(std::string_view raw, int file, int lineNumber, std::string& macroName, MacroDef& macro) {
    if (Active()) Declaration(raw);
    std::string_view line = StripComment(raw);
    while (!line.empty() && (line.back() == '\r' || Blank(line.back()))) line.remove_suffix(1);
    if (Trim(line).empty()) return false;
    const std::string substituted = Substitute(line);
    std::string_view rest = substituted;
    std::string label;
    if (!Blank(rest.front())) {
      std::size_t end = 0;
      while (end < rest.size() && !Blank(rest[end]) && rest[end] != ':' && rest[end] != '=') ++end;
      label = std::string(rest.substr(0, end));
      rest.remove_prefix(end);
      if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    }
    rest = Trim(rest);
    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !Blank(rest[wordEnd]) && rest[wordEnd] != '=' && rest[wordEnd] != '(') ++wordEnd;
    std::string word = Lower(rest.substr(0, wordEnd));
    std::string_view operands = Trim(rest.substr(wordEnd));
    if (wordEnd == 0 && !rest.empty() && rest.front() == '=') {
      word = "=";
      operands = Trim(rest.substr(1));
    }
    // A preprocessor word in column 1 ("#define X 1") is not a label.
    if (!label.empty() && label.front() == '#') {
      const std::string whole = std::string(label) + (rest.empty() ? "" : " " + std::string(rest));
      label.clear();
      std::string_view w = whole;
      std::size_t e = 0;
      while (e < w.size() && !Blank(w[e])) ++e;
      word = Lower(w.substr(0, e));
      operands = {};
      Directive(word, std::string(Trim(w.substr(e))), file, lineNumber);
      return false;
    }
    // Conditionals are read even where a branch is not taken.
    if (word == "if" || word == "ifdef" || word == "ifndef" || word == "else" || word == "endif" ||
        word == "#if" || word == "#ifdef" || word == "#ifndef" || word == "#else" || word == "#endif") {
      Conditional(word[0] == '#' ? word.substr(1) : word, std::string(operands), file, lineNumber);
      return false;
    }
    if (!Active()) return false;
    if (word == "macro" && !label.empty()) {
      macroName = Lower(label);
      macro = MacroDef{};
      for (const std::string& p : SplitOperands(operands))
        if (!p.empty()) macro.params.push_back(Lower(p));
      return true;
    }
    if ((word == "=" || word == "equ" || word == "set") && !label.empty()) {
      const std::string name = Lower(label);
      const std::string value(operands);
      if (value == "$" && word == "equ") {
        DefineLabel(label, file);
        return false;
      }
      const std::optional<long long> v = Evaluate(value, loc);
      if (v) symbols[name] = *v;
      else symbols.erase(name);
      spelling[name] = label;
      return false;
    }
    if (!label.empty()) DefineLabel(label, file);
    if (word.empty()) return false;
    Directive(word, std::string(operands), file, lineNumber);
    return false;
  }

  // ";outputs LABEL: NAME NAME ...": the RAM a routine of the text leaves
  // for its caller, as a library row's outputs declare it.
  void Declaration(std::string_view raw) {
    std::string_view rest = Trim(raw);
    constexpr std::string_view kWord = ";outputs ";
    if (rest.substr(0, kWord.size()) != kWord) return;
    rest.remove_prefix(kWord.size());
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return;
    std::vector<std::string>& names = declared[Lower(Trim(rest.substr(0, colon)))];
    std::string_view list = rest.substr(colon + 1);
    while (!list.empty()) {
      const std::size_t start = list.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      list.remove_prefix(start);
      const std::size_t end = list.find_first_of(" \t");
      names.push_back(Substitute(list.substr(0, end)));
      list.remove_prefix(end == std::string_view::npos ? list.size() : end);
    }
  }

  void DefineLabel(const std::string& label, int file) {
    const std::string lower = Lower(label);
    if (labelAt.count(lower)) return;
    labelAt[lower] = static_cast<int>(labels.size());
    labels.push_back({label, static_cast<int>(ins.size()), loc, file});
  }

  void Conditional(const std::string& word, const std::string& operands, int file, int lineNumber) {
    if (word == "endif") {
      if (conditions.empty()) Problem(file, lineNumber, "endif without if");
      else conditions.pop_back();
      return;
    }
    if (word == "else") {
      if (conditions.empty()) {
        Problem(file, lineNumber, "else without if");
        return;
      }
      Condition& c = conditions.back();
      // An unknown condition's other branch is left out: one is read.
      c.active = c.parentActive && !c.taken;
      c.taken = true;
      return;
    }
    const bool parent = Active();
    bool value = true, unknown = false;
    if (parent) {
      if (word == "ifdef" || word == "ifndef") {
        const std::string name = Lower(Trim(operands));
        const bool defined = symbols.count(name) || defines.count(name) || labelAt.count(name);
        value = word == "ifdef" ? defined : !defined;
      } else {
        const std::optional<long long> v = Evaluate(operands, loc);
        unknown = !v;
        value = v.value_or(1) != 0;
      }
    }
    conditions.push_back({parent, parent && value, parent && value, unknown});
  }

  void Directive(const std::string& word, const std::string& operands, int file, int lineNumber) {
    if (word == "#define") {
      std::string_view rest = Trim(operands);
      std::size_t e = 0;
      while (e < rest.size() && !Blank(rest[e])) ++e;
      const std::string name = Lower(rest.substr(0, e));
      defineShapes.Add(name);
      defines[name] = std::string(Trim(rest.substr(e)));
      return;
    }
    if (word == "#undefine") {
      defines.erase(Lower(Trim(operands)));
      return;
    }
    if (word == "#include" || word == "include") {
      std::string name(Trim(operands));
      if (name.size() >= 2 && (name.front() == '"' || name.front() == '<')) name = name.substr(1, name.size() - 2);
      if (!include) return;
      std::optional<std::string> text = include(name);
      if (!text) return;
      if (includeDepth > 8) {
        Problem(file, lineNumber, "includes nested too deep: " + name);
        return;
      }
      files.push_back(name);
      ++includeDepth;
      // Kept: its macros' lines are read where they are used.
      ReadText(includedTexts.emplace_back(std::move(*text)), static_cast<int>(files.size()) - 1);
      --includeDepth;
      return;
    }
    if (word == "org") {
      const std::optional<long long> v = Evaluate(operands, loc);
      if (v) loc = static_cast<std::uint32_t>(*v);
      else Problem(file, lineNumber, "org " + operands + " not evaluated");
      return;
    }
    if (word == "dt") {
      for (const std::string& item : SplitOperands(operands)) {
        if (item.size() >= 2 && item.front() == '"') {
          for (std::size_t i = 1; i + 1 < item.size(); ++i) AddInstruction("retlw", {std::to_string(static_cast<unsigned char>(item[i]))}, file, lineNumber);
        } else {
          AddInstruction("retlw", {item}, file, lineNumber);
        }
      }
      return;
    }
    if (word == "f@call" || word == "f@jump" || word == "gosub") {
      AddInstruction(word == "f@jump" ? "goto" : "call", SplitOperands(operands), file, lineNumber);
      return;
    }
    if (auto m = macros.find(word); m != macros.end()) {
      Expand(m->second, SplitOperands(operands), file, lineNumber);
      return;
    }
    if (Mnemonics().count(word)) {
      AddInstruction(word, SplitOperands(operands), file, lineNumber);
      return;
    }
    if (word == "tblrd" || word == "tblwt") {
      AddInstruction(word, {}, file, lineNumber);
      return;
    }
    if (IsDirective(word)) return;
    Problem(file, lineNumber, "unknown word " + word);
  }

  void Expand(const MacroDef& macro, const std::vector<std::string>& args, int file, int lineNumber) {
    if (includeDepth > 16) {
      Problem(file, lineNumber, "macros nested too deep");
      return;
    }
    std::unordered_map<std::string, std::string> values;
    for (std::size_t i = 0; i < macro.params.size(); ++i) values[macro.params[i]] = i < args.size() ? args[i] : "";
    const int expansion = ++localCount;
    std::string macroName;
    MacroDef nested;
    const std::size_t depth = conditions.size();
    ++includeDepth;
    for (const std::string_view text : macro.body) {
      // The parameters and the local labels put in.
      const std::string out = ReplaceNames(text, values);
      const std::string words = Lower(Trim(StripComment(out)));
      if (words.rfind("local ", 0) == 0 || words.rfind("local\t", 0) == 0) {
        for (const std::string& name : SplitOperands(words.substr(6)))
          values[Lower(name)] = name + "#m" + std::to_string(expansion);
        continue;
      }
      if (!macroName.empty()) continue;  // a definition inside an expansion is not followed
      // Its lines stand where the macro is used.
      ReadLine(out, file, lineNumber, macroName, nested);
    }
    --includeDepth;
    if (conditions.size() != depth) {
      Problem(file, lineNumber, "a macro's conditionals do not close");
      conditions.resize(std::min(conditions.size(), depth));
    }
  }

  void AddInstruction(const std::string& mnemonic, std::vector<std::string> operands, int file, int lineNumber) {
    Ins i;
    i.file = file;
    i.line = lineNumber;
    i.loc = loc;
    i.mnemonic = mnemonic;
    i.operands = std::move(operands);
    auto row = Mnemonics().find(mnemonic);
    i.row = row != Mnemonics().end() ? row->second : Mnemonic{Flow::Next, Operand::None, cAll, 1, 1};
    if (UnknownActive()) Problem(file, lineNumber, "instruction under a condition not evaluated: " + mnemonic);
    loc += core == 16 ? 2u * i.row.words16 : i.row.words;
    ins.push_back(std::move(i));
  }

  // -------------------------------------------------------- second reading

  int RamAt(std::uint32_t address) {
    auto [it, added] = ramIndex.emplace(address, static_cast<int>(ramAddress.size()));
    if (added) ramAddress.push_back(address);
    return it->second;
  }

  // The address a register operand names; nullopt when it is no RAM (a
  // register), or could not be evaluated (a problem).
  std::optional<std::uint32_t> RamOperand(const Ins& i, const std::string& operand, bool& pcl,
                                          long long* resolved = nullptr) {
    const std::string lower = Lower(Trim(operand));
    if (lower == "pcl") {
      pcl = true;
      if (resolved) *resolved = core == 16 ? 0xFF9 : 2;
      return std::nullopt;
    }
    const std::optional<long long> v = Evaluate(operand, i.loc);
    if (!v) {
      if (!IsCoreRegisterName(lower)) Problem(i.file, i.line, "operand " + operand + " of " + i.mnemonic + " not evaluated");
      return std::nullopt;
    }
    if (resolved) *resolved = *v;
    const std::uint32_t address = static_cast<std::uint32_t>(*v);
    if (core == 16 ? address == 0xFF9 : Offset(address) == 2) pcl = true;
    if (!layout->IsRam(address)) return std::nullopt;
    return address;
  }

  // A register's offset in its bank, where the 12- and 14-bit cores repeat
  // PCL, STATUS and INDF.
  long long Offset(long long address) const {
    return CoreRecordOfKind(core).OffsetInBank(static_cast<std::int32_t>(address));
  }
  bool IsStatus(long long address) const { return core == 16 ? address == 0xFD8 : Offset(address) == 3; }
  // INDF, and on the 16-bit core the INDF, POSTINC, POSTDEC, PREINC and
  // PLUSW registers of the three pointers.
  bool IsIndirect(long long address) const {
    if (core != 16) return Offset(address) == 0;
    return (address >= 0xFDB && address <= 0xFDF) || (address >= 0xFE3 && address <= 0xFE7) ||
           (address >= 0xFEB && address <= 0xFEF);
  }
  // How an indirect register reaches its byte: through which pointer, at
  // what distance from its value (PREINC: 1; PLUSW: W's, not known), and
  // the step it takes the pointer by (POSTINC 1, POSTDEC -1, PREINC 1).
  struct Through {
    int pointer, offset;
    bool offsetKnown;
    int step;
  };
  std::optional<Through> ThroughPointer(long long address) const {
    if (core != 16) return Offset(address) == 0 ? std::optional<Through>(Through{0, 0, true, 0}) : std::nullopt;
    static constexpr long long kIndf[3] = {0xFEF, 0xFE7, 0xFDF};
    for (int n = 0; n < 3; ++n) switch (kIndf[n] - address) {
        case 0: return Through{n, 0, true, 0};
        case 1: return Through{n, 0, true, 1};
        case 2: return Through{n, 0, true, -1};
        case 3: return Through{n, 1, true, 1};
        case 4: return Through{n, 0, false, 0};
        default: break;
      }
    return std::nullopt;
  }
  // The pointer a register holds a byte of, and whether the high byte
  // (FSR0H ...; the 12- and 14-bit FSR is pointer 0's low byte).
  std::optional<std::pair<int, bool>> PointerRegister(long long address) const {
    if (core != 16) return Offset(address) == 4 ? std::optional<std::pair<int, bool>>({0, false}) : std::nullopt;
    static constexpr long long kLow[3] = {0xFE9, 0xFE1, 0xFD9};
    for (int n = 0; n < 3; ++n) {
      if (address == kLow[n]) return std::pair{n, false};
      if (address == kLow[n] + 1) return std::pair{n, true};
    }
    return std::nullopt;
  }
  CoreSet CoreSetOf() const { return core == 12 ? k12 : core == 14 ? k14 : k16; }
  // The name of a register the layout names (the 12- and 14-bit cores'
  // INDF, PCL, FSR and PCLATH in every bank).
  const std::string* RegisterName(long long address) const {
    if (const auto n = registerNames.find(static_cast<std::uint32_t>(address)); n != registerNames.end())
      return &n->second;
    if (core == 16) return nullptr;
    const auto n = registerNames.find(static_cast<std::uint32_t>(Offset(address)));
    if (n == registerNames.end()) return nullptr;
    const std::string& name = n->second;
    return name == "INDF" || name == "PCL" || name == "FSR" || name == "PCLATH" ? &name : nullptr;
  }

  // The destination operand: true for the register, false for W.
  bool ToFile(const Ins& i) const {
    if (i.operands.size() < 2) return true;
    const std::string d = Lower(i.operands[1]);
    if (d == "w") return false;
    if (d == "f") return true;
    const std::optional<long long> v = Evaluate(d, i.loc);
    return v.value_or(1) != 0;
  }

  std::uint8_t BitMask(const Ins& i) const {
    if (i.operands.size() < 2) return 0xFF;
    const std::optional<long long> v = Evaluate(i.operands[1], i.loc);
    if (!v || *v < 0 || *v > 7) return 0xFF;
    return static_cast<std::uint8_t>(1u << *v);
  }

  void Decode(Ins& i) {
    i.flow = i.row.flow;
    i.kills = !i.row.conditionalWrite;
    bool pcl = false;
    long long resolved = -1;
    auto file = [&](std::size_t n) -> std::optional<int> {
      if (i.operands.size() <= n || i.operands[n].empty()) {
        Problem(i.file, i.line, i.mnemonic + " without its register");
        return std::nullopt;
      }
      resolved = -1;
      const std::optional<std::uint32_t> a = RamOperand(i, i.operands[n], pcl, &resolved);
      if (!a) return std::nullopt;
      return RamAt(*a);
    };
    auto bitOf = [&] {
      const std::uint8_t mask = BitMask(i);
      for (int b = 0; b < 8; ++b)
        if (mask == (1u << b)) return b;
      return -1;
    };
    switch (i.row.operand) {
      case Operand::FileDest: {
        const auto r = file(0);
        i.source = resolved;
        if (r) i.reads.emplace_back(*r, 0xFF);
        if (ToFile(i)) {
          // movf REG,f tests the byte and writes it back as it was.
          if (r && i.mnemonic != "movf") i.writes.emplace_back(*r, 0xFF);
          i.written = resolved;
          if (!r && pcl) i.computedJump = true;
        }
        break;
      }
      case Operand::FileRead:
        if (auto r = file(0)) i.reads.emplace_back(*r, 0xFF);
        i.source = resolved;
        break;
      case Operand::FileWrite:
        if (auto r = file(0)) i.writes.emplace_back(*r, 0xFF);
        else if (pcl) i.computedJump = true;
        i.written = resolved;
        break;
      case Operand::FileBoth:
        if (auto r = file(0)) {
          i.reads.emplace_back(*r, 0xFF);
          i.writes.emplace_back(*r, 0xFF);
        }
        i.written = resolved;
        break;
      case Operand::BitRead:
        if (auto r = file(0)) i.reads.emplace_back(*r, BitMask(i));
        i.tested = resolved;
        i.bit = bitOf();
        break;
      case Operand::BitWrite:
        if (auto r = file(0)) i.writes.emplace_back(*r, BitMask(i));
        i.written = resolved;
        i.bit = bitOf();
        break;
      case Operand::BitBoth:
        if (auto r = file(0)) {
          i.reads.emplace_back(*r, BitMask(i));
          i.writes.emplace_back(*r, BitMask(i));
        }
        i.written = resolved;
        break;
      case Operand::Move:
        if (auto r = file(0)) i.reads.emplace_back(*r, 0xFF);
        i.source = resolved;
        if (auto r = file(1)) i.writes.emplace_back(*r, 0xFF);
        else if (pcl) i.computedJump = true;
        i.written = resolved;
        break;
      case Operand::Target:
        if (!i.operands.empty()) {
          i.target = i.operands[0];
          ResolveTarget(i);
        } else {
          Problem(i.file, i.line, i.mnemonic + " without its target");
        }
        break;
      case Operand::None:
      case Operand::Literal:
        break;
    }
    if (i.written >= 0 && IsIndirect(i.written)) i.indirect = true;
    DecodePointersAndWork(i);
    if (i.written >= 0 && IsStatus(i.written)) i.written = -1;
    if (i.tested >= 0 && IsStatus(i.tested)) i.tested = -1;
    if (!(i.row.cores & (core == 12 ? c12 : core == 14 ? c14 : c16)))
      Problem(i.file, i.line, i.mnemonic + " is not an instruction of this core");
  }

  // The pointers an instruction writes through, steps or sets, and the work
  // registers it uses.
  void DecodePointersAndWork(Ins& i) {
    std::vector<long long> touched;
    for (const long long a : {i.source, i.written, i.tested})
      if (a >= 0 && std::find(touched.begin(), touched.end(), a) == touched.end()) touched.push_back(a);
    for (const long long a : touched) {
      if (const auto through = ThroughPointer(a)) {
        if (through->step) i.steps.emplace_back(through->pointer, through->step);
        if (a == i.written) {
          i.pointer = through->pointer;
          i.pointerOffset = through->offset;
          i.offsetKnown = through->offsetKnown;
        }
      }
      if (const auto p = PointerRegister(a); p && a == i.written) i.pointersSet |= static_cast<std::uint8_t>(1u << p->first);
    }
    if (i.mnemonic == "lfsr" && !i.operands.empty()) {
      const std::optional<long long> n = Evaluate(i.operands[0], i.loc);
      i.pointersSet |= n && *n >= 0 && *n < 3 ? static_cast<std::uint8_t>(1u << *n) : std::uint8_t{7};
    }
    const CoreSet cores = CoreSetOf();
    const std::span<const std::string_view> work = WorkRegisters(cores);
    const auto add = [&](std::string_view name) {
      for (std::size_t n = 0; n < work.size() && n < 32; ++n)
        if (work[n] == name) i.work |= 1u << n;
    };
    for (const long long a : touched)
      if (const std::string* name = RegisterName(a)) ForEachWorkRegisterOf(*name, cores, add);
    for (const std::string_view name : ImpliedByInstruction(i.mnemonic, i.operands.empty() ? "" : i.operands[0], cores))
      add(name);
  }

  // Each instruction's owner: the label above it in the text itself, or the
  // file it comes from.
  void FindOwners() {
    std::unordered_map<std::string, int> ids;
    const auto id = [&](const std::string& name) {
      const auto [at, added] = ids.emplace(name, static_cast<int>(owners.size()));
      if (added) owners.push_back(name);
      return at->second;
    };
    std::size_t next = 0;
    int current = -1;
    for (std::size_t k = 0; k < ins.size(); ++k) {
      for (; next < labels.size() && labels[next].index <= static_cast<int>(k); ++next)
        if (labels[next].file == 0) current = id(labels[next].name);
      if (ins[k].file == 0) {
        ins[k].owner = current;
      } else {
        const std::string& path = files[ins[k].file];
        ins[k].owner = id(path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1));
      }
    }
  }

  void ResolveTarget(Ins& i) {
    const std::string lower = Lower(Trim(i.target));
    if (auto l = labelAt.find(lower); l != labelAt.end()) {
      i.targetIndex = labels[l->second].index;
      return;
    }
    // A relative target ("$ + 3") or an expression: the instruction at that place.
    const std::optional<long long> v = Evaluate(i.target, i.loc);
    if (!v) return;  // a label the text does not hold
    const std::uint32_t at = static_cast<std::uint32_t>(*v);
    for (std::size_t n = 0; n < ins.size(); ++n) {
      if (ins[n].file != i.file) continue;
      const std::uint32_t size = core == 16 ? 2u * ins[n].row.words16 : ins[n].row.words;
      // The second word of a two-word instruction runs as a no-operation:
      // the code goes on after it.
      if (ins[n].loc == at || (ins[n].loc < at && at < ins[n].loc + size)) {
        i.targetIndex = static_cast<int>(ins[n].loc == at ? n : n + 1);
        i.target = "$";
        return;
      }
    }
    Problem(i.file, i.line, "no instruction at the target " + i.target);
  }

  void BuildFlow() {
    const int n = static_cast<int>(ins.size());
    succ.assign(n, {});
    pred.assign(n, {});
    auto edge = [&](int from, int to) {
      if (to >= 0 && to < n) succ[from].push_back(to);
    };
    for (int k = 0; k < n; ++k) {
      const Ins& i = ins[k];
      if (i.computedJump) {
        // The retlw and goto entries of the table that follows.
        for (int t = k + 1; t < n; ++t) {
          const Flow f = ins[t].flow;
          if (!((f == Flow::Return && ins[t].mnemonic == "retlw") || f == Flow::Jump)) break;
          edge(k, t);
        }
        continue;
      }
      switch (i.flow) {
        case Flow::Next:
        case Flow::Call:
          edge(k, k + 1);
          break;
        case Flow::Skip:
          edge(k, k + 1);
          edge(k, k + 2);
          break;
        case Flow::Jump:
          edge(k, i.targetIndex);
          break;
        case Flow::Branch:
          edge(k, i.targetIndex);
          edge(k, k + 1);
          break;
        case Flow::Return:
        case Flow::Stop:
          break;
      }
    }
    for (int k = 0; k < n; ++k) {
      std::sort(succ[k].begin(), succ[k].end());
      succ[k].erase(std::unique(succ[k].begin(), succ[k].end()), succ[k].end());
      for (int s : succ[k]) pred[s].push_back(k);
    }
    // Where a routine starts: a label that is called, or that code before
    // it neither runs on into nor jumps to from the routine it would belong
    // to (the code since the last start); jumps from elsewhere make it a
    // routine of its own that other code enters.
    routineStart.assign(n + 1, false);
    for (int k = 0; k < n; ++k)
      if (ins[k].flow == Flow::Call && ins[k].targetIndex >= 0) routineStart[ins[k].targetIndex] = true;
    std::vector<bool> labelled(n + 1, false);
    for (const Label& l : labels) labelled[l.index] = true;
    int current = 0;
    for (int k = 0; k < n; ++k) {
      if (!routineStart[k] && (labelled[k] || k == 0)) {
        bool inside = false;
        for (int p : pred[k]) inside = inside || (p >= current && p < k);
        routineStart[k] = !inside;
      }
      if (routineStart[k]) current = k;
    }
  }

  Bits Empty() const { return Bits(bitWords); }

  // Backward from each instruction: what may be read before it is written,
  // by any code (callees too), and by the routine's own instructions; with
  // each instruction's own reads and writes.
  struct Liveness {
    std::vector<Bits> ownRead, ownWrite, any, own;
  };
  std::unique_ptr<Liveness> liveness;
  const Liveness& Live() {
    if (liveness) return *liveness;
    liveness = std::make_unique<Liveness>();
    Liveness& l = *liveness;
    const int n = static_cast<int>(ins.size());
    std::vector<Bits> kill(n);
    l.ownRead.assign(n, Empty());
    l.ownWrite.assign(n, Empty());
    for (int k = 0; k < n; ++k) {
      Add(l.ownRead[k], ins[k].reads);
      Add(l.ownWrite[k], ins[k].writes);
      kill[k] = ins[k].kills ? l.ownWrite[k] : Empty();
      if (ins[k].flow == Flow::Call && ins[k].targetIndex >= 0) kill[k].Or(CalleeMust(k));
    }
    l.any.assign(n, Empty());
    l.own.assign(n, Empty());
    for (bool changed = true; changed;) {
      changed = false;
      for (int k = n - 1; k >= 0; --k) {
        Bits any = Empty(), own = Empty();
        for (int s : succ[k]) {
          any.Or(l.any[s]);
          // Code that runs on or jumps into another routine hands over to it,
          // as a call would: what that routine reads is not this one's.
          if (!routineStart[s]) own.Or(l.own[s]);
        }
        any.AndNot(kill[k]);
        own.AndNot(kill[k]);
        any.Or(l.ownRead[k]);
        own.Or(l.ownRead[k]);
        if (ins[k].flow == Flow::Call && ins[k].targetIndex >= 0) any.Or(l.any[ins[k].targetIndex]);
        if (!(any == l.any[k])) {
          l.any[k] = std::move(any);
          changed = true;
        }
        if (!(own == l.own[k])) {
          l.own[k] = std::move(own);
          changed = true;
        }
      }
    }
    return l;
  }
  void Add(Bits& b, const std::vector<std::pair<int, std::uint8_t>>& cells) const {
    for (const auto& [r, mask] : cells)
      for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit)) b.Set(static_cast<std::size_t>(r) * 8 + bit);
  }

  // The label of an instruction; of several, the last (the one written
  // nearest to it).
  std::string LabelOf(int index) const {
    std::string name = "$";
    for (const Label& l : labels)
      if (l.index == index) name = l.name;
    return name;
  }

  // Register bits the code has set or cleared on every way to a place
  // (address x 8 + bit, value; in order), and the bits of W it knows.
  // And what RAM holds of its values at the entry: a byte the code copied
  // (movf, movwf, movff) holds the entry value of the byte it came from,
  // one written otherwise an unknown value (-1); a byte not listed holds its
  // own (none at all once `lost`: after a write through an indirect
  // register); W likewise (wSource).
  struct Known {
    std::vector<std::pair<long long, bool>> bits;
    std::uint8_t wMask = 0, wValue = 0;
    std::vector<std::pair<long long, long long>> values;
    long long wSource = -1;
    bool lost = false;
    // The pointers' bytes where the code set them to a known value (-1: not
    // known): low and high (the 16-bit core's FSRnH) of each.
    std::array<int, 3> low{-1, -1, -1}, high{-1, -1, -1};
    bool operator==(const Known& o) const {
      return bits == o.bits && wMask == o.wMask && wValue == o.wValue && values == o.values && wSource == o.wSource &&
             lost == o.lost && low == o.low && high == o.high;
    }
  };

  static long long ValueOf(const Known& known, long long address) {
    auto at = std::lower_bound(known.values.begin(), known.values.end(), std::pair{address, -2LL});
    if (at != known.values.end() && at->first == address) return at->second;
    return known.lost ? -1 : address;
  }
  static void SetValue(Known& known, long long address, long long value) {
    auto at = std::lower_bound(known.values.begin(), known.values.end(), std::pair{address, -2LL});
    const bool listed = at != known.values.end() && at->first == address;
    if (value == address && !known.lost) {
      if (listed) known.values.erase(at);
    } else if (listed) {
      at->second = value;
    } else {
      known.values.insert(at, {address, value});
    }
  }
  // After a call: the bytes the callee may change hold unknown values.
  void Clobber(Known& known, const Bits& writes, bool all) const {
    known.wSource = -1;
    if (all) {
      known.values.clear();
      known.lost = true;
      return;
    }
    for (std::size_t r = 0; r < ramAddress.size(); ++r)
      for (int bit = 0; bit < 8; ++bit)
        if (writes.Test(r * 8 + bit)) {
          SetValue(known, ramAddress[r], -1);
          break;
        }
  }

  struct Summary {
    Bits ownReads, ownWrites, reads, writes;
    std::vector<std::string> callNames, jumpNames, unresolved;
    // The calls of its code, each with the bits known there.
    std::vector<std::pair<int, std::string>> sites;
    Known exit;  // the bits known at every return
    std::vector<int> lost;  // calls on ways that never return
    Bits must;   // written on every way to a return
    bool all = false;  // may write any RAM (indirectly, or through code the text lacks)
    bool anywhere = false;  // writes through a pointer it does not know, to a buffer it does not declare
  };

  // Whether the code leaves the routine for its caller there: a return, or
  // a computed jump out of the text (into a program's table of retlw).
  bool Returns(int k) const { return ins[k].flow == Flow::Return || (ins[k].computedJump && succ[k].empty()); }

  static void Set(Known& known, long long key, bool value) {
    auto at = std::lower_bound(known.bits.begin(), known.bits.end(), std::pair{key, false},
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    if (at != known.bits.end() && at->first == key) at->second = value;
    else known.bits.insert(at, {key, value});
  }
  static void Forget(Known& known, long long address, std::uint8_t keep = 0) {
    known.bits.erase(std::remove_if(known.bits.begin(), known.bits.end(),
                                    [&](const auto& k) {
                                      return k.first / 8 == address && !(keep & (1u << (k.first % 8)));
                                    }),
                     known.bits.end());
  }

  std::optional<std::uint8_t> Literal(const Ins& i) const {
    if (i.operands.empty()) return std::nullopt;
    const std::optional<long long> v = Evaluate(i.operands[0], i.loc);
    if (!v) return std::nullopt;
    return static_cast<std::uint8_t>(*v);
  }

  // The RAM bytes a write through a pointer reaches where the pointer's
  // value is known; nullopt where it is not.
  std::optional<std::vector<std::uint32_t>> IndirectTargets(const Ins& i, const Known& known) const {
    if (i.pointer < 0 || !i.offsetKnown || known.low[i.pointer] < 0) return std::nullopt;
    const long long low = known.low[i.pointer] + i.pointerOffset;
    std::vector<long long> candidates;
    if (core == 16) {
      // The high byte not known: the byte at that place of any bank.
      const int high = known.high[i.pointer];
      for (int h = high < 0 ? 0 : high; h <= (high < 0 ? 15 : high); ++h) candidates.push_back(((h << 8) + low) & 0xFFF);
    } else if (core == 14) {
      // IRP, which the reading does not follow, picks the upper 256 bytes.
      candidates = {low & 0xFF, (low & 0xFF) + 256};
    } else {
      candidates = {low & 0x7F};
    }
    std::vector<std::uint32_t> targets;
    for (const long long a : candidates)
      if (layout->IsRam(static_cast<std::uint32_t>(a))) targets.push_back(static_cast<std::uint32_t>(a));
    return targets;
  }
  // The RAM a write through a pointer not known may reach, as its owner's
  // routine declares it; null where it declares none (any byte).
  const Bits* WalkOf(const Ins& i) const {
    return i.owner >= 0 && walkBits[i.owner] ? &*walkBits[i.owner] : nullptr;
  }
  std::uint8_t WriteMask(const Ins& i) const {
    return i.row.operand == Operand::BitWrite || i.row.operand == Operand::BitBoth ? BitMask(i) : 0xFF;
  }
  // The bits a write through a pointer writes, as known there; false where
  // it may write any.
  bool IndirectWrites(const Ins& i, const Known& known, Bits& bits) const {
    if (const auto targets = IndirectTargets(i, known)) {
      const std::uint8_t mask = WriteMask(i);
      for (const std::uint32_t a : *targets)
        if (const auto r = ramIndex.find(a); r != ramIndex.end())
          for (int bit = 0; bit < 8; ++bit)
            if (mask & (1u << bit)) bits.Set(static_cast<std::size_t>(r->second) * 8 + bit);
      return true;
    }
    if (const Bits* walk = WalkOf(i)) {
      bits.Or(*walk);
      return true;
    }
    return false;
  }

  Known After(const Ins& i, Known known) const {
    if (i.flow == Flow::Call) return {};
    const Known before = known;
    if (i.indirect) {
      Bits written = Empty();
      if (!IndirectWrites(i, known, written)) {
        Known none;
        none.lost = true;
        return none;
      }
      for (std::size_t r = 0; r < ramAddress.size(); ++r)
        for (int bit = 0; bit < 8; ++bit)
          if (written.Test(r * 8 + bit)) {
            SetValue(known, ramAddress[r], -1);
            Forget(known, ramAddress[r]);
            break;
          }
    }
    known = AfterRegister(i, std::move(known));
    Point(i, before, known);
    return known;
  }

  // The pointers after the instruction: stepped, loaded (movwf with W
  // known, clrf, setf, lfsr), moved by one (incf, decf), a bit set or
  // cleared; any other write leaves them not known.
  void Point(const Ins& i, const Known& before, Known& after) const {
    for (const auto& [n, step] : i.steps) {
      if (after.low[n] < 0) continue;
      if (core == 16 && after.high[n] >= 0) {
        const int value = (after.high[n] << 8) + after.low[n] + step;
        after.low[n] = value & 0xFF;
        after.high[n] = (value >> 8) & 0x0F;
      } else {
        after.low[n] = (after.low[n] + step) & 0xFF;
      }
    }
    const std::string& m = i.mnemonic;
    if (m == "lfsr") {
      const std::optional<long long> n = i.operands.size() == 2 ? Evaluate(i.operands[0], i.loc) : std::nullopt;
      const std::optional<long long> k = i.operands.size() == 2 ? Evaluate(i.operands[1], i.loc) : std::nullopt;
      for (int p = 0; p < 3; ++p)
        if (!n || *n == p) {
          after.low[p] = n && k ? static_cast<int>(*k & 0xFF) : -1;
          after.high[p] = n && k ? static_cast<int>((*k >> 8) & 0x0F) : -1;
        }
      return;
    }
    if (i.written < 0) return;
    const auto p = PointerRegister(i.written);
    if (!p) return;
    int& byte = p->second ? after.high[p->first] : after.low[p->first];
    const int old = p->second ? before.high[p->first] : before.low[p->first];
    if (m == "movwf") byte = before.wMask == 0xFF ? before.wValue : -1;
    else if (m == "clrf") byte = 0;
    else if (m == "setf") byte = 0xFF;
    else if ((m == "incf" || m == "decf") && old >= 0) byte = (old + (m == "incf" ? 1 : -1)) & 0xFF;
    else if ((m == "bsf" || m == "bcf") && i.bit >= 0 && old >= 0) byte = m == "bsf" ? old | (1 << i.bit) : old & ~(1 << i.bit);
    else if (m != "movf") byte = -1;
    if (p->second && byte >= 0) byte &= 0x0F;
  }

  Known AfterRegister(const Ins& i, Known known) const {
    const std::string& m = i.mnemonic;
    // The values copied.
    const bool ram = i.written >= 0 && layout->IsRam(static_cast<std::uint32_t>(i.written));
    if (m == "movwf" && ram) {
      SetValue(known, i.written, known.wSource);
    } else if (m == "movf" && ram) {
      // A test in place: the byte keeps its value.
    } else if (m == "movff") {
      const long long from = i.source >= 0 && layout->IsRam(static_cast<std::uint32_t>(i.source)) ? ValueOf(known, i.source) : -1;
      if (ram) SetValue(known, i.written, from);
    } else if (ram) {
      SetValue(known, i.written, -1);
    }
    if ((m == "movf" && !ToFile(i)) || m == "movfw")
      known.wSource = i.source >= 0 && layout->IsRam(static_cast<std::uint32_t>(i.source)) ? ValueOf(known, i.source) : -1;
    else if (WritesW(i) || m == "movlw" || m == "clrw" || m == "andlw" || m == "iorlw")
      known.wSource = -1;
    // W: the literal forms, and every other way of writing it.
    if (m == "movlw") {
      const auto k = Literal(i);
      known.wMask = k ? 0xFF : 0;
      known.wValue = k.value_or(0);
    } else if (m == "clrw") {
      known.wMask = 0xFF;
      known.wValue = 0;
    } else if (m == "andlw" || m == "iorlw") {
      const auto k = Literal(i);
      if (!k) {
        known.wMask = 0;
      } else if (m == "andlw") {
        known.wMask = static_cast<std::uint8_t>(known.wMask | ~*k);
        known.wValue = static_cast<std::uint8_t>(known.wValue & *k);
      } else {
        known.wMask = static_cast<std::uint8_t>(known.wMask | *k);
        known.wValue = static_cast<std::uint8_t>(known.wValue | *k);
      }
    } else if (WritesW(i)) {
      known.wMask = 0;
    }
    if (i.written < 0) return known;
    if (i.bit >= 0 && (m == "bcf" || m == "bsf")) {
      Set(known, i.written * 8 + i.bit, m == "bsf");
      return known;
    }
    // A register masked by W: the bits W leaves as they were stay known,
    // the others become what W gives them where W is known.
    if ((m == "andwf" || m == "iorwf") && ToFile(i)) {
      const bool isAnd = m == "andwf";
      const std::uint8_t unchanged = static_cast<std::uint8_t>(known.wMask & (isAnd ? known.wValue : ~known.wValue));
      const std::uint8_t forced = static_cast<std::uint8_t>(known.wMask & (isAnd ? ~known.wValue : known.wValue));
      Forget(known, i.written, unchanged);
      for (int b = 0; b < 8; ++b)
        if (forced & (1u << b)) Set(known, i.written * 8 + b, !isAnd);
      return known;
    }
    Forget(known, i.written);
    return known;
  }

  bool WritesW(const Ins& i) const {
    const std::string& m = i.mnemonic;
    if (i.row.operand == Operand::FileDest) return !ToFile(i);
    static const std::unordered_set<std::string> kW = {"movfw", "xorlw", "addlw", "sublw", "retlw", "daw", "movf"};
    return kW.count(m) != 0 || i.flow == Flow::Return;
  }

  // The ways on from an instruction that the known bits leave open.
  std::vector<int> Open(int k, const Known& known) const {
    const Ins& i = ins[k];
    if (i.tested < 0 || i.bit < 0 || (i.mnemonic != "btfsc" && i.mnemonic != "btfss")) return succ[k];
    const long long key = i.tested * 8 + i.bit;
    for (const auto& [bit, value] : known.bits) {
      if (bit != key) continue;
      const bool skips = (i.mnemonic == "btfsc") != value;
      std::vector<int> open;
      for (int s : succ[k])
        if ((s == k + 2) == skips) open.push_back(s);
      return open;
    }
    return succ[k];
  }

  static Known Meet(const Known& a, const Known& b) {
    Known out;
    for (const auto& k : a.bits)
      if (std::find(b.bits.begin(), b.bits.end(), k) != b.bits.end()) out.bits.push_back(k);
    out.wMask = static_cast<std::uint8_t>(a.wMask & b.wMask & ~(a.wValue ^ b.wValue));
    out.wValue = static_cast<std::uint8_t>(a.wValue & out.wMask);
    out.wSource = a.wSource == b.wSource ? a.wSource : -1;
    out.lost = a.lost || b.lost;
    for (int p = 0; p < 3; ++p) {
      out.low[p] = a.low[p] == b.low[p] ? a.low[p] : -1;
      out.high[p] = a.high[p] == b.high[p] ? a.high[p] : -1;
    }
    std::vector<long long> addresses;
    for (const auto& v : a.values) addresses.push_back(v.first);
    for (const auto& v : b.values) addresses.push_back(v.first);
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    for (long long address : addresses) {
      const long long va = ValueOf(a, address), vb = ValueOf(b, address);
      out.values.emplace_back(address, va == vb ? va : -1);
    }
    // A byte that holds its own value needs no entry unless `lost`.
    if (!out.lost)
      out.values.erase(std::remove_if(out.values.begin(), out.values.end(),
                                      [](const auto& v) { return v.first == v.second; }),
                       out.values.end());
    return out;
  }

  // The bits known, as text (a key of the contextual summaries).
  // And the pointers' known bytes ("p0:12:-1,").
  static std::string KeyOf(const Known& known) {
    std::string key;
    for (const auto& [bit, value] : known.bits) key += std::to_string(bit) + (value ? "+" : "-") + ",";
    for (int p = 0; p < 3; ++p)
      if (known.low[p] >= 0 || known.high[p] >= 0)
        key += "p" + std::to_string(p) + ":" + std::to_string(known.low[p]) + ":" + std::to_string(known.high[p]) + ",";
    return key;
  }
  static Known FromKey(const std::string& key) {
    Known known;
    std::size_t at = 0;
    while (at < key.size()) {
      const std::size_t end = key.find(',', at);
      const std::string item = key.substr(at, end - at);
      if (item[0] == 'p') {
        const int p = item[1] - '0';
        const std::size_t colon = item.find(':', 3);
        known.low[p] = std::stoi(item.substr(3, colon - 3));
        known.high[p] = std::stoi(item.substr(colon + 1));
      } else {
        known.bits.emplace_back(std::stoll(item.substr(0, item.size() - 1)), item.back() == '+');
      }
      at = end + 1;
    }
    return known;
  }

  // Every routine's code as its label reaches it, without regard to known
  // bits, and what it and its callees may touch.
  void GatherLoose() {
    std::vector<int> entries;
    for (const Label& l : labels)
      if (l.index < static_cast<int>(ins.size())) entries.push_back(l.index);
    for (const Ins& i : ins)
      if (i.flow == Flow::Call && i.targetIndex >= 0) entries.push_back(i.targetIndex);
    for (int entry : entries) {
      if (loose.count(entry)) continue;
      Loose& l = loose[entry];
      l.ownReads = l.ownWrites = Empty();
      std::vector<bool> seen(ins.size(), false);
      std::deque<int> work{entry};
      seen[entry] = true;
      while (!work.empty()) {
        const int k = work.front();
        work.pop_front();
        const Ins& i = ins[k];
        Add(l.ownReads, i.reads);
        Add(l.ownWrites, i.writes);
        if (i.indirect) l.all = true;
        if (i.indirect && !WalkOf(i)) l.anywhere = true;
        l.work |= i.work;
        if (i.owner >= 0) l.owners.insert(i.owner);
        if (i.written >= 0) l.registers.insert(i.written);
        if (i.flow == Flow::Call && i.targetIndex >= 0) l.callees.push_back(i.targetIndex);
        if ((i.flow == Flow::Call || i.flow == Flow::Jump || i.flow == Flow::Branch) && i.targetIndex < 0 &&
            !i.target.empty()) {
          l.all = true;
          if (std::find(l.unresolved.begin(), l.unresolved.end(), i.target) == l.unresolved.end())
            l.unresolved.push_back(i.target);
        }
        if (i.computedJump && succ[k].empty()) l.all = true;
        for (int t : succ[k])
          if (!seen[t]) {
            seen[t] = true;
            work.push_back(t);
          }
      }
      l.reads = l.ownReads;
      l.writes = l.ownWrites;
      l.reach.insert(l.callees.begin(), l.callees.end());
    }
    for (bool changed = true; changed;) {
      changed = false;
      for (auto& [entry, l] : loose)
        for (int callee : std::vector<int>(l.reach.begin(), l.reach.end())) {
          const Loose& c = loose.at(callee);
          changed = l.reads.Or(c.reads) | changed;
          changed = l.writes.Or(c.writes) | changed;
          if (c.all && !l.all) {
            l.all = true;
            changed = true;
          }
          if (c.anywhere && !l.anywhere) {
            l.anywhere = true;
            changed = true;
          }
          if ((c.work & ~l.work) != 0) {
            l.work |= c.work;
            changed = true;
          }
          for (int o : c.owners) changed = l.owners.insert(o).second || changed;
          for (long long r : c.registers) changed = l.registers.insert(r).second || changed;
          for (int r : c.reach) changed = l.reach.insert(r).second || changed;
          for (const std::string& u : c.unresolved)
            if (std::find(l.unresolved.begin(), l.unresolved.end(), u) == l.unresolved.end()) {
              l.unresolved.push_back(u);
              changed = true;
            }
        }
    }
  }

  // A routine's own code: what its label reaches, leaving out the ways a
  // bit known at its entry or set or cleared by its own code rules out
  // (print's command path never takes the character path's jump out). A
  // call hands the bits known there to the callee's summary, and the code
  // after it goes on with the bits the callee leaves known.
  const Summary& Context(int entry, const std::string& key);

  const Summary& Fallback(int entry);

  void Explore(int entry, const std::string& key, Summary& s);

  // What the callee of a call may write, entered with the bits known there,
  // and what it writes on every way back.
  const Bits& CalleeWrites(int site);
  bool CalleeAnywhere(int site);
  const Bits& CalleeMust(int site);

  void Summarise() {
    GatherLoose();
    for (const Label& l : labels)
      if (l.index < static_cast<int>(ins.size())) Context(l.index, "");
    for (const Ins& i : ins)
      if (i.flow == Flow::Call && i.targetIndex >= 0) Context(i.targetIndex, "");
  }

  const Summary* Find(std::string_view label) const {
    auto l = labelAt.find(Lower(label));
    if (l == labelAt.end()) return nullptr;
    auto s = contextual.find({labels[l->second].index, std::string()});
    return s == contextual.end() ? nullptr : s->second.get();
  }
  const Loose* FindLoose(std::string_view label) const {
    auto l = labelAt.find(Lower(label));
    if (l == labelAt.end()) return nullptr;
    auto s = loose.find(labels[l->second].index);
    return s == loose.end() ? nullptr : &s->second;
  }

  RamUse Use(const Bits& b) const {
    RamUse use;
    for (std::size_t r = 0; r < ramAddress.size(); ++r) {
      std::uint8_t mask = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (b.Test(r * 8 + bit)) mask = static_cast<std::uint8_t>(mask | (1u << bit));
      if (mask) use[ramAddress[r]] |= mask;
    }
    return use;
  }

  Bits FromUse(const RamUse& use) const {
    Bits b = Empty();
    for (const auto& [address, mask] : use) {
      auto r = ramIndex.find(address);
      if (r == ramIndex.end()) continue;
      for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit)) b.Set(static_cast<std::size_t>(r->second) * 8 + bit);
    }
    return b;
  }

  std::string NameOf(std::uint32_t address) const {
    for (const auto& [name, a] : layout->names)
      if (a == address && layout->IsRam(a)) return name;
    // The first equate of the address in the text names it.
    std::string best;
    for (const auto& [name, value] : symbols)
      if (value == address && layout->IsRam(address) && (best.empty() || name < best)) best = name;
    if (!best.empty()) return spelling.count(best) ? spelling.at(best) : best;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", address);
    return hex;
  }
};

const RoutineGraph::Impl::Summary& RoutineGraph::Impl::Fallback(int entry) {
  std::unique_ptr<Summary>& f = fallback[entry];
  if (!f) {
    f = std::make_unique<Summary>();
    const Loose& l = loose.at(entry);
    f->ownReads = l.ownReads;
    f->ownWrites = l.ownWrites;
    f->reads = l.reads;
    f->writes = l.writes;
    f->unresolved = l.unresolved;
    f->must = Empty();
    f->anywhere = l.anywhere;
  }
  return *f;
}

const RoutineGraph::Impl::Summary& RoutineGraph::Impl::Context(int entry, const std::string& key) {
  const std::pair<int, std::string> id{entry, key};
  if (auto c = contextual.find(id); c != contextual.end()) return *c->second;
  if (inProgress.count(id) || !loose.count(entry)) return Fallback(entry);
  inProgress.insert(id);
  auto s = std::make_unique<Summary>();
  Explore(entry, key, *s);
  inProgress.erase(id);
  return *contextual.emplace(id, std::move(s)).first->second;
}

void RoutineGraph::Impl::Explore(int entry, const std::string& key, Summary& s) {
  s.ownReads = s.ownWrites = Empty();
  const int n = static_cast<int>(ins.size());
  std::vector<std::optional<Known>> state(n);
  std::vector<std::vector<int>> open(n);
  std::deque<int> work{entry};
  state[entry] = FromKey(key);
  std::optional<Known> exit;
  while (!work.empty()) {
    const int k = work.front();
    work.pop_front();
    const Ins& i = ins[k];
    Known out;
    if (i.flow == Flow::Call) {
      // The callee's exit bits, and the values of the bytes it leaves as
      // they were; W is what it returns.
      out = *state[k];
      if (i.targetIndex >= 0) {
        const Summary& callee = Context(i.targetIndex, KeyOf(*state[k]));
        out.bits = callee.exit.bits;
        Clobber(out, callee.writes, callee.all);
        out.low = callee.exit.low;
        out.high = callee.exit.high;
      } else {
        out.bits.clear();
        Clobber(out, Empty(), true);
        out.low = out.high = {-1, -1, -1};
      }
      out.wMask = 0;
    } else {
      out = After(i, *state[k]);
    }
    if (Returns(k)) {
      Known back = *state[k];
      back.wMask = 0;
      exit = exit ? Meet(*exit, back) : back;
    }
    for (int t : Open(k, *state[k])) {
      open[k].push_back(t);
      if (!state[t]) {
        state[t] = out;
        work.push_back(t);
      } else {
        Known met = Meet(*state[t], out);
        if (!(met == *state[t])) {
          state[t] = std::move(met);
          work.push_back(t);
        }
      }
    }
  }
  if (exit) s.exit = *exit;
  s.exit.wMask = 0;
  // The code from which the routine may return: what it writes on a way
  // that never comes back (a wake-up's cold start, a jump out of the text)
  // is never its caller's concern.
  std::vector<std::vector<int>> from(n);
  for (int k = 0; k < n; ++k)
    for (int t : open[k]) from[t].push_back(k);
  std::vector<bool> returning(n, false);
  std::deque<int> back;
  for (int k = 0; k < n; ++k)
    if (state[k] && Returns(k)) {
      returning[k] = true;
      back.push_back(k);
    }
  while (!back.empty()) {
    const int k = back.front();
    back.pop_front();
    for (int p : from[k])
      if (!returning[p]) {
        returning[p] = true;
        back.push_back(p);
      }
  }
  for (int k = 0; k < n; ++k) {
    if (!state[k]) continue;
    const Ins& i = ins[k];
    Add(s.ownReads, i.reads);
    if (returning[k]) Add(s.ownWrites, i.writes);
    if (returning[k] && i.indirect && !IndirectWrites(i, *state[k], s.ownWrites)) {
      s.anywhere = true;
      unknownWrites.insert(k);
    }
    if (i.flow == Flow::Call && i.targetIndex >= 0) {
      const std::string bits = KeyOf(*state[k]);
      s.sites.emplace_back(k, bits);
      if (!returning[k]) s.lost.push_back(k);
      if (std::find(s.callNames.begin(), s.callNames.end(), i.target) == s.callNames.end())
        s.callNames.push_back(i.target);
      if (key.empty()) {
        auto c = callState.find(k);
        if (c == callState.end()) callState.emplace(k, bits);
        else c->second = KeyOf(Meet(FromKey(c->second), *state[k]));
      }
    }
    if ((i.flow == Flow::Call || i.flow == Flow::Jump || i.flow == Flow::Branch) && i.targetIndex < 0 &&
        !i.target.empty() && std::find(s.unresolved.begin(), s.unresolved.end(), i.target) == s.unresolved.end())
      s.unresolved.push_back(i.target);
    if ((i.flow == Flow::Jump || i.flow == Flow::Branch) && i.targetIndex >= 0 && i.targetIndex != entry &&
        routineStart[i.targetIndex] && i.target != "$" &&
        std::find(s.jumpNames.begin(), s.jumpNames.end(), i.target) == s.jumpNames.end())
      s.jumpNames.push_back(i.target);
  }
  // What every way to a return writes: met over the ways in, each
  // instruction adding what it surely writes (a call, what its callee
  // surely writes there).
  {
    std::vector<std::optional<Bits>> in(n);
    in[entry] = Empty();
    std::deque<int> queue{entry};
    std::optional<Bits> atReturn;
    while (!queue.empty()) {
      const int k = queue.front();
      queue.pop_front();
      Bits out = *in[k];
      const Ins& i = ins[k];
      if (i.kills) Add(out, i.writes);
      if (i.flow == Flow::Call && i.targetIndex >= 0) out.Or(Context(i.targetIndex, KeyOf(*state[k])).must);
      if (Returns(k)) {
        if (atReturn) atReturn->And(out);
        else atReturn = out;
      }
      for (int t : open[k]) {
        if (!in[t]) {
          in[t] = out;
          queue.push_back(t);
        } else {
          Bits met = *in[t];
          met.And(out);
          if (!(met == *in[t])) {
            in[t] = std::move(met);
            queue.push_back(t);
          }
        }
      }
    }
    s.must = atReturn ? *atReturn : Empty();
  }
  s.reads = s.ownReads;
  s.writes = s.ownWrites;
  for (const auto& [site, bits] : s.sites) {
    const Summary& callee = Context(ins[site].targetIndex, bits);
    s.reads.Or(callee.reads);
    if (std::find(s.lost.begin(), s.lost.end(), site) == s.lost.end()) {
      s.writes.Or(callee.writes);
      s.all = s.all || callee.all;
      s.anywhere = s.anywhere || callee.anywhere;
    }
    for (const std::string& u : callee.unresolved)
      if (std::find(s.unresolved.begin(), s.unresolved.end(), u) == s.unresolved.end()) s.unresolved.push_back(u);
  }
  for (int k = 0; k < n; ++k)
    if (state[k] && returning[k] && (ins[k].flow == Flow::Call && ins[k].targetIndex < 0))
      s.all = true;
  if (s.anywhere) s.all = true;
  // A byte it saves and puts back before every return is no change to its
  // callers.
  if (exit && !exit->lost) {
    Bits kept = Empty();
    for (std::size_t r = 0; r < ramAddress.size(); ++r)
      if (ValueOf(*exit, ramAddress[r]) == static_cast<long long>(ramAddress[r]))
        for (int bit = 0; bit < 8; ++bit) kept.Set(r * 8 + bit);
    s.writes.AndNot(kept);
    s.must.AndNot(kept);
  }
}

const Bits& RoutineGraph::Impl::CalleeMust(int site) {
  auto c = callState.find(site);
  return Context(ins[site].targetIndex, c == callState.end() ? std::string() : c->second).must;
}

const Bits& RoutineGraph::Impl::CalleeWrites(int site) {
  auto c = callState.find(site);
  return Context(ins[site].targetIndex, c == callState.end() ? std::string() : c->second).writes;
}

bool RoutineGraph::Impl::CalleeAnywhere(int site) {
  auto c = callState.find(site);
  return Context(ins[site].targetIndex, c == callState.end() ? std::string() : c->second).anywhere;
}

RoutineGraph::RoutineGraph(std::string_view text, int core, const RamLayout& layout, const IncludeReader& include)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.core = core;
  m.layoutCopy = layout;
  m.include = include;
  for (const auto& [name, address] : layout.names) m.layoutNames.emplace(Lower(name), address);
  m.ReadText(text, 0);
  // The definitions' lines lie in texts the graph does not keep.
  m.macros.clear();
  m.includedTexts.clear();
  if (!m.conditions.empty()) m.problems.push_back("a conditional does not close");
  for (const auto& [name, address] : layout.names) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (IsWorkRegister(upper, m.CoreSetOf()) || !ImpliedByRegister(upper, m.CoreSetOf()).empty())
      m.registerNames.emplace(address, upper);
  }
  m.FindOwners();
  for (Ins& i : m.ins) m.Decode(i);
  m.bitWords = (m.ramAddress.size() * 8 + 63) / 64 + 1;
  for (const std::string& owner : m.owners) {
    const auto walk = layout.walks.find(Lower(owner));
    m.walkBits.push_back(walk == layout.walks.end() ? std::nullopt : std::optional<Bits>(m.FromUse(walk->second)));
  }
  m.BuildFlow();
  m.Summarise();
  for (const auto& [label, names] : m.declared) {
    RamUse& use = m.declaredUse[label];
    for (const std::string& name : names) {
      if (const auto bits = Find(name)) use[bits->first] |= bits->second;
      else m.problems.push_back("the outputs of " + label + " name " + name + ", which the text does not hold");
    }
  }
}

RoutineGraph::~RoutineGraph() = default;
RoutineGraph::RoutineGraph(RoutineGraph&&) noexcept = default;
RoutineGraph& RoutineGraph::operator=(RoutineGraph&&) noexcept = default;

int RoutineGraph::Core() const { return impl_->core; }

bool RoutineGraph::Has(std::string_view label) const { return impl_->Find(label) != nullptr; }

std::vector<std::string> RoutineGraph::Labels() const {
  std::vector<std::string> out;
  for (const auto& l : impl_->labels)
    if (l.index < static_cast<int>(impl_->ins.size())) out.push_back(l.name);
  return out;
}

RamUse RoutineGraph::Reads(std::string_view label) const {
  const auto* s = impl_->Find(label);
  return s ? impl_->Use(s->reads) : RamUse{};
}
RamUse RoutineGraph::Writes(std::string_view label) const {
  const auto* s = impl_->Find(label);
  return s ? impl_->Use(s->writes) : RamUse{};
}
RamUse RoutineGraph::OwnReads(std::string_view label) const {
  const auto* s = impl_->Find(label);
  return s ? impl_->Use(s->ownReads) : RamUse{};
}
RamUse RoutineGraph::OwnWrites(std::string_view label) const {
  const auto* s = impl_->Find(label);
  return s ? impl_->Use(s->ownWrites) : RamUse{};
}

std::vector<std::string> RoutineGraph::Calls(std::string_view label) const {
  const auto* s = impl_->Find(label);
  return s ? s->callNames : std::vector<std::string>{};
}

std::vector<std::string> RoutineGraph::JumpsInto(std::string_view label) const {
  const auto* s = impl_->Find(label);
  return s ? s->jumpNames : std::vector<std::string>{};
}

std::vector<std::string> RoutineGraph::Unresolved(std::string_view label) const {
  const auto* s = impl_->Find(label);
  return s ? s->unresolved : std::vector<std::string>{};
}

bool RoutineGraph::Recursive(std::string_view label) const {
  auto l = impl_->labelAt.find(Lower(label));
  if (l == impl_->labelAt.end()) return false;
  const int entry = impl_->labels[l->second].index;
  auto s = impl_->loose.find(entry);
  return s != impl_->loose.end() && s->second.reach.count(entry) != 0;
}

std::vector<std::string> RoutineGraph::Owners(std::string_view label) const {
  std::vector<std::string> out;
  if (const auto* l = impl_->FindLoose(label))
    for (const int owner : l->owners) out.push_back(impl_->owners[owner]);
  return out;
}

std::vector<std::string> RoutineGraph::WorkRegistersUsed(std::string_view label) const {
  std::vector<std::string> out;
  const auto* l = impl_->FindLoose(label);
  if (!l) return out;
  const std::span<const std::string_view> work = WorkRegisters(impl_->CoreSetOf());
  for (std::size_t n = 0; n < work.size() && n < 32; ++n)
    if (l->work & (1u << n)) out.emplace_back(work[n]);
  return out;
}

std::vector<std::pair<std::string, std::string>> RoutineGraph::UnknownPointerWrites() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const int k : impl_->unknownWrites) {
    const Ins& i = impl_->ins[k];
    out.emplace_back(i.owner >= 0 ? impl_->owners[i.owner] : "$", impl_->Where(i.file, i.line));
  }
  return out;
}

std::map<std::string, std::vector<std::string>> RoutineGraph::WorkRegistersByOwner() const {
  std::map<int, std::uint32_t> masks;
  for (const Ins& i : impl_->ins)
    if (i.owner >= 0 && i.work) masks[i.owner] |= i.work;
  const std::span<const std::string_view> work = WorkRegisters(impl_->CoreSetOf());
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& [owner, mask] : masks)
    for (std::size_t n = 0; n < work.size() && n < 32; ++n)
      if (mask & (1u << n)) out[impl_->owners[owner]].emplace_back(work[n]);
  return out;
}

std::string RoutineGraph::Name(std::uint32_t address, std::uint8_t mask) const {
  const std::string byte = impl_->NameOf(address);
  if (mask == 0xFF) return byte;
  for (int bit = 0; bit < 8; ++bit)
    if (mask == (1u << bit)) return byte + "," + std::to_string(bit);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", mask);
  return byte + "&" + hex;
}

std::vector<std::string> RoutineGraph::Names(const RamUse& use) const {
  std::vector<std::string> out;
  for (const auto& [address, mask] : use) {
    if (mask == 0xFF) {
      out.push_back(Name(address, mask));
      continue;
    }
    for (int bit = 0; bit < 8; ++bit)
      if (mask & (1u << bit)) out.push_back(Name(address, static_cast<std::uint8_t>(1u << bit)));
  }
  return out;
}

std::optional<std::pair<std::uint32_t, std::uint8_t>> RoutineGraph::Find(std::string_view name) const {
  std::string byte(Trim(name));
  std::uint8_t mask = 0xFF;
  if (const std::size_t comma = byte.find(','); comma != std::string::npos) {
    const std::string bit(Trim(std::string_view(byte).substr(comma + 1)));
    if (bit.size() != 1 || bit[0] < '0' || bit[0] > '7') return std::nullopt;
    mask = static_cast<std::uint8_t>(1u << (bit[0] - '0'));
    byte = std::string(Trim(std::string_view(byte).substr(0, comma)));
  }
  const std::optional<long long> v = impl_->Symbol(Lower(byte), false);
  if (!v) return std::nullopt;
  return std::pair{static_cast<std::uint32_t>(*v), mask};
}

const std::vector<std::string>& RoutineGraph::Problems() const { return impl_->problems; }

RamUse RoutineGraph::ReadFirstAtStart() const {
  Impl& m = *impl_;
  if (m.ins.empty()) return {};
  return m.Use(m.Live().any[0]);
}

RamUse RoutineGraph::ReadFirst(std::string_view label) const {
  Impl& m = *impl_;
  auto l = m.labelAt.find(Lower(label));
  if (l == m.labelAt.end()) return {};
  const int index = m.labels[l->second].index;
  if (index >= static_cast<int>(m.ins.size())) return {};
  return m.Use(m.Live().any[index]);
}

std::map<std::string, RamUse> RoutineGraph::DeclaredOutputs() const { return impl_->declaredUse; }

std::vector<HeldByteFault> RoutineGraph::HeldByteFaults(const std::map<std::string, RamUse>& outputs) const {
  Impl& m = *impl_;
  const int n = static_cast<int>(m.ins.size());
  // The declared outputs by callee entry.
  std::unordered_map<int, Bits> declared;
  std::map<std::string, RamUse> all = DeclaredOutputs();
  for (const auto& [label, use] : outputs)
    for (const auto& [address, mask] : use) all[Lower(label)][address] |= mask;
  for (const auto& [label, use] : all) {
    auto l = m.labelAt.find(Lower(label));
    if (l == m.labelAt.end()) continue;
    auto [it, added] = declared.emplace(m.labels[l->second].index, m.Empty());
    it->second.Or(m.FromUse(use));
  }
  auto outputsOf = [&](int entry) -> const Bits* {
    auto d = declared.find(entry);
    return d == declared.end() ? nullptr : &d->second;
  };
  const Impl::Liveness& live = m.Live();
  const std::vector<Bits>& ownWrite = live.ownWrite;
  const std::vector<Bits>& liveAny = live.any;
  const std::vector<Bits>& liveOwn = live.own;
  // Forward: what may have been written before each instruction: by the
  // routine's own instructions and its callees' declared outputs, and by
  // any code.
  std::vector<Bits> defOwn(n, m.Empty()), defAny(n, m.Empty());
  for (bool changed = true; changed;) {
    changed = false;
    for (int k = 0; k < n; ++k) {
      Bits own = defOwn[k], any = defAny[k];
      own.Or(ownWrite[k]);
      any.Or(ownWrite[k]);
      if (m.ins[k].flow == Flow::Call && m.ins[k].targetIndex >= 0) {
        const int callee = m.ins[k].targetIndex;
        if (const Bits* out = outputsOf(callee)) own.Or(*out);
        any.Or(m.CalleeWrites(k));
      }
      for (int s : m.succ[k]) {
        changed = defOwn[s].Or(own) | changed;
        changed = defAny[s].Or(any) | changed;
      }
    }
  }
  std::vector<HeldByteFault> faults;
  for (int k = 0; k < n; ++k) {
    const Ins& i = m.ins[k];
    if (i.flow != Flow::Call || i.targetIndex < 0) continue;
    Bits afterAny = m.Empty(), afterOwn = m.Empty();
    for (int s : m.succ[k]) {
      afterAny.Or(liveAny[s]);
      if (!m.routineStart[s]) afterOwn.Or(liveOwn[s]);
    }
    Bits held = defOwn[k];
    held.And(afterAny);
    Bits heldOwn = defAny[k];
    heldOwn.And(afterOwn);
    held.Or(heldOwn);
    // A callee that writes through a pointer it does not know may write
    // any byte the caller holds.
    if (!m.CalleeAnywhere(k)) held.And(m.CalleeWrites(k));
    if (const Bits* out = outputsOf(i.targetIndex)) held.AndNot(*out);
    if (!held.Any()) continue;
    // The label of the routine the call stands in: the nearest one above it
    // where a routine starts, or that code reaches only by running on into
    // it (a second entry, such as out@dec32 after out@sdec32): a label that
    // jumps reach inside a routine is a loop's or a branch's.
    std::string caller = "$";
    for (int at = k; at >= 0; --at) {
      bool jumped = false;
      for (int p : m.pred[at]) jumped = jumped || (p != at - 1 || m.ins[p].flow == Flow::Jump);
      if (!m.routineStart[at] && jumped) continue;
      const std::string name = m.LabelOf(at);
      if (name != "$") {
        caller = name;
        break;
      }
    }
    for (const std::string& byte : Names(m.Use(held)))
      faults.push_back({caller, i.target, byte, m.Where(i.file, i.line)});
  }
  return faults;
}

}  // namespace routines
