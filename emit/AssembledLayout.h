#pragma once
// Where the assembler placed a program, read back from its outputs: the
// addresses of the lines of the jump and call marks (the debug file gives the
// address of every source line that places code), the labels (the listing's
// symbol table) and the program words (the hex file).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A line of the text the assembler reads: its text, and a number (from 1)
// that stands for the same text in every text made from one plan, so that
// what is read from it once holds for all (0: a line written anew); and the
// line of the plan's text (from 1) it stands in place of: its own, or for a
// line a mark writes the mark's (0: none).
struct SourceLine {
  std::string_view text;
  std::uint32_t id = 0;
  std::uint32_t from = 0;
};

// A line of the assembled text that belongs to a mark: its line number in the
// .ASM (from 1), the mark's number, and whether it is the mark's transfer
// (its Goto, Call or branch) or one of the lines before it (the page
// selection, the bit test).
struct MarkedLine {
  std::uint32_t line = 0;
  std::uint32_t mark = 0;
  bool transfer = false;
};

struct AssembledLayout {
  static constexpr std::uint32_t kNowhere = 0xFFFFFFFF;
  struct Place {
    std::uint32_t first = kNowhere;     // lowest address of the mark's lines
    std::uint32_t transfer = kNowhere;  // address of its transfer
    bool doubtful = false;              // a line placed at more than one address
    bool refused = false;               // the assembler reported an error on its transfer
  };
  std::vector<Place> marks;                               // by mark number
  std::unordered_map<std::string, std::uint32_t> symbols; // upper-case name -> value
  std::vector<std::uint16_t> words;                       // program memory by word
  bool listed = false;                                    // the listing's symbol table was read
  // Every Goto and Call the listing shows whose destination its text names
  // (a label, `$` or `$` and an offset): address -> that destination.
  std::unordered_map<std::uint32_t, std::uint32_t> writtenTargets;
  // The line of the assembled file that placed each address of its code
  // (the library's addresses are not in it).
  std::unordered_map<std::uint32_t, std::uint32_t> sourceLines;

  // The address of a mark's target: a decimal number or a symbol.
  bool TargetAddress(const std::string& target, std::uint32_t& address) const;
};

// What a Goto or Call line of the assembler text names as its destination,
// as the listing shows it: an address for `$`, `$ + n` or `$ - n` (decimal)
// of an instruction at `address`, or a label (in upper case). Any other line
// or operand (a macro's parameter, an expression) names none.
struct WrittenTransfer {
  enum class Kind { None, Address, Label } kind = Kind::None;
  std::uint32_t address = 0;
  std::string label;
};
WrittenTransfer ReadWrittenTransfer(std::string_view source, std::uint32_t address);

// What the assembler wrote: the debug file, the listing, the hex file and the
// error file, and the name of the assembled file as the error file names it.
struct AssemblerOutputs {
  std::string_view cod, listing, hex, errors;
  std::string sourceName;
  // The line of every placed address is read too (sourceLines); a reader
  // that wants only the marks, the symbols and the words leaves them out.
  bool sourceLines = true;
};

// The layout of the marks numbered in `marked`; the program words read into
// `words` words (two bytes a word, low byte first), those the hex file does
// not write holding `erased`.
AssembledLayout ReadAssembledLayout(const AssemblerOutputs& outputs, const std::vector<MarkedLine>& marked,
                                    std::size_t markCount, std::uint32_t words, std::uint16_t erased);
