#pragma once
// The exit test and the step code of FOR ... NEXT loops. Their operands: a
// variable (its assembler name and TypeCode) or an integer constant (its 32-bit
// value).
#include <cstdint>
#include <string>

struct LoopOperand {
  std::string name;            // a variable's assembler name; empty for a constant
  std::uint8_t type = 0;       // TC_BYTE, TC_WORD, TC_DWORD or TC_CONST
  std::uint32_t value = 0;     // a constant's value
};

// The exit test at the loop top: a jump to the label when the loop variable
// has passed the end value, greater when counting up, less when counting down.
// A DWORD on either side makes it a signed 32-bit comparison (the other side
// zero-extended); otherwise both compare unsigned.
void EmitLoopExitTest(bool up, const LoopOperand& variable, const LoopOperand& end, const std::string& exitLabel);

// The step at the NEXT: the step added to (counting up) or subtracted from
// (down) the loop variable, and a jump back to the top label while the result
// stays in the variable's range (for a DWORD, without signed overflow).
void EmitNextStep(bool up, const LoopOperand& variable, const LoopOperand& step, const std::string& topLabel);
