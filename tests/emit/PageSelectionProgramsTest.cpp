// Calls and jumps across the code pages of 14-bit devices, written without
// the page macros: forward to a label above the mark (page bits), backward
// into page 0 (Clrf PCLATH), backward into a higher page and across an ORG
// (the conditional form), and a bit-test jump. Code fills page 0, so the
// subroutines lie in page 1 and each transfer must select the right page.
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

namespace {

std::string Program(const std::string& device) {
  std::string s = "DEVICE " + device + "\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"
                  "DIM STEPS AS WORD\nDIM W AS WORD\nDIM K AS BYTE\n"
                  "STEPS = 0\nK = 0\n"
                  "GOSUB FAR\n"               // forward, into page 1
                  "STEPS = STEPS * 10 + 2\n"
                  "GOTO MIDDLE\n"             // forward, into page 1
                  "NEAR:\nSTEPS = STEPS * 10 + 3\nRETURN\n"
                  "BACK:\nSTEPS = STEPS * 10 + 5\n"
                  "IF K.0 = 0 THEN GOTO LAST\n"       // a bit-test jump forward into page 1
                  "STEPS = 9\nGOTO FINISH\n";
  // About 2,700 words of code that never runs: the labels below lie in page 1.
  for (int i = 0; i < 500; ++i) s += "W = W + " + std::to_string(i + 2) + "\n";
  s += "FAR:\nSTEPS = STEPS * 10 + 1\nGOSUB NEAR\nRETURN\n"   // backward into page 0
       "MIDDLE:\nSTEPS = STEPS * 10 + 4\nGOTO BACK\n"          // backward into page 0
       "LAST:\nK = K + 1\nIF K < 2 THEN GOSUB FAR2\n"           // backward within page 1
       "ORG 3900\nFINISH:\nSTOP\n"
       "FAR2:\nSTEPS = STEPS * 10 + 6\nGOTO FINISH\n";          // across the ORG
  return s;
}

class PageSelectionPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(PageSelectionPrograms, EveryTransferReachesItsLabel) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", GetParam(), Program(GetParam()));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  EXPECT_GE(c.assembly.symbols.Value("FAR"), 2048);
  EXPECT_LT(c.assembly.symbols.Value("NEAR"), 2048);
  const std::string asmText = platform::ReadWholeFile(dir.File("PROG.ASM")).value_or("");
  for (const char* macro : {"\tF@Call ", "\tF@Jump ", "\tset@page "})
    EXPECT_EQ(asmText.find(macro), std::string::npos) << macro;
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 100'000);
  ASSERT_TRUE(run.reachedLabel);
  // FAR (1) calls NEAR (3), back in the main line (2), MIDDLE (4), BACK (5),
  // LAST, FAR2 (6).
  EXPECT_EQ(run.Word("STEPS"), 132456 % 65536);
}

INSTANTIATE_TEST_SUITE_P(Devices, PageSelectionPrograms, ::testing::Values("16F877A", "16F873A"));

} // namespace
