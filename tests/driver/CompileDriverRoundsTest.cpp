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

class CompileDriverRoundsRandom : public ::testing::TestWithParam<std::string> {};

TEST_P(CompileDriverRoundsRandom, ProgramsCompileTheSameWithEarlySharing) {
  const unsigned every = test_paths::SanitizedBuild() ? kSanitizedEvery : 1;
  const unsigned kPrograms = 50 / every;
  unsigned confirmed = 0;
  for (unsigned seed = 1; seed <= kPrograms * every; seed += every) {
    const std::string source = support::RandomProgram12(seed).Make(GetParam(), seed % 2 == 0);
    if (ExpectSameWithEarlySharing(source, "seed " + std::to_string(seed) + ":\n" + source)) ++confirmed;
  }
  // Fewer of the sanitizers' sample.
  EXPECT_GT(confirmed, kPrograms / (every == 1 ? 4 : 8));
}

INSTANTIATE_TEST_SUITE_P(Devices, CompileDriverRoundsRandom, ::testing::Values("12F509", "16F57", "16F505"),
                         support::ParamName{});

}  // namespace
