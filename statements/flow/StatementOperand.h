#pragma once
// The operand of a statement read as one token (with dots, for bit numbers)
// and resolved with reporting on, into State().Resolved.
#include <optional>
#include <string>

// The token, or nothing after error 15 ("Variable or Value is Missing") for
// an empty one.
std::optional<std::string> ReadResolvedOperand();
