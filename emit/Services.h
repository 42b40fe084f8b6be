#pragma once
// What the instruction emitter uses of the compiler core: the line sink, the
// symbol table and the diagnostics.
#include <cstdint>
#include <string>

// Appends one assembler line to the output (kept only in the last pass).
void EmitLine(const std::string& line);

// RAM or register address of a name, as the symbol table resolves it.
std::int32_t GetVariableAddress(const std::string& name);

// Declares a BYTE compiler system variable on first use.
void EnsureSystemVariable(const std::string& name);

// True when the symbol table holds the name (no report).
bool VariableExists(const std::string& name);

void ReportError(int code, const std::string& text);
void ReportWarning(int code, const std::string& text);
void ReportReminder(int code, const std::string& text);

#include <array>
// The four bytes of a float constant in the 32-bit layout of the float library:
// exponent; sign with mantissa bits 22-16; bits 15-8; bits 7-0.
std::array<std::uint8_t, 4> FloatConstantBytesOf(const std::string& text);
