#pragma once
// What the instruction emitter uses of the compiler core: the line sink and
// diagnostics, symbol-table lookups and the float constant encoder.
#include <array>
#include <cstdint>
#include <string>

#include "core/Diagnostics.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"

// True when the symbol table holds the name (no report).
bool VariableExists(const std::string& name);

// The four bytes of a float constant in the 32-bit layout of the float library:
// exponent; sign with mantissa bits 22-16; bits 15-8; bits 7-0.
std::array<std::uint8_t, 4> FloatConstantBytesOf(const std::string& text);
