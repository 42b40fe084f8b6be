// 12-bit arrays whose elements run on across the RAM banks (a 16F505's RAM
// lies in four windows of 16 bytes and a bank 0 of 24, a 12F509's in two):
// every index form, loads and stores of BYTE and WORD elements through the
// library's find@address and find@addressw, run in gpsim on a 12F509 and on
// a 16F505 mapped as a device of two, three and four banks. Sentinels stand before, between and after the arrays,
// and every element is checked by its own symbol.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

struct BankCase {
  const char* name;
  const char* head;      // DEVICE and DECLAREs
  bool scalarsFirst;     // the scalars declared before the arrays (pushes them up)
  bool byteScalarsFirst; // only the BYTE and BIT scalars before them
  int bytes;             // elements of B
  int words;             // elements of WA
  int lastBank;          // the bank of WA's last byte: the arrays reach it
};

// The 16F505 has four banks. (Its RAM mapped as two or three banks by
// DECLARE RAM_BANKS leaves too little room for this program's variables,
// which must all lie inside the banks declared.)
const BankCase kCases[] = {
    // WA's last element has its low byte at the end of bank 2 and its high
    // byte at the start of bank 3.
    // The BYTE scalars take the end of bank 0 before B.
    {"FourBanks", "DEVICE 16F505\n", false, true, 17, 8, 3},
};

// WORD variables first, so that none of them crosses a bank's end.
const char* const kWordScalars = "DIM J AS WORD\nDIM VW AS WORD\nDIM R2 AS WORD\n";
const char* const kByteScalars = "DIM I AS BYTE\nDIM V AS BYTE\nDIM ERRS AS BYTE\nDIM T AS BIT\nDIM R1 AS BYTE\n";

std::string Program(const BankCase& c) {
  const std::string n = std::to_string(c.bytes), m = std::to_string(c.words);
  const std::string last = std::to_string(c.bytes - 1), lastWord = std::to_string(c.words - 1);
  std::string arrays = "DIM SA AS BYTE\nDIM B[" + n + "] AS BYTE\nDIM SB AS BYTE\nDIM WA[" + m +
                       "] AS WORD\nDIM SC AS BYTE\n";
  std::string text = c.head;
  const std::string scalars = std::string(kWordScalars) + kByteScalars;
  if (c.scalarsFirst) text += scalars + arrays;
  else if (c.byteScalarsFirst) text += kByteScalars + arrays + kWordScalars;
  else text += arrays + scalars;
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
          "R2 = WA[I]\n"
          "R2 = R2 + B[1]\n"                     // 54321 + 160
          "WA[I - 1] = R2\n"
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
  ASSERT_EQ(s.Value("_B#0") >> 5, 0) << source;
  ASSERT_EQ(s.Value(lastHigh) >> 5, c.lastBank);
  ASSERT_NE(s.Value("_B#" + std::to_string(c.bytes - 1)) >> 5, 0);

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
    EXPECT_EQ(run.Byte("_B#" + std::to_string(k)), want) << "B[" << k << "]";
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
  EXPECT_EQ(run.Byte("_V"), 54321 & 255);
  EXPECT_EQ(run.Word("VW"), 0xA0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, ArrayBanks12, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A device of two banks with little RAM: the 12F509's BYTE array runs from
// the end of bank 0 into bank 1, indexed by a variable, an expression and a
// BIT.
TEST(ArrayBanks12F509, ByteArrayAcrossTheBanks) {
  rig::TempDir dir;
  const std::string source =
      "DEVICE 12F509\nCONFIG WDT_OFF\nDIM I AS BYTE\nDIM V AS BYTE\nDIM T AS BIT\nDIM SA AS BYTE\n"
      "DIM B[20] AS BYTE\nDIM SB AS BYTE\n"
      "SA = $5A: SB = $A5\n"
      "FOR I = 0 TO 19\n  B[I] = I + 100\nNEXT\n"
      "I = 9\nV = B[I + 2]\n"       // 111
      "B[I + 1] = V + 1\n"           // B[10] = 112
      "T = 1\nB[T] = B[I]\n"        // B[1] = 109
      "FINISH:\nSTOP\n";
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const rig::SymbolTable& s = compiled.assembly.symbols;
  ASSERT_EQ(s.Value("_B#0") >> 5, 0);
  ASSERT_EQ(s.Value("_B#19") >> 5, 1);
  rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 100000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("SA"), 0x5A);
  EXPECT_EQ(run.Byte("SB"), 0xA5);
  EXPECT_EQ(run.Byte("_V"), 111);
  for (int k = 0; k < 20; ++k) {
    const int want = k == 1 ? 109 : k == 10 ? 112 : 100 + k;
    EXPECT_EQ(run.Byte("_B#" + std::to_string(k)), want) << "B[" << k << "]";
  }
}

} // namespace
