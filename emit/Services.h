#pragma once
// What the instruction emitter uses of the compiler core: the line sink and
// diagnostics, and symbol-table lookups.
#include <array>
#include <cstdint>
#include <string>

#include "core/Diagnostics.h"

// RAM or register address of a name, as the symbol table resolves it.
std::int32_t GetVariableAddress(const std::string& name);

// Declares a BYTE compiler system variable on first use.
void EnsureSystemVariable(const std::string& name);

// True when the symbol table holds the name (no report).
bool VariableExists(const std::string& name);

// The four bytes of a float constant in the 32-bit layout of the float library:
// exponent; sign with mantissa bits 22-16; bits 15-8; bits 7-0.
std::array<std::uint8_t, 4> FloatConstantBytesOf(const std::string& text);
