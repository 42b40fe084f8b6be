#pragma once
// The forms of the jumps and calls in the finished program text, chosen from
// where the assembler places the code.
//
// The emitters mark the transfers whose form depends on addresses:
// "\tF@Call label", "\tF@Jump label" and "\tset@page label" (before a bit-test
// jump) on 12- and 14-bit devices with more than one code page; "\tF@Call
// label", "\tF@Jump label" and "\tGo@to label" (the jump after a bit test) on
// the 16-bit core. Each mark is written in one of its forms:
//   - 12- and 14-bit cores: bare (the Goto or Call alone) or with the page
//     selected first;
//   - 16-bit core: Bra and Rcall, a conditional branch for a test of a STATUS
//     flag (Bc, Bnz ...), the test with Bra, or the long Goto and Call.
// On the 12- and 14-bit cores "\town@page" and "\town@end" stand around code
// written in assembler by the program (or a relative jump of the compiler's
// among it): where that code holds a Goto or Call, the mark selects the page
// of the code's first instruction, bare (nothing) where the page bits hold it
// already. A block that follows a skip is served by the mark of the block the
// skip stands in, never split from it. The marks write nothing elsewhere.
// Every mark starts in its shortest form. After each assembly the layout is
// read back and the text assembled anew until the forms settle at a layout
// in which every short form has been checked:
//   - 16-bit core: a branch the assembler finds out of reach takes the next
//     longer form, never to shorten again;
//   - 12- and 14-bit cores: when a bare transfer does not hold (its page bits
//     may not hold its label's page there), every mark selects its page; in
//     that layout, whose transfers all go where they are meant to, a mark
//     goes bare where the bits already hold the label's page. As the code
//     moves, a bare mark that stops holding selects its page again, never
//     to go bare again; each such layout is traced with every mark's
//     transfer going to its label, so that one that does not hold sends no
//     code after it astray. In the first layout where every bare mark holds
//     after that, a mark whose page the bits hold already goes bare once
//     more, and the layouts go on until every bare mark holds. Should they
//     not settle, the forms of the last layout that held are taken.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <utility>
#include <vector>

#include "emit/AssembledLayout.h"
#include "state/CoreRecord.h"
#include "state/TextList.h"

class TransferPlan {
 public:
  // The program text with its marks; the device and settings come from the
  // compiler state.
  explicit TransferPlan(TextList text);

  // The text with every mark in its present form; `marked` is given the
  // numbers of the lines that belong to marks.
  TextList Text(std::vector<MarkedLine>* marked = nullptr) const;
  // The same as lines that stay valid until the next call: a line of the
  // plan's text as it stands has the number of that line (from 1), one a
  // mark writes none; each names the line of the plan's text it stands in
  // place of (`from`: its own, or the mark's).
  void Lines(std::vector<SourceLine>& lines, std::vector<MarkedLine>* marked = nullptr) const;
  // Checks the present forms against the layout the present text assembled
  // to. True when some mark took another form: the text must be assembled
  // again.
  bool Refine(const AssembledLayout& layout);
  // Every mark in the form that holds wherever the code lies.
  void UseLongForms();
  // 12- and 14-bit cores: the forms of the last layout Refine found every
  // bare mark holding in (every mark long where there was none); Refine
  // checks the layout of the next text and no other. False on a core whose
  // forms are settled otherwise (nothing changes).
  bool UseSettledForms();

  // 12- and 14-bit cores, more than one page: the addresses of the Goto and
  // Call words of the final layout (library and relative jumps included)
  // where the page bits are not proved to hold the page of the destination
  // (a mark's label, else what the line names) as the instruction runs.
  std::vector<std::uint32_t> StrayTransfers(const AssembledLayout& layout) const;

  // The program text the plan was made from.
  const TextList& Source() const { return text_; }
  std::size_t MarkCount() const { return marks_.size(); }
  // The labels the marks name (a layout's symbols need hold no others).
  std::vector<std::string> MarkLabels() const;
  // True when a layout's lines of code matter: the program's own assembler
  // blocks are checked by them.
  bool ReadsLineAddresses() const;
  // False where every mark keeps its first form whatever the layout (a
  // 12- or 14-bit device of one page).
  bool FormsDependOnLayout() const { return core_ == 16 || pageBits_ > 0; }
  // What a mark writes is kept for its form from one text to the next (on
  // unless a test compares with every mark written anew for each text).
  static void KeepWrittenMarks(bool on);
  // How often the forms have changed: the text changes with them.
  std::uint32_t Changes() const { return changes_; }

  enum class Kind { Call, Jump, Page, BitJump, Own };
  struct Mark {
    Kind kind;
    std::string label;
    std::size_t line = 0;      // the mark's line
    std::size_t transfer = 0;  // Page: the Goto or Call line it serves; BitJump: the test line before it;
                               // Own: the first instruction of its block
    int form = 0;              // 0 the shortest ... kLong
    bool forward = false;      // the label is placed later in the text
    bool fusable = false;      // BitJump on a STATUS flag with a branch of its own
  };
  static constexpr int kLong = 2;

 private:
  class Writer;
  // A line a mark writes: its text, the line ends within it and what it is
  // to the mark.
  struct WrittenLine {
    enum class Role { None, Selection, Transfer };
    std::string text;
    std::uint32_t breaks = 0;
    Role role = Role::None;
  };
  static std::uint32_t Breaks(std::string_view text);
  bool RefineForms(const AssembledLayout& layout);
  void WriteMark(Writer& w, std::size_t number, const Mark& mark) const;
  void WritePageBits(Writer& w, const std::string& label, std::size_t number) const;
  void WriteOwnPageBits(Writer& w, std::size_t number) const;
  // macroLine: the text lines inside a macro definition.
  void ReadOwnPageBlocks(const std::vector<bool>& macroLine);
  bool TargetOf(const AssembledLayout& layout, std::size_t number, std::uint32_t& target) const;
  bool Located(const AssembledLayout& layout, std::size_t number, AssembledLayout::Place& place,
               std::uint32_t& target) const;
  bool HoldsBare(const AssembledLayout& layout, const class CodePageFlow& flow, std::size_t number) const;
  bool MayGoBare(const AssembledLayout& layout, const class CodePageFlow& flow, std::size_t number) const;
  std::unordered_map<std::uint32_t, std::uint32_t> Destinations(const AssembledLayout& layout) const;
  static bool TransferHolds(const class CodePageFlow& flow,
                            const std::unordered_map<std::uint32_t, std::uint32_t>& destinations,
                            const std::unordered_map<std::uint32_t, std::uint32_t>& written, std::uint32_t address);
  // The page flow of the program words, traced again only when the words
  // differ from those traced last (the assembled program's words are most
  // often those of the layout its forms were settled on).
  const class CodePageFlow& FlowOf(const std::vector<std::uint16_t>& words) const;
  mutable std::shared_ptr<const class CodePageFlow> flow_;
  mutable std::vector<std::uint16_t> flowWords_;
  // The flow of a layout with each mark's transfer traced to its label
  // (CodePageImage::meant): a mark that does not hold sends none of the code
  // after it astray.
  std::unique_ptr<const class CodePageFlow> MeantFlowOf(const AssembledLayout& layout) const;

  // 12- and 14-bit cores: every mark bare first; if that does not hold, every
  // page selected, then bare where that layout shows it may be, then checked
  // (and bare once more where a layout that holds shows it may be); Final:
  // the forms last found to hold, checked once more.
  enum class Phase { Bare, Selected, Checked, Final };
  Phase phase_ = Phase::Bare;
  std::vector<bool> fixed_;  // keeps its long form whatever the layout
  std::vector<std::uint8_t> lengthened_;  // a bare mark that stopped holding
  std::vector<int> settledForms_;         // the forms of the last layout in which every bare mark held
  int relaxed_ = 0;                       // the rounds that let marks go bare
  static constexpr int kRelaxRounds = 2;

  TextList text_;
  std::vector<Mark> marks_;
  std::vector<std::string> labelKeys_;  // each mark's label in upper case
  std::vector<std::size_t> markAtLine_;  // line -> mark number + 1 (0: none)
  std::vector<std::size_t> servedLine_;  // line -> mark number + 1 whose transfer or test it is
  std::vector<bool> silent_;              // own@page and own@end lines without a mark: written as nothing
  // Own marks: the text lines of their run [start, end), and the lines of the
  // assembled file the run took in the last text written.
  std::vector<std::pair<std::size_t, std::size_t>> ownLines_;
  mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> ownAsmLines_;
  // The line ends within each line of the text; the Own mark (+ 1) whose run
  // ends at each line; the lines each mark wrote, and the form they were
  // written for (-1: none yet).
  mutable std::vector<std::uint32_t> keptBreaks_;
  mutable std::vector<std::size_t> ownEndAt_;
  // From each line that is no mark's: how many such follow in a run (itself
  // included), and how many lines of the assembled file they take.
  mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> plainRun_;
  mutable std::vector<int> writtenForm_;
  mutable std::vector<std::vector<WrittenLine>> writtenLines_;
  // The layout Refine reads: each mark's transfer's destination, and each line of
  // the assembled file with an address it placed, in line order.
  std::unordered_map<std::uint32_t, std::uint32_t> destinations_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> linePlaces_;
  int core_ = 14;
  const CoreRecord* record_ = nullptr;  // the core's page geometry (state/CoreRecord.h)
  int pageBits_ = 0;      // page-select bits a kept mark writes
  bool pagesel_ = false;  // gpasm's pagesel gives those bits
  bool watchdog_ = false;
  bool interruptVector_ = false;
  bool usbFirmware_ = false;
  std::uint32_t codeWords_ = 0;
  std::uint32_t changes_ = 0;
};
