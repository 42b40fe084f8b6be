#include "emit/PageSelection.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

#include "emit/CodePageFlow.h"
#include "state/CompilerState.h"

namespace {

// PCLATH bits a 14-bit page count selects: bit 3 for two pages, bits 3 and 4
// for more (the library's page macros give a larger declared count both bits).
int PageBitCount(std::int32_t pages) { return pages <= 1 ? 0 : pages == 2 ? 1 : 2; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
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
// name no code address).
std::string PlacedLabel(std::string_view line) {
  if (line.empty() || IsBlank(line[0]) || line[0] == ';' || line[0] == '#') return {};
  const std::string_view label = FirstWord(line, false);
  if (label.empty()) return {};
  const std::string next = WordAfterLabel(line);
  if (next == "EQU" || next == "SET" || next == "MACRO") return {};
  std::string_view rest = line.substr(label.size());
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  const std::size_t blank = rest.find_first_not_of(" \t");
  if (blank != std::string_view::npos && std::string_view("=+-*/<>&|^").find(rest[blank]) != std::string_view::npos)
    return {};
  return Upper(label);
}

// An ORG of the program's own, or a file included into the program's text:
// either may place a label below the lines that precede it.
bool MayPlaceBackward(std::string_view line) {
  const std::string word = Upper(FirstWord(line, true));
  if (word == "ORG")
    return line.find("(($ + 255) & 65280)") == std::string_view::npos &&
           line.find("(($ + 511) & 65024)") == std::string_view::npos;
  return word == "INCLUDE" || word == "#INCLUDE";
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


} // namespace

TransferPlan::TransferPlan(TextList text) : text_(std::move(text)) {
  const CompilerState& s = State();
  const DeviceInfo& d = s.Device;
  core_ = IsCore12() ? 12 : IsCore14() ? 14 : 16;
  codeWords_ = static_cast<std::uint32_t>(d.codeSpace > 0 ? d.codeSpace : 0);
  if (core_ == 12) {
    pageBits_ = d.codeSpace > 2047 ? 2 : d.codeSpace > 1023 ? 1 : 0;
  } else if (core_ == 14) {
    pageBits_ = PageBitCount(d.PIC_PAGES);
    pagesel_ = pageBits_ == PageBitCount(d.filePicPages);
  }
  watchdog_ = s.Declare.WATCHDOG != 0;
  usbFirmware_ = core_ == 14 && d.ONBOARD_USB == 1;
  interruptVector_ = core_ == 14 && (!s.Dispatch.InterruptHandlerLabel.empty() ||
                                     s.Dispatch.SoftwareInterruptDeclared || d.ONBOARD_USB == 1);

  // The last line that places each label; a label placed twice is an error
  // of its own, reported by the assembler. risky[i]: the lines before line i
  // that may move the address backward.
  std::unordered_map<std::string, std::size_t> placed;
  std::vector<std::size_t> risky(text_.size() + 1, 0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    risky[i + 1] = risky[i] + (MayPlaceBackward(text_[i]) ? 1 : 0);
    std::string label = PlacedLabel(text_[i]);
    if (!label.empty()) placed[label] = i;
  }
  markAtLine_.assign(text_.size(), 0);
  servedLine_.assign(text_.size(), 0);
  bool inMacro = false;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const std::string& line = text_[i];
    if (!line.empty() && !IsBlank(line[0]) && WordAfterLabel(line) == "MACRO") inMacro = true;
    if (Upper(FirstWord(line, true)) == "ENDM") inMacro = false;
    Mark mark{};
    if (!ReadMark(line, mark.kind, mark.label)) continue;
    const auto at = placed.find(Upper(mark.label));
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
    fixed_.push_back(fixed);
    markAtLine_[i] = number + 1;
    if (mark.kind == Kind::Page && mark.transfer > i) servedLine_[mark.transfer] = number + 1;
    if (mark.kind == Kind::BitJump) servedLine_[mark.transfer] = number + 1;
  }
}

void TransferPlan::UseLongForms() {
  for (Mark& m : marks_) m.form = kLong;
}

// The shaped text, line by line, with the numbers of the lines that belong
// to marks as the assembler counts them (an entry may hold line ends).
class TransferPlan::Writer {
 public:
  Writer(TextList& out, std::vector<MarkedLine>* marked) : out_(out), marked_(marked) {}
  void Line(std::string text) { Add(std::move(text), 0, Role::None); }
  void Selection(std::string text, std::size_t mark) { Add(std::move(text), mark, Role::Selection); }
  void Transfer(std::string text, std::size_t mark) { Add(std::move(text), mark, Role::Transfer); }

 private:
  enum class Role { None, Selection, Transfer };
  void Add(std::string text, std::size_t mark, Role role) {
    if (marked_ && role != Role::None)
      marked_->push_back({line_, static_cast<std::uint32_t>(mark), role == Role::Transfer});
    for (char c : text) line_ += c == '\n' ? 1 : 0;
    ++line_;
    out_.push_back(std::move(text));
  }
  TextList& out_;
  std::vector<MarkedLine>* marked_;
  std::uint32_t line_ = 1;
};

TextList TransferPlan::Text(std::vector<MarkedLine>* marked) const {
  TextList out;
  out.reserve(text_.size() + marks_.size() * 2);
  Writer w(out, marked);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (markAtLine_[i] != 0) {
      WriteMark(w, markAtLine_[i] - 1, marks_[markAtLine_[i] - 1]);
      continue;
    }
    if (servedLine_[i] == 0) {
      w.Line(text_[i]);
      continue;
    }
    const std::size_t number = servedLine_[i] - 1;
    const Mark& mark = marks_[number];
    if (mark.kind == Kind::Page) w.Transfer(text_[i], number);
    else if (mark.form > 0 || !mark.fusable) w.Selection(text_[i], number);
    // A fused test is written with its branch, at the mark.
  }
  return out;
}

void TransferPlan::WritePageBits(Writer& w, const std::string& x, std::size_t number) const {
  if (core_ == 14 && pagesel_) {
    w.Selection("\tpagesel " + x, number);
    return;
  }
  const std::string reg = core_ == 12 ? "STATUS" : "PCLATH";
  const int firstBit = core_ == 12 ? 5 : 3, pageWords = core_ == 12 ? 512 : 2048;
  for (int bit = 0; bit < pageBits_; ++bit) {
    const std::string n = std::to_string(firstBit + bit);
    w.Line("\tif ((" + x + " & " + std::to_string(pageWords << bit) + ") == 0)");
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
    const std::string pageZero = core_ == 12 ? "1536" : "6144";
    w.Line("\tif (" + x + " >= 1) && (" + x + " <= $) && ((" + x + " & " + pageZero + ") == 0)");
    w.Selection(core_ == 12 ? "\tClrf STATUS" : "\tClrf PCLATH", number);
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
  if (place.doubtful || place.transfer == AssembledLayout::kNowhere || place.first > place.transfer ||
      !layout.TargetAddress(marks_[number].label, target))
    return false;
  if (core_ == 16) return true;
  if (place.transfer >= layout.words.size() || target >= layout.words.size()) return false;
  const unsigned word = layout.words[place.transfer];
  const Mark& mark = marks_[number];
  const bool call = mark.kind == Kind::Call || (mark.kind == Kind::Page && text_[mark.transfer].rfind("\tCall ", 0) == 0);
  if (core_ == 12) return word == (call ? 0x900u | (target & 0xFF) : 0xA00u | (target & 0x1FF));
  return word == (call ? 0x2000u : 0x2800u) + (target & 0x7FF);
}

// A bare mark holds where the page bits hold its label's page as its
// transfer starts.
bool TransferPlan::HoldsBare(const AssembledLayout& layout, const CodePageFlow& flow, std::size_t number) const {
  AssembledLayout::Place place;
  std::uint32_t target = 0;
  return Located(layout, number, place, target) &&
         flow.HoldsPage(place.transfer, flow.PageOf(target));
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
  const CodePageFlow flow(CodePageImage{core_, layout.words, interruptVector_});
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
      for (std::size_t n = 0; n < marks_.size(); ++n)
        if (!fixed_[n] && MayGoBare(layout, flow, n)) marks_[n].form = 0, changed = true;
      return changed;
    case Phase::Checked:
      // The code moved: a bare mark that no longer holds selects its page
      // from now on.
      for (std::size_t n = 0; n < marks_.size(); ++n)
        if (marks_[n].form < kLong && !HoldsBare(layout, flow, n)) marks_[n].form = kLong, changed = true;
      return changed;
  }
  return changed;
}

std::vector<std::uint32_t> TransferPlan::StrayTransfers(const AssembledLayout& layout) const {
  std::vector<std::uint32_t> stray;
  const std::uint32_t pageWords = core_ == 12 ? 512 : 2048;
  // The on-board USB firmware's handler shares routines with the program's
  // own calls, which the trace cannot tell apart: it is not checked here.
  if (core_ == 16 || layout.words.size() <= pageWords || usbFirmware_) return stray;
  const CodePageFlow flow(CodePageImage{core_, layout.words, interruptVector_});
  std::unordered_map<std::uint32_t, std::uint32_t> destinations = layout.writtenTargets;
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    AssembledLayout::Place place;
    std::uint32_t target = 0;
    if (Located(layout, n, place, target)) destinations[place.transfer] = target;
  }
  for (std::uint32_t a = 0; a < flow.Size(); ++a) {
    if (!flow.IsTransfer(a)) continue;
    if (flow.PagesAt(a) == 0) continue;  // never reached
    // One page known for certain, and where the text names the destination,
    // that destination's page.
    const std::uint8_t pages = flow.PageValuesAt(a);
    const bool single = pages != 0 && (pages & (pages - 1)) == 0;
    const auto named = destinations.find(a);
    if (!single || (named != destinations.end() && pages != (1u << flow.PageOf(named->second)))) stray.push_back(a);
  }
  return stray;
}
