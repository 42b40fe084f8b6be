// Pass 2's lines are left out where pass 3, run straight after pass 1, ends
// with the state it started from (driver/PassCarry.h). Every program must give
// the same files and the same result with and without that: the corpus (the
// programs of the tests and the examples), and random programs made to move
// what one pass hands on to the next (a DECLARE further down than the lines
// it serves, a macro called above its definition, a variable used above its
// declaration, float functions whose library requests last from pass to
// pass, interrupt handlers, errors).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "driver/PassCarry.h"
#include "platform/Files.h"
#include "tests/rig/TempDir.h"
#include "tests/support/CompileHere.h"
#include "tests/support/Paths.h"
#include "tests/support/RandomProgram12.h"
#include "tests/support/TestNames.h"

namespace {

// Compiles the source with and without the skip; true when pass 2's lines
// were left out. A difference of any file is a failure.
bool ExpectSameWithAndWithoutSkip(const std::string& source, const std::string& what) {
  const std::size_t skippedBefore = PassTwoLinesSkipped();
  support::ExpectSameEitherWay(source, SetPassTwoSkipping, "the skip", what);
  return PassTwoLinesSkipped() != skippedBefore;
}

// The corpus in kShares shares (every kShares-th program from the share's
// own first), each its own test; under the sanitizers one program of a share
// in kSanitizedEvery.
constexpr int kShares = 4;
constexpr std::size_t kSanitizedEvery = 3;

class PassCarryCorpus : public ::testing::TestWithParam<int> {};

TEST_P(PassCarryCorpus, CompilesTheSameWithoutPassTwosLines) {
  const std::vector<std::string> names = test_paths::CorpusPrograms();
  ASSERT_GT(names.size(), 100u);
  std::vector<std::string> share;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < names.size(); i += kShares) share.push_back(names[i]);
  std::size_t skipped = 0, compiled = 0;
  for (const std::string& name : test_paths::SanitizedSample(share, kSanitizedEvery)) {
    ++compiled;
    if (ExpectSameWithAndWithoutSkip(platform::ReadWholeFile(name).value_or(""), name)) ++skipped;
  }
  // Many of them (most have errors, macros or floats) go without pass 2's
  // lines.
  EXPECT_GT(skipped, compiled / 20);
}

INSTANTIATE_TEST_SUITE_P(Shares, PassCarryCorpus, ::testing::Range(0, kShares), support::RangeName{"Share"});

// Random programs: declarations, assignments, blocks, subroutines, and now
// and then a line that changes what the passes hand on.
class RandomProgram {
 public:
  explicit RandomProgram(unsigned seed) : random_(seed) {}

  std::string Make() {
    static const char* const kDevices[] = {"16F877A", "18F452", "18F8722", "16F628A", "18F4620", "12F675"};
    const std::string device = kDevices[Pick(6)];
    const bool wide = device.rfind("18F", 0) == 0;
    std::string text = "DEVICE " + device + "\n";
    // Most programs name their crystal first; some further down.
    const int crystal = Pick(4);
    if (crystal == 0) text += "DECLARE XTAL 20\n";
    if (crystal == 1) text += "DECLARE XTAL 4\n";
    text += "DIM B0 AS BYTE\nDIM B1 AS BYTE\nDIM W0 AS WORD\nDIM W1 AS WORD\nDIM A0[8] AS BYTE\n";
    if (device != "12F675" && device != "16F628A") text += "DIM D0 AS DWORD\nDIM F0 AS FLOAT\nDIM F1 AS FLOAT\n";
    const bool floats = device != "12F675" && device != "16F628A";
    const int lines = 10 + Pick(30);
    for (int i = 0; i < lines; ++i) text += Statement(floats, wide, i);
    text += "FIN:\nSTOP\n";
    text += "SUB1:\nB1 = B1 + 1\nRETURN\n";
    if (crystal == 2) text = "DEVICE " + device + "\nDIM E AS BYTE\nDECLARE XTAL 8\n" + text.substr(text.find('\n') + 1);
    text += tail_;
    return text;
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  std::string Var() {
    static const char* const kVars[] = {"B0", "B1", "W0", "W1", "A0[B0 & 7]", "A0[3]"};
    return kVars[Pick(6)];
  }

  std::string Statement(bool floats, bool wide, int i) {
    const std::string n = std::to_string(i);
    switch (Pick(16)) {
      case 0: return Var() + " = " + Var() + " + " + std::to_string(Pick(300)) + "\n";
      case 1: return "IF " + Var() + " > " + std::to_string(Pick(200)) + " THEN\n" + Var() + " = " + Var() +
                     " * 3\nELSE\n" + Var() + " = " + Var() + " - 1\nENDIF\n";
      case 2: return "FOR B0 = 0 TO " + std::to_string(1 + Pick(9)) + "\n  W1 = W1 + B0\nNEXT\n";
      case 3: return "GOSUB SUB1\n";
      case 4: return "WHILE " + Var() + " < " + std::to_string(Pick(50)) + "\n  INC B1\n  BREAK\nWEND\n";
      case 5:  // used above its declaration: an error, with where it is declared
        if (Pick(4) != 0) return "W0 = W0 ^ " + std::to_string(Pick(65536)) + "\n";
        tail_ += "DIM LATE" + n + " AS BYTE\n";
        return "LATE" + n + " = 1\n";
      case 6:  // declared after the lines it serves
        if (tail_.find("HSERIAL_BAUD") == std::string::npos && Pick(2) == 0)
          tail_ = "DECLARE HSERIAL_BAUD " + std::to_string(Pick(2) ? 9600 : 19200) + "\n" + tail_;
        return "HSEROUT [DEC " + Var() + "]\n";
      case 7:
        if (!floats) return "B0 = B0 << 1\n";
        return "F0 = F1 * " + std::to_string(Pick(9)) + ".5 + W0\n";
      case 8:
        if (!floats) return "W1 = W0 / 3\n";
        return Pick(2) ? "F1 = ASIN F0\n" : "F1 = ACOS F0\n";
      case 9:
        if (!floats) return "B1 = ~B1\n";
        return "D0 = D0 * W0 + " + std::to_string(Pick(100000)) + "\n";
      case 10: return "L" + n + ":\n" + Var() + " = " + Var() + "\n";
      case 11: return "IF B0 = 1 THEN GOTO FIN\n";
      case 12:  // a word the dialect does not know: an error in pass 3
        return Pick(6) == 0 ? "FROB B0\n" : "B0 = B0 | 4\n";
      case 13: return "SELECT B1\nCASE 1\n  B0 = 2\nCASE 2 TO 5\n  B0 = 3\nCASE ELSE\n  B0 = 0\nENDSELECT\n";
      case 14: return wide ? "DELAYUS 20\n" : "DELAYMS 2\n";
      default: return "REPEAT\n  DEC W1\nUNTIL W1 < 5\n";
    }
  }

  std::mt19937 random_;
  std::string tail_;
};

// Under the sanitizers one seed in kSanitizedEvery.
TEST(PassCarry, RandomProgramsCompileTheSameWithoutPassTwosLines) {
  int skipped = 0;
  const unsigned every = test_paths::SanitizedBuild() ? kSanitizedEvery : 1;
  const int kPrograms = static_cast<int>(120 / every);
  for (unsigned seed = 1; seed <= 120; seed += every) {
    const std::string source = RandomProgram(seed).Make();
    if (ExpectSameWithAndWithoutSkip(source, "seed " + std::to_string(seed) + ":\n" + source)) ++skipped;
  }
  EXPECT_GT(skipped, 0);
  EXPECT_LT(skipped, kPrograms);
}

// The 12-bit core's rounds of the last passes lay RAM out again and again
// and leave the compiler's own rows out or share them: the first round's
// pass 3 alone runs without pass 2, and every round after it must be the
// same as where pass 2 ran. Under the sanitizers one seed in
// kSanitizedEvery.
TEST(PassCarry, TwelveBitProgramsCompileTheSameWithoutPassTwosLines) {
  const unsigned every = test_paths::SanitizedBuild() ? kSanitizedEvery : 1;
  int skipped = 0, programs = 0;
  for (const char* device : {"12F509", "16F57", "12F508"})
    for (unsigned seed = 1; seed <= 16; seed += every, ++programs) {
      const std::string source = support::RandomProgram12(seed).Make(device, seed % 2 == 0);
      if (ExpectSameWithAndWithoutSkip(source, "seed " + std::to_string(seed) + ":\n" + source)) ++skipped;
    }
  // Most programs take the skip; the sanitizers' sample of 18 is held to a
  // third, for which of them take it falls as the seeds fall.
  EXPECT_GT(skipped, test_paths::SanitizedBuild() ? programs / 3 : programs / 2);
}

// What pass 2 teaches pass 3 is not skipped: a float function's library
// request lasts from pass to pass, a variable used above its declaration is
// an error that names the line of the declaration pass 2 saw, a USART
// declared further down than the lines that use it sets their rate. A
// program that learns nothing after pass 1 but its crystal goes without.
TEST(PassCarry, WhatPassTwoTeachesIsNotSkipped) {
  struct Case {
    const char* source;
    bool skipped;
  };
  const Case cases[] = {
      {"DEVICE 18F452\nDIM F AS FLOAT\nDIM G AS FLOAT\nG = ASIN F\nSTOP\n", false},
      {"DEVICE 16F877A\nDIM B AS BYTE\nB = C\nDIM C AS BYTE\nSTOP\n", false},
      {"DEVICE 18F452\nDIM W AS WORD\nHSEROUT [DEC W]\nDECLARE HSERIAL_BAUD 19200\nSTOP\n", false},
      {"DEVICE 18F452\nDIM B AS BYTE\nB = B + 1\nSTOP\n", true},
      // The crystal the program declares first is the one pass 3 starts from.
      {"DEVICE 16F877A\nDECLARE XTAL 20\nDIM B AS BYTE\nDELAYMS 5\nB = B + 1\nSTOP\n", true},
      // Read before its declaration (by the program's own XTAL), it is not.
      {"DEVICE 16F877A\nDIM B AS BYTE\nB = XTAL\nDECLARE XTAL 20\nDELAYMS 5\nSTOP\n", false},
      {"DEVICE 16F877A\nDECLARE XTAL 20\nDIM B AS BYTE\nB = XTAL\nSTOP\n", false},
      // The words are looked for in any case, anywhere on a line, a remark's
      // last word included; a word cut short or broken is not one.
      {"DEVICE 18F452\nDIM B AS BYTE\nB = B + 1 ' no acos\nSTOP\n", false},
      {"DEVICE 18F452\nDIM B AS BYTE\nB = B + 1 ' xxtal\nSTOP\n", false},
      {"DEVICE 18F452\nDIM B AS BYTE\nB = B + 1 ' ASI N, ACO, FREQOU, DIV3 2, PLL_RE, hseria\nSTOP\n", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpectSameWithAndWithoutSkip(c.source, c.source), c.skipped) << c.source;
}

}  // namespace
