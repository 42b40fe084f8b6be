// The inputs with which the fuzz target once found a fault (fuzz/regressions/)
// compile again on every test run, under each build's sanitizers: the
// compiler ends by itself with a result file, whatever the input holds.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

TEST(FuzzRegressions, EveryKeptInputEndsWithAResult) {
  const std::filesystem::path folder = std::filesystem::path(TAVRIN_SOURCE_DIR) / "fuzz" / "regressions";
  std::vector<std::string> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) inputs.push_back(entry.path().string());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << folder;
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    rig::TempDir dir;
    rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", platform::ReadWholeFile(input).value_or(""));
    EXPECT_TRUE(run.ran) << "the compiler crashed or hung (exit status " << run.exitStatus << ")";
    EXPECT_TRUE(run.exitStatus == 0 || run.exitStatus == 1) << run.exitStatus;
    EXPECT_FALSE(run.statusLine.empty()) << "no result file";
  }
}

}  // namespace
