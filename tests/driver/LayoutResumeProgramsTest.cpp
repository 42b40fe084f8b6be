// The layouts of the text as the forms of jumps and calls settle are laid
// again from their first changed line, and the lines a mark writes are kept
// for its form from one text to the next: a compile so makes the same files
// as one that lays every layout out whole from marks written anew, over
// random programs of several code pages and a share of the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/CompileDriver.h"
#include "emit/PageSelection.h"
#include "platform/Files.h"
#include "platform/Sanitized.h"
#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"
#include "tests/support/PagedPrograms.h"
#include "tests/support/Paths.h"

namespace {

// Under a sanitizer each compile costs several times as much: a sample.
#ifdef TAVRIN_SANITIZED
constexpr unsigned kSeeds = 1;
constexpr std::size_t kCorpusStride = 30;
#else
constexpr unsigned kSeeds = 2;
constexpr std::size_t kCorpusStride = 6;
#endif

// The files a compile gives the user (the listing and debug file carry
// gpasm's date), taken away for the next compile.
std::vector<std::string> Outputs(const rig::TempDir& dir) {
  std::vector<std::string> files;
  for (const char* extension : {".ASM", ".hex", ".QMR", ".QMZ"}) {
    const std::string path = dir.File(std::string("PROG") + extension);
    files.push_back(platform::ReadWholeFile(path).value_or("(none)"));
    std::filesystem::remove(path);
  }
  return files;
}

// Compiles the source both ways; the result file's first line.
std::string ExpectSameBothWays(const std::string& source, const std::string& what) {
  rig::TempDir dir;
  SetLayoutResume(false);
  TransferPlan::KeepWrittenMarks(false);
  const std::string result = support::CompileHere(dir, "PROG.BAS", source, true);
  const std::vector<std::string> a = Outputs(dir);
  SetLayoutResume(true);
  TransferPlan::KeepWrittenMarks(true);
  support::CompileHere(dir, "PROG.BAS", source, true);
  const std::vector<std::string> b = Outputs(dir);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << what << ": file " << i;
  return result.substr(0, result.find_first_of("\r\n"));
}

TEST(LayoutResumePrograms, RandomProgramsOfSeveralPages) {
  const std::size_t before = LayoutsResumed();
  for (const auto& [device, blocks] : std::vector<std::pair<std::string, int>>{
           {"16F877A", 300}, {"16F877A", 550}, {"16F876A", 450}, {"12F509", 50}, {"16F57", 100}})
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
      const std::string what = device + " seed " + std::to_string(seed);
      const std::string status = ExpectSameBothWays(support::PagedProgram(device, blocks, seed), what);
      EXPECT_EQ(status.rfind(device + ",", 0), 0u) << what << ": " << status;
    }
  EXPECT_GT(LayoutsResumed(), before);
}

TEST(LayoutResumePrograms, AShareOfTheCorpus) {
  const std::vector<std::string> names = test_paths::CorpusPrograms();
  for (std::size_t i = 0; i < names.size(); i += kCorpusStride)
    ExpectSameBothWays(platform::ReadWholeFile(names[i]).value_or(""), names[i]);
}

}  // namespace
