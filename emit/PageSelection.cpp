#include "emit/PageSelection.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "emit/CodePageFlow.h"
#include "state/CompilerState.h"

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Whether a word is `upper` (written in capitals) in any case, without
// making an upper-cased copy of it.
bool IsWord(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(word[i])) != static_cast<unsigned char>(upper[i])) return false;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first word of a line (after leading blanks when `indented`).
std::string_view FirstWord(std::string_view line, bool indented) {
  std::size_t start = 0;
  if (indented)
    while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != ';' && line[end] != ':') ++end;
  return line.substr(start, end - start);
}

// The word after a line's label ("MACRO" of a macro definition, "EQU" ...).
std::string WordAfterLabel(std::string_view line) {
  const std::string_view label = FirstWord(line, false);
  std::string_view rest = line.substr(label.size());
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  return Upper(FirstWord(rest, true));
}

// The label a line places, or "" (equates, assignments and macro definitions
// name no code address); `next` is the word after the line's label
// (WordAfterLabel), for a line that does not start with a blank.
std::string PlacedLabel(std::string_view line, const std::string& next) {
  if (line.empty() || IsBlank(line[0]) || line[0] == ';' || line[0] == '#') return {};
  const std::string_view label = FirstWord(line, false);
  if (label.empty()) return {};
  if (next == "EQU" || next == "SET" || next == "MACRO") return {};
  std::string_view rest = line.substr(label.size());
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  const std::size_t blank = rest.find_first_not_of(" \t");
  if (blank != std::string_view::npos && std::string_view("=+-*/<>&|^").find(rest[blank]) != std::string_view::npos)
    return {};
  return Upper(label);
}

std::string PlacedLabel(std::string_view line) {
  if (line.empty() || IsBlank(line[0]) || line[0] == ';' || line[0] == '#') return {};
  return PlacedLabel(line, WordAfterLabel(line));
}

// An ORG of the program's own, or a file included into the program's text:
// either may place a label below the lines that precede it.
bool MayPlaceBackward(std::string_view line, std::string_view word) {
  if (IsWord(word, "ORG"))
    return line.find("(($ + 255) & 65280)") == std::string_view::npos &&
           line.find("(($ + 511) & 65024)") == std::string_view::npos;
  return IsWord(word, "INCLUDE") || IsWord(word, "#INCLUDE");
}

// Every mark's line starts with a tab and has its '@' among its first
// characters: most lines are told apart from the marks at a glance.
bool MayBeMark(const std::string& line) {
  return line.size() > 7 && line[0] == '\t' && (line[2] == '@' || line[3] == '@' || line[4] == '@');
}

bool ReadMark(const std::string& line, TransferPlan::Kind& kind, std::string& label) {
  static const struct {
    const char* text;
    TransferPlan::Kind kind;
    bool core16;  // the mark of the 16-bit core (else of the 12- and 14-bit cores)
    bool others;
  } kMarks[] = {{"\tF@Call ", TransferPlan::Kind::Call, true, true},
                {"\tF@Jump ", TransferPlan::Kind::Jump, true, true},
                {"\tset@page ", TransferPlan::Kind::Page, false, true},
                {"\tGo@to ", TransferPlan::Kind::BitJump, true, false}};
  for (const auto& m : kMarks) {
    if (IsCore16() ? !m.core16 : !m.others) continue;
    const std::string_view prefix = m.text;
    if (line.size() > prefix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
        line.find_first_of(" \t;,", prefix.size()) == std::string::npos) {
      kind = m.kind;
      label = line.substr(prefix.size());
      return true;
    }
  }
  return false;
}

// A 16-bit bit test of a STATUS flag that has a conditional branch: the
// branch taken when the test would not skip.
std::string FusedBranch(const std::string& test) {
  static const struct {
    const char* test;
    const char* branch;
  } kFlags[] = {{"\tBtfsc STATUS,0", "Bc"},  {"\tBtfss STATUS,0", "Bnc"}, {"\tBtfsc STATUS,2", "Bz"},
                {"\tBtfss STATUS,2", "Bnz"}, {"\tBtfsc STATUS,3", "Bov"}, {"\tBtfss STATUS,3", "Bnov"},
                {"\tBtfsc STATUS,4", "Bn"},  {"\tBtfss STATUS,4", "Bnn"}};
  for (const auto& f : kFlags)
    if (test == f.test) return f.branch;
  return {};
}

bool IsBitTest(const std::string& line) { return line.rfind("\tBtfsc ", 0) == 0 || line.rfind("\tBtfss ", 0) == 0; }

// A 16-bit instruction that may skip the next: a skip over the bit test must
// still land on the jump, so the two stay apart after one.
bool MaySkip(const std::string& line) {
  static const char* const kSkips[] = {"btfsc",  "btfss",  "cpfseq", "cpfsgt", "cpfslt",
                                       "tstfsz", "decfsz", "incfsz", "dcfsnz", "infsnz"};
  const std::string word = Upper(FirstWord(line, true));
  for (const char* skip : kSkips)
    if (word == Upper(skip)) return true;
  return false;
}

// Lines a set@page mark may stand before its Goto or Call: the bank
// selection and the bit test between them.
constexpr std::size_t kPageMarkReach = 24;

constexpr std::string_view kOwnPage = "\town@page";
constexpr std::string_view kOwnEnd = "\town@end";

bool IsOneOf(const std::string& word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (word == w) return true;
  return false;
}

// The words of the assembler that jump or call with the page bits as they
// stand (the branch pseudo-instructions are a skip and a Goto).
bool IsPagedTransfer(const std::string& word) {
  return IsOneOf(word, {"GOTO", "CALL", "B", "BC", "BNC", "BZ", "BNZ", "BDC", "BNDC"});
}

bool IsSkip(const std::string& word) {
  return IsOneOf(word, {"BTFSC", "BTFSS", "DECFSZ", "INCFSZ", "SKPC", "SKPNC", "SKPZ", "SKPNZ", "SKPDC", "SKPNDC"});
}

// The instruction words of the 12- and 14-bit cores and the assembler's
// pseudo-instructions: written from the line's first column (as the program's
// own assembler may be) they are no label.
bool IsInstructionWord(const std::string& word) {
  return IsPagedTransfer(word) || IsSkip(word) ||
         IsOneOf(word, {"ADDWF", "ANDWF", "CLRF", "CLRW", "COMF", "DECF", "INCF", "IORWF", "MOVF", "MOVWF", "NOP",
                        "RLF", "RRF", "SUBWF", "SWAPF", "XORWF", "BCF", "BSF", "ADDLW", "ANDLW", "CLRWDT", "IORLW",
                        "MOVLW", "RETFIE", "RETLW", "RETURN", "SLEEP", "SUBLW", "XORLW", "OPTION", "TRIS", "MOVFW",
                        "SETC", "CLRC", "SETZ", "CLRZ", "SETDC", "CLRDC", "TSTF", "NEGF", "LGOTO", "LCALL",
                        "PAGESEL", "BANKSEL", "BANKISEL", "ADDCF", "SUBCF", "ADDDCF", "SUBDCF"});
}

// An assembler line split into its operation word (upper-cased, "" for a
// comment, a blank line or a label alone) and operand (upper-cased, without
// blanks).
struct AsmLine {
  std::string operation, operand;
};

// A line that places no instruction: a directive, data, a comment or a label.
bool PlacesNoInstruction(const std::string& word) {
  return word.empty() || word[0] == '#' || word[0] == '_' ||
         IsOneOf(word, {"ORG", "EQU", "SET", "CBLOCK", "ENDC", "IF", "IFDEF", "IFNDEF", "ELSE", "ENDIF", "ENDW",
                        "WHILE", "LIST", "NOLIST", "CONFIG", "INCLUDE", "VARIABLE", "LOCAL", "MACRO", "ENDM",
                        "EXITM", "ERRORLEVEL", "RADIX", "TITLE", "SUBTITLE", "SPACE", "PAGE", "MESSG", "ERROR",
                        "EXPAND", "NOEXPAND", "CONSTANT", "DA", "DATA", "DB", "DE", "DT", "DW", "FILL", "RES"});
}

bool IsOperation(const std::string& word) {
  return IsInstructionWord(word) || (!word.empty() && PlacesNoInstruction(word));
}

AsmLine SplitAsmLine(std::string_view line) {
  AsmLine out;
  line = line.substr(0, line.find(';'));
  if (!line.empty() && !IsBlank(line[0])) {
    const std::string_view label = FirstWord(line, false);
    if (!IsOperation(Upper(label))) {
      line.remove_prefix(label.size());
      if (!line.empty() && line[0] == ':') line.remove_prefix(1);
    }
  }
  const std::string_view word = FirstWord(line, true);
  out.operation = Upper(word);
  line.remove_prefix(static_cast<std::size_t>(word.data() - line.data()) + word.size());
  for (char c : line)
    if (!IsBlank(c)) out.operand += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

} // namespace

TransferPlan::TransferPlan(TextList text) : text_(std::move(text)) {
  const CompilerState& s = State();
  const DeviceInfo& d = s.Device;
  record_ = &Core();
  core_ = record_->kind;
  codeWords_ = static_cast<std::uint32_t>(d.codeSpace > 0 ? d.codeSpace : 0);
  pageBits_ = PageBitsToSelect();
  // pagesel writes the bits the device's own page count needs.
  pagesel_ = core_ == 14 && pageBits_ == record_->PageBits(codeWords_, d.filePicPages);
  watchdog_ = s.Declare.WATCHDOG != 0;
  usbFirmware_ = core_ == 14 && d.ONBOARD_USB == 1;
  interruptVector_ = core_ == 14 && (!s.Dispatch.InterruptHandlerLabel.empty() ||
                                     s.Dispatch.SoftwareInterruptDeclared || d.ONBOARD_USB == 1);

  // The last line that places each label; a label placed twice is an error
  // of its own, reported by the assembler. risky[i]: the lines before line i
  // that may move the address backward.
  std::unordered_map<std::string, std::size_t> placed;
  std::vector<std::size_t> risky(text_.size() + 1, 0);
  // What the second reading asks of each line, found in the first.
  enum : std::uint8_t { kMacroStart = 1, kMacroEnd = 2 };
  std::vector<std::uint8_t> shape(text_.size(), 0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const std::string& line = text_[i];
    const std::string_view word = FirstWord(line, true);
    risky[i + 1] = risky[i] + (MayPlaceBackward(line, word) ? 1 : 0);
    if (IsWord(word, "ENDM")) shape[i] |= kMacroEnd;
    if (line.empty() || IsBlank(line[0])) continue;
    const std::string next = WordAfterLabel(line);
    if (next == "MACRO") shape[i] |= kMacroStart;
    std::string label = PlacedLabel(line, next);
    if (!label.empty()) placed[label] = i;
  }
  markAtLine_.assign(text_.size(), 0);
  servedLine_.assign(text_.size(), 0);
  bool inMacro = false;
  std::vector<bool> macroLine(text_.size(), false);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const std::string& line = text_[i];
    if (shape[i] & kMacroStart) inMacro = true;
    if (shape[i] & kMacroEnd) inMacro = false;
    macroLine[i] = inMacro;
    if (!MayBeMark(line)) continue;
    Mark mark{};
    if (!ReadMark(line, mark.kind, mark.label)) continue;
    std::string key = Upper(mark.label);
    const auto at = placed.find(key);
    mark.line = i;
    mark.forward = at != placed.end() && at->second > i && risky[at->second] == risky[i];
    // A mark inside a macro stands for code at every place the macro is
    // used: it keeps the form that holds anywhere.
    bool fixed = inMacro;
    if (mark.kind == Kind::Page) {
      // Without its Goto or Call in sight the mark keeps its page bits.
      fixed = true;
      for (std::size_t j = i + 1; j < text_.size() && j <= i + kPageMarkReach; ++j) {
        if (text_[j] == "\tGoto " + mark.label || text_[j] == "\tCall " + mark.label) {
          mark.transfer = j;
          fixed = inMacro;
          break;
        }
        Kind other;
        std::string otherLabel;
        if (!PlacedLabel(text_[j]).empty() || ReadMark(text_[j], other, otherLabel)) break;
      }
    } else if (mark.kind == Kind::BitJump) {
      if (i > 0 && IsBitTest(text_[i - 1]) && servedLine_[i - 1] == 0 && markAtLine_[i - 1] == 0) {
        mark.transfer = i - 1;
        mark.fusable = !FusedBranch(text_[i - 1]).empty() && !(i > 1 && MaySkip(text_[i - 2]));
        if (!mark.fusable) mark.form = 1;
      } else {
        mark.kind = Kind::Jump;  // a skippable jump after some other skip
      }
    }
    if (core_ != 16 && pageBits_ == 0) fixed = false;  // one page: the bare form holds
    if (fixed) mark.form = kLong;
    const std::size_t number = marks_.size();
    marks_.push_back(mark);
    labelKeys_.push_back(std::move(key));
    fixed_.push_back(fixed);
    markAtLine_[i] = number + 1;
    if (mark.kind == Kind::Page && mark.transfer > i) servedLine_[mark.transfer] = number + 1;
    if (mark.kind == Kind::BitJump) servedLine_[mark.transfer] = number + 1;
  }
  ReadOwnPageBlocks(macroLine);
}

// The blocks between own@page and own@end. Blocks with nothing but comments
// between them make one run, served by one mark in front of the first: so a
// selection never parts a skip at the end of one block from what it skips in
// the next. A run that follows a skip of the compiler's own code selects
// nothing (the final check stands for it), and a run without a Goto or Call
// is written as it was.
void TransferPlan::ReadOwnPageBlocks(const std::vector<bool>& macroLine) {
  silent_.assign(text_.size(), false);
  ownLines_.assign(marks_.size(), {0, 0});
  auto isComment = [&](std::size_t j) {
    const std::size_t at = text_[j].find_first_not_of(" \t");
    return at == std::string::npos || text_[j][at] == ';';
  };
  struct Run {
    std::size_t start = 0, end = 0, first = 0;
    bool transfer = false, afterSkip = false;
  };
  std::vector<Run> runs;
  std::size_t lastEnd = 0;  // the own@end line of the block before + 1
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == kOwnEnd) {
      silent_[i] = true;
      continue;
    }
    if (text_[i] != kOwnPage) continue;
    silent_[i] = true;
    std::size_t end = i + 1;
    while (end < text_.size() && text_[end] != kOwnEnd && text_[end] != kOwnPage) ++end;
    bool joined = lastEnd != 0;
    for (std::size_t j = lastEnd; joined && j < i; ++j) joined = isComment(j);
    if (!joined) {
      Run run;
      run.start = i;
      std::size_t k = i;
      while (k > 0 && isComment(k - 1)) --k;
      run.afterSkip = k > 0 && IsSkip(SplitAsmLine(text_[k - 1]).operation);
      runs.push_back(run);
    }
    Run& run = runs.back();
    run.end = end;
    lastEnd = end < text_.size() && text_[end] == kOwnEnd ? end + 1 : 0;
  }
  for (Run& run : runs) {
    // Only a jump or call within the run is served: one to a label elsewhere
    // goes where the program's own selection sends it, and keeps it.
    std::vector<std::string> labels;
    for (std::size_t j = run.start + 1; j < run.end; ++j) {
      const std::string label = PlacedLabel(text_[j]);
      if (!label.empty() && !IsOperation(label)) labels.push_back(label);
    }
    for (std::size_t j = run.start + 1; j < run.end; ++j) {
      if (text_[j] == kOwnPage || text_[j] == kOwnEnd) continue;
      const AsmLine line = SplitAsmLine(text_[j]);
      if (run.first == 0 && !PlacesNoInstruction(line.operation)) run.first = j;
      if (!IsPagedTransfer(line.operation)) continue;
      const std::string& operand = line.operand;
      run.transfer = run.transfer || (!operand.empty() && operand[0] == '$') ||
                     std::find(labels.begin(), labels.end(), operand) != labels.end();
    }
    if (!run.transfer || run.afterSkip) continue;
    Mark mark{};
    mark.kind = Kind::Own;
    mark.line = run.start;
    mark.transfer = run.first;
    // A block inside a macro stands for code at every place it is used.
    const bool fixed = macroLine[run.start] && pageBits_ > 0;
    if (fixed) mark.form = kLong;
    const std::size_t number = marks_.size();
    marks_.push_back(mark);
    labelKeys_.emplace_back();
    fixed_.push_back(fixed);
    ownLines_.push_back({run.start, run.end});
    silent_[run.start] = false;
    markAtLine_[run.start] = number + 1;
    if (run.first != 0) servedLine_[run.first] = number + 1;
  }
}

std::vector<std::string> TransferPlan::MarkLabels() const {
  std::vector<std::string> labels;
  for (const Mark& mark : marks_)
    if (!mark.label.empty()) labels.push_back(mark.label);
  std::sort(labels.begin(), labels.end());
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  return labels;
}

bool TransferPlan::ReadsLineAddresses() const {
  return std::any_of(marks_.begin(), marks_.end(), [](const Mark& mark) { return mark.kind == Kind::Own; });
}

void TransferPlan::UseLongForms() {
  for (Mark& m : marks_) {
    if (m.form != kLong) ++changes_;
    m.form = kLong;
  }
}

bool TransferPlan::UseSettledForms() {
  if (core_ == 16 || pageBits_ == 0) return false;
  phase_ = Phase::Final;
  if (settledForms_.size() != marks_.size()) {
    UseLongForms();
    return true;
  }
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    if (marks_[n].form != settledForms_[n]) ++changes_;
    marks_[n].form = settledForms_[n];
  }
  return true;
}

// The shaped text, line by line, with the numbers of the lines that belong
// to marks as the assembler counts them (an entry may hold line ends). What
// a mark writes is recorded once for its form and given again while the
// form stands.
class TransferPlan::Writer {
 public:
  Writer(const TextList& kept, const std::vector<std::uint32_t>& keptBreaks, std::vector<SourceLine>& out,
         std::vector<MarkedLine>* marked)
      : kept_(kept), keptBreaks_(keptBreaks), out_(out), marked_(marked) {}
  // A line written here, recorded for the mark being written.
  void Line(std::string text) { Record(std::move(text), Role::None); }
  void Selection(std::string text, std::size_t) { Record(std::move(text), Role::Selection); }
  void Transfer(std::string text, std::size_t) { Record(std::move(text), Role::Transfer); }
  // Line i of the plan's text, as it stands.
  void Kept(std::size_t i) { Add(kept_[i], Number(i), Number(i), 0, Role::None, keptBreaks_[i]); }
  void KeptSelection(std::size_t i, std::size_t mark) {
    Add(kept_[i], Number(i), Number(i), mark, Role::Selection, keptBreaks_[i]);
  }
  void KeptTransfer(std::size_t i, std::size_t mark) {
    Add(kept_[i], Number(i), Number(i), mark, Role::Transfer, keptBreaks_[i]);
  }
  // Lines first .. first + count - 1 of the plan's text, none of them a
  // mark's, taking `lines` lines of the assembled file.
  void KeptRun(std::size_t first, std::size_t count, std::uint32_t lines) {
    for (std::size_t i = first; i < first + count; ++i) out_.push_back({kept_[i], Number(i), Number(i)});
    line_ += lines;
  }
  // The lines a mark wrote, as recorded, in place of its line `at`.
  void Written(const std::vector<WrittenLine>& lines, std::size_t mark, std::size_t at) {
    for (const WrittenLine& line : lines) Add(line.text, 0, Number(at), mark, line.role, line.breaks);
  }
  // Records what is written until the next call into `lines`.
  void RecordInto(std::vector<WrittenLine>* lines) { recording_ = lines; }
  std::uint32_t NextLine() const { return line_; }

 private:
  using Role = WrittenLine::Role;
  static std::uint32_t Number(std::size_t i) { return static_cast<std::uint32_t>(i + 1); }
  void Record(std::string text, Role role) {
    WrittenLine line;
    line.breaks = Breaks(text);
    line.text = std::move(text);
    line.role = role;
    recording_->push_back(std::move(line));
  }
  void Add(std::string_view text, std::uint32_t id, std::uint32_t from, std::size_t mark, Role role,
           std::uint32_t breaks) {
    if (marked_ && role != Role::None)
      marked_->push_back({line_, static_cast<std::uint32_t>(mark), role == Role::Transfer});
    line_ += breaks + 1;
    out_.push_back({text, id, from});
  }
  const TextList& kept_;
  const std::vector<std::uint32_t>& keptBreaks_;
  std::vector<SourceLine>& out_;
  std::vector<MarkedLine>* marked_;
  std::vector<WrittenLine>* recording_ = nullptr;
  std::uint32_t line_ = 1;
};

namespace {
bool keepWrittenMarks = true;
}  // namespace

void TransferPlan::KeepWrittenMarks(bool on) { keepWrittenMarks = on; }

std::uint32_t TransferPlan::Breaks(std::string_view text) {
  std::uint32_t breaks = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++breaks;
  return breaks;
}

TextList TransferPlan::Text(std::vector<MarkedLine>* marked) const {
  std::vector<SourceLine> lines;
  Lines(lines, marked);
  TextList out;
  out.reserve(lines.size());
  for (const SourceLine& line : lines) out.emplace_back(line.text);
  return out;
}

void TransferPlan::Lines(std::vector<SourceLine>& lines, std::vector<MarkedLine>* marked) const {
  if (marked) marked->clear();
  lines.clear();
  lines.reserve(text_.size() + marks_.size() * 2);
  if (keptBreaks_.size() != text_.size()) {
    keptBreaks_.resize(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) keptBreaks_[i] = Breaks(text_[i]);
    ownEndAt_.assign(text_.size() + 1, 0);
    for (std::size_t n = 0; n < marks_.size(); ++n)
      if (marks_[n].kind == Kind::Own) ownEndAt_[ownLines_[n].second] = n + 1;
    // The runs of lines that are no mark's, counted back from each run's end.
    plainRun_.assign(text_.size() + 1, {0, 0});
    for (std::size_t i = text_.size(); i-- > 0;) {
      if (ownEndAt_[i] != 0 || silent_[i] || markAtLine_[i] != 0 || servedLine_[i] != 0) continue;
      plainRun_[i] = {plainRun_[i + 1].first + 1, plainRun_[i + 1].second + keptBreaks_[i] + 1};
    }
  }
  writtenForm_.resize(marks_.size(), -1);
  writtenLines_.resize(marks_.size());
  Writer w(text_, keptBreaks_, lines, marked);
  // A mark's lines, written anew where its form is not the one recorded.
  const auto written = [&](std::size_t number, bool own) {
    if (!keepWrittenMarks || writtenForm_[number] != marks_[number].form) {
      writtenLines_[number].clear();
      w.RecordInto(&writtenLines_[number]);
      if (!own) WriteMark(w, number, marks_[number]);
      else if (marks_[number].form == kLong && pageBits_ > 0) WriteOwnPageBits(w, number);
      w.RecordInto(nullptr);
      writtenForm_[number] = marks_[number].form;
    }
    w.Written(writtenLines_[number], number, marks_[number].line);
  };
  ownAsmLines_.assign(marks_.size(), {0, 0});
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (plainRun_[i].first != 0) {
      w.KeptRun(i, plainRun_[i].first, plainRun_[i].second);
      i += plainRun_[i].first - 1;
      continue;
    }
    if (ownEndAt_[i] != 0) ownAsmLines_[ownEndAt_[i] - 1].second = w.NextLine();
    if (silent_[i]) continue;
    if (markAtLine_[i] != 0 && marks_[markAtLine_[i] - 1].kind == Kind::Own) {
      const std::size_t number = markAtLine_[i] - 1;
      ownAsmLines_[number].first = w.NextLine();
      written(number, true);
      continue;
    }
    if (markAtLine_[i] != 0) {
      written(markAtLine_[i] - 1, false);
      continue;
    }
    if (servedLine_[i] == 0) {
      w.Kept(i);
      continue;
    }
    const std::size_t number = servedLine_[i] - 1;
    const Mark& mark = marks_[number];
    if (mark.kind == Kind::Page || mark.kind == Kind::Own) w.KeptTransfer(i, number);
    else if (mark.form > 0 || !mark.fusable) w.KeptSelection(i, number);
    // A fused test is written with its branch, at the mark.
  }
  if (ownEndAt_[text_.size()] != 0) ownAsmLines_[ownEndAt_[text_.size()] - 1].second = w.NextLine();
}

// Each page bit set to the page of the first instruction after the
// selection: the bits are written one word each, so the n-th of `count` lies
// count - n words before it.
void TransferPlan::WriteOwnPageBits(Writer& w, std::size_t number) const {
  const CoreRecord& core = *record_;
  const std::string reg(core.pageRegister);
  for (int bit = 0; bit < pageBits_; ++bit) {
    const std::string n = std::to_string(core.pageBit + bit);
    w.Line("\tif ((($ + " + std::to_string(pageBits_ - bit) + ") & " + std::to_string(core.pageWords << bit) + ") == 0)");
    w.Selection("\tBcf " + reg + "," + n, number);
    w.Line("\telse");
    w.Selection("\tBsf " + reg + "," + n, number);
    w.Line("\tendif");
  }
}

void TransferPlan::WritePageBits(Writer& w, const std::string& x, std::size_t number) const {
  if (core_ == 14 && pagesel_) {
    w.Selection("\tpagesel " + x, number);
    return;
  }
  const CoreRecord& core = *record_;
  const std::string reg(core.pageRegister);
  for (int bit = 0; bit < pageBits_; ++bit) {
    const std::string n = std::to_string(core.pageBit + bit);
    w.Line("\tif ((" + x + " & " + std::to_string(core.pageWords << bit) + ") == 0)");
    w.Selection("\tBcf " + reg + "," + n, number);
    w.Line("\telse");
    w.Selection("\tBsf " + reg + "," + n, number);
    w.Line("\tendif");
  }
}

void TransferPlan::WriteMark(Writer& w, std::size_t number, const Mark& mark) const {
  const std::string& x = mark.label;
  if (core_ == 16) {
    const bool long_ = mark.form == kLong;
    if (mark.kind == Kind::Call) w.Transfer((long_ ? "\tCall " : "\tRcall ") + x, number);
    else if (mark.kind == Kind::BitJump && mark.form == 0) w.Transfer("\t" + FusedBranch(text_[mark.transfer]) + " " + x, number);
    else w.Transfer((long_ ? "\tGoto " : "\tBra ") + x, number);
    return;
  }
  // A jump to itself is a wait loop: the watchdog is served on each turn.
  if (watchdog_ && mark.kind != Kind::Call && !mark.forward) {
    w.Line("\tif($ == " + x + ")");
    w.Line("\tClrwdt");
    w.Line("\tendif");
  }
  const bool selected = mark.form == kLong && pageBits_ > 0;
  if (selected && (mark.kind == Kind::Page || mark.forward)) {
    WritePageBits(w, x, number);
  } else if (selected) {
    // The page macros' choice in one test: a clear of the page register only
    // for a label known to lie in page 0 at or below the mark, else the page
    // bits. A label the assembler's first pass has not met fails every part
    // of the test and takes the page bits, as the later pass decides too when
    // the label lies above; so the code has the same length in both passes.
    const std::string pageZero = std::to_string(3 * record_->pageWords);  // the address bits of pages 1 to 3
    w.Line("\tif (" + x + " >= 1) && (" + x + " <= $) && ((" + x + " & " + pageZero + ") == 0)");
    w.Selection("\tClrf " + std::string(record_->pageRegister), number);
    w.Line("\telse");
    WritePageBits(w, x, number);
    w.Line("\tendif");
  }
  if (mark.kind == Kind::Call) w.Transfer("\tCall " + x, number);
  if (mark.kind == Kind::Jump) w.Transfer("\tGoto " + x, number);
}

// The mark's place and its label's address in the layout; false when either
// is not known for certain. On the 12- and 14-bit cores the word at the
// transfer's address must be the Goto or Call of that label's low bits.
bool TransferPlan::Located(const AssembledLayout& layout, std::size_t number, AssembledLayout::Place& place,
                           std::uint32_t& target) const {
  if (!layout.listed || number >= layout.marks.size()) return false;
  place = layout.marks[number];
  if (marks_[number].kind == Kind::Own) {
    // Its "label" is the first instruction of its block.
    target = place.transfer;
    return !place.doubtful && place.transfer != AssembledLayout::kNowhere && place.first <= place.transfer &&
           place.transfer < layout.words.size();
  }
  if (place.doubtful || place.transfer == AssembledLayout::kNowhere || place.first > place.transfer ||
      !TargetOf(layout, number, target))
    return false;
  if (core_ == 16) return true;
  if (place.transfer >= layout.words.size() || target >= layout.words.size()) return false;
  const unsigned word = layout.words[place.transfer];
  const Mark& mark = marks_[number];
  const bool call = mark.kind == Kind::Call || (mark.kind == Kind::Page && text_[mark.transfer].rfind("\tCall ", 0) == 0);
  if (core_ == 12) return word == (call ? 0x900u | (target & 0xFF) : 0xA00u | (target & 0x1FF));
  return word == (call ? 0x2000u : 0x2800u) + (target & 0x7FF);
}

// The address of a mark's label in the layout, its name looked up in the
// upper case read once.
bool TransferPlan::TargetOf(const AssembledLayout& layout, std::size_t number, std::uint32_t& target) const {
  const std::string& key = labelKeys_[number];
  if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0])))
    return layout.TargetAddress(marks_[number].label, target);
  const auto found = layout.symbols.find(key);
  if (found == layout.symbols.end()) return false;
  target = found->second;
  return true;
}

// A bare mark holds where the page bits hold its label's page as its
// transfer starts.
bool TransferPlan::HoldsBare(const AssembledLayout& layout, const CodePageFlow& flow, std::size_t number) const {
  AssembledLayout::Place place;
  std::uint32_t target = 0;
  if (!Located(layout, number, place, target)) return false;
  if (marks_[number].kind != Kind::Own) return flow.HoldsPage(place.transfer, flow.PageOf(target));
  // A block holds bare where each of its jumps and calls does as it stands
  // (the program may have selected their pages itself).
  const auto [first, end] = ownAsmLines_[number];
  auto at = std::lower_bound(linePlaces_.begin(), linePlaces_.end(), std::make_pair(first, std::uint32_t{0}));
  for (; at != linePlaces_.end() && at->first < end; ++at)
    if (flow.IsTransfer(at->second) && !TransferHolds(flow, destinations_, layout.writtenTargets, at->second))
      return false;
  return true;
}

// A mark with its page selected may go bare where the bits already hold the
// label's page before the selection, and nothing from there to its transfer
// leaves the straight line (the bank selection and bit test of a set@page
// mark lie between). Where the mark itself lies does not matter: a Goto or
// Call takes its page from the bits alone. The next layout checks each mark
// this lets go bare.
bool TransferPlan::MayGoBare(const AssembledLayout& layout, const CodePageFlow& flow, std::size_t number) const {
  AssembledLayout::Place place;
  std::uint32_t target = 0;
  if (!Located(layout, number, place, target)) return false;
  if (!flow.HoldsPage(place.first, flow.PageOf(target))) return false;
  for (std::uint32_t a = place.first; a < place.transfer; ++a)
    if (flow.LeavesStraightLine(a)) return false;
  return true;
}

bool TransferPlan::Refine(const AssembledLayout& layout) {
  const bool changed = RefineForms(layout);

  if (changed) ++changes_;
  return changed;
}

bool TransferPlan::RefineForms(const AssembledLayout& layout) {
  bool changed = false;
  if (core_ == 16) {
    // The assembler checks every branch's reach: one it refused takes the
    // next longer form (a flag's branch the test and Bra, a Bra the Goto).
    for (std::size_t n = 0; n < marks_.size() && n < layout.marks.size(); ++n) {
      Mark& mark = marks_[n];
      if (mark.form == kLong || !layout.marks[n].refused) continue;
      mark.form = mark.kind == Kind::BitJump && mark.form == 0 ? 1 : kLong;
      changed = true;
    }
    return changed;
  }
  if (pageBits_ == 0) return false;
  // Once the first layout has not held, each mark's transfer is traced to
  // its label.
  std::unique_ptr<const CodePageFlow> meant;
  if (phase_ != Phase::Bare) meant = MeantFlowOf(layout);
  const CodePageFlow& flow = meant ? *meant : FlowOf(layout.words);
  // The blocks of the program's own code are checked by their lines.
  destinations_.clear();
  linePlaces_.clear();
  if (ReadsLineAddresses()) {
    destinations_ = Destinations(layout);
    for (const auto& [address, line] : layout.sourceLines) linePlaces_.push_back({line, address});
    std::sort(linePlaces_.begin(), linePlaces_.end());
  }
  switch (phase_) {
    case Phase::Bare:
      // The whole program bare: done when every mark holds so. Otherwise the
      // marks are chosen from a layout in which every page is selected, so
      // that no transfer in the layout read goes astray.
      for (std::size_t n = 0; n < marks_.size(); ++n)
        if (marks_[n].form < kLong && !HoldsBare(layout, flow, n)) {
          phase_ = Phase::Selected;
          UseLongForms();
          return true;
        }
      return false;
    case Phase::Selected:
      phase_ = Phase::Checked;
      lengthened_.assign(marks_.size(), 0);
      relaxed_ = 0;
      [[fallthrough]];
    case Phase::Checked: {
      // The code moved: a bare mark that no longer holds selects its page.
      for (std::size_t n = 0; n < marks_.size(); ++n)
        if (marks_[n].form < kLong && !HoldsBare(layout, flow, n)) {
          marks_[n].form = kLong, changed = true;
          lengthened_[n] = 1;
        }
      if (changed) return true;
      // Every bare mark holds: these forms are kept should the layouts not
      // settle. A mark whose label's page the bits hold already goes bare,
      // in the layout where every page is selected and once more in the
      // first layout that holds after it (the code moved as marks went
      // bare): a mark that once stopped holding keeps its page.
      settledForms_.clear();
      for (const Mark& mark : marks_) settledForms_.push_back(mark.form);
      if (relaxed_ == kRelaxRounds) return false;
      ++relaxed_;
      for (std::size_t n = 0; n < marks_.size(); ++n)
        if (marks_[n].form == kLong && !fixed_[n] && lengthened_[n] == 0 && MayGoBare(layout, flow, n))
          marks_[n].form = 0, changed = true;
      return changed;
    }
    case Phase::Final:
      // The forms last found to hold: should a bare mark not hold after all,
      // every mark selects its page.
      for (std::size_t n = 0; n < marks_.size(); ++n)
        if (marks_[n].form < kLong && !HoldsBare(layout, flow, n)) {
          UseLongForms();
          return true;
        }
      return false;
  }
  return changed;
}

// The destination of each mark's Goto or Call (its label); a transfer
// without a mark has what its line names (the layout's written targets).
std::unordered_map<std::uint32_t, std::uint32_t> TransferPlan::Destinations(const AssembledLayout& layout) const {
  std::unordered_map<std::uint32_t, std::uint32_t> destinations;
  destinations.reserve(marks_.size());
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    AssembledLayout::Place place;
    std::uint32_t target = 0;
    if (marks_[n].kind != Kind::Own && Located(layout, n, place, target)) destinations[place.transfer] = target;
  }
  return destinations;
}

// One page known for certain at the transfer, and where the text names the
// destination, that destination's page (or the transfer is never reached).
bool TransferPlan::TransferHolds(const CodePageFlow& flow,
                                 const std::unordered_map<std::uint32_t, std::uint32_t>& destinations,
                                 const std::unordered_map<std::uint32_t, std::uint32_t>& written, std::uint32_t address) {
  if (flow.PagesAt(address) == 0) return true;
  const std::uint8_t pages = flow.PageValuesAt(address);
  const bool single = pages != 0 && (pages & (pages - 1)) == 0;
  if (!single) return false;
  auto named = destinations.find(address);
  if (named == destinations.end()) {
    named = written.find(address);
    if (named == written.end()) return true;
  }
  return pages == (1u << flow.PageOf(named->second));
}

std::unique_ptr<const CodePageFlow> TransferPlan::MeantFlowOf(const AssembledLayout& layout) const {
  CodePageImage image;
  image.core = core_;
  image.words = layout.words;
  image.interruptVector = interruptVector_;
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    AssembledLayout::Place place;
    std::uint32_t target = 0;
    if (marks_[n].kind == Kind::Own) continue;
    if (Located(layout, n, place, target)) {
      image.meant.push_back({place.transfer, target});
      continue;
    }
    // A label beyond the program memory (a layout with every page selected
    // that runs past the end): the code after a call of it is traced on.
    place = n < layout.marks.size() ? layout.marks[n] : AssembledLayout::Place{};
    if (layout.listed && n < layout.marks.size() && !place.doubtful && place.first <= place.transfer &&
        place.transfer < layout.words.size() && TargetOf(layout, n, target) && target >= layout.words.size())
      image.meant.push_back({place.transfer, target});
  }
  return std::make_unique<const CodePageFlow>(image);
}

const CodePageFlow& TransferPlan::FlowOf(const std::vector<std::uint16_t>& words) const {
  if (!flow_ || words != flowWords_) {
    CodePageImage image;
    image.core = core_;
    image.words = words;
    image.interruptVector = interruptVector_;
    flow_ = std::make_shared<const CodePageFlow>(image);
    flowWords_ = words;
  }
  return *flow_;
}

std::vector<std::uint32_t> TransferPlan::StrayTransfers(const AssembledLayout& layout) const {
  std::vector<std::uint32_t> stray;
  const std::uint32_t pageWords = record_->pageWords;
  // The on-board USB firmware's handler shares routines with the program's
  // own calls, which the trace cannot tell apart: it is not checked here.
  if (core_ == 16 || layout.words.size() <= pageWords || usbFirmware_) return stray;
  const CodePageFlow& flow = FlowOf(layout.words);
  const auto destinations = Destinations(layout);
  for (std::uint32_t a = 0; a < flow.Size(); ++a)
    if (flow.IsTransfer(a) && !TransferHolds(flow, destinations, layout.writtenTargets, a)) stray.push_back(a);
  return stray;
}
