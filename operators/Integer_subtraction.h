#pragma once
// The SUB family: one generator per type combination (operand 1, operand 2,
// destination), named Sub_ and the three letters.
#include <string>

// BYTE destination := BYTE operand - constant (low 8 bits). In place with the
// constant 1 it is a single Decf of the variable, so Z tells whether the
// result is zero (DEC and the decrement-and-jump statements rely on it).
void Sub_BCB(const std::string& x, const std::string& k, const std::string& d);
