// Float constants in Microchip's 32-bit layout: IEEE single precision with the
// biased exponent in a byte of its own and the sign moved to the top of the
// mantissa.
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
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

std::int32_t ConvertFloatConstant(std::string_view textIn) {
  const std::string text(textIn);
  errno = 0;
  const float v = std::strtof(text.c_str(), nullptr);
  const bool overflow = std::isinf(v) || std::isnan(v);
  if (overflow) ReportError(ERR_TEXT, "Floating point value out of range");
  LiteralValues& out = State().Literals;
  out.floatBytes = {0, 0, 0, 0};
  if (v != 0.0f && !overflow) {
    // The exponent comes from the encoding itself, so a value just below a
    // power of two keeps its own exponent.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    out.floatBytes[0] = (bits >> 23) & 0xFFu;
    out.floatBytes[1] = ((bits >> 31) << 7) | ((bits >> 16) & 0x7Fu);
    out.floatBytes[2] = (bits >> 8) & 0xFFu;
    out.floatBytes[3] = bits & 0xFFu;
  }
  for (std::size_t i = 0; i < 4; ++i) out.floatByteTexts[i] = std::to_string(out.floatBytes[i]);

  // The value cut toward zero, taken modulo 2^32 when it does not fit.
  return static_cast<std::int32_t>(FloatLiteralWhole(text));
}
