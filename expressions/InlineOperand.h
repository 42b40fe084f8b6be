#pragma once
#include <cstdint>
#include <string>

// Whether a value function is being compiled as an operand of a larger
// expression, so that its own reading may end where the expression goes on.
bool CompilingInlineOperand();

// Compiles the value function `word` (its keyword read, its arguments at the
// cursor) as an operand of a larger expression or condition, into `into` of
// the type: its reading ends where the expression goes on, and a table
// function that finds nothing gives 0. False when no function has the name.
bool CompileFunctionAsOperand(const std::string& word, std::uint8_t type, const std::string& into);
