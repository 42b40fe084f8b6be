// Float constants in Microchip's 32-bit layout: IEEE single precision with the
// biased exponent in a byte of its own and the sign moved to the top of the
// mantissa.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"

bool IsFloatLiteralText(std::string_view text) {
  if (text.empty() || !(IsValueStart(text[0]) || text[0] == '.')) return false;
  if (text.find('.') != std::string_view::npos) return true;
  // Digits, "E", an optional sign and digits.
  std::size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == 0 || i >= text.size() || text[i] != 'E') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i > digits && i == text.size();
}

std::uint32_t FloatLiteralWhole(std::string_view textIn) {
  const std::string text(textIn);
  const double whole = std::trunc(std::strtod(text.c_str(), nullptr));
  if (!std::isfinite(whole) || std::fabs(whole) >= 9.2e18) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
}

namespace {

// Rounds a magnitude given as 64 leading bits (mantissa * 2^(exponent - 64),
// the top bit set) and a sticky flag for any lower bits that are not zero.
std::optional<double> RoundBits(std::uint64_t mantissa, int exponent, bool sticky) {
  // 2^-126 is the smallest normal value; below it the value is 0 or that.
  if (exponent < -125) {
    const double smallest = std::ldexp(1.0, -126);
    if (exponent < -126) return 0.0;
    // In [2^-127, 2^-126): exactly 2^-127 is the tie, which goes to 0.
    const bool aboveHalf = sticky || (mantissa << 1) != 0;
    return aboveHalf ? smallest : 0.0;
  }
  std::uint64_t top = mantissa >> 40;  // 24 significant bits
  const std::uint64_t rest = mantissa & ((std::uint64_t{1} << 40) - 1);
  const std::uint64_t half = std::uint64_t{1} << 39;
  if (rest > half || (rest == half && (sticky || (top & 1) != 0))) ++top;
  const double value = std::ldexp(static_cast<double>(top), exponent - 24);
  if (value > kLargestFloatValue) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> RoundToFloatLayout(double value) {
  if (value == 0.0 || !std::isfinite(value)) return std::isfinite(value) ? std::optional<double>(0.0) : std::nullopt;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  // A double has 53 bits: all of them fit in the 64 taken, nothing is lost.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const std::optional<double> rounded = RoundBits(mantissa, exponent, false);
  if (!rounded) return std::nullopt;
  return value < 0 ? -*rounded : *rounded;
}

std::optional<double> DecimalToFloatLayout(std::string_view textIn) {
  std::string text(textIn);
  bool negative = false;
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0.0;
  if (text[first] == '-' || text[first] == '+') {
    negative = text[first] == '-';
    ++first;
  }
  const char* digits = text.c_str() + first;
  // The magnitude read twice, rounded down and up: the two differ exactly
  // when the digits hold more than the reading keeps, which is then the
  // sticky bit of the one rounding to 24 bits.
  const int savedMode = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  const long double down = std::strtold(digits, nullptr);
  std::fesetround(FE_UPWARD);
  const long double up = std::strtold(digits, nullptr);
  std::fesetround(savedMode);
  if (!std::isfinite(down) || down > static_cast<long double>(kLargestFloatValue) * 2) return std::nullopt;
  if (down == 0.0L) return 0.0;
  int exponent = 0;
  const long double fraction = std::frexp(down, &exponent);
  // Up to 64 bits of the reading (a long double holds 64 on x86, else fewer).
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const bool sticky = down != up || static_cast<long double>(mantissa) != std::ldexp(fraction, 64);
  const std::optional<double> rounded = RoundBits(mantissa, exponent, sticky);
  if (!rounded) return std::nullopt;
  return negative ? -*rounded : *rounded;
}

std::int32_t ConvertFloatConstant(std::string_view textIn) {
  const std::string text(textIn);
  const std::optional<double> rounded = DecimalToFloatLayout(text);
  if (!rounded) ReportError(ERR_TEXT, "Floating point value out of range");
  LiteralValues& out = State().Literals;
  out.floatBytes = {0, 0, 0, 0};
  if (rounded && *rounded != 0.0) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(*rounded), &exponent);  // [0.5, 1)
    const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));  // 24 bits, the top one set
    out.floatBytes[0] = static_cast<std::uint32_t>(exponent + 126);
    out.floatBytes[1] = (*rounded < 0 ? 0x80u : 0u) | ((mantissa >> 16) & 0x7Fu);
    out.floatBytes[2] = (mantissa >> 8) & 0xFFu;
    out.floatBytes[3] = mantissa & 0xFFu;
  }
  for (std::size_t i = 0; i < 4; ++i) out.floatByteTexts[i] = std::to_string(out.floatBytes[i]);

  // The value cut toward zero, taken modulo 2^32 when it does not fit.
  return static_cast<std::int32_t>(FloatLiteralWhole(text));
}
