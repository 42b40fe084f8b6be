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
#include <regex>
#include <string>
#include <vector>

#include "driver/CompileDriver.h"
#include "platform/Files.h"
#include "tests/rig/TempDir.h"
#include "tests/support/CompileHere.h"
#include "tests/support/Paths.h"
#include "tests/support/RandomProgram12.h"
#include "tests/support/TestNames.h"

namespace {

// Compiles the source with the sharing chosen a round later and early; true
// when the early choice was confirmed. A difference of any file is a failure.
bool ExpectSameWithEarlySharing(const std::string& source, const std::string& what) {
  const std::size_t confirmedBefore = EarlySharingConfirmed();
  support::ExpectSameEitherWay(source, SetEarlySharing, "the early sharing", what);
  return EarlySharingConfirmed() != confirmedBefore;
}

TEST(CompileDriverRounds, CorpusProgramsOfTheTwelveBitCoreCompileTheSameWithEarlySharing) {
  const std::regex twelveBit(R"(DEVICE\s+(12[CF]5|16[CF]5\d))", std::regex::icase);
  std::size_t compiled = 0;
  for (const std::string& name : test_paths::CorpusPrograms()) {
    const std::string source = platform::ReadWholeFile(name).value_or("");
    if (!std::regex_search(source, twelveBit)) continue;
    ++compiled;
    ExpectSameWithEarlySharing(source, name);
  }
  EXPECT_GT(compiled, 10u);
}

class CompileDriverRoundsRandom : public ::testing::TestWithParam<std::string> {};

TEST_P(CompileDriverRoundsRandom, ProgramsCompileTheSameWithEarlySharing) {
  constexpr unsigned kPrograms = 50;
  unsigned confirmed = 0;
  for (unsigned seed = 1; seed <= kPrograms; ++seed) {
    const std::string source = support::RandomProgram12(seed).Make(GetParam(), seed % 2 == 0);
    if (ExpectSameWithEarlySharing(source, "seed " + std::to_string(seed) + ":\n" + source)) ++confirmed;
  }
  EXPECT_GT(confirmed, kPrograms / 4);
}

INSTANTIATE_TEST_SUITE_P(Devices, CompileDriverRoundsRandom, ::testing::Values("12F509", "16F57", "16F505"),
                         support::ParamName{});

}  // namespace
