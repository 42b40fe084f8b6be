/*
 * Turns a constant's text into the bit pattern and low byte that integer code needs, and tells by
 * RAM address whether an operation works in place.
 */
#include "operators/IntegerConstants.h"

#include <cstdlib>

#include "core/Symbols.h"

// "-2" gives 4294967294 and "2.7" gives 2; a text without a leading number gives 0.
std::uint32_t ConstantValue(const std::string& text) {
  return static_cast<std::uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// The mask makes any value fit an 8-bit literal: 300 gives "44", and the pattern of -1 gives
// "255".
std::string LowByteText(std::uint32_t value) { return std::to_string(value & 255u); }

// Comparing addresses rather than names also catches two names for the same RAM.
bool InPlace(const std::string& operand, const std::string& destination) {
  return GetVariableAddress(operand) == GetVariableAddress(destination);
}
