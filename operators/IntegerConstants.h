#pragma once
// How the integer generators read a constant operand.
#include <cstdint>
#include <string>

// The constant text as a signed 32-bit decimal (a float text by its integral
// digits), taken as its 32-bit pattern.
std::uint32_t ConstantValue(const std::string& text);

// The low byte of a constant, as the decimal text a Movlw takes.
std::string LowByteText(std::uint32_t value);

// True when the destination is the operand itself (the same RAM address).
bool InPlace(const std::string& operand, const std::string& destination);
