#pragma once
#include <cstdint>

// SYMBOL name [=] value: another name for a variable, register, label, part
// or bit of a variable, or a named integer or float constant. It adds
// VariableTable rows through the DIM declarers and writes no code.
void CompileSymbol();

// True when the constant expression from the position up to the end of the
// statement or the next comma holds a float literal or a float constant (it
// is then folded in float arithmetic).
bool HasFloatOperand(std::uint32_t from);
