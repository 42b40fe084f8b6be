// Blocks nest as deep as the limit allows and no deeper: a program nesting
// them far deeper (each kind alone, and mixed, with and without their closing
// words) ends with one error naming the block that went too deep, never with
// a crash, in every build (the sanitizer build's frames are the largest).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/LineLoop.h"
#include "tests/rig/Rig.h"

namespace {

struct Kind {
  const char* name;
  const char* opener;  // one line
  const char* body;    // lines before the closer (may be empty)
  const char* closer;
};

const Kind kKinds[] = {
    {"FOR", "FOR A = 0 TO 1\n", "", "NEXT\n"},
    {"WHILE", "WHILE A = 1\n", "", "WEND\n"},
    {"REPEAT", "REPEAT\n", "", "UNTIL A = 1\n"},
    {"IF", "IF A = 1 THEN\n", "", "ENDIF\n"},
    {"IF ELSE", "IF A = 1 THEN\nA = 2\nELSE\n", "", "ENDIF\n"},
    {"SELECT", "SELECT A\nCASE 1\n", "", "ENDSELECT\n"},
};

const char* const kHeader = "DEVICE 18F452\nDIM A AS BYTE\nA = 0\n";
constexpr int kHeaderLines = 3;

int LinesOf(const std::string& text) {
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

std::string Nested(const std::vector<const Kind*>& kinds, int depth, bool closed) {
  std::string source = kHeader;
  for (int i = 0; i < depth; ++i) source += kinds[i % kinds.size()]->opener;
  source += "A = 3\n";
  if (closed)
    for (int i = depth - 1; i >= 0; --i) source += std::string(kinds[i % kinds.size()]->body) + kinds[i % kinds.size()]->closer;
  return source;
}

// The line of the opener one level past the limit.
int LineOfFirstTooDeep(const std::vector<const Kind*>& kinds) {
  int line = kHeaderLines;
  for (std::uint32_t i = 0; i <= kMaxBlockNesting; ++i) line += LinesOf(kinds[i % kinds.size()]->opener);
  // The opener's own line is its first (the IF ELSE opener is three lines).
  return line - LinesOf(kinds[kMaxBlockNesting % kinds.size()]->opener) + 1;
}

void ExpectTooDeep(const rig::Compilation& run, int line) {
  ASSERT_TRUE(run.ran) << "the compiler crashed or hung (exit status " << run.exitStatus << ")";
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.statusLine, "ERROR") << run.ResultText();
  ASSERT_EQ(run.messages.size(), 1u) << run.ResultText();
  EXPECT_EQ(run.messages[0], "Error at Line [" + std::to_string(line) + "]\tIn file [" + run.basPath +
                                 "]\t*** Blocks nested too deeply. No more than " +
                                 std::to_string(kMaxBlockNesting) + " levels allowed! ***")
      << run.ResultText();
}

TEST(BlockNesting, FarTooDeepIsOneErrorNeverACrash) {
  std::vector<const Kind*> all;
  for (const Kind& kind : kKinds) all.push_back(&kind);
  std::vector<std::vector<const Kind*>> mixes;
  for (const Kind& kind : kKinds) mixes.push_back({&kind});
  mixes.push_back(all);
  for (const auto& kinds : mixes) {
    for (const bool closed : {false, true}) {
      SCOPED_TRACE(std::string(kinds.size() == 1 ? kinds[0]->name : "mixed") + (closed ? " closed" : " open"));
      rig::TempDir dir;
      const rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", Nested(kinds, 20000, closed));
      ExpectTooDeep(run, LineOfFirstTooDeep(kinds));
    }
  }
}

// At the limit every kind compiles, assembles and runs its innermost line.
TEST(BlockNesting, AsDeepAsTheLimitCompilesAndRuns) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    rig::TempDir dir;
    std::string source = kHeader;
    // Every block's test lets the program through to the innermost line.
    std::string opener = kind.opener;
    if (std::string(kind.name) == "WHILE") opener = "WHILE A = 0\n";
    if (std::string(kind.name) == "IF") opener = "IF A = 0 THEN\n";
    if (std::string(kind.name) == "IF ELSE") opener = "IF A = 1 THEN\nA = 2\nELSE\n";
    if (std::string(kind.name) == "SELECT") opener = "SELECT A\nCASE 0\n";
    std::string closer = kind.closer;
    if (std::string(kind.name) == "WHILE") closer = "A = 9\nWEND\n";
    if (std::string(kind.name) == "REPEAT") closer = "UNTIL A = 7\n";
    if (std::string(kind.name) == "FOR") {
      opener = "FOR A = 0 TO 0\n";
      closer = "NEXT\nA = 7\n";
    }
    for (std::uint32_t i = 0; i < kMaxBlockNesting; ++i) source += opener;
    source += "A = 7\nInner: GOTO Inner\n";
    for (std::uint32_t i = 0; i < kMaxBlockNesting; ++i) source += closer;
    source += "A = 7\nOuter: GOTO Outer\n";
    const rig::Compilation run = rig::CompileBasic(dir, "PROG.BAS", source);
    ASSERT_TRUE(run.Succeeded()) << run.ResultText();
    rig::SimResult sim = rig::RunToLabel(run.assembly, "INNER");
    ASSERT_TRUE(sim.reachedLabel) << sim.output;
    EXPECT_EQ(sim.Byte("_A"), 7);
  }
}

}  // namespace
