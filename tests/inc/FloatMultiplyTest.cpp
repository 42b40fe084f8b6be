// The 16-bit core's float multiply (FPM@32 of FLM_SRC.INC, built on the
// hardware multiplier) over 10,000 random operand pairs against the host model
// of the format, which the shift-and-add routine it replaced matched on every
// pair (FloatLibraryTest): the same value and flags for each pair, and at most
// 200 instruction cycles a call on the 18F452.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/FloatLog.h"
#include "tests/support/FloatModel.h"
#include "tests/support/TestNames.h"

namespace {

using floatlog::Hex;
using floatlog::Show;
using fpmodel::Bytes;

constexpr int kPairs = 10000;
constexpr int kRuns = 4;  // the table of a run fits the 18F452's program memory

Bytes Make(int e, bool negative, std::uint32_t mantissa) {
  return {static_cast<std::uint8_t>(std::clamp(e, 0, 255)),
          static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (negative ? 0x80 : 0)),
          static_cast<std::uint8_t>(mantissa >> 8), static_cast<std::uint8_t>(mantissa)};
}

// Pairs of run `run`: mantissas of every pattern (all ones, all zeros, random)
// with exponents that keep the product in range, and exponents near the ends
// of the range (overflow, underflow, the rounding carry into the exponent).
std::vector<std::pair<Bytes, Bytes>> Pairs(int run) {
  std::mt19937 rng(4321u + static_cast<unsigned>(run));
  auto range = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  auto mantissa = [&]() -> std::uint32_t {
    switch (rng() % 8) {
      case 0: return 0x7FFFFF;
      case 1: return 0;
      case 2: return 0x7FFFFF ^ (1u << range(0, 22));
      default: return rng() & 0x7FFFFF;
    }
  };
  std::vector<std::pair<Bytes, Bytes>> pairs;
  while (static_cast<int>(pairs.size()) < kPairs / kRuns) {
    int ea, eb;
    if (rng() % 4 == 0) {
      ea = rng() & 1 ? range(0, 12) : range(244, 255);
      eb = rng() & 1 ? range(0, 130) : range(120, 255);
    } else {
      ea = range(64, 190);
      eb = range(64, 190);
    }
    pairs.push_back({Make(ea, rng() & 1, mantissa()), Make(eb, rng() & 1, mantissa())});
  }
  return pairs;
}

// Each pair read from a table in program memory into AARG and BARG, a marker
// written to OUTB, FPM@32 called and its value and flags written to OUTB.
std::string Program(const std::vector<std::pair<Bytes, Bytes>>& pairs) {
  std::ostringstream s;
  s << "\tlist p=18F452\n\t#include \"P18F452.kqd\"\n\tcblock 0x10\n"
       "\tQMZ_AARG, QMZ_AARGH, QMZ_AARGHH, QMZ_AARGHHH, QMZ_BARG, QMZ_BARGH, QMZ_BARGHH, QMZ_BARGHHH\n"
       "\t_AEXP, _BEXP, _SIGN, _FP_FLAGS, _FP_TEMP, _FP_TEMPB0, _FP_TEMPB1, _AARGB4, _AARGB5, ZQZ, ZQZH, ZQZHH\n"
       "\tOUTB, CNT, CNTH\n\tendc\n"
       "FPM@32_REQ = 1\n"
       "\torg 0\n\tgoto tst@main\n\t#include \"FLM_SRC.INC\"\n";
  s << "tst@main\n\tmovlw UPPER(tst@tab)\n\tmovwf TBLPTRU\n\tmovlw HIGH(tst@tab)\n\tmovwf TBLPTRH\n"
       "\tmovlw LOW(tst@tab)\n\tmovwf TBLPTRL\n";
  s << "\tmovlw " << (pairs.size() & 0xFF) << "\n\tmovwf CNT\n\tmovlw " << (pairs.size() >> 8)
    << "\n\tmovwf CNTH\n\tincf CNTH,F\n";
  s << "tst@loop\n";
  for (const char* r : {"QMZ_AARG", "QMZ_AARGH", "QMZ_AARGHH", "QMZ_AARGHHH", "QMZ_BARG", "QMZ_BARGH", "QMZ_BARGHH",
                        "QMZ_BARGHHH"})
    s << "\ttblrd*+\n\tmovff TABLAT," << r << "\n";
  s << "\tclrf _FP_FLAGS\n\tmovwf OUTB\n\tcall FPM@32\n\tmovwf OUTB\n";
  for (const char* r : {"QMZ_AARG", "QMZ_AARGH", "QMZ_AARGHH", "QMZ_AARGHHH", "_FP_FLAGS"})
    s << "\tmovff " << r << ",OUTB\n";
  s << "\tdecfsz CNT,F\n\tgoto tst@loop\n\tdecfsz CNTH,F\n\tgoto tst@loop\ntst@end\n\tgoto tst@end\n";
  s << "\torg 0x1000\ntst@tab\n";
  for (const auto& [a, b] : pairs) {
    s << "\tdb ";
    for (int i = 0; i < 8; ++i) s << (i ? "," : "") << Hex(i < 4 ? a[i] : b[i - 4]);
    s << "\n";
  }
  s << "\tend\n";
  return s.str();
}

class FloatMultiply16 : public ::testing::TestWithParam<int> {};

TEST_P(FloatMultiply16, MatchesTheModelOnEveryPairWithinTwoHundredCycles) {
  const std::vector<std::pair<Bytes, Bytes>> pairs = Pairs(GetParam());
  std::optional<std::vector<floatlog::Write>> run = floatlog::RunLogged(Program(pairs), 20'000'000);
  ASSERT_TRUE(run);
  const std::vector<floatlog::Write>& w = *run;
  ASSERT_EQ(w.size(), 7 * pairs.size());
  std::uint64_t most = 0;
  int failures = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const floatlog::Write* r = &w[7 * i];
    // From the marker to the write after the call: the call, the routine and
    // its return, and the marker's own write (1 cycle).
    const std::uint64_t cycles = r[1].cycle - r[0].cycle - 1;
    most = std::max(most, cycles);
    const Bytes got{static_cast<std::uint8_t>(r[2].value), static_cast<std::uint8_t>(r[3].value),
                    static_cast<std::uint8_t>(r[4].value), static_cast<std::uint8_t>(r[5].value)};
    const unsigned flags = r[6].value & 0x0F;
    const fpmodel::Result want = fpmodel::Mul(pairs[i].first, pairs[i].second);
    if (got != want.value || flags != want.flags) {
      if (failures++ < 10)
        ADD_FAILURE() << Show(pairs[i].first) << " * " << Show(pairs[i].second) << " gave " << Show(got)
                      << " flags " << flags << ", want " << Show(want.value) << " flags " << want.flags;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_LE(most, 200u) << "cycles of the slowest call";
  std::printf("18F452 FPM@32: %zu pairs, at most %llu cycles a call\n", pairs.size(),
              static_cast<unsigned long long>(most));
}

INSTANTIATE_TEST_SUITE_P(Runs, FloatMultiply16, ::testing::Range(0, kRuns),
                         support::RangeName{"Run"});

} // namespace
