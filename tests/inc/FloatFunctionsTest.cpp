// The float functions of FLM_TRIG.INC on 18F452 in gpsim, each entry over a
// table of arguments against the host's double-precision function: one run
// per entry, every result streamed to one logged register, the cycles of
// each call read from the log's time stamps. The program declares only the
// scratch variables the compiler declares for the entry, so a routine that
// wrote any other would not assemble.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/FloatLog.h"
#include "tests/support/FloatModel.h"

namespace {

using floatlog::Hex;
using floatlog::Show;
using fpmodel::Bytes;
using fpmodel::FromDouble;
using fpmodel::ToDouble;

// Flag bit expected when an argument lies outside the function's domain. It is added to the mode
// bits, so such a call must end with 0x40 | 16 = 80 in _FP_FLAGS.
constexpr std::uint8_t kDomain = 16;
constexpr std::uint8_t kModeBits = 0x40; // what the start-up code loads

// Arguments are kept as the four bytes the chip receives. Functions of one argument leave y at
// zero, but its bytes still go into the table, so a case takes 8 bytes for every entry.
struct Case {
  Bytes x, y;
};

// What the host expects of one case.
struct Want {
  // Serves the relative and absolute bounds. For an exact case it only feeds the failure message.
  double value = 0;
  std::uint8_t flags = 0;
  bool exact = false;   // compare the bytes (special results, SQR)
  Bytes bytes{};
  bool absolute = false; // near a zero away from 0: an absolute bound
};

// One row ties an assembler routine to its arguments and its expected results. The cases and the
// wanted values are functions, so the tables are built only when a test runs.
struct Entry {
  const char* name;
  const char* label;
  const char* request;
  // The number of names matters as well as the names: XV is declared after them, and the FSR1
  // check for POW works out its address from this size.
  std::vector<const char*> scratch; // beyond the float accumulator
  std::function<std::vector<Case>()> cases;
  std::function<Want(const Case&)> want;
  bool pow = false;
  // Units in the last place allowed from the correctly rounded result (the
  // host's long double function rounded to a float); -1: the relative bound
  // alone.
  int ulps = -1;
  // Left null, the check in units of the last place is skipped for the entry, whatever ulps says.
  long double (*exact)(long double) = nullptr;
};

const double kLargest = ToDouble(fpmodel::Largest(false));
const double kSmallest = std::ldexp(1.0, -126);

Bytes F(double v) { return FromDouble(v); }

// A float's place on the number line in steps of one unit in the last place.
std::int64_t Ordinal(const Bytes& b) {
  // An exponent byte of 0 means zero whatever the sign and mantissa hold, so both zeros share
  // place 0.
  if (b[0] == 0) return 0;
  // With the exponent above the 23 mantissa bits, neighbours stay one apart across a power of two:
  // {127,0,0,0} is exactly one more than {126,0x7F,0xFF,0xFF}. The top bit of byte 1 is the sign
  // and is masked off here.
  const std::int64_t magnitude = (std::int64_t(b[0]) << 23) | (std::int64_t(b[1] & 0x7F) << 16) | (b[2] << 8) | b[3];
  return b[1] & 0x80 ? -magnitude : magnitude;
}

// Nearest float, then `ulps` steps up the magnitude scale.
Bytes Nudge(double v, int ulps) {
  Bytes b = F(v);
  std::uint32_t m = (std::uint32_t(b[1] & 0x7F) << 16) | (b[2] << 8) | b[3];
  std::int64_t e = b[0];
  // Exponent and mantissa are stepped as one number, so a carry or borrow moves into the exponent
  // by itself. The sign stays apart: a negative step moves toward zero for either sign.
  std::int64_t whole = (e << 23 | m) + ulps;
  e = whole >> 23;
  // A step that leaves the exponents 1 to 255 is dropped and the nearest float is used unchanged.
  if (e < 1 || e > 255) return b;
  m = whole & 0x7FFFFF;
  return {static_cast<std::uint8_t>(e), static_cast<std::uint8_t>((m >> 16) | (b[1] & 0x80)),
          static_cast<std::uint8_t>(m >> 8), static_cast<std::uint8_t>(m)};
}

// Each table makes its own generator from a fixed seed, so a failing argument comes back on the
// next run of the same build. Adding or moving a draw changes all the random cases after it in
// that table.
struct Gen {
  std::mt19937_64 rng;
  explicit Gen(unsigned seed) : rng(seed) {}
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  // The bounds are powers of two, not values, so each doubling of the range gets an equal share:
  // LogUniform(-24, 14.5) runs from 2^-24 to about 23170.
  double LogUniform(double lo2, double hi2) { return std::exp2(Uniform(lo2, hi2)); }
  double Sign() { return rng() & 1 ? -1.0 : 1.0; }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
};

// Every table starts with a zero that has its sign bit set.
std::vector<Case> Singles(std::vector<double> values) {
  // SQR, for one, must treat this as zero and not raise the domain flag for a negative argument.
  std::vector<Case> cases{{Bytes{0, 0x80, 0, 0}, {}}};
  for (double v : values) cases.push_back({F(v), {}});
  return cases;
}

// A plain result: its value, with the range flags a float result carries.
Want Value(double v) {
  Want w;
  w.value = v;
  return w;
}

// For results that have one right bit pattern: the bytes are compared as they are and no error
// bound applies.
Want Special(const Bytes& bytes, std::uint8_t flags) {
  Want w;
  w.exact = true;
  w.bytes = bytes;
  w.value = ToDouble(bytes);
  w.flags = flags;
  return w;
}

// A result that may leave the float range (never truly 0; a double may
// underflow to 0): the largest float with bit 1 or 0 with bit 2, as the
// arithmetic does.
Want Ranged(double v) {
  // Both comparisons are strict, so the largest and smallest floats themselves count as ordinary
  // results. A double that has itself overflowed to infinity or underflowed to 0 still lands in
  // the right branch, as exp(1000) and exp(-1000) do.
  if (std::fabs(v) > kLargest) return Special(fpmodel::Largest(v < 0), fpmodel::kOverflow);
  if (std::fabs(v) < kSmallest) return Special({}, fpmodel::kUnderflow);
  return Value(v);
}

// Goes from hand-picked values over ordinary angles to the hard cases: arguments next to zeros and
// poles, and large ones where reducing to a quarter turn cancels nearly all the digits. SIN, COS
// and TAN pass different seeds and so see different random arguments.
std::vector<Case> TrigCases(unsigned seed) {
  Gen g(seed);
  std::vector<Case> cases = Singles({0, kSmallest, -kSmallest, 1e-20, 1.5707963705062866, 3.1415927410125732,
                                     -4.71238899230957, 0.78539818525314331, 1, -1, 20000.5, -24000.25,
                                     4194304.0, -3e7, 1e38});
  for (int i = 0; i < 60; ++i) cases.push_back({F(g.Uniform(-6.3, 6.3)), {}});
  for (int i = 0; i < 60; ++i) cases.push_back({F(g.Sign() * g.LogUniform(-24, 14.5)), {}});
  for (int i = 0; i < 30; ++i) cases.push_back({F(g.Uniform(-100, 100)), {}});
  for (int i = 0; i < 40; ++i) { // next to the multiples of PI/2
    // The first 20 turns take the multiples 1 to 20 in order, the other 20 pick from 21 to 15000,
    // which is about 23562. Nudging by up to three units puts arguments on both sides of the
    // multiple.
    int k = i < 20 ? i + 1 : g.Int(21, 15000);
    cases.push_back({Nudge(g.Sign() * k * M_PI / 2, g.Int(-3, 3)), {}});
  }
  // Large arguments: every power of two up to 2^127, the largest float, the
  // numerators of the fractions that come closest to PI, and the floats that
  // come closest to a multiple of PI/2 (within 2^-30 of a quarter turn).
  for (int k = 14; k <= 127; ++k) cases.push_back({F(g.Sign() * std::ldexp(1.0, k)), {}});
  cases.push_back({fpmodel::Largest(false), {}});
  cases.push_back({fpmodel::Largest(true), {}});
  for (double v : {1e5, 1e6, -1e7, 355.0, 103993.0, 104348.0, 208341.0, 312689.0, 833719.0, 1146408.0, 4272943.0,
                   5419351.0, 80143857.0, 245850922.0, 52174.0, 1.0e20, 6.0e37})
    cases.push_back({F(v), {}});
  // Each pair is m * 2^e. Every m is below 2^24, so it fits the 24-bit mantissa and the float
  // holds the argument without rounding.
  for (auto [m, e] : std::vector<std::pair<double, int>>{
           {16367173, 72}, {16367173, 73}, {16573937, -16}, {10741887, 11}, {10741887, 12}, {16777215, 104}})
    cases.push_back({F(std::ldexp(m, e)), {}});
  for (int i = 0; i < 60; ++i) cases.push_back({F(g.Sign() * g.LogUniform(14.5, 127.9)), {}});
  // More random arguments by hand for a wider search (the CI run keeps the
  // table above): TAVRIN_TRIG_RANDOM=1000, half of them across the whole
  // range, half within a few turns.
  if (const char* more = std::getenv("TAVRIN_TRIG_RANDOM")) {
    // Text that is not a number gives 0 and adds nothing. The program stores 8 bytes a case from
    // 0x4000 to the end of the 18F452's 32K flash, room for 2048 cases; the fixed table uses 405
    // of them, so 1000 more still fit.
    const int n = std::atoi(more);
    for (int i = 0; i < n; ++i)
      cases.push_back({F(i % 2 ? g.Sign() * g.LogUniform(-30, 127.9) : g.Uniform(-20, 20)), {}});
  }
  return cases;
}

// Near a zero of the function away from the origin the bound is absolute.
Want Periodic(double x, double v, double zeroAtOrigin) {
  Want w = Value(v);
  // Close to such a zero a tiny error in the reduced angle is large beside the result. The limit
  // on x keeps small arguments of SIN and TAN on the relative bound: sin(0.01) is small but must
  // be relatively accurate, while sin near PI gets the absolute one. COS passes 0, as its zeros
  // all lie away from the origin.
  w.absolute = std::fabs(v) < 1.0 / 16 && std::fabs(x) >= zeroAtOrigin;
  return w;
}

// The host works from the float's own value, not from the double it was rounded from, so rounding
// the argument is never counted as an error of the routine.
Want TrigWant(const Case& c, int which) {
  double x = ToDouble(c.x);
  switch (which) {
  case 0: return Periodic(x, std::sin(x), 1);
  case 1: return Periodic(x, std::cos(x), 0);
  default: return Periodic(x, std::tan(x), 1);
  }
}

// The fixed values include the floats just below and just above 1, which together with 1 itself
// catch a wrong choice at that border. The random ones spread over 60 powers of two, with extra
// weight between -3 and 3.
std::vector<Case> AtanCases() {
  Gen g(31);
  std::vector<Case> cases = Singles({0, 1, -1, 0.26794919, -0.26794919, 0.57735027, 1.7320508, 1e38, -1e38,
                                     kSmallest, 3.7320508, 0.99999994, 1.0000001});
  for (int i = 0; i < 150; ++i) cases.push_back({F(g.Sign() * g.LogUniform(-30, 30)), {}});
  for (int i = 0; i < 60; ++i) cases.push_back({F(g.Uniform(-3, 3)), {}});
  return cases;
}

std::vector<Case> ArcCases(unsigned seed) {
  Gen g(seed);
  std::vector<Case> cases = Singles({0, 1, -1, 0.5, -0.5, 1.0000001, -1.0000001, 2, -2, 1e30, kSmallest,
                                     0.70710677, -0.70710677});
  for (int i = 0; i < 120; ++i) cases.push_back({F(g.Uniform(-1, 1)), {}});
  // Creeps up on both ends of the domain, where the slope of the function grows without limit. At
  // k = 24 the argument is the last float before 1; a further halving would round to 1 itself.
  for (int k = 1; k <= 24; ++k) {
    cases.push_back({F(1 - std::ldexp(1.0, -k)), {}});
    cases.push_back({F(-1 + std::ldexp(1.0, -k)), {}});
  }
  for (int i = 0; i < 30; ++i) cases.push_back({F(g.Sign() * g.LogUniform(-40, -1)), {}});
  return cases;
}

Want ArcWant(const Case& c, bool cosine) {
  double x = ToDouble(c.x);
  if (std::fabs(x) > 1) {
    // Outside -1 to 1 the result is that of the nearer end, with the domain flag: ACOS of 2 gives
    // 0 and of -2 gives PI, ASIN of 2 gives PI/2. Exactly 1 and -1 take the ordinary path.
    Bytes b = cosine ? (x > 0 ? Bytes{} : F(M_PI)) : F(x > 0 ? M_PI / 2 : -M_PI / 2);
    return Special(b, kDomain);
  }
  Want w = Value(cosine ? std::acos(x) : std::asin(x));
  // ACOS falls to 0 at x = 1, away from the origin. The zero of ASIN is at the origin, so it keeps
  // the relative bound throughout.
  w.absolute = cosine && w.value < 1.0 / 16;
  return w;
}

// The first random loop stays just above -87.34, the logarithm of 2^-126, so small results remain
// normal floats. Values such as -88 and 1000 are there to leave the range and raise the flags.
std::vector<Case> ExpCases() {
  Gen g(41);
  std::vector<Case> cases = Singles({0, 1, -1, 88.7, 89.5, -88, 1000, -1000, 1e30, -1e30, kSmallest, 255, -255,
                                     256, -256, 0.5, 2.302585});
  for (int i = 0; i < 120; ++i) cases.push_back({F(g.Uniform(-87.2, 89.3)), {}});
  for (int i = 0; i < 80; ++i) cases.push_back({F(g.Sign() * g.LogUniform(-30, 6)), {}});
  return cases;
}

std::vector<Case> LogCases() {
  Gen g(51);
  std::vector<Case> cases = Singles({0, -1, -1e-30, -1e30, 1, 10, 100, 1000, 0.1, 2, 0.5, 1.4140625, 1.4140624,
                                     kSmallest, kLargest, 2.7182817});
  for (int i = 0; i < 150; ++i) {
    // Mantissa and exponent are drawn apart, so all exponents from -126 to 127 are equally likely.
    Bytes b = F(std::ldexp(g.Uniform(1, 2), g.Int(-126, 127)));
    cases.push_back({b, {}});
  }
  // Near 1 the logarithm goes to 0 but still has to meet the relative bound. Floats below 1 lie
  // twice as close as those above, hence the extra halving on that side: k = 23 gives 1 + 2^-23
  // and 1 - 2^-24, the two neighbours of 1.
  for (int k = 1; k <= 23; ++k) {
    cases.push_back({F(1 + std::ldexp(1.0, -k)), {}});
    cases.push_back({F(1 - std::ldexp(1.0, -k - 1)), {}});
  }
  for (int i = 0; i < 30; ++i) cases.push_back({F(g.Uniform(0.5, 2)), {}});
  return cases;
}

Want LogWant(const Case& c, bool ten) {
  double x = ToDouble(c.x);
  // Zero and negative arguments share one answer: the largest negative float with the domain flag.
  if (x <= 0) return Special(fpmodel::Largest(true), kDomain);
  return Value(ten ? std::log10(x) : std::log(x));
}

std::vector<Case> SqrCases() {
  Gen g(61);
  std::vector<Case> cases = Singles({0, 1, 2, 4, -1, -1e-30, kSmallest, kLargest, 0.25, 16777215, 65535, 40000});
  for (int i = 1; i <= 20; ++i) cases.push_back({F(double(i) * i * 12345), {}});
  for (int i = 0; i < 200; ++i) {
    // Random bytes make a positive float directly: an exponent from 1 keeps it from being zero,
    // and a second byte up to 127 keeps the sign bit clear.
    Bytes b{static_cast<std::uint8_t>(g.Int(1, 255)), static_cast<std::uint8_t>(g.Int(0, 127)),
            static_cast<std::uint8_t>(g.Int(0, 255)), static_cast<std::uint8_t>(g.Int(0, 255))};
    cases.push_back({b, {}});
  }
  return cases;
}

Want SqrWant(const Case& c) {
  double x = ToDouble(c.x);
  if (x < 0) return Special({}, kDomain);
  // Rounding twice, first to double and then to float, does no harm for a square root, as a double
  // has more than twice the float's digits. So SQR can be held to the exact bytes.
  Want w = Special(F(std::sqrt(x)), 0); // correctly rounded
  return w;
}

std::vector<Case> PowCases() {
  Gen g(71);
  std::vector<Case> cases;
  auto add = [&](double x, double y) { cases.push_back({F(x), F(y)}); };
  // Mostly the special cases of PowWant: zero bases, zero exponents, negative bases with whole and
  // fractional exponents, and results at or beyond the ends of the range.
  for (auto [x, y] : std::vector<std::pair<double, double>>{
           {2, 10}, {10, 3}, {3, 4}, {2, 0.5}, {0, 2}, {0, -2}, {0, 0}, {5, 0}, {-3, 0}, {-2, 3}, {-2, 4},
           {-8, 1.0 / 3}, {-1, 0.5}, {1e20, 3}, {1e-20, 3}, {2, 200}, {2, -200}, {1e10, 1e10}, {1, 1e30},
           {2, 127.5}, {2, -126}, {0.5, 126.5}, {-2, 127}, {-2, 1e30}, {10, -37}, {1.5, 1e9}, {-1.5, 16777216}}) {
    add(x, y);
  }
  for (int i = 0; i < 120; ++i) add(g.LogUniform(-10, 10), g.Uniform(-6, 6));
  for (int i = 0; i < 40; ++i) { // large y near x = 1, |y * log2 x| up to 4
    double x = g.Uniform(0.5, 2);
    // The logarithm is taken of the rounded x, the one the routine sees. The floor of 1/256 stops
    // the division when x is at or next to 1 and keeps |y| within 1024.
    add(x, g.Uniform(-4, 4) / std::max(std::fabs(std::log2(ToDouble(F(x)))), 1.0 / 256));
  }
  for (int i = 0; i < 30; ++i) add(-g.Uniform(0.1, 10), g.Int(-12, 12));
  // A whole number plus a half is never whole, so each of these must give zero with the domain
  // flag.
  for (int i = 0; i < 10; ++i) add(-g.Uniform(0.1, 10), g.Int(-12, 12) + 0.5);
  for (int i = 0; i < 30; ++i) add(g.LogUniform(-120, 120), g.Uniform(-1, 1));
  for (int i = 0; i < 20; ++i) add(g.LogUniform(-126, 127), g.Uniform(-8, 8)); // many out of range
  // y * LOG2 x across the whole range of a normal result: x near 1 with a
  // large y, x anywhere with y to match, and powers of integers far up the
  // range.
  auto across = [&](double x) {
    // Picks the result's power of two first and divides by log2 x to get y: with x = 4 and a
    // target of 100, y is 50. Rounding x before the logarithm matters near 1, where one unit
    // changes the logarithm greatly. For x = 1 the divisor is 1 and the result stays 1.
    double l = std::log2(ToDouble(F(x)));
    add(x, g.Uniform(-125.9, 127.9) / (l == 0 ? 1.0 : l));
  };
  for (int i = 0; i < 40; ++i) across(g.Uniform(0.6, 1.6));
  for (int i = 0; i < 40; ++i) across(1 + g.Sign() * g.LogUniform(-23, -3));
  for (int i = 0; i < 40; ++i) across(g.LogUniform(-126, 127));
  for (auto [x, y] : std::vector<std::pair<double, double>>{{1.0000001, 1e8}, {0.99999994, -1e9}, {1.4142135, 256},
                                                          {0.70710677, -250}, {1.4, 260}, {0.7, -240}, {-1, 3},
                                                          {-1, 1e30}, {3, 80}, {7, 45}, {10, 38}, {10, -38},
                                                          {-3, 79}, {0.1, 37}, {123456, 7}})
    add(x, y);

  return cases;
}

Want PowWant(const Case& c) {
  double x = ToDouble(c.x), y = ToDouble(c.y);
  // The order of the tests decides the overlaps: y = 0 comes first, so 0 to the power 0 is 1
  // without a flag, and the zero base goes before the sign test.
  if (y == 0) return Special(F(1), 0);
  if (x == 0) return y > 0 ? Special({}, 0) : Special(fpmodel::Largest(false), fpmodel::kDivideByZero);
  // Floats from 2^23 up have no fraction, so a huge y counts as whole and, like 1e30, gives a
  // negative base an even power.
  if (x < 0 && y != std::floor(y)) return Special({}, kDomain);
  return Ranged(std::pow(x, y));
}

// These 16 names are declared first, from 0x10 on, ahead of the entry's scratch. The generated
// code selects no banks, so the variables have to stay below 0x80, the end of the 18F452's access
// RAM.
const char* const kAccumulator[] = {"QMZ_AARG", "QMZ_AARGH", "QMZ_AARGHH", "QMZ_AARGHHH", "QMZ_BARG", "QMZ_BARGH",
                                    "QMZ_BARGHH", "QMZ_BARGHHH", "_AEXP", "_BEXP", "_SIGN", "_FP_FLAGS",
                                    "_FP_TEMP", "ZQZ", "ZQZH", "ZQZHH"};

// Writes a program that walks the argument table in flash, calls the entry once per case and sends
// marker, W, result and flags to OUTB. The order of those writes is a contract with
// AgainstTheHost, which reads them back by position.
std::string Program(const Entry& e, const std::vector<Case>& cases) {
  std::ostringstream s;
  s << "\tlist p=18F452\n\t#include \"P18F452.kqd\"\n\tcblock 0x10\n";
  for (const char* v : kAccumulator) s << "\t" << v << "\n";
  for (const char* v : e.scratch) s << "\t" << v << "\n";
  s << "\tOUTB, SAVEW, CNT, CNTH, XV, XVH, XVHH, XVHHH, YV, YVH, YVHH, YVHHH\n\tendc\n";
  // Set ahead of the includes, so the request is already known when they are assembled.
  s << e.request << " = 1\n";
  s << "\torg 0\n\tgoto tst@main\n\t#include \"FLM_TRIG.INC\"\n\t#include \"FLM_SRC.INC\"\n";
  // Each read leaves the next table byte in W and moves the pointer on. The pointer is set once
  // before the loop, so a routine that changed TBLPTR would spoil the arguments of the cases after
  // it.
  s << "tst@rd\n\ttblrd*+\n\tmovf TABLAT,W\n\treturn\n";
  s << "tst@lb\n";
  for (const char* r : {"XV", "XVH", "XVHH", "XVHHH", "YV", "YVH", "YVHH", "YVHHH"})
    s << "\tcall tst@rd\n\tmovwf " << r << "\n";
  s << "\tmovff XV,QMZ_AARG\n\tmovff XVH,QMZ_AARGH\n\tmovff XVHH,QMZ_AARGHH\n\tmovff XVHHH,QMZ_AARGHHH\n";
  // POW takes x in the accumulator and y in ZQ2. FSR1 is pointed at XV only to give it a known
  // value for the later check.
  if (e.pow) s << "\tmovff YV,ZQ2\n\tmovff YVH,ZQ2H\n\tmovff YVHH,ZQ2HH\n\tmovff YVHHH,ZQ2HHH\n\tlfsr 1,XV\n";
  // The flags are loaded afresh for each case, so a bit raised by one call cannot show up in the
  // next.
  s << "\tmovlw " << int(kModeBits) << "\n\tmovwf _FP_FLAGS\n\treturn\n";
  // The result writer: SAVEW first, then the result and the flags; POW also
  // y and FSR1, which it must leave as they were.
  s << "tst@lr\n\tmovf SAVEW,W\n\tmovwf OUTB\n";
  for (const char* r : {"QMZ_AARG", "QMZ_AARGH", "QMZ_AARGHH", "QMZ_AARGHHH", "_FP_FLAGS"})
    s << "\tmovf " << r << ",W\n\tmovwf OUTB\n";
  if (e.pow)
    for (const char* r : {"ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH", "FSR1L", "FSR1H"}) s << "\tmovf " << r << ",W\n\tmovwf OUTB\n";
  s << "\treturn\n";
  s << "tst@lw\n\tmovf SAVEW,W\n\tmovwf OUTB\n\treturn\n";
  s << "tst@nop\n\treturn\n";
  s << "tst@main\n\tmovlw UPPER(tst@tab)\n\tmovwf TBLPTRU\n\tmovlw HIGH(tst@tab)\n\tmovwf TBLPTRH\n"
       "\tmovlw LOW(tst@tab)\n\tmovwf TBLPTRL\n";
  // CNTH gets one extra because the first round of the inner loop is the partial one. With 405
  // cases CNT starts at 149 and CNTH at 2: 149 turns, then CNT wraps from 0 for 256 more, 405 in
  // all.
  s << "\tmovlw " << (cases.size() & 0xFF) << "\n\tmovwf CNT\n\tmovlw " << (cases.size() >> 8)
    << "\n\tmovwf CNTH\n\tincf CNTH,F\n";
  s << "\tmovwf OUTB\n\tcall tst@nop\n\tmovwf SAVEW\n\tcall tst@lw\n"; // calibrates a call's overhead
  // The marker goes out just before the call, and SAVEW is the first thing written after it. The
  // steps around the call match the calibration above, so their cost cancels out.
  s << "tst@loop\n\tcall tst@lb\n\tmovwf OUTB\n\tcall " << e.label << "\n\tmovwf SAVEW\n\tcall tst@lr\n";
  s << "\tdecfsz CNT,F\n\tgoto tst@loop\n\tdecfsz CNTH,F\n\tgoto tst@loop\ntst@end\n\tgoto tst@end\n";
  // The table sits in the upper half of the flash, so the code before it has to end below 0x4000.
  s << "\torg 0x4000\ntst@tab\n";
  for (const Case& c : cases) {
    s << "\tdb ";
    // x goes first, then y, the order in which tst@lb fetches them. Eight bytes a line fill whole
    // program words, so no padding gets between cases.
    for (int i = 0; i < 8; ++i) s << (i ? "," : "") << Hex(i < 4 ? c.x[i] : c.y[i - 4]);
    s << "\n";
  }
  s << "\tend\n";
  return s.str();
}

// Only the three trigonometric rows add the limit of 1 unit in the last place and a long double
// function; the others are held to exact bytes or the error bounds. The scratch list must name
// just what the routine may use, since a missing name stops the assembly.
const Entry kEntries[] = {
    {"SQR", "FPSQR@32", "FP@SQR_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQ2H", "ZQ2HH"},
     SqrCases, SqrWant},
    {"SIN", "FPSIN@32", "FP@SIN_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH"},
     [] { return TrigCases(11); }, [](const Case& c) { return TrigWant(c, 0); },
     false, 1, [](long double x) { return std::sin(x); }},
    {"COS", "FPCOS@32", "FP@COS_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH"},
     [] { return TrigCases(12); }, [](const Case& c) { return TrigWant(c, 1); },
     false, 1, [](long double x) { return std::cos(x); }},
    {"TAN", "FPTAN@32", "FP@TAN_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH", "ZQ7",
      "ZQ7H", "ZQ7HH", "ZQ7HHH", "QMZ_CARG", "QMZ_CARGH", "QMZ_CARGHH", "QMZ_CARGHHH"},
     [] { return TrigCases(13); }, [](const Case& c) { return TrigWant(c, 2); },
     false, 1, [](long double x) { return std::tan(x); }},
    {"ATAN", "FPATAN@32", "FP@ATAN_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQZHHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH"},
     AtanCases, [](const Case& c) { return Value(std::atan(ToDouble(c.x))); }},
    {"ASIN", "FPASIN@32", "FP@ASIN_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQZHHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH",
      "QMZ_CARG", "QMZ_CARGH", "QMZ_CARGHH", "QMZ_CARGHHH"},
     [] { return ArcCases(21); }, [](const Case& c) { return ArcWant(c, false); }},
    {"ACOS", "FPACOS@32", "FP@ACOS_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQZHHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH",
      "QMZ_CARG", "QMZ_CARGH", "QMZ_CARGHH", "QMZ_CARGHHH"},
     [] { return ArcCases(22); }, [](const Case& c) { return ArcWant(c, true); }},
    {"EXP", "FPEXP@32", "FP@EXP_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH", "ZQ7",
      "ZQ7H", "ZQ7HH", "ZQ7HHH", "ZQZHHH"},
     ExpCases, [](const Case& c) { return Ranged(std::exp(ToDouble(c.x))); }},
    {"LOG", "FPLOG@32", "FP@LOG_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQ3", "ZQ3H", "ZQ7", "ZQ7H", "ZQ7HH",
      "ZQ7HHH"},
     LogCases, [](const Case& c) { return LogWant(c, false); }},
    {"LOG10", "FPLOG10@32", "FP@LOG10_REQ",
     {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQ3", "ZQ3H", "ZQ4", "ZQ7", "ZQ7H",
      "ZQ7HH", "ZQ7HHH"},
     LogCases, [](const Case& c) { return LogWant(c, true); }},
    {"POW", "FPPOW@32", "FP@POW_REQ",
     {"GEN", "ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ1", "ZQ1H", "ZQ1HH", "ZQ1HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH",
      "ZQ7", "ZQ7H", "ZQ7HH", "ZQ7HHH", "ZQZHHH", "ZQ3", "ZQ3H"},
     PowCases, PowWant, true},
};

class FloatFunctions : public ::testing::TestWithParam<Entry> {};

TEST_P(FloatFunctions, AgainstTheHost) {
  const Entry& e = GetParam();
  const std::vector<Case> cases = e.cases();
  // Guards against a table that has lost a part: the arc functions have 212 cases, so dropping any
  // one of their loops fails here.
  ASSERT_GE(cases.size(), 200u);
  std::optional<std::vector<floatlog::Write>> run = floatlog::RunLogged(Program(e, cases), 40'000'000);
  ASSERT_TRUE(run);
  const std::vector<floatlog::Write>& w = *run;
  const std::size_t perCase = e.pow ? 13 : 7; // marker, SAVEW, result, flags (POW: y, FSR1)
  // Has to come before the loop, which indexes the log without further checks. A run that stopped
  // early or wrote too much ends here.
  ASSERT_EQ(w.size(), 2 + perCase * cases.size());
  // The calibration gap holds a call and return of 2 cycles each. Taking off those 4 leaves the
  // cost of the logging alone, so the cycles reported for an entry include its own call and
  // return.
  const std::uint64_t overhead = w[1].cycle - w[0].cycle - 4; // tst@nop: call and return
  std::uint64_t minCycles = ~0ull, maxCycles = 0, sumCycles = 0;
  double maxRelative = 0, maxAbsolute = 0;
  std::int64_t maxUlps = 0;
  int failures = 0;
  // Skips the two calibration writes.
  std::size_t at = 2;
  for (const Case& c : cases) {
    std::uint64_t cycles = w[at + 1].cycle - w[at].cycle - overhead;
    minCycles = std::min(minCycles, cycles);
    maxCycles = std::max(maxCycles, cycles);
    sumCycles += cycles;
    at += 2;
    Bytes got{};
    for (auto& b : got) b = static_cast<std::uint8_t>(w[at++].value);
    const unsigned flags = w[at++].value;
    std::string also;
    if (e.pow) {
      Bytes y{};
      for (auto& b : y) b = static_cast<std::uint8_t>(w[at++].value);
      unsigned fsr = w[at].value | (w[at + 1].value << 8);
      at += 2;
      if (y != c.y) also += " y changed to " + Show(y);
      // Rebuilds the address of XV: 0x10, the 16 accumulator bytes, the scratch, then OUTB, SAVEW,
      // CNT and CNTH. With the 20 scratch bytes of POW that is 56, or 0x38.
      if (fsr != 0x10 + std::size(kAccumulator) + e.scratch.size() + 4) also += " FSR1 changed";
    }
    const Want want = e.want(c);
    const double g = ToDouble(got);
    double relative = 0, absolute = 0;
    bool ok;
    if (want.exact) {
      // Four zero bytes also pass where the expected bytes are another pattern of zero.
      ok = got == want.bytes || (fpmodel::IsZero(got) && fpmodel::IsZero(want.bytes) && got == Bytes{});
    } else if (want.value == 0) {
      // A relative error against 0 cannot be formed, so a true zero must come back as four zero
      // bytes.
      ok = got == Bytes{};
    } else {
      absolute = std::fabs(g - want.value);
      relative = absolute / std::fabs(want.value);
      // About 9.5e-7 relative, or 2.4e-7 absolute where the case allows it.
      ok = relative <= std::ldexp(1.0, -20) || (want.absolute && absolute <= std::ldexp(1.0, -22));
      // Results taken under the absolute bound stay out of the relative maximum, which they would
      // otherwise swamp.
      if (want.absolute && absolute <= std::ldexp(1.0, -22))
        maxAbsolute = std::max(maxAbsolute, absolute);
      else
        maxRelative = std::max(maxRelative, relative);
    }
    if (e.exact && !want.exact && want.value != 0) {
      const Bytes rounded = F(static_cast<double>(e.exact(static_cast<long double>(ToDouble(c.x)))));
      // The difference of the two places counts the floats between the results, also across a
      // power of two.
      const std::int64_t ulps = std::llabs(Ordinal(got) - Ordinal(rounded));
      maxUlps = std::max(maxUlps, ulps);
      // Comes on top of the bounds above: a result near a zero that passes the absolute bound
      // still fails when it is two units off.
      if (ulps > e.ulps) {
        ok = false;
        also += " " + std::to_string(ulps) + " ulp from " + Show(rounded);
      }
    }
    // The flags must match exactly, so an extra bit fails a case even when its number is right.
    ok = ok && flags == (kModeBits | want.flags) && also.empty();
    // Every failure is counted, but only the first 15 are printed in full.
    if (!ok && failures++ < 15)
      ADD_FAILURE() << e.name << "(" << Show(c.x) << (e.pow ? ", " + Show(c.y) : std::string()) << ") gave "
                    << Show(got) << " flags " << flags << also << "; want " << want.value << " flags "
                    << int(kModeBits | want.flags) << " (relative error " << relative << ")";
  }
  // Printed on success as well, to show how much room the bounds leave. The -99 stands in when no
  // relative error was seen, as the logarithm of 0 has no value.
  std::printf("%s: %zu arguments, %d failures, max relative error %.3g (2^%.1f), max absolute error near zeros "
              "%.3g, max %lld ulp, cycles %llu..%llu (mean %llu)\n",
              e.name, cases.size(), failures, maxRelative, maxRelative > 0 ? std::log2(maxRelative) : -99.0,
              maxAbsolute, static_cast<long long>(maxUlps), static_cast<unsigned long long>(minCycles),
              static_cast<unsigned long long>(maxCycles), static_cast<unsigned long long>(sumCycles / cases.size()));
  EXPECT_EQ(failures, 0);
}

// The compiler asks for any mix of the functions: all of them at once
// assemble beside each other, each entry once.
TEST(FloatFunctionsTogether, EveryEntryAssemblesBesideTheOthers) {
  std::ostringstream s;
  s << "\tlist p=18F452\n\t#include \"P18F452.kqd\"\n\tcblock 0x10\n";
  for (const char* v : kAccumulator) s << "\t" << v << "\n";
  // The entries share most of their scratch, and each name may be declared only once, so the lists
  // are merged in order of first use.
  std::vector<std::string> declared;
  for (const Entry& e : kEntries)
    for (const char* v : e.scratch)
      if (std::find(declared.begin(), declared.end(), v) == declared.end()) declared.push_back(v);
  for (const std::string& v : declared) s << "\t" << v << "\n";
  s << "\tendc\n";
  // All the requests are set before the single include. The calls that follow make each label
  // resolve; this program is only assembled, never run.
  for (const Entry& e : kEntries) s << e.request << " = 1\n";
  s << "\torg 0\n";
  for (const Entry& e : kEntries) s << "\tcall " << e.label << "\n";
  s << "\t#include \"FLM_TRIG.INC\"\n\t#include \"FLM_SRC.INC\"\n\tend\n";
  rig::TempDir dir;
  rig::Assembly program = rig::AssembleText(dir, "FNALL.ASM", s.str());
  EXPECT_TRUE(program.Clean()) << program.ErrorText();
}

// The entry's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Entries, FloatFunctions, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.name); });

} // namespace
