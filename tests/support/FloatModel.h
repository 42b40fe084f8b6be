#pragma once
// A host model of the run-time library's 32-bit float format (exponent byte
// biased by 127, 0 for zero; then the sign and 23 mantissa bits, highest
// byte first), correctly rounded to nearest, ties to even, with the library's
// flags: bit 0 integer range, bit 1 overflow, bit 2 underflow, bit 3 divide
// by zero.
#include <array>
#include <cstdint>
#include <string>

namespace fpmodel {

// e, sign+high mantissa, middle, low: the order of QMZ_AARG .. QMZ_AARGHHH.
using Bytes = std::array<std::uint8_t, 4>;

struct Result {
  Bytes value{};
  std::uint8_t flags = 0;
};

constexpr std::uint8_t kIntRange = 1, kOverflow = 2, kUnderflow = 4, kDivideByZero = 8;

bool IsZero(const Bytes& f);
double ToDouble(const Bytes& f);
// The float nearest to a double (which must be finite), zero for 0.
Bytes FromDouble(double value);
Bytes Largest(bool negative);

Result Add(const Bytes& a, const Bytes& b);
Result Sub(const Bytes& a, const Bytes& b);
Result Mul(const Bytes& a, const Bytes& b);
Result Div(const Bytes& a, const Bytes& b);
// -1, 0 or 1 by value (every zero equal).
int Compare(const Bytes& a, const Bytes& b);

// Truncation toward zero into 32 bits: the value modulo 2^32 below 2^32 in
// size, else the largest integer of the sign; kIntRange outside the signed range.
struct IntResult {
  std::uint32_t value = 0;
  std::uint8_t flags = 0;
};
IntResult ToInt(const Bytes& f);
Bytes FromInt(std::int64_t value); // exact integer, correctly rounded

// The text the float printers send for a value and a count of decimals: a
// '-' when the sign bit is set, the whole integer part exactly (up to the
// 39 digits of the largest value), '.', then each decimal the integer part
// of ten times the 32-bit binary fraction that the mantissa shifted out
// (cut off, not rounded).
std::string DisplayText(const Bytes& f, unsigned decimals);

// Distance in units of the last place between two floats (0 when equal).
std::uint64_t UlpDistance(const Bytes& a, const Bytes& b);

} // namespace fpmodel
