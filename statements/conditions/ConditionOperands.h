#pragma once
// The operands of a condition's relations. Whatever needs code (a value
// function, a macro, an array element, an expression, a signed or cast
// variable) is compiled into an expression temporary first, so that the
// comparison dispatcher sees a plain name or constant.
#include <string>

struct ConditionOperand {
  std::string text;    // assembler name, temporary or constant (its magnitude when signed)
  int bit = 0;         // bit number of a BIT
  char letter = '?';   // B W D F T C, or Q Z L, which no comparison takes
  char sign = ' ';     // '-' or '~' written before a constant
  bool folded = false; // a named constant or a constant expression: its 32-bit value
};

// Compiles the operand that begins at TokenMark into `into` (the slot
// OperandSlot of the record), then reads the token after it. False after an
// error, which has been reported.
bool ReadConditionOperand(ConditionOperand& into);

// A constant's sign, applied for a comparison with an operand of the other
// letter: '~' is folded at that operand's width; for '-' the result is the
// sign mark the comparison dispatcher applies ('-'), or with a constant on
// both sides the negative text itself.
char ApplyConstantSign(ConditionOperand& constant, char otherLetter);
