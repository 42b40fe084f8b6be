/*
 * Models four-byte float arithmetic with wide integers, to give exactly rounded reference results.
 * Operands are unpacked into a sign, a 24-bit mantissa and a power of two, combined exactly or
 * with a note of what was lost, and packed again by one shared rounding step. That step also
 * decides overflow and underflow, so the operations agree on both. Conversions, decimal text and a
 * distance in units of the last place work on the same byte layout.
 */
#include "tests/support/FloatModel.h"

#include <cmath>
#include <cstdlib>

namespace fpmodel {
namespace {

using U128 = unsigned __int128;

struct Unpacked {
  bool negative = false;
  std::uint32_t mantissa = 0; // with the implied bit; 0 for zero
  int exponent = 0;           // value = mantissa * 2^exponent
};

// An exponent byte of 0 means zero whatever the other bytes hold. The 150 is the bias 127 plus 23
// mantissa bits: 7F 00 00 00 gives 0x800000 * 2^-23 = 1.
Unpacked Unpack(const Bytes& f) {
  Unpacked u;
  if (f[0] == 0) return u;
  u.negative = (f[1] & 0x80) != 0;
  u.mantissa = 0x800000u | (static_cast<std::uint32_t>(f[1] & 0x7F) << 16) | (f[2] << 8) | f[3];
  u.exponent = f[0] - 150;
  return u;
}

int HighestBit(U128 x) {
  int p = -1;
  while (x) {
    x >>= 1;
    ++p;
  }
  return p;
}

// Rounds x * 2^exponent (x != 0; sticky: a nonzero part lies below x's last bit).
Result Round(bool negative, U128 x, int exponent, bool sticky) {
  Result r;
  // The distance that brings the highest set bit to bit 23. For x = 3 it is -22, giving mantissa
  // 0xC00000 and exponent byte 128, which is 3.0.
  int shift = HighestBit(x) - 23;
  std::uint64_t m;
  if (shift > 0) {
    U128 rest = x & ((U128(1) << shift) - 1);
    U128 half = U128(1) << (shift - 1);
    m = static_cast<std::uint64_t>(x >> shift);
    exponent += shift;
    // Rounds to nearest, ties to even: 0x1000001 goes down to 0x800000, 0x1000003 goes up to
    // 0x800002. With sticky set, an apparent tie is really above half and goes up.
    bool up = rest > half || (rest == half && (sticky || (m & 1)));
    // Rounding 0xFFFFFF up needs a 25th bit, so the mantissa becomes 0x800000 and the exponent
    // grows by one.
    if (up && ++m == (1u << 24)) {
      m = 1u << 23;
      ++exponent;
    }
  } else {
    m = static_cast<std::uint64_t>(x << -shift);
    exponent += shift;
  }
  int e = exponent + 150;
  if (e > 255) {
    r.value = Largest(negative);
    r.flags = kOverflow;
  } else if (e < 1) {
    r.flags = kUnderflow;
  } else {
    r.value = {static_cast<std::uint8_t>(e),
               static_cast<std::uint8_t>(((m >> 16) & 0x7F) | (negative ? 0x80 : 0)),
               static_cast<std::uint8_t>(m >> 8), static_cast<std::uint8_t>(m)};
  }
  return r;
}

Result AddSigned(const Bytes& a, const Bytes& b, bool flipB) {
  Result r;
  if (IsZero(b)) {
    if (!IsZero(a)) r.value = a;
    return r;
  }
  Bytes bb = b;
  if (flipB) bb[1] ^= 0x80;
  if (IsZero(a)) {
    r.value = bb;
    return r;
  }
  Unpacked x = Unpack(a), y = Unpack(bb);
  auto magnitudeBelow = [](const Unpacked& p, const Unpacked& q) {
    return p.exponent < q.exponent || (p.exponent == q.exponent && p.mantissa < q.mantissa);
  };
  // With the larger magnitude in x, the unsigned subtraction cannot go below zero and the result
  // takes the sign of x.
  if (magnitudeBelow(x, y)) std::swap(x, y);
  int d = x.exponent - y.exponent;
  bool subtract = x.negative != y.negative;
  U128 sum;
  int exponent;
  // Aligning such distant operands could overflow 128 bits. A single unit 62 places down stands
  // for y; it is far below half a unit, so rounding gives x back.
  if (d > 60) {
    sum = (U128(x.mantissa) << 62);
    sum = subtract ? sum - 1 : sum + 1;
    exponent = x.exponent - 62;
  } else {
    U128 big = U128(x.mantissa) << d;
    sum = subtract ? big - y.mantissa : big + y.mantissa;
    exponent = y.exponent;
  }
  // Exact cancellation yields a plain zero, and Round needs a nonzero x.
  if (sum == 0) return r;
  return Round(x.negative, sum, exponent, false);
}

} // namespace

bool IsZero(const Bytes& f) { return f[0] == 0; }

double ToDouble(const Bytes& f) {
  Unpacked u = Unpack(f);
  double v = std::ldexp(static_cast<double>(u.mantissa), u.exponent);
  return u.negative ? -v : v;
}

Bytes FromDouble(double value) {
  if (value == 0) return {};
  int exponent;
  double fraction = std::frexp(std::fabs(value), &exponent); // [0.5, 1)
  // 60 bits of the double's 53 hold it exactly.
  U128 x = static_cast<U128>(std::ldexp(fraction, 60));
  // Only the value is kept, so a number too large comes back as Largest without a flag. The input
  // must be finite.
  return Round(value < 0, x, exponent - 60, false).value;
}

std::string DisplayText(const Bytes& f, unsigned decimals) {
  const unsigned e = f[0];
  const std::uint64_t mantissa = 0x800000u | (std::uint64_t(f[1] & 0x7F) << 16) | (std::uint64_t(f[2]) << 8) | f[3];
  std::string whole = "0"; // decimal digits, most significant first
  std::uint64_t fraction = 0;
  if (e >= 150) {
    whole = std::to_string(mantissa);
    // Doubles the decimal string once for each power of two above the mantissa, because the whole
    // part can be far wider than 64 bits.
    for (unsigned i = 150; i < e; ++i) {
      int carry = 0;
      for (auto digit = whole.rbegin(); digit != whole.rend(); ++digit) {
        const int twice = (*digit - '0') * 2 + carry;
        *digit = static_cast<char>('0' + twice % 10);
        carry = twice / 10;
      }
      if (carry) whole.insert(whole.begin(), static_cast<char>('0' + carry));
    }
  } else if (e != 0 && 150 - e < 64) {
    // Fixed point with 32 fraction bits, lower bits cut off. For 1.5 the upper half is 1 and the
    // fraction 0x80000000, whose first digit below is 5.
    const std::uint64_t chain = (mantissa << 32) >> (150 - e);
    whole = std::to_string(chain >> 32);
    fraction = chain & 0xFFFFFFFFu;
  }
  std::string text = (f[1] & 0x80 ? "-" : "") + whole + ".";
  // Digits are cut, not rounded, and with no decimals the text still ends in the point.
  for (unsigned i = 0; i < decimals; ++i) {
    fraction *= 10;
    text += static_cast<char>('0' + (fraction >> 32));
    fraction &= 0xFFFFFFFFu;
  }
  return text;
}

Bytes Largest(bool negative) { return {255, static_cast<std::uint8_t>(negative ? 0xFF : 0x7F), 255, 255}; }

Result Add(const Bytes& a, const Bytes& b) { return AddSigned(a, b, false); }
Result Sub(const Bytes& a, const Bytes& b) { return AddSigned(a, b, true); }

Result Mul(const Bytes& a, const Bytes& b) {
  if (IsZero(a) || IsZero(b)) return {};
  Unpacked x = Unpack(a), y = Unpack(b);
  // Two 24-bit mantissas give at most 48 bits, so the product is exact and is rounded once.
  return Round(x.negative != y.negative, U128(x.mantissa) * y.mantissa, x.exponent + y.exponent, false);
}

Result Div(const Bytes& a, const Bytes& b) {
  Result r;
  bool negative = ((a[1] ^ b[1]) & 0x80) != 0;
  if (IsZero(b)) {
    r.flags = kDivideByZero;
    if (!IsZero(a)) r.value = Largest(negative);
    return r;
  }
  if (IsZero(a)) return r;
  Unpacked x = Unpack(a), y = Unpack(b);
  // The shift leaves a quotient of more than 63 bits, well beyond the 24 kept; any remainder
  // reaches Round only as the sticky bit.
  U128 dividend = U128(x.mantissa) << 64;
  U128 q = dividend / y.mantissa;
  bool sticky = dividend % y.mantissa != 0;
  return Round(negative, q, x.exponent - y.exponent - 64, sticky);
}

int Compare(const Bytes& a, const Bytes& b) {
  double x = ToDouble(a), y = ToDouble(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

IntResult ToInt(const Bytes& f) {
  IntResult r;
  if (IsZero(f) || f[0] < 127) return r;
  Unpacked u = Unpack(f);
  // From 2^32 upward the result is pinned to the end of the signed range.
  if (f[0] > 158) {
    r.flags = kIntRange;
    r.value = u.negative ? 0x80000000u : 0x7FFFFFFFu;
    return r;
  }
  std::uint64_t magnitude = u.exponent >= 0 ? std::uint64_t(u.mantissa) << u.exponent
                                            : std::uint64_t(u.mantissa) >> -u.exponent;
  // Exponent byte 158 is flagged but keeps its 32 bits, except that exactly -2^31 (9E 80 00 00) is
  // in range and is not flagged.
  if (magnitude > (u.negative ? 0x80000000ull : 0x7FFFFFFFull)) r.flags = kIntRange;
  r.value = static_cast<std::uint32_t>(u.negative ? 0 - magnitude : magnitude);
  return r;
}

Bytes FromInt(std::int64_t value) {
  if (value == 0) return {};
  // Negated as unsigned, so the most negative 64-bit value has a valid magnitude too.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
  return Round(value < 0, magnitude, 0, false).value;
}

std::uint64_t UlpDistance(const Bytes& a, const Bytes& b) {
  auto key = [](const Bytes& f) -> std::int64_t {
    if (IsZero(f)) return 0;
    // The exponent sits directly above the 23 mantissa bits, so neighbouring floats have
    // neighbouring keys: 7E 7F FF FF and 7F 00 00 00 are 1 apart.
    std::int64_t k = (std::int64_t(f[0]) << 23) | ((f[1] & 0x7F) << 16) | (f[2] << 8) | f[3];
    return (f[1] & 0x80) ? -k : k;
  };
  return static_cast<std::uint64_t>(std::llabs(key(a) - key(b)));
}

} // namespace fpmodel
