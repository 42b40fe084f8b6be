// 12-bit arrays whose elements run on across the RAM banks (a 16F505's RAM
// lies in four windows of 16 bytes and a bank 0 of 24, a 12F509's in two):
// every index form, loads and stores of BYTE and WORD elements through the
// library's find@address and find@addressw, run in gpsim on devices with two,
// three and four banks. Sentinels stand before, between and after the arrays,
// and every element is checked by its own symbol.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

struct BankCase {
  const char* name;
  const char* head;      // DEVICE and DECLAREs
  bool scalarsFirst;     // the scalars declared before the arrays (pushes them up)
  int bytes;             // elements of B
  int words;             // elements of WA
  int lastBank;          // the bank of WA's last byte: the arrays reach it
};

const BankCase kCases[] = {
    {"TwoBanks12F509", "DEVICE 12F509\nCONFIG WDT_OFF\n", true, 10, 3, 1},
    // The library maps over three banks only; the arrays stay below bank 3.
    {"ThreeBanks16F505", "DEVICE 16F505\nDECLARE RAM_BANKS 3\n", true, 19, 7, 2},
    {"FourBanks16F505", "DEVICE 16F505\n", false, 21, 9, 3},
};

const char* const kScalars =
    "DIM I AS BYTE\nDIM J AS WORD\nDIM V AS BYTE\nDIM VW AS WORD\nDIM ERRS AS BYTE\nDIM T AS BIT\n"
    "DIM R1 AS BYTE\nDIM R2 AS WORD\n";

std::string Program(const BankCase& c) {
  const std::string n = std::to_string(c.bytes), m = std::to_string(c.words);
  const std::string last = std::to_string(c.bytes - 1), lastWord = std::to_string(c.words - 1);
  std::string arrays = "DIM SA AS BYTE\nDIM B[" + n + "] AS BYTE\nDIM SB AS BYTE\nDIM WA[" + m +
                       "] AS WORD\nDIM SC AS BYTE\n";
  std::string text = c.head;
  text += c.scalarsFirst ? std::string(kScalars) + arrays : arrays + kScalars;
  text += "SA = $5A: SB = $A5: SC = $C3: ERRS = 0\n"
          // Stores with a variable index, read back with one.
          "FOR I = 0 TO " + last + "\n  B[I] = I * 3 + 1\nNEXT\n"
          "FOR I = 0 TO " + lastWord + "\n  WA[I] = I * 1000 + 7\nNEXT\n"
          "FOR I = 0 TO " + last + "\n  V = B[I]\n  IF V <> I * 3 + 1 THEN ERRS = ERRS + 1\nNEXT\n"
          "FOR I = 0 TO " + lastWord + "\n  VW = WA[I]\n  IF VW <> I * 1000 + 7 THEN ERRS = ERRS + 1\nNEXT\n"
          // An expression index (in W), a WORD index and a BIT index; constants,
          // BYTE and WORD variables as values; loads into a BYTE, a WORD, a BIT
          // and an expression.
          "I = " + std::to_string(c.bytes - 2) + "\n"
          "B[I + 1] = 200\n"                     // B[last] = 200
          "R1 = B[I + 1] + 1\n"                  // 201
          "J = " + std::to_string(c.bytes - 3) + "\n"
          "B[J] = SB\n"                          // B[last - 2] = $A5
          "T = 1\n"
          "B[T] = B[J] - 5\n"                    // B[1] = $A0
          "I = " + lastWord + "\n"
          "WA[I] = 54321\n"
          "WA[I - 1] = WA[I] + B[T]\n"           // 54321 + 160
          "R2 = WA[I - 1]\n"                     // 54481
          "T = WA[I]\n"                          // bit 0 of 54321: 1
          "IF T <> 1 THEN ERRS = ERRS + 1\n"
          "V = WA[I]\n"                          // the low byte of 54321
          "VW = B[1]\n"                          // $A0 as a WORD
          "FINISH:\nSTOP\n";
  return text;
}

class ArrayBanks12 : public ::testing::TestWithParam<BankCase> {};

TEST_P(ArrayBanks12, ElementsAcrossTheBanks) {
  const BankCase& c = GetParam();
  rig::TempDir dir;
  const std::string source = Program(c);
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText() << "\n" << source;
  const rig::SymbolTable& s = compiled.assembly.symbols;
  // The arrays span the banks the case is about: B starts in bank 0 and WA's
  // last byte is in the last bank.
  const std::string lastHigh = "WA#" + std::to_string(c.words - 1) + "H";
  ASSERT_EQ(s.Value("B#0") >> 5, 0) << source;
  ASSERT_EQ(s.Value(lastHigh) >> 5, c.lastBank);
  ASSERT_NE(s.Value("B#" + std::to_string(c.bytes - 1)) >> 5, 0);

  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("ERRS"), 0);
  EXPECT_EQ(run.Byte("SA"), 0x5A);
  EXPECT_EQ(run.Byte("SB"), 0xA5);
  EXPECT_EQ(run.Byte("SC"), 0xC3);
  for (int k = 0; k < c.bytes; ++k) {
    int want = k * 3 + 1;
    if (k == 1) want = 0xA0;
    if (k == c.bytes - 3) want = 0xA5;
    if (k == c.bytes - 1) want = 200;
    EXPECT_EQ(run.Byte("B#" + std::to_string(k)), want) << "B[" << k << "]";
  }
  for (int k = 0; k < c.words; ++k) {
    unsigned want = k * 1000u + 7u;
    if (k == c.words - 2) want = 54481;
    if (k == c.words - 1) want = 54321;
    const std::string element = "WA#" + std::to_string(k);
    EXPECT_EQ(run.Byte(element) | run.Byte(element + "H") << 8, static_cast<int>(want)) << "WA[" << k << "]";
  }
  EXPECT_EQ(run.Byte("R1"), 201);
  EXPECT_EQ(run.Word("R2"), 54481u);
  EXPECT_EQ(run.Byte("V"), 54321 & 255);
  EXPECT_EQ(run.Word("VW"), 0xA0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, ArrayBanks12, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
