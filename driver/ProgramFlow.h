#pragma once
// Where the program's code runs, read from the text of the last pass: which
// lines a label reaches, and how deep its GOSUB and CALL chains nest.
//
// A line is read as the assembler reads it: a word in column 1 is a label,
// unless it is an instruction of the device's core (the program's own
// assembler lines stand from column 1), which is then the line's operation.
//
// A label's code is every line it reaches by falling through, skipping and
// jumping (a label named in any operand counts as reached; a jump relative
// to its own address reaches every line it may land on), up to the returns.
// A computed jump into a table the compiler wrote reaches every entry of
// it, as the statement that wrote the table recorded them
// (State().JumpTables); a write to PCL the records do not tell of runs on
// into the jumps and returns after it. A call of a program label (GOSUB,
// CALL, RCALL and the page-selecting forms) runs the callee's code and
// comes back after it; a call of a name the program does not define is one
// of the run-time library's routines.
//
//   const ProgramFlow flow(State().AsmText, State().JumpTables);
//   flow.Reach(flow.Start());            // the lines the program runs
//   flow.CallDepth(flow.Start());        // its deepest chain of calls
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "state/JumpTableRecord.h"
#include "state/TextList.h"

class ProgramFlow {
 public:
  // Words of a line as the reading of its text holds them: the readings
  // stay while any flow lives.
  class Words {
   public:
    Words() = default;
    explicit Words(const std::vector<std::string>& words) : words_(&words) {}
    std::size_t size() const { return words_->size(); }
    bool empty() const { return words_->empty(); }
    const std::string& operator[](std::size_t n) const { return (*words_)[n]; }
    std::vector<std::string>::const_iterator begin() const { return words_->begin(); }
    std::vector<std::string>::const_iterator end() const { return words_->end(); }

   private:
    static const std::vector<std::string>& None();
    const std::vector<std::string>* words_ = &None();
  };

  struct Line {
    std::size_t entry = 0;              // the AsmText entry it stands in
    std::string op;                     // the mnemonic or macro, upper case; empty for a label or a definition
    Words operands;                     // its words, upper case
    bool fallsThrough = true;           // whether the next line may run after it
    // A jump relative to its own address ("goto $ + 2", "goto $ - 1"): the
    // lines it may land on, counting each instruction as at least one word
    // and none inside conditional assembly; `relativeUnread` when its
    // distance is not a plain number.
    std::vector<std::size_t> relative;
    bool relativeUnread = false;
    // The label of a table a computed jump lands on: the lines where each
    // of its entries (each return of a data table) begins.
    std::vector<std::size_t> lands;
    bool call = false;  // GOSUB, CALL, RCALL or a page-selecting call
    bool IsCall() const { return call; }
  };

  // `tables`: the tables of computed jumps written into this text; a record
  // that does not fit the text (its label is not on the line it names) is
  // left out, and the jump read from the text.
  explicit ProgramFlow(const TextList& asmText, const std::vector<JumpTableRecord>& tables = {});

  const std::vector<Line>& Lines() const { return lines_; }
  std::size_t Start() const { return 0; }
  // The line of a label of the program (upper case); nullopt when the
  // program does not define it.
  std::optional<std::size_t> Label(const std::string& name) const;
  // Each line that may run right after line `at` (the next one where it
  // falls through, the program labels a jump names, where a relative jump
  // or a computed jump into a table lands), given to `visit`; not the code
  // of a call.
  template <typename Visit>
  void ForEachNext(std::size_t at, Visit visit) const {
    const Line& line = lines_[at];
    if (!line.IsCall())
      for (const std::string& word : line.operands)
        if (const auto target = Label(word)) visit(*target);
    for (const std::size_t to : line.relative) visit(to);
    for (const std::size_t to : line.lands) visit(to);
    if (line.fallsThrough) visit(at + 1);
  }
  // The program labels a call at line `at` names (its callee), given to
  // `visit`.
  template <typename Visit>
  void ForEachCallee(std::size_t at, Visit visit) const {
    const Line& line = lines_[at];
    if (!line.IsCall()) return;
    for (const std::string& word : line.operands)
      if (const auto target = Label(word)) visit(*target);
  }
  // The lines run from `start` on, the code of the program labels it calls
  // included.
  std::set<std::size_t> Reach(std::size_t start) const;
  // The lines run from `start` on at its own level: a call comes back after
  // it, and the callee's lines (its returns) are not among them.
  std::set<std::size_t> ReachWithoutCallees(std::size_t start) const;
  // The deepest chain of calls of program labels from `start` on; nullopt on
  // a chain that may reach itself or a call of an address.
  std::optional<int> CallDepth(std::size_t start) const;

 private:
  template <typename Visit>
  void Walk(std::size_t start, bool intoCalls, Visit visit) const;

  // Counts the flows alive, whose lines point into the readings.
  struct Hold {
    Hold();
    Hold(const Hold&);
    Hold& operator=(const Hold&) = default;
    ~Hold();
  };
  Hold hold_;
  std::vector<Line> lines_;
  std::unordered_map<std::string, std::size_t> labels_;
};

// 12-bit core: the software return stack's entries (S@ST, S@ST1 ...) the
// program needs, one for each GOSUB or CALL in progress: as many as its
// deepest chain, at most the four it has; nullopt when the code does not
// tell (a chain that reaches itself, assembler of the program's own) and
// every entry is kept.
std::optional<int> SoftwareStackEntries12();

// Every name the text of the last pass refers to (AddReferredNames), upper
// case; read again only when the text has changed since the last call.
class ReferredNames {
 public:
  // 1 when the text refers to the name, else 0.
  std::size_t count(const std::string& name) const;
  // Each name once, in no particular order.
  std::vector<const std::string*>::const_iterator begin() const { return names_.begin(); }
  std::vector<const std::string*>::const_iterator end() const { return names_.end(); }
  std::size_t size() const { return names_.size(); }

 private:
  friend const ReferredNames& ProgramReferredNames();
  std::vector<const std::string*> names_;
  std::vector<std::uint32_t> stamps_;  // by the names' numbers: the text that last referred to each
  std::uint32_t stamp_ = 0;
};
const ReferredNames& ProgramReferredNames();
