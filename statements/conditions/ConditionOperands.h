#pragma once
// The operands of a condition's relations. Whatever needs code (a value
// function, a macro, an array element, an expression, a signed or cast
// variable) is compiled into an expression temporary first, so that the
// comparison dispatcher sees a plain name or constant.
#include <cstdint>
#include <string>

struct ConditionOperand {
  std::string text;    // assembler name, temporary or constant (its magnitude when signed)
  int bit = 0;         // bit number of a BIT
  char letter = '?';   // B W D F T C, or Q Z L, which no comparison takes
  char sign = ' ';     // '-' or '~' before a constant (a negative named or folded one has '-')
  // An integer constant's value as the program gives it, the sign before it
  // applied ('~' as -v - 1): a named constant's own, a constant expression's
  // exact value, which the range of a DWORD beside it is checked on.
  std::int64_t value = 0;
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

// The signs of a relation's constants applied for their comparison: the
// sign mark the comparison dispatcher applies, or ' '.
char ApplyConstantSigns(ConditionOperand& left, ConditionOperand& right);

// An integer constant of the value (negated when a '-' stands before it):
// its magnitude, and the sign mark when it is negative. A '-' before a 0 is
// kept.
ConditionOperand ConstantOperand(std::int64_t value, bool negated);

// An integer constant the resolver read (a number, a named constant, or one
// written with its own sign), with the sign written before it ('-', '~' or
// ' '): by its value as written (a named one may be negative, or past 32
// bits); '~' complements its 32-bit pattern at the other operand's width.
// False for an operand that is no integer constant.
bool IntegerConstantOperand(const struct ResolvedOperand& r, char sign, ConditionOperand& into);
