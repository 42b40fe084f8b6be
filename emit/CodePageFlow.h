#pragma once
// Where the page bits of the 12- and 14-bit cores may point, traced through a
// program's machine code.
//
// Goto and Call take the high bits of their destination from the page bits
// (PCLATH bits 3 and 4 on the 14-bit core, STATUS bits 5 and 6 on the 12-bit
// core), not from the address they run at. A jump or call may go without
// selecting a page only where those bits are known to hold its label's page.
// This reads the assembled words and works out, for every address, the page
// values the bits may hold when the instruction there starts:
//   - every way into an instruction by a jump (Goto, Call, a computed jump)
//     arrives with the bits holding that instruction's own page, since the
//     jump took its page from them;
//   - falling through (also past a page boundary, or over a skip) and
//     returning from a call keep what the bits held: after a call, what they
//     held at each return of the called routine (the code it reaches
//     without a call of its own), kept as the trace finds that code and the
//     values at its returns, so that the code after a call is traced on in
//     the same round;
//   - a write of the bits gives the values written (a constant loaded just
//     before, a clear, a bit set or cleared; anything else may be any page);
//   - an interrupt handler that saves the bits on entry and loads them back
//     before it returns leaves them as they were; one that does not may leave
//     what it held at its return anywhere in the program (but in the handler
//     itself and in the erased words). A Goto in the handler before the bits
//     are written keeps them the interrupted code's own;
//   - a computed jump that is no table lands at the head of a piece of code
//     (no written instruction falls into it); a routine that makes one
//     returns with the page of a data table's returns;
//   - a Goto into the erased words at the top of the memory (past the last
//     written word, the 12-bit reset word aside) is never taken: the
//     program's jumps land on its code (the 12-bit RETURN's jump into the
//     GOSUB return table is taken only after a GOSUB, which writes the
//     table). An erased word among written ones may be an instruction of
//     the same code (Xorlw 255 on the 12-bit core, Addlw 255 on the 14-bit).
#include <cstdint>
#include <utility>
#include <vector>

struct CodePageImage {
  int core = 14;                  // 12 or 14
  std::vector<std::uint16_t> words; // the whole program memory, unwritten words erased
  bool interruptVector = false;   // 14-bit: address 4 is entered by interrupts
  // Every round of the trace started afresh (the reference the rounds
  // carried from one to the next are checked against).
  bool freshRounds = false;
  // What a call returns with is read from the round before, each routine
  // traced again after every round (the reference the values kept as the
  // trace goes are checked against).
  bool roundReturns = false;
  // Goto and Call words traced to the destination given (address, destination),
  // whatever page the bits hold there: the program as it is meant to run,
  // each transfer that does not hold selecting its page. Where every one of
  // them is found holding, the trace is the machine's. A destination beyond
  // the words (a layout that runs past the end of the memory) is no place:
  // a call of it comes back with the bits anywhere.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> meant;
};

class CodePageFlow {
 public:
  explicit CodePageFlow(const CodePageImage& image);

  std::uint32_t PageOf(std::uint32_t address) const { return address >> pageShift_; }
  // Bit v set when the page bits may hold page v as the instruction at the
  // address starts (any other bit: a value not known).
  std::uint8_t PagesAt(std::uint32_t address) const;
  // The page values the bits may hold there, the interrupted code's own
  // (inside the interrupt handler) taken as any the program uses.
  std::uint8_t PageValuesAt(std::uint32_t address) const {
    const std::uint8_t held = PagesAt(address);
    return static_cast<std::uint8_t>((held & allPages_) | ((held & 0x10) ? seen_ : 0));
  }
  // True when the bits are known to hold exactly `page` there.
  bool HoldsPage(std::uint32_t address, std::uint32_t page) const { return PagesAt(address) == (1u << page); }
  // True when the instruction at the address may leave the straight line
  // (a jump, a call, a return; a skip does not).
  bool LeavesStraightLine(std::uint32_t address) const;
  // True when the word at the address is a Goto or Call.
  bool IsTransfer(std::uint32_t address) const {
    return address < ops_.size() && (ops_[address].kind == Op::Goto || ops_[address].kind == Op::Call);
  }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(in_.size()); }

 private:
  struct Op {
    enum Kind : std::uint8_t { Plain, Skip, Goto, Call, Return, Computed };
    enum Effect : std::uint8_t { None, Clear, SetBit, ClearBit, FromW, Any };
    Kind kind = Plain;
    Effect effect = None;
    std::uint8_t bit = 0;        // the page-value bit a bit operation sets or clears
    std::uint16_t literal = 0;   // a jump's or call's address bits, a Movlw constant
    std::uint8_t file = 0;       // the register a Movwf writes or a Movf reads into W
    bool loadsConstant = false;  // W := literal (Movlw, Clrw)
    bool readsIntoW = false;     // Movf file,W
    bool storesW = false;        // Movwf file, file not the page register
    std::uint32_t tableEnd = 0;  // computed jump: end of the table of returns or jumps after it
    std::uint8_t stride = 1;     // and the words of each of its entries
    bool relative = false;       // Addwf PCL,F: lands in the block it stands in
    bool unwritten = false;      // an erased word: no jump of the program's own lands on it
    bool meant = false;          // a Goto or Call traced to `destination`
    std::uint32_t destination = 0;
  };

  void Decode(const CodePageImage& image);
  void Settle(bool interrupts);
  void FindSaveRegisters();
  // No routine known: what calls return with is found anew.
  void ForgetRoutines();
  // One round of the outer fixed point; `carried`: the values of the round
  // before are kept and traced again only from what the new facts change.
  bool Propagate(bool interrupts, bool carried);
  // The page values at the returns a routine entered at `start` reaches
  // without a call of its own; false when its code makes a computed jump
  // that is no table (the rest of its code is traced all the same).
  bool Reach(std::uint32_t start, std::uint8_t& returns, std::vector<std::uint8_t>* visited = nullptr) const;
  // A jump's or call's possible destinations: one for each page value the
  // bits may hold, at most four, kept in place (the flow asks for them at
  // every jump of every round).
  struct TargetList {
    std::uint32_t at[4];
    std::uint8_t count = 0;
    const std::uint32_t* begin() const { return at; }
    const std::uint32_t* end() const { return at + count; }
  };
  TargetList Targets(std::uint32_t address) const;
  // No instruction of the program falls into it.
  bool IsHead(std::uint32_t address) const;
  // A jump's destination among the erased words at the top of the memory.
  bool IntoEmptyTop(std::uint32_t address) const { return address >= emptyTop_ && address != resetWord_; }
  std::uint8_t FromW(std::uint32_t address) const;

  int core_ = 14;
  int pageShift_ = 11;
  unsigned pageBit_ = 3;        // the first page-select bit of the page register
  unsigned pageRegister_ = 10;  // the page register's address
  std::uint8_t allPages_ = 1;
  unsigned valueMask_ = 0;
  std::vector<Op> ops_;
  std::vector<std::uint8_t> in_;
  std::vector<std::uint8_t> callReturns_; // per address: what a call of it returns with
  std::vector<std::uint8_t> called_;
  std::vector<std::uint8_t> slots_;               // registers holding the interrupted code's bits
  std::uint8_t interruptReturns_ = 0;
  std::uint8_t seen_ = 0;                 // every page value the bits hold anywhere
  bool interruptVector_ = false;
  std::uint32_t resetWord_ = 0xFFFFFFFF;  // 12-bit: the reset vector at the top
  std::uint32_t emptyTop_ = 0xFFFFFFFF;   // the first of the erased words at the top, the reset word aside
  std::vector<std::uint8_t> handler_;     // the interrupt handler's code
  std::vector<std::uint8_t> arrived_;            // a jump, call, table or entry may arrive here
  std::vector<std::uint32_t> calls_;             // the addresses of the Calls
  std::vector<std::uint32_t> fromW_;             // the writes of the page register from W
  std::vector<std::uint32_t> calledList_;        // the places called, as the trace finds them
  // The routines' code and what they return with, kept as the trace goes:
  // each called place is a routine; its body is the code it reaches
  // without a call of its own (a row of bits, one a word); each word lists
  // the routines whose body holds it, each routine the calls of it.
  bool roundReturns_ = false;
  std::vector<std::uint32_t> routineEntry_;      // routine -> the place called
  std::vector<std::int32_t> routineAt_;          // place -> routine, or -1
  std::vector<std::int32_t> callers_;            // routine -> its first caller link, or -1
  std::vector<std::uint64_t> body_;              // routine-major rows of bodyRow_ words
  std::size_t bodyRow_ = 0;
  struct Link {
    std::uint32_t value;
    std::int32_t next;
  };
  std::vector<Link> links_;                      // the owner and caller lists
  std::vector<std::int32_t> owners_;             // word -> its first owner link, or -1
  std::vector<std::uint8_t> registered_;         // Call -> page values whose routine lists it
  std::vector<std::pair<std::uint32_t, std::uint32_t>> bodyQueue_;  // (routine, word) newly in its body
  std::uint8_t anyReturn_ = 0;                   // the pages of the data tables' returns
  bool freshRounds_ = false;
  bool lateWrite_ = false;  // a carried round found a new way into a write from W: it is traced afresh
  std::vector<std::uint32_t> arrivedNow_;        // the ways in a carried round found
  // Scratch of the trace, kept from one round to the next: the places a
  // routine's trace has been (marked with the number of the trace) and the
  // queue of addresses whose values changed.
  mutable std::vector<std::uint32_t> reached_;
  mutable std::uint32_t trace_ = 0;
  mutable std::vector<std::uint32_t> stack_;
  std::vector<std::uint32_t> queue_;
  std::vector<std::uint8_t> queued_;
};
