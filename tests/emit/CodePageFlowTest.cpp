// The page bits traced through hand-assembled 14-bit words: where the trace
// may claim that the bits hold one page, and where it must not because the
// machine could arrive there with another.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "emit/CodePageFlow.h"

namespace {

// 14-bit encodings.
constexpr std::uint16_t Goto(unsigned a) { return static_cast<std::uint16_t>(0x2800 | (a & 0x7FF)); }
constexpr std::uint16_t Call(unsigned a) { return static_cast<std::uint16_t>(0x2000 | (a & 0x7FF)); }
constexpr std::uint16_t Movlw(unsigned k) { return static_cast<std::uint16_t>(0x3000 | (k & 0xFF)); }
constexpr std::uint16_t Retlw(unsigned k) { return static_cast<std::uint16_t>(0x3400 | (k & 0xFF)); }
constexpr std::uint16_t kMovwfPclath = 0x008A, kMovwfPcl = 0x0082, kAddwfPcl = 0x0782, kReturn = 0x0008,
                        kNop = 0x0000;

// A 16F877A-sized memory (four pages) of erased words with `code` from 0.
CodePageImage Image(const std::vector<std::pair<unsigned, std::uint16_t>>& code) {
  CodePageImage image;
  image.core = 14;
  image.words.assign(8192, 0x3FFF);
  for (const auto& [at, word] : code) image.words[at] = word;
  return image;
}

struct FlowCase {
  const char* name;
  std::vector<std::pair<unsigned, std::uint16_t>> code;
  unsigned at;
  unsigned page;
  bool holds;
};

TEST(CodePageFlow, HoldsAPageOnlyWhereEveryWayInBringsIt) {
  const std::vector<FlowCase> cases = {
      // A constant written to PCLATH just before holds after it.
      {"ConstantWritten", {{0, Movlw(0x08)}, {1, kMovwfPclath}, {2, kNop}, {3, Goto(3)}}, 2, 1, true},
      // A jump to the write brings W from elsewhere: the Movlw above it does
      // not tell what is written.
      {"JumpToTheWrite", {{0, Goto(2)}, {1, Movlw(0x08)}, {2, kMovwfPclath}, {3, kNop}, {4, Goto(4)}}, 3, 1, false},
      // A call comes back with what the routine's returns left: page 1's
      // constant written before its Return.
      {"CallReturnsItsPage",
       {{0, Call(0x10)}, {1, kNop}, {2, Goto(2)}, {0x10, Movlw(0x08)}, {0x11, kMovwfPclath}, {0x12, kReturn}},
       1, 1, true},
      // A routine adding to PCL lands in the table of returns after it, in
      // its own page.
      {"RelativeTable",
       {{0, Call(0x10)}, {1, kNop}, {2, Goto(2)}, {0x10, kAddwfPcl}, {0x11, Retlw(1)}, {0x12, Retlw(2)}}, 1, 0, true},
      // A routine loading PCL whole may reach a Retlw anywhere, here one in
      // page 1: the Return after the load is no table.
      {"LoadedPclGoesAnywhere",
       {{0, Call(0x10)}, {1, kNop}, {2, Goto(2)}, {0x10, kMovwfPcl}, {0x11, kReturn}, {0x900, Retlw(7)}}, 1, 0, false},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CodePageFlow flow(Image(c.code));
    EXPECT_EQ(flow.HoldsPage(c.at, c.page), c.holds);
  }
}

} // namespace
