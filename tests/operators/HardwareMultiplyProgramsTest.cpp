// PIC18 products from the hardware multiplier: products into a DWORD of
// operands of at most 16 bits, the 32-bit product of a WORD and a negative
// constant, and the time of D = W1 * W2 (at most 60 instruction cycles on the
// 18F452; the shift-and-add loop took over 500); then every product form the
// multiplier serves over edge values and 10,000 random pairs, once as the
// multiplier makes them and once through the run-time routines (a program
// with DIV32 takes every product from them), both against the host.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

TEST(HardwareMultiplyPrograms, DwordProductsOfSixteenBitOperands) {
  rig::TempDir dir;
  const std::string source =
      "DEVICE 18F452\n"
      "DIM W1 AS WORD\nDIM W2 AS WORD\nDIM B1 AS BYTE\nDIM B2 AS BYTE\nDIM T AS BIT\n"
      "DIM D AS DWORD\nDIM DBB AS DWORD\nDIM DBW AS DWORD\nDIM DWB AS DWORD\nDIM DK AS DWORD\n"
      "DIM DTW AS DWORD\nDIM DN AS DWORD\nDIM DCW AS DWORD\n"
      "W1 = 65535\nW2 = 65533\nB1 = 255\nB2 = 254\nT = 1\n"
      "MARK1:\n"
      "D = W1 * W2\n"
      "MARK2:\n"
      "DBB = B1 * B2\nDBW = B1 * W2\nDWB = W1 * B2\nDK = W1 * 40000\nDTW = T * W2\n"
      "DN = W2 * -3\nDCW = 50000 * W2\n"
      "FINISH:\nSTOP\n";
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "18F452", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.marks = {"MARK1", "MARK2"};
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Dword("_D"), 65535u * 65533u);
  EXPECT_EQ(run.Dword("DBB"), 255u * 254u);
  EXPECT_EQ(run.Dword("DBW"), 255u * 65533u);
  EXPECT_EQ(run.Dword("DWB"), 65535u * 254u);
  EXPECT_EQ(run.Dword("DK"), 65535u * 40000u);
  EXPECT_EQ(run.Dword("DTW"), 65533u);
  EXPECT_EQ(run.Dword("DN"), static_cast<std::uint32_t>(65533u * 0xFFFFFFFDu));
  EXPECT_EQ(run.Dword("DCW"), 50000u * 65533u);
  const std::uint64_t cycles = run.CyclesBetween("MARK1", "MARK2");
  EXPECT_LE(cycles, 60u);
  std::printf("18F452 D = W1 * W2: %llu cycles\n", static_cast<unsigned long long>(cycles));
}

// ------------------------------------------------- random pairs

// The operands of one pair: A and B, their low words WA, WB and low bytes BA, BB.
struct Pair {
  std::uint32_t a, b;
  std::uint32_t wa() const { return a & 0xFFFFu; }
  std::uint32_t wb() const { return b & 0xFFFFu; }
  std::uint32_t ba() const { return a & 0xFFu; }
  std::uint32_t bb() const { return b & 0xFFu; }
};

// One product of the body: its statements (the result in R, a DWORD, or in
// W, a WORD) and the host's value of it.
struct ProductRow {
  const char* basic;
  bool word;
  std::function<std::uint32_t(const Pair&)> host;
};

const std::vector<ProductRow>& ProductRows() {
  static const std::vector<ProductRow> rows = {
      {"R = A * B", false, [](const Pair& p) { return p.a * p.b; }},
      {"R = A : R = R * B", false, [](const Pair& p) { return p.a * p.b; }},
      {"R = B : R = A * R", false, [](const Pair& p) { return p.a * p.b; }},
      {"R = A : R = R * R", false, [](const Pair& p) { return p.a * p.a; }},
      {"W = WA * WB", true, [](const Pair& p) { return p.wa() * p.wb(); }},
      {"W = WA : W = W * WB", true, [](const Pair& p) { return p.wa() * p.wb(); }},
      {"W = WB : W = WA * W", true, [](const Pair& p) { return p.wa() * p.wb(); }},
      {"W = A * B", true, [](const Pair& p) { return p.a * p.b; }},
      {"R = WA * WB", false, [](const Pair& p) { return p.wa() * p.wb(); }},
      {"R = BA * WB", false, [](const Pair& p) { return p.ba() * p.wb(); }},
      {"R = WA * BB", false, [](const Pair& p) { return p.wa() * p.bb(); }},
      {"R = BA * BB", false, [](const Pair& p) { return p.ba() * p.bb(); }},
      {"R = BA * B", false, [](const Pair& p) { return p.ba() * p.b; }},
      {"R = WA * B", false, [](const Pair& p) { return p.wa() * p.b; }},
      {"R = A * BB", false, [](const Pair& p) { return p.a * p.bb(); }},
      {"R = A * WB", false, [](const Pair& p) { return p.a * p.wb(); }},
      {"R = A * 1103515245", false, [](const Pair& p) { return p.a * 1103515245u; }},
      {"R = A * -7", false, [](const Pair& p) { return p.a * 0xFFFFFFF9u; }},
      {"R = 16777216 * B", false, [](const Pair& p) { return p.b << 24; }},
      {"R = WA * 100000", false, [](const Pair& p) { return p.wa() * 100000u; }},
      {"R = BA * 40000", false, [](const Pair& p) { return p.ba() * 40000u; }},
      {"R = 300000 * WB", false, [](const Pair& p) { return 300000u * p.wb(); }},
  };
  return rows;
}

// The pairs every run starts with, then the random ones.
const Pair kEdgePairs[] = {
    {0, 0},           {0, 0xFFFFFFFFu},          {0xFFFFFFFFu, 0xFFFFFFFFu}, {0x80000000u, 2},
    {1, 0xFFFFFFFFu}, {0xFFFFu, 0xFFFFu},        {0x10000u, 0x10000u},       {0xFFu, 0xFFu},
    {0xFFFFFF01u, 0xFFu}, {0x7FFFFFFFu, 0x7FFFFFFFu}, {0x00FF00FFu, 0xFF00FF00u}, {0x12345678u, 0x9ABCDEF0u},
};

constexpr int kBlocks = 10, kPairsPerBlock = 1000;

// The device's xorshift, one step.
std::uint32_t Next(std::uint32_t s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// The sum after a result: added, then XORed with itself shifted by a byte
// (each step one-to-one, so no wrong result is lost).
std::uint32_t Fold(std::uint32_t c, std::uint32_t r) {
  c += r;
  return c ^ (c << 8);
}

std::uint32_t Body(std::uint32_t c, const Pair& p) {
  for (const ProductRow& row : ProductRows()) c = Fold(c, row.word ? row.host(p) & 0xFFFFu : row.host(p));
  return c;
}

std::string ProgramText(bool routines) {
  std::string s = "DEVICE 18F452\n";
  if (routines) s += "#ENABLE DIV32\n";
  for (const char* name : {"A", "B", "R", "C", "S", "T", "CE"}) s += std::string("DIM ") + name + " AS DWORD\n";
  for (int k = 0; k < kBlocks; ++k) s += "DIM C" + std::to_string(k) + " AS DWORD\n";
  s += "DIM W AS WORD\nDIM WA AS WORD\nDIM WB AS WORD\nDIM BA AS BYTE\nDIM BB AS BYTE\n"
       "DIM N AS WORD\nDIM K AS BYTE\nC = 0\n";
  for (const Pair& p : kEdgePairs) s += "A = " + std::to_string(p.a) + " : B = " + std::to_string(p.b) + " : GOSUB BODY\n";
  s += "CE = C\nS = 2463534242\n"
       "FOR K = 0 TO " + std::to_string(kBlocks - 1) + "\n"
       "FOR N = 1 TO " + std::to_string(kPairsPerBlock) + "\n"
       "GOSUB XSTEP : A = S : GOSUB XSTEP : B = S : GOSUB BODY\nNEXT\n";
  for (int k = 0; k < kBlocks; ++k) s += "IF K = " + std::to_string(k) + " THEN C" + std::to_string(k) + " = C\n";
  s += "NEXT\nFINISH:\nSTOP\n"
       "XSTEP:\nT = S << 13 : S = S ^ T : T = S >> 17 : S = S ^ T : T = S << 5 : S = S ^ T\nRETURN\n"
       "BODY:\nWA = A : WB = B : BA = A : BB = B\n";
  for (const ProductRow& row : ProductRows())
    s += std::string(row.basic) + (row.word ? " : C = C + W" : " : C = C + R") + " : T = C << 8 : C = C ^ T\n";
  return s + "RETURN\n";
}

void RunRandomPairs(bool routines) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "18F452", ProgramText(routines));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimRequest request;
  request.stopAtLabel = "FINISH";
  request.maxCycles = 400'000'000;
  const rig::SimResult run = rig::Simulate(c.assembly, request);
  ASSERT_TRUE(run.reachedLabel);
  std::uint32_t sum = 0;
  for (const Pair& p : kEdgePairs) sum = Body(sum, p);
  EXPECT_EQ(run.Dword("CE"), sum) << "the edge pairs";
  std::uint32_t s = 2463534242u;
  for (int k = 0; k < kBlocks; ++k) {
    for (int n = 0; n < kPairsPerBlock; ++n) {
      const std::uint32_t a = s = Next(s);
      const std::uint32_t b = s = Next(s);
      sum = Body(sum, {a, b});
    }
    EXPECT_EQ(run.Dword("C" + std::to_string(k)), sum) << "pairs " << k * kPairsPerBlock + 1 << " to "
                                                        << (k + 1) * kPairsPerBlock;
  }
}

TEST(HardwareMultiplyPrograms, RandomPairsFromTheMultiplier) { RunRandomPairs(false); }

TEST(HardwareMultiplyPrograms, RandomPairsFromTheRoutines) { RunRandomPairs(true); }

} // namespace
