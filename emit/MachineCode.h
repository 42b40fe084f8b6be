#pragma once
// The assembler's mnemonics as machine code: for each core, the program words
// a line of the mnemonic takes and how its operands go into them. This is the
// one place that knows the size of an instruction line: the compiler's own
// layout of its assembler text (emit/SourceLayout.h) sizes every line by it.
//
// Each mnemonic is written as one to three instruction words. A word is an
// opcode with the operands of the line put into its fields; the pseudo-
// instructions of the 12- and 14-bit cores (Skpz, Movfw, Bz, Addcf ...) are
// the real instructions they stand for, some with fixed operands. The 16-bit
// core's words are only counted (its layout needs no machine code), and its
// branches are marked with their reach.
#include <cstdint>
#include <string_view>
#include <vector>

// How a word takes the line's operands (f the register, d the destination,
// b the bit number, k a literal or address).
enum class WordFields : std::uint8_t {
  Fixed,     // the opcode alone
  File,      // f
  FileDest,  // f, d (1 when the line gives none)
  FileBit,   // f, b
  Literal,   // k, 8 bits
  Call,      // k, a call's address bits
  Jump,      // k, a jump's address bits
  Tris,      // f, the port (5 to 7)
};

// How far a 16-bit branch reaches, in instruction words either way.
enum class BranchReach : std::uint8_t {
  None,
  Short,  // conditional branches: -128 to 127
  Long,   // Bra and Rcall: -1024 to 1023
};

struct MachineWord {
  std::uint16_t opcode = 0;
  WordFields fields = WordFields::Fixed;
  // The line's operand this word takes first: the jump of Bz takes the
  // first, the Incf of Addcf the first and second.
  std::uint8_t operand = 0;
};

// What one mnemonic is on one core.
struct MachineForm {
  std::uint8_t count = 0;  // instruction words; 0: not on this core
  MachineWord words[3];
  BranchReach reach = BranchReach::None;
  bool transfer = false;   // a Goto or Call (or a branch to a label) of the line's operand
  // Sized by the device: page (pagesel) or bank (banksel) selection bits.
  enum class Select : std::uint8_t { None, Page, Bank, IndirectBank } select = Select::None;
  std::uint8_t selected = 0;  // after the selection (Lcall, Lgoto): the words above
};

// The form of a mnemonic (any case; the table reading `Tblrd*+` and the like
// as one word) on a core (12, 14 or 16); null when the core has no such
// mnemonic.
const MachineForm* FindMachineForm(std::string_view mnemonic, int core);

// Every mnemonic of the table, on any core, in lower case.
std::vector<std::string_view> MachineMnemonics();

// Instruction words of a mnemonic on a core when it takes a fixed number of
// them (the device-sized selections excepted); 0 when there is none.
int MachineWordCount(std::string_view mnemonic, int core);

// For tests: the table tells `extra` more words (fewer when negative) for a
// mnemonic on a core than it takes, as a wrongly sized line would; 0 tells
// the truth again. The layout built after it takes the size so told.
void SkewMachineWordCountForTest(std::string_view mnemonic, int core, int extra);
