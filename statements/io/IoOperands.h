#pragma once
// Operand reading shared by the I/O statements.
#include <cstdint>
#include <optional>
#include <string>

// A macro name where an operand stands is refused with error 34 (true).
bool RefuseMacroOperand();

// Reads one token (with dots, so PORTB.3 stays whole) and resolves it with
// reporting into State().Resolved; nothing after error 15 for an empty one.
std::optional<std::string> ReadIoOperand();

