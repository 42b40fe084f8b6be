// The 14-bit library's 32-bit arithmetic run in gpsim against the host: the
// unsigned division of INC/DIV32_SRC.INC over its edges and 10,000 random
// pairs, the signed division written with SIGNED_DWORD_TERMS, al@mul and
// dig@32. The device compares every result byte itself; a case that differs
// counts in FAILS (a byte, which wraps) and leaves its number in BAD (never 0
// once a case failed): a run passes only with both at 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/Library_14.h"
#include "tests/support/LibrarySim.h"
#include "tests/support/TestNames.h"

namespace {

constexpr int kFails = 0x50, kSeen = 0x51, kBad = 0x52;
const char* const kSuffix[] = {"", "H", "HH", "HHH"};

std::string Load32(const std::string& reg, std::uint32_t v) {
  std::string text;
  for (int i = 0; i < 4; ++i)
    text += "\tmovlw " + std::to_string((v >> (8 * i)) & 255) + "\n\tmovwf " + reg + kSuffix[i] + "\n";
  return text;
}

std::string Compare32(const std::string& reg, std::uint32_t v) {
  std::string text;
  for (int i = 0; i < 4; ++i)
    text += "\tmovf " + reg + kSuffix[i] + ",w\n\txorlw " + std::to_string((v >> (8 * i)) & 255) +
            "\n\tbtfss STATUS,Z\n\tincf " + std::to_string(kFails) + ",f\n";
  return text;
}

// After a case: its number into BAD when it raised FAILS.
std::string Mark(int number) {
  const std::string fails = std::to_string(kFails), seen = std::to_string(kSeen);
  return "\tmovf " + fails + ",w\n\txorwf " + seen + ",w\n\tmovlw " + std::to_string(number) +
         "\n\tbtfss STATUS,Z\n\tmovwf " + std::to_string(kBad) + "\n\tmovf " + fails + ",w\n\tmovwf " + seen + "\n";
}

std::string Call(const std::string& label) { return "\tpagesel " + label + "\n\tcall " + label + "\n\tpagesel $\n"; }

struct Outcome {
  int fails = -1, bad = -1;
  // No failure: the count alone would read 0 after 256 failing bytes.
  bool Passed() const { return fails == 0 && bad == 0; }
};

// Writes the 16F877A library with the requests, runs `cases` after it.
Outcome RunCases(void (*request)(LibraryContext&), const std::string& cases) {
  rig::TempDir folder;
  LibraryContext ctx = MakeContext14(Device14("16F877A"), folder.Path());
  std::uint32_t address = 0x30;
  for (const char* name : {"ZQ0HH", "ZQ0HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH", "ZQZ", "ZQZH", "ZQZHH", "ZQZHHH",
                           "GEN3H", "ZQ6H"})
    ctx.variables.push_back({name, address++, 0, 0, kKindSystemVariable, false});
  request(ctx);
  const std::uint32_t words = WriteLibrary14Bit(ctx);
  const std::string program = "\tclrf " + std::to_string(kFails) + "\n\tclrf " + std::to_string(kSeen) +
                              "\n\tclrf " + std::to_string(kBad) + "\n" + cases + "\tpagesel done\ndone\tgoto done";
  rig::Assembly assembled = AssembleWithLibrary(folder.Path(), program);
  Outcome out;
  EXPECT_TRUE(assembled.Clean()) << assembled.ErrorText().substr(0, 3000);
  if (!assembled.Clean()) return out;
  EXPECT_EQ(words, assembled.symbols.Value("START@")) << "the library's word count";
  const std::string output = RunGpsim(assembled, {"break c 30000000", "break e done", "run", "echo @@@ram",
                                                  "ramData[" + std::to_string(kFails) + "]", "echo @@@ram",
                                                  "ramData[" + std::to_string(kBad) + "]"});
  const std::vector<std::uint64_t> v = MarkedValues(output, "ram");
  EXPECT_EQ(v.size(), 2u) << output.substr(0, 2000);
  if (v.size() == 2) out = {static_cast<int>(v[0]), static_cast<int>(v[1])};
  return out;
}

struct Division {
  std::uint32_t dividend, divisor, quotient, remainder;
};

std::string DivisionCases(const std::vector<Division>& cases) {
  std::string text;
  int number = 0;
  for (const Division& c : cases) {
    ++number;
    text += Load32("ZQ0", c.dividend) + Load32("ZQ2", c.divisor) + Call(number % 2 ? "l@div" : "l@mod") +
            Compare32("ZQ0", c.quotient) + Compare32("ZQ2", c.remainder) + Mark(number);
  }
  return text;
}

Division Unsigned(std::uint32_t a, std::uint32_t b) {
  // A divisor of 0 leaves all ones and the dividend, as d@vd does at 16 bits.
  return b ? Division{a, b, a / b, a % b} : Division{a, b, 0xFFFFFFFFu, a};
}

void RequestDivision(LibraryContext& c) { c.requests.Request("l@div"); }

// The edges and 10,000 random pairs (of random widths) in twenty shards.
class UnsignedDivision : public ::testing::TestWithParam<int> {};

TEST_P(UnsignedDivision, MatchesTheHost) {
  std::vector<Division> all;
  if (GetParam() == 0)
    for (auto [a, b] : {std::pair<std::uint32_t, std::uint32_t>{4294967295u, 1}, {4294967295u, 0}, {0, 0},
                        {2147483648u, 3}, {4294967295u, 4294967295u}, {4294967295u, 2147483648u},
                        {2147483648u, 4294967295u}, {65536, 10}, {6553600, 10}, {1234567890, 10}, {7, 2}})
      all.push_back(Unsigned(a, b));
  std::mt19937 random(20261214u + static_cast<unsigned>(GetParam()));
  for (int i = 0; i < 500; ++i) {
    const std::uint32_t a = static_cast<std::uint32_t>(random()) >> (random() % 32);
    const std::uint32_t b = static_cast<std::uint32_t>(random()) >> (random() % 32);
    all.push_back(Unsigned(a, b));
  }
  constexpr std::size_t kPerProgram = 110; // within the 8K words of the 16F877A
  for (std::size_t first = 0; first < all.size(); first += kPerProgram) {
    const std::vector<Division> part(all.begin() + static_cast<std::ptrdiff_t>(first),
                                     all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), first + kPerProgram)));
    const Outcome out = RunCases(RequestDivision, DivisionCases(part));
    ASSERT_TRUE(out.Passed()) << out.fails << " failing bytes, the last in case " << out.bad << ": " << part[static_cast<std::size_t>(std::max(out.bad, 1) - 1)].dividend
                            << " / " << part[static_cast<std::size_t>(std::max(out.bad, 1) - 1)].divisor;
  }
}

// 64 divisions whose every result byte is wrong make 512 failing bytes: the
// count reads 0, the last failing case does not.
TEST(Library14LongMaths, AllWrongDivisionsDoNotPass) {
  std::vector<Division> wrong;
  for (std::uint32_t i = 0; i < 64; ++i) {
    const Division right = Unsigned(1000000u + i * 7919u, 3u + i);
    wrong.push_back({right.dividend, right.divisor, ~right.quotient, ~right.remainder});
  }
  const Outcome out = RunCases(RequestDivision, DivisionCases(wrong));
  EXPECT_EQ(out.fails, 0); // 512 modulo 256
  EXPECT_EQ(out.bad, 64);
  EXPECT_FALSE(out.Passed());
}

INSTANTIATE_TEST_SUITE_P(Shards, UnsignedDivision, ::testing::Range(0, 20),
                         support::RangeName{"Shard"});

Division Signed(std::int32_t a, std::int32_t b) {
  const auto u = [](std::int64_t v) { return static_cast<std::uint32_t>(v); };
  return b ? Division{u(a), u(b), u(std::int64_t{a} / b), u(std::int64_t{a} % b)} : Division{u(a), 0, 0, 0};
}

TEST(Library14LongMaths, SignedDivisionTruncatesTowardZero) {
  std::vector<Division> cases = {Signed(-7, 2), Signed(7, -2), Signed(-7, -2), Signed(7, 2), Signed(-7, 0),
                                 Signed(123456789, 0), Signed(2147483647, -1), Signed(-2147483647, 10)};
  std::mt19937 random(7);
  for (int i = 0; i < 60; ++i) {
    const auto a = static_cast<std::int32_t>(random() >> (random() % 32)) * (random() % 2 ? 1 : -1);
    const auto b = static_cast<std::int32_t>(random() >> (random() % 32)) * (random() % 2 ? 1 : -1);
    cases.push_back(Signed(a, b));
  }
  const Outcome out = RunCases(
      [](LibraryContext& c) {
        c.requests.Request("l@div");
        c.signedDwordTerms = true;
      },
      DivisionCases(cases));
  EXPECT_TRUE(out.Passed()) << out.fails << " failing bytes, the last in case " << out.bad;
}

TEST(Library14LongMaths, LongMultiplyAndDecimalDigit) {
  std::string text;
  int number = 0;
  // al@mul: the low half in ZQ0, the high half in ZQZH..; ZQ2 unchanged.
  const std::pair<std::uint32_t, std::uint32_t> products[] = {
      {0xFFFFFFFFu, 0xFFFFFFFFu}, {65535, 65535}, {123456, 7890}, {0, 99}, {1, 0x80000000u}};
  for (auto [a, b] : products) {
    const std::uint64_t p = std::uint64_t{a} * b;
    text += Load32("ZQ0", a) + Load32("ZQ2", b) + Call("al@mul") + Compare32("ZQ0", static_cast<std::uint32_t>(p)) +
            Compare32("ZQZ", static_cast<std::uint32_t>(p >> 32)) + Compare32("ZQ2", b) + Mark(++number);
  }
  // dig@32: W = the position; the digits of values beyond 2^31 too.
  const std::tuple<std::uint32_t, int, int> digits[] = {
      {1234567890, 9, 1}, {1234567890, 0, 0}, {4294967295u, 9, 4}, {4294967295u, 0, 5}, {305419896, 3, 9}};
  for (auto [value, position, digit] : digits) {
    text += Load32("ZQ0", value) + "\tmovlw " + std::to_string(position) + "\n" + Call("dig@32") + "\txorlw " +
            std::to_string(digit) + "\n\tbtfss STATUS,Z\n\tincf " + std::to_string(kFails) + ",f\n" + Mark(++number);
  }
  const Outcome out = RunCases(
      [](LibraryContext& c) {
        c.requests.Request("al@mul");
        c.requests.Request("dig@32");
      },
      text);
  EXPECT_TRUE(out.Passed()) << out.fails << " failing bytes, the last in case " << out.bad;
}

} // namespace
