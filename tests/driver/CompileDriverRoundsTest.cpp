// The 12-bit core's rounds of the last passes choose the sharing of system
// rows in the round that finds the unused ones, and the round after it
// confirms both (driver/CompileDriver.cpp, EarlySharing). Every program must
// give the same files as it does when the sharing is chosen a round later,
// over the code of the round without the unused rows: the 12-bit programs of
// the corpus, and random 12-bit programs made to leave rows unused and share
// others (multiplies and divides beside plain arithmetic, arrays, GOSUBs,
// FOR loops with computed ends and SELECTs on expressions, decimal output).
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "driver/CompileDriver.h"
#include "platform/Files.h"
#include "tests/rig/TempDir.h"
#include "tests/support/CompileHere.h"
#include "tests/support/Paths.h"
#include "tests/support/TestNames.h"

namespace {

// Compiles the source with the sharing chosen a round later and early; true
// when the early choice was confirmed. A difference of any file is a failure.
bool ExpectSameWithEarlySharing(const std::string& source, const std::string& what) {
  const std::size_t confirmedBefore = EarlySharingConfirmed();
  support::ExpectSameEitherWay(source, SetEarlySharing, "the early sharing", what);
  return EarlySharingConfirmed() != confirmedBefore;
}

// Under the sanitizers the corpus's programs are a sample (one in
// kSanitizedEvery, and every one that compiles, whose rounds choose the
// sharing), and so are the random programs (one in kSanitizedEvery).
constexpr std::size_t kSanitizedEvery = 3;
const std::vector<std::string> kCompiling = {
    "238d3dee94bc4421.bas", "3e155fa973f760aa.bas", "46d1e32da6c6d0e1.bas", "4dce853804704a06.bas",
    "4e20e8516ead4914.bas", "537c8cb4e229ad60.bas", "5e99e0ce2da83ddc.bas", "71d8c76016e91cd1.bas",
    "8915578cb7496987.bas", "a2837c190aedefb0.bas", "dcf3a8a38ccccecc.bas", "ecaa3e9ac94a063f.bas"};

TEST(CompileDriverRounds, CorpusProgramsOfTheTwelveBitCoreCompileTheSameWithEarlySharing) {
  const std::regex twelveBit(R"(DEVICE\s+(12[CF]5|16[CF]5\d))", std::regex::icase);
  std::vector<std::string> programs;
  for (const std::string& name : test_paths::CorpusPrograms())
    if (std::regex_search(platform::ReadWholeFile(name).value_or(""), twelveBit)) programs.push_back(name);
  EXPECT_GT(programs.size(), 10u);
  for (const std::string& name : test_paths::SanitizedSample(programs, kSanitizedEvery, kCompiling))
    ExpectSameWithEarlySharing(platform::ReadWholeFile(name).value_or(""), name);
}

// A random program over a few bytes of the program's own, so that the system
// rows decide whether it fits.
class RandomProgram {
 public:
  explicit RandomProgram(unsigned seed) : random_(seed) {}

  std::string Make(const std::string& device, bool gosub) {
    arrayWord_ = Pick(3) == 0;
    arrayLength_ = arrayWord_ ? 2 + Pick(2) : 2 + Pick(4);
    const int words = 1 + Pick(2);
    const int bytes = 3 + Pick(3);
    for (int n = 0; n < words; ++n) words_.push_back("W" + std::to_string(n));
    for (int n = 0; n < bytes; ++n) bytes_.push_back("B" + std::to_string(n));
    std::string text = "DEVICE " + device + "\nDECLARE RSOUT_PIN " +
                       (device.rfind("12", 0) == 0 ? "GPIO.0" : "PORTB.0") + "\n";
    for (const std::string& w : words_) text += "DIM " + w + " AS WORD\n";
    for (const std::string& b : bytes_) text += "DIM " + b + " AS BYTE\n";
    text += "DIM ARR[" + std::to_string(arrayLength_) + "] AS " + (arrayWord_ ? "WORD\n" : "BYTE\n");
    const int statements = 6 + Pick(10);
    for (int n = 0; n < statements; ++n) text += Statement(gosub);
    text += "FINISH:\nSTOP\n";
    if (gosub)
      for (int n = 0; n < 2; ++n) {
        text += "SUB" + std::to_string(n) + ":\n";
        for (int k = 0; k < 3; ++k) text += Statement(false);
        text += "RETURN\n";
      }
    return text;
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  const std::string& One(const std::vector<std::string>& names) { return names[Pick(static_cast<int>(names.size()))]; }

  std::string Element() {
    return "ARR[" + (Pick(2) ? std::to_string(Pick(arrayLength_)) : One(bytes_)) + "]";
  }

  std::string Operand() {
    switch (Pick(7)) {
      case 0: case 1: return One(words_);
      case 2: case 3: return One(bytes_);
      case 4: return Element();
      case 5: return std::to_string(1 + Pick(255));
      default: return std::to_string(256 + Pick(65280));
    }
  }

  std::string Expression() {
    static const char* const kOperators[] = {" + ", " - ", " * ", " / ", " // ", " & ", " | ", " ^ "};
    std::string text = Operand();
    for (int n = Pick(4); n > 0; --n) text += kOperators[Pick(8)] + Operand();
    return text;
  }

  std::string Destination() {
    switch (Pick(5)) {
      case 0: case 1: return One(words_);
      case 2: case 3: return One(bytes_);
      default: return Element();
    }
  }

  std::string Assignment() { return Destination() + " = " + Expression() + "\n"; }

  std::string Statement(bool gosub) {
    if (gosub) switch (Pick(7)) {
        case 0: return "GOSUB SUB" + std::to_string(Pick(2)) + "\n";
        case 1:
          return "FOR " + One(bytes_) + " = 0 TO " + Expression() + "\n" +
                 (Pick(2) ? Assignment() : "GOSUB SUB" + std::to_string(Pick(2)) + "\n") + "NEXT\n";
        case 2:
          return "SELECT " + Expression() + "\nCASE " + std::to_string(Pick(5)) + "\n" + Assignment() + "CASE " +
                 std::to_string(5 + Pick(5)) + "\n" + Assignment() + "CASE ELSE\n" + Assignment() + "ENDSELECT\n";
        default: break;
      }
    switch (Pick(7)) {
      case 0: case 1: case 2: return Assignment();
      case 3: return "RSOUT DEC " + Operand() + ", 13\n";
      case 4: case 5:
        return "IF " + Operand() + (Pick(2) ? " < " : " <> ") + Operand() + " THEN " + Assignment();
      default: return "FOR " + One(bytes_) + " = 0 TO " + std::to_string(1 + Pick(9)) + "\n" + Assignment() + "NEXT\n";
    }
  }

  std::mt19937 random_;
  std::vector<std::string> words_, bytes_;
  bool arrayWord_ = false;
  int arrayLength_ = 2;
};

class CompileDriverRoundsRandom : public ::testing::TestWithParam<std::string> {};

TEST_P(CompileDriverRoundsRandom, ProgramsCompileTheSameWithEarlySharing) {
  const unsigned every = test_paths::SanitizedBuild() ? kSanitizedEvery : 1;
  const unsigned kPrograms = 50 / every;
  unsigned confirmed = 0;
  for (unsigned seed = 1; seed <= kPrograms * every; seed += every) {
    const std::string source = RandomProgram(seed).Make(GetParam(), seed % 2 == 0);
    if (ExpectSameWithEarlySharing(source, "seed " + std::to_string(seed) + ":\n" + source)) ++confirmed;
  }
  // Fewer of the sanitizers' sample.
  EXPECT_GT(confirmed, kPrograms / (every == 1 ? 4 : 8));
}

INSTANTIATE_TEST_SUITE_P(Devices, CompileDriverRoundsRandom, ::testing::Values("12F509", "16F57", "16F505"),
                         support::ParamName{});

}  // namespace
