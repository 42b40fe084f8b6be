// The page bits traced through hand-assembled 14-bit words: where the trace
// may claim that the bits hold one page, and where it must not because the
// machine could arrive there with another.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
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

// A long run of calls, each to a routine of its own (a main loop of GOSUBs):
// the code after the last call is traced too, with the page its routine
// returns with, and so is every place a jump in a routine leads to.
TEST(CodePageFlow, TracesPastEveryCallOfALongRun) {
  std::vector<std::pair<unsigned, std::uint16_t>> code;
  constexpr unsigned kCalls = 300;
  for (unsigned k = 0; k < kCalls; ++k) {
    // Routine k in page 1 (0x800 + 4k) jumps to its return; the caller in
    // page 0 selects page 1 before each call.
    code.push_back({3 * k, Movlw(0x08)});
    code.push_back({3 * k + 1, kMovwfPclath});
    code.push_back({3 * k + 2, Call(0x800 + 4 * k)});
    code.push_back({0x800 + 4 * k, Goto(0x800 + 4 * k + 2)});
    code.push_back({0x800 + 4 * k + 2, kReturn});
  }
  code.push_back({3 * kCalls, kNop});
  code.push_back({3 * kCalls + 1, Goto(3 * kCalls + 1)});
  const CodePageFlow flow(Image(code));
  EXPECT_TRUE(flow.HoldsPage(3 * kCalls, 1));
  EXPECT_TRUE(flow.HoldsPage(3 * kCalls + 1, 1));
  EXPECT_TRUE(flow.HoldsPage(0x800 + 4 * (kCalls - 1) + 2, 1));
}

// A Goto or Call given its destination is traced there whatever the page
// bits hold (the program as it is meant to run, each transfer selecting its
// page): here the bits hold page 1, and the call meant for 0x10 reaches it
// and comes back with page 0.
TEST(CodePageFlow, AMeantTransferReachesItsDestination) {
  const std::vector<std::pair<unsigned, std::uint16_t>> code = {
      {0, Movlw(0x08)}, {1, kMovwfPclath}, {2, Call(0x10)}, {3, kNop}, {4, Goto(4)}, {0x10, kReturn}, {0x810, kReturn}};
  const CodePageFlow bits(Image(code));
  EXPECT_EQ(bits.PagesAt(0x10), 0u);
  EXPECT_TRUE(bits.HoldsPage(0x810, 1));
  EXPECT_TRUE(bits.HoldsPage(3, 1));
  CodePageImage image = Image(code);
  image.meant = {{2, 0x10}};
  const CodePageFlow meant(image);
  EXPECT_TRUE(meant.HoldsPage(0x10, 0));
  EXPECT_EQ(meant.PagesAt(0x810), 0u);
  EXPECT_TRUE(meant.HoldsPage(3, 0));
  // A call meant for a place beyond the memory (a layout that runs past its
  // end) comes back with the bits anywhere, and the code after it is traced
  // on: a page written there holds.
  CodePageImage beyond = Image({{0, Call(0x10)}, {1, kNop}, {2, Movlw(0x08)}, {3, kMovwfPclath}, {4, kNop}, {5, Goto(5)}});
  beyond.meant = {{0, 0x2010}};
  const CodePageFlow past(beyond);
  EXPECT_EQ(past.PagesAt(0x10), 0u);
  EXPECT_EQ(past.PageValuesAt(1), 0x0Fu);
  EXPECT_TRUE(past.HoldsPage(4, 1));
}

// Random code of both cores, dense in page-register writes, jumps, calls,
// returns, skips and computed jumps.
CodePageImage RandomImage(std::mt19937& random, int core) {
  const unsigned size = core == 14 ? 8192 : 2048, pageWords = core == 14 ? 0x800 : 0x200;
  const unsigned erased = core == 14 ? 0x3FFF : 0xFFF;
  CodePageImage image;
  image.core = core;
  image.words.assign(size, static_cast<std::uint16_t>(erased));
  const unsigned length = 24 + random() % 40;
  std::vector<unsigned> places;
  for (unsigned page = 0; page < 4; ++page)
    for (unsigned i = 0; i < length; ++i) places.push_back(page * pageWords + i);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  for (unsigned at : places) {
    const unsigned target = places[pick(static_cast<unsigned>(places.size()))];
    const unsigned bit = pick(2);
    std::uint16_t word = 0;
    if (core == 14) {
      switch (pick(12)) {
        case 0: word = Goto(target); break;
        case 1: case 2: word = Call(target); break;
        case 3: word = kReturn; break;
        case 4: word = Retlw(pick(256)); break;
        case 5: word = Movlw(pick(4) << 3); break;
        case 6: word = kMovwfPclath; break;
        case 7: word = static_cast<std::uint16_t>((pick(2) ? 0x1400 : 0x1000) | (3 + bit) << 7 | 0x0A); break;
        case 8: word = static_cast<std::uint16_t>((pick(2) ? 0x1C00 : 0x1800) | pick(8) << 7 | 0x03); break;
        case 9: word = pick(4) == 0 ? (pick(2) ? kAddwfPcl : kMovwfPcl) : static_cast<std::uint16_t>(0x018A); break;
        default: word = kNop; break;
      }
    } else {
      switch (pick(12)) {
        case 0: word = static_cast<std::uint16_t>(0xA00 | (target & 0x1FF)); break;
        case 1: case 2: word = static_cast<std::uint16_t>(0x900 | (target & 0xFF)); break;
        case 3: case 4: word = static_cast<std::uint16_t>(0x800 | pick(256)); break;
        case 5: word = static_cast<std::uint16_t>(0xC00 | pick(4) << 5); break;
        case 6: word = 0x023; break;  // Movwf STATUS
        case 7: word = static_cast<std::uint16_t>((pick(2) ? 0x500 : 0x400) | (5 + bit) << 5 | 0x03); break;
        case 8: word = static_cast<std::uint16_t>((pick(2) ? 0x700 : 0x600) | pick(8) << 5 | 0x03); break;
        case 9: word = pick(2) ? 0x1E2 : 0x022; break;  // Addwf PCL,F; Movwf PCL
        default: word = 0x000; break;
      }
    }
    image.words[at] = word;
  }
  return image;
}

// The trace that carries each round's values to the next gives what tracing
// every round afresh gives, at every address.
TEST(CodePageFlow, CarriedRoundsGiveWhatFreshRoundsGive) {
  std::mt19937 random(72);
  for (int core : {14, 12}) {
    for (int program = 0; program < 150; ++program) {
      SCOPED_TRACE(std::to_string(core) + "-bit program " + std::to_string(program));
      CodePageImage image = RandomImage(random, core);
      const CodePageFlow carried(image);
      image.freshRounds = true;
      const CodePageFlow fresh(image);
      unsigned differ = 0;
      for (unsigned a = 0; a < image.words.size(); ++a) differ += carried.PagesAt(a) != fresh.PagesAt(a);
      EXPECT_EQ(differ, 0u);
    }
  }
}

// What a call returns with, found as the trace goes, gives what a trace of
// each routine after every round gives, at every address. (Not with an
// interrupt vector: a Goto that finds the interrupted code's bits alone keeps
// them, one that finds a page too arrives with its page, and in random code
// which of the two a Goto meets first depends on the order of the trace.)
TEST(CodePageFlow, ReturnsFoundAsTheTraceGoesGiveWhatRoundsGive) {
  std::mt19937 random(73);
  for (int core : {14, 12}) {
    for (int program = 0; program < 150; ++program) {
      SCOPED_TRACE(std::to_string(core) + "-bit program " + std::to_string(program));
      CodePageImage image = RandomImage(random, core);
      const CodePageFlow live(image);
      image.roundReturns = true;
      const CodePageFlow rounds(image);
      unsigned differ = 0;
      for (unsigned a = 0; a < image.words.size(); ++a) differ += live.PagesAt(a) != rounds.PagesAt(a);
      EXPECT_EQ(differ, 0u);
    }
  }
}

// 12-bit encodings, and a 12F509-sized memory (two pages, the reset word
// at the top) of erased words with `code` from 0.
constexpr std::uint16_t Goto12(unsigned a) { return static_cast<std::uint16_t>(0xA00 | (a & 0x1FF)); }
constexpr std::uint16_t Movlw12(unsigned k) { return static_cast<std::uint16_t>(0xC00 | (k & 0xFF)); }
constexpr std::uint16_t k12MovwfStatus = 0x023, k12MovfToW10 = 0x210, k12AddwfPcl = 0x1E2, k12BsfPage = 0x5A3,
                        k12Xorlw255 = 0xFFF, k12Nop = 0x000;

CodePageImage Image12(const std::vector<std::pair<unsigned, std::uint16_t>>& code) {
  CodePageImage image;
  image.core = 12;
  image.words.assign(1024, 0xFFF);
  image.words[0x3FF] = k12Nop;  // the reset word runs on into address 0
  for (const auto& [at, word] : code) image.words[at] = word;
  return image;
}

// A long 12-bit table: each entry of three words loads its label's page
// bits and jumps. The computed jump lands on the entries alone, each Goto
// holding its own label's page, and not on the code after the table that
// no jump reaches (where W would be unknown). A Goto into the erased words
// at the top (a RETURN's jump into a GOSUB return table that no GOSUB
// wrote) is never taken, so it brings no page round to address 0; an
// erased-looking word among the code (Xorlw 255) is code.
TEST(CodePageFlow, TwelveBitLongTablesAndTheErasedTop) {
  const std::vector<std::pair<unsigned, std::uint16_t>> table = {
      {0, Goto12(0x10)},
      {0x10, k12AddwfPcl},
      {0x11, Movlw12(0x20)}, {0x12, k12MovwfStatus}, {0x13, Goto12(0x05)},  // entry 0: 0x205
      {0x14, Movlw12(0x00)}, {0x15, k12MovwfStatus}, {0x16, Goto12(0x20)},  // entry 1: 0x020
      {0x17, k12MovfToW10}, {0x18, k12MovwfStatus}, {0x19, Goto12(0x40)},   // after the table, never reached
      {0x20, k12Nop}, {0x21, Goto12(0x21)},
      {0x205, k12Nop}, {0x206, Goto12(0x06)}};
  const CodePageFlow tableFlow(Image12(table));
  EXPECT_TRUE(tableFlow.HoldsPage(0x13, 1));
  EXPECT_TRUE(tableFlow.HoldsPage(0x16, 0));
  EXPECT_TRUE(tableFlow.HoldsPage(0x206, 1));
  EXPECT_EQ(tableFlow.PagesAt(0x19), 0) << "the code after the table is reached";

  const std::vector<std::pair<unsigned, std::uint16_t>> top = {
      {0, Goto12(0x10)},
      {0x10, k12Xorlw255}, {0x11, k12BsfPage}, {0x12, Goto12(0x30)},  // to 0x230
      {0x230, k12Nop}, {0x231, k12BsfPage}, {0x232, Goto12(0x1FB)}};  // to 0x3FB, erased
  const CodePageFlow topFlow(Image12(top));
  EXPECT_TRUE(topFlow.HoldsPage(0x231, 1)) << "the Xorlw 255 is no erased word";
  EXPECT_TRUE(topFlow.HoldsPage(0, 0)) << "the jump into the erased top came round to address 0";
}

} // namespace
