#pragma once
// The ADD family: one generator per type combination (operand 1, operand 2,
// destination), named Add_ and the three letters.
#include <string>

// BYTE destination := BYTE operand + constant (low 8 bits). In place with the
// constant 1 it is a single Incf of the variable, so Z tells whether the
// result is zero (INC and the increment-and-jump statements rely on it).
void Add_BCB(const std::string& x, const std::string& k, const std::string& d);
