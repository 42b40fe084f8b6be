#pragma once
// The PIC instruction set as one table: each instruction's spelling, the
// operand it takes, the cores that have it and the emitter that writes it
// (with its RAM bank selection). The member rows of the operators, the array
// shapes, the inline mnemonics and the library rows all find an instruction
// here; a word that is neither here nor one of the reader's own words is an
// error when the reader loads its rows.
#include <cstdint>
#include <string>
#include <string_view>

#include "state/CoreRecord.h"

enum class OperandForm : std::uint8_t {
  FileDest,  // register, then ",F" or ",W"
  File,      // register alone
  Bit,       // register, a comma and the bit number
  Literal,   // a literal (or label) written as given
  None,      // no operand
};

struct Instruction {
  std::string_view name;    // as the lines are written: "Addwf"; a core may spell it otherwise
                            // (CoreRecord::Spelling: Rlcf on the 16-bit core)
  OperandForm form;
  CoreSet cores;            // the cores that have it
  // The bank-selecting emitter of its form (null where the instruction is
  // written only raw: a jump, a 16-bit table access ...).
  void (*fileDest)(const std::string&, int) = nullptr;
  void (*file)(const std::string&) = nullptr;  // File and Literal
  void (*bit)(const std::string&, int) = nullptr;
  void (*bitNoBank)(const std::string&, int) = nullptr;
  void (*none)() = nullptr;
  // True for a STATUS flag pseudo-instruction (Skpc ...), which the 12-bit
  // core writes as a bit instruction.
  bool pseudo = false;
};

// The instruction spelt `name`, in any case ("Movf", "MOVF"); null when there
// is none.
const Instruction* FindInstruction(std::string_view name);

// The spelling on the current core.
std::string_view InstructionName(const Instruction& instruction);
// The instruction a core spells `name` ("Rlcf" on the 16-bit core; "rlcf"
// in any case), null when there is none.
const Instruction* FindInstructionSpelt(std::string_view name, const CoreRecord& core);

// Writes the instruction with its operand through its emitter, with bank
// selection. `operand` is the register, the literal or the label; `toFile`
// the destination of a FileDest form, `bit` the bit of a Bit form. False
// when the instruction has no emitter of that form.
bool EmitInstruction(const Instruction& instruction, const std::string& operand, int toFileOrBit = 0);

// The same without bank selection: "\tName operand" (",F"/",W" or ",bit"
// appended for those forms).
void EmitInstructionNoBank(const Instruction& instruction, const std::string& operand, int toFileOrBit = 0);

// The whole table (tests, listings).
std::size_t InstructionCount();
const Instruction& InstructionAt(std::size_t index);
