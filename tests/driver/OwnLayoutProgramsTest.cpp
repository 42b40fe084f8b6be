// The compiler lays out its assembler text itself and runs gpasm once: over a
// share of the corpus of test programs (fuzz/corpus: the programs of the
// tests and the examples) every program that compiles was assembled once,
// and the compiler's layout of its .ASM places every label and program word
// where gpasm placed it. A size told wrong is caught by the check of the
// assembled program: the program is assembled again with every jump and call
// in its long form, and runs right.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/StartUp.h"
#include "emit/MachineCode.h"
#include "platform/Files.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"
#include "tests/support/OwnLayout.h"
#include "tests/support/Paths.h"
#include "tests/support/TestNames.h"

namespace {

// A compile in this process, with the assembler: its result's first line
// and how often it ran the assembler.
struct HereCompile {
  std::string status;
  std::uint32_t assemblies = 0;
  bool fromAssembler = false;
};

HereCompile CompileHere(const std::string& path) {
  ResetCompilerState();
  ParseCommandLine({"-q", path}, TAVRIN_BINARY_DIR);
  RunCompiler();
  HereCompile c;
  c.assemblies = State().AssemblerRuns;
  c.fromAssembler = State().LayoutFromAssembler;
  ResetCompilerState();
  const std::string result = platform::ReadWholeFile(platform::ChangeExtension(path, ".QMR")).value_or("");
  c.status = result.substr(0, result.find_first_of("\r\n"));
  return c;
}

bool Succeeded(const std::string& status) { return !status.empty() && status != "ERROR" && status.find(',') != std::string::npos; }

// The corpus, in name order, in kShares shares (every kShares-th program
// from the share's own first).
constexpr int kShares = 8;
// Of each share, the programs compiled: all of them; under the sanitizers
// one in kSanitizedEvery.
constexpr std::size_t kSanitizedEvery = 4;

class OwnLayoutCorpus : public ::testing::TestWithParam<int> {};

TEST_P(OwnLayoutCorpus, OneAssemblyAndGpasmsLayout) {
  const std::vector<std::string> all = test_paths::CorpusPrograms();
  std::vector<std::string> share;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += kShares) share.push_back(all[i]);
  int compiled = 0;
  for (const std::string& name : test_paths::SanitizedSample(share, kSanitizedEvery)) {
    const std::string source = platform::ReadWholeFile(name).value_or("");
    SCOPED_TRACE(name);
    rig::TempDir dir;
    const std::string path = dir.Write("PROG.BAS", source);
    const HereCompile c = CompileHere(path);
    if (!Succeeded(c.status)) continue;
    ++compiled;
    // A program whose own assembler the layout does not model takes two.
    EXPECT_EQ(c.assemblies, c.fromAssembler ? 2u : 1u) << c.status;
    const support::OwnLayoutCheck check = support::CheckOwnLayoutOfProgram(dir.File("PROG.ASM"));
    if (!check.modelled) {
      EXPECT_TRUE(c.fromAssembler) << check.problem;
      continue;
    }
    EXPECT_GT(check.labels, 0u);
    for (const std::string& difference : check.differences) ADD_FAILURE() << difference;
  }
  EXPECT_GT(compiled, 0);
}

INSTANTIATE_TEST_SUITE_P(Shares, OwnLayoutCorpus, ::testing::Range(0, kShares), support::RangeName{"Share"});

}  // namespace

// Compiles source with the layout told `extra` more words for a mnemonic on
// a core: the check of the assembled program must catch the wrong layout,
// the program be assembled again, and run to FIN with SUM and CNT as given.
void ExpectCaughtAndRight(const std::string& source, const char* mnemonic, int core, int extra, int sum, int count) {
  rig::TempDir dir;
  const std::string path = dir.Write("PROG.BAS", source);
  SkewMachineWordCountForTest(mnemonic, core, extra);
  const HereCompile told = CompileHere(path);
  SkewMachineWordCountForTest(mnemonic, core, 0);
  ASSERT_TRUE(Succeeded(told.status)) << told.status;
  EXPECT_EQ(told.assemblies, 2u);
  const rig::Assembly assembly = rig::ReadAssemblerOutputs(dir.File("PROG.ASM"));
  const rig::SimResult run = rig::RunToLabel(assembly, "FIN", 100'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("SUM"), sum);
  EXPECT_EQ(run.Byte("CNT"), count);
  // Told the truth, one assembly.
  const HereCompile truth = CompileHere(path);
  ASSERT_TRUE(Succeeded(truth.status)) << truth.status;
  EXPECT_EQ(truth.assemblies, 1u);
}

// The 12F509's code between ORG 300 and the label L is 120 Incf lines; told
// that Incf takes two words, the layout places L in page 1, where the code at
// P1 that jumps to it runs: the jump goes bare there. gpasm places L in page
// 0; the trace of the assembled words finds the jump without its page, and
// the program is assembled again with every transfer in its long form.
TEST(OwnLayoutPrograms, ASizeToldWrongIsCaughtByTheTrace) {
  std::string source = "DEVICE 12F509\nDIM CNT AS BYTE\nDIM SUM AS BYTE\nCNT = 0\nSUM = 0\nGOTO P1\nORG 300\n";
  for (int i = 0; i < 120; ++i) source += "INC CNT\n";
  source += "L:\nSUM = SUM + 5\nGOTO FIN\nORG 700\nP1:\nSUM = 1\nGOTO L\nORG 200\nFIN:\nSTOP\n";
  ExpectCaughtAndRight(source, "incf", 12, 1, 6, 0);  // the Incf lines are jumped over
}

// On the 18F452 the Bra over a block of 1,100 Incf words is beyond its reach;
// told that Incf takes none, the layout keeps the Bra and gpasm refuses it:
// the program is assembled again in the long forms.
TEST(OwnLayoutPrograms, ABranchToldInReachIsCaughtByTheAssembler) {
  std::string source = "DEVICE 18F452\nDIM CNT AS BYTE\nDIM SUM AS BYTE\nCNT = 0\nSUM = 0\nIF SUM = 0 THEN\n";
  for (int i = 0; i < 1100; ++i) source += "  INC CNT\n";
  source += "ENDIF\nSUM = 7\nFIN:\nSTOP\n";
  ExpectCaughtAndRight(source, "incf", 16, -1, 7, 1100 % 256);
}

// A program whose own assembler uses what the layout does not model (gpasm's
// PAGESELW) takes two assemblies: the first one's layout settles the forms.
TEST(OwnLayoutPrograms, AssemblerTheLayoutDoesNotModelTakesTwoAssemblies) {
  const std::string source =
      "DEVICE 16F877A\nDIM SUM AS BYTE\nSUM = 0\nGOSUB FAR1\nSUM = SUM + 1\nFIN:\n@ pageselw FIN\nSTOP\n"
      "ORG 2100\nFAR1:\nSUM = SUM + 2\nRETURN\n";
  rig::TempDir dir;
  const std::string path = dir.Write("PROG.BAS", source);
  const HereCompile c = CompileHere(path);
  ASSERT_TRUE(Succeeded(c.status)) << c.status;
  EXPECT_TRUE(c.fromAssembler);
  EXPECT_EQ(c.assemblies, 2u);
  const rig::Assembly assembly = rig::ReadAssemblerOutputs(dir.File("PROG.ASM"));
  const rig::SimResult run = rig::RunToLabel(assembly, "FIN", 100'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("SUM"), 3);
}
