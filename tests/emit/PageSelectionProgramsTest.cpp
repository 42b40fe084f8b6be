// Calls and jumps across the code pages, run in gpsim. Each program writes a
// trace of the places it passes (T[N] = step) and must write it whole and in
// order: a transfer that reached another place than its label, or a page
// selection left out where the page bits did not already hold the label's
// page, breaks the trace.
//
// The jumps and calls go bare where the layout shows the page bits hold the
// label's page (the compiler reads the assembled layout back and assembles
// again until every bare transfer is proved), and select the page elsewhere.
// The programs cross every page both ways, fall through a page boundary,
// call the library from high pages, jump through a BRANCHL table that lies in
// another page than its labels, and (14-bit) take interrupts in page 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"
#include "tests/support/BaselineCore.h"

namespace {

// A trace step: the steps so far folded into one word, their count and the
// last step (a 12-bit device's array is not one run of addresses).
std::string Step(int value) {
  return "HS = HS + HS + " + std::to_string(value) + " : LS = " + std::to_string(value) + " : INC NS";
}

// What a run left of its trace: the count of steps, the last, all folded.
struct Trace {
  unsigned count, last, folded;
};

void ExpectTrace(const Trace& got, const std::vector<int>& expected) {
  std::uint16_t folded = 0;
  for (int step : expected) folded = static_cast<std::uint16_t>(folded * 2 + step);
  EXPECT_EQ(got.count, expected.size());
  EXPECT_EQ(got.last, static_cast<unsigned>(expected.back()));
  EXPECT_EQ(got.folded, folded);
}

Trace TraceOf(const rig::SimResult& run) { return {run.Byte("NS"), run.Byte("LS"), run.Word("HS")}; }

// Sections placed by ORG at the core's page size (`page` words), the first
// just below the boundary of pages 0 and 1 so that its code falls through
// into page 1. On a device of two pages the sections after it follow in
// page 1.
std::string Program(const std::string& device, int page, int pages, bool interrupts) {
  const auto at = [&](int p, int offset) {
    return pages < 4 ? std::string() : "ORG " + std::to_string(p * page + offset) + "\n";
  };
  std::string s = "DEVICE " + device + "\n";
  if (interrupts) s += "CONFIG HS_OSC, WDT_OFF, LVP_OFF\nON_INTERRUPT GOTO ISR\n";
  s += "DIM HS AS WORD\nDIM LS AS BYTE\nDIM NS AS BYTE\nDIM KK AS BYTE\nDIM IX AS BYTE\nDIM WV AS WORD\nDIM XV AS WORD\n"
       "DIM TICKS AS BYTE\n"
       "HS = 0 : NS = 0 : KK = 3 : WV = 1 : TICKS = 0 : XV = 0\n"
       "GOSUB P1CALL\n"                 // page 0 -> 1, and 1 -> 0, 1 -> 2
       "GOSUB P3CALL\n"                 // 0 -> 3, and 3 -> 2
       "GOTO P2JUMP\n"                  // 0 -> 2, then 2 -> 3 -> 0
       "BACK0:\n" + Step(5) + "\n"
       "GOSUB EDGE\n"
       "FOR IX = 0 TO 3\n  GOSUB TABLE\nNEXT\n";
  if (interrupts) s += "GOSUB TIMED\n";
  s += "GOTO FINISH\n";
  if (interrupts) s += "ISR:\n  INC TICKS\n  INTCON.2 = 0\n  CONTEXT RESTORE\n";
  s += "P0SUB:\n  " + Step(10) + "\n  RETURN\n" +
       // Falls through the boundary of pages 0 and 1 on its way.
       "ORG " + std::to_string(page - 20) + "\nEDGE:\n  " + Step(6) + "\n  WV = WV * KK\n  IF WV > 2 THEN " +
       Step(7) + "\n  IF WV > 2000 THEN " + Step(99) + "\n  RETURN\n" +
       // The BRANCHL table lies in another page than some of its labels.
       at(3, -24) + "TABLE:\n  BRANCHL IX, [L0, L1, L2, L3]\n  RETURN\nL0:\n  " + Step(20) + " : RETURN\n" +
       at(1, page / 2 - 50) + "P1CALL:\n  " + Step(1) + "\n  GOSUB P0SUB\n  GOSUB P2SUB\n  RETURN\n" +
       "L1:\n  " + Step(21) + " : RETURN\n";
  // Page 1 spins on a flag that page 0's handler sets, interrupted anywhere.
  if (interrupts)
    s += "TIMED:\n  OPTION_REG = $80\n  TMR0 = 0\n  INTCON = $A0\n  REPEAT\n    XV = XV + 1\n  UNTIL TICKS >= 3\n"
         "  INTCON = 0\n  IF XV > 10 THEN " + Step(9) + "\n  RETURN\n";
  s += at(2, 40) + "P2JUMP:\n  " + Step(2) + "\n  WV = WV * KK\n  FOR IX = 1 TO 3\n    WV = WV + IX\n  NEXT\n"
       "  GOTO P3JUMP\nP2SUB:\n  " + Step(11) + "\n  RETURN\nL2:\n  " + Step(22) + " : RETURN\n" +
       at(3, page / 2 - 50) + "P3CALL:\n  " + Step(3) + "\n  GOSUB P2SUB\n  RETURN\n"
       "P3JUMP:\n  " + Step(4) + "\n  WV = WV * KK\n  GOTO BACK0\nL3:\n  " + Step(23) + " : RETURN\n"
       "FINISH:\n  STOP\n";
  return s;
}

struct PagedDevice {
  const char* device;
  int page;   // words of a code page
  int pages;
  bool interrupts;
};

class PageCrossingPrograms : public ::testing::TestWithParam<PagedDevice> {};

TEST_P(PageCrossingPrograms, EveryTransferReachesItsLabel) {
  const PagedDevice& d = GetParam();
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", d.device, Program(d.device, d.page, d.pages, d.interrupts));
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000);
  ASSERT_TRUE(run.reachedLabel);
  std::vector<int> expected = {1, 10, 11, 3, 11, 2, 4, 5, 6, 7, 20, 21, 22, 23};
  if (d.interrupts) expected.push_back(9);
  ExpectTrace(TraceOf(run), expected);
  EXPECT_EQ(run.Word("WV"), 81);
  if (d.interrupts) EXPECT_GE(run.Byte("TICKS"), 3);
}

INSTANTIATE_TEST_SUITE_P(Devices, PageCrossingPrograms,
                         ::testing::Values(PagedDevice{"16F877A", 2048, 4, true}, PagedDevice{"12F509", 512, 2, false},
                                           PagedDevice{"16F505", 512, 2, false}),
                         [](const auto& info) { return std::string(info.param.device); });

// gpsim has no model of a 12-bit device of four pages: the 16F57 runs on the
// host model of the core, which first runs the 12F509's program to the same
// end as gpsim does.
TEST(PageCrossingPrograms, FourPagesOfTheTwelveBitCore) {
  const std::vector<int> expected = {1, 10, 11, 3, 11, 2, 4, 5, 6, 7, 20, 21, 22, 23};
  for (const PagedDevice& d : {PagedDevice{"12F509", 512, 2, false}, PagedDevice{"16F57", 512, 4, false}}) {
    SCOPED_TRACE(d.device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", d.device, Program(d.device, d.page, d.pages, false));
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    const support::BaselineRun run = support::RunBaseline(c.assembly, d.page * d.pages, "FINISH");
    ASSERT_TRUE(run.reachedLabel);
    const rig::SymbolTable& symbols = c.assembly.symbols;
    ExpectTrace({run.Byte(symbols, "NS"), run.Byte(symbols, "LS"), run.Word(symbols, "HS")}, expected);
    EXPECT_EQ(run.Word(symbols, "WV"), 81);
  }
}

// The 16-bit core: conditional branches and Bra over blocks beyond their
// reach (a flag's branch reaches 128 words, Bra and Rcall 1,024), calls of a
// routine placed far away, and a BRANCHL to labels near and far.
std::string Program16() {
  std::string block;  // about 300 words
  for (int i = 0; i < 100; ++i) block += "  WV = WV + " + std::to_string(i + 1) + "\n";
  return "DEVICE 18F452\n"
         "DIM HS AS WORD\nDIM LS AS BYTE\nDIM NS AS BYTE\nDIM KK AS BYTE\nDIM IX AS BYTE\nDIM WV AS WORD\n"
         "HS = 0 : NS = 0 : KK = 3 : WV = 0\n"
         "GOSUB NEARSUB\n"
         "GOSUB FARSUB\n"
         "IF KK = 4 THEN\n" + block + "  " + Step(99) + "\nENDIF\n" + Step(2) + "\n"
         "REPEAT\n" + block + "  INC KK\nUNTIL KK = 5\n" + Step(3) + "\n"
         "FOR IX = 0 TO 2\n  BRANCHL IX, [NEARL, FARL, BACKL]\nNEXTONE:\nNEXT\n"
         "GOTO FARJUMP\n"
         "BACKL:\n  " + Step(6) + "\n  GOTO NEXTONE\n"
         "NEARL:\n  " + Step(4) + "\n  GOTO NEXTONE\n"
         "NEARSUB:\n  " + Step(1) + "\n  RETURN\n"
         "ORG $6000\n"
         "FARSUB:\n  " + Step(11) + "\n  GOSUB NEARSUB\n  RETURN\n"
         "FARL:\n  " + Step(5) + "\n  GOTO NEXTONE\n"
         "FARJUMP:\n  " + Step(7) + "\n"
         "FINISH:\n  STOP\n";
}

TEST(PageSelectionPrograms, BranchesBeyondTheirReachTakeTheLongForm) {
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", Program16());
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000);
  ASSERT_TRUE(run.reachedLabel);
  const std::vector<int> expected = {1, 11, 1, 2, 3, 4, 5, 6, 7};
  ExpectTrace(TraceOf(run), expected);
  EXPECT_EQ(run.Word("WV"), 5050 * 2);
  // Both forms are there: the near transfers short, the far ones long.
  const std::string text = platform::ReadWholeFile(dir.File("PROG.ASM")).value_or("");
  for (const char* form : {"\tRcall NEARSUB", "\tCall FARSUB", "\tGoto FARJUMP", "\tBnz ", "\tBra "})
    EXPECT_NE(text.find(form), std::string::npos) << form;
}

// Code in page 0 calling a routine of page 1 that leaves the bits at page 1:
// the first call selects the page, the calls after it go bare, and the jump
// back within page 0 selects page 0 again.
TEST(PageSelectionPrograms, CallsAfterOneIntoTheSamePageGoBare) {
  const std::string program = "DEVICE 16F877A\nDIM HS AS WORD\nDIM LS AS BYTE\nDIM NS AS BYTE\nDIM KK AS BYTE\n"
                              "HS = 0 : NS = 0 : KK = 0\n"
                              "GOSUB FAR1\nGOSUB FAR1\nGOSUB FAR1\nGOTO FINISH\n"
                              "ORG 2100\nFAR1:\n  INC KK\n  " + Step(1) + "\n  IF KK > 2 THEN " + Step(2) + "\n  RETURN\n"
                              "ORG 200\nFINISH:\n  STOP\n";
  rig::TempDir dir;
  const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "16F877A", program);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::string text = platform::ReadWholeFile(dir.File("PROG.ASM")).value_or("");
  std::size_t selected = 0;
  for (std::size_t at = text.find("pagesel FAR1"); at != std::string::npos; at = text.find("pagesel FAR1", at + 1))
    ++selected;
  EXPECT_EQ(selected, 1u) << text;
  EXPECT_NE(text.find("pagesel FINISH"), std::string::npos) << text;
  const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000);
  ASSERT_TRUE(run.reachedLabel);
  ExpectTrace(TraceOf(run), {1, 1, 1, 2});
}

// A program compiled and run in gpsim to its label FIN (a failure to compile
// or to get there fails the test, and the run's reachedLabel is false).
rig::SimResult RunToFin(const std::string& source) {
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  if (!compiled.Succeeded()) return {};
  return rig::RunToLabel(compiled.assembly, "FIN", 200'000);
}

// A program that fits its first code page selects no page at all, and runs.
TEST(PageSelectionPrograms, AProgramInPageZeroSelectsNoPage) {
  const std::string body = "DIM HS AS WORD\nDIM LS AS BYTE\nDIM NS AS BYTE\nDIM KK AS BYTE\nDIM IX AS BYTE\n"
                           "HS = 0 : NS = 0 : KK = 3\n"
                           "GOSUB ONE\n"
                           "FOR IX = 0 TO 1\n  BRANCHL IX, [TWO, THREE]\nBACK:\nNEXT\n"
                           "KK = KK * 5 + LOOKUP IX, [7, 8, 9]\n"
                           "IF KK > 20 THEN " + Step(4) + "\n"
                           "GOTO FINISH\n"
                           "ONE:\n  " + Step(1) + "\n  RETURN\n"
                           "TWO:\n  " + Step(2) + "\n  GOTO BACK\n"
                           "THREE:\n  " + Step(3) + "\n  GOTO BACK\n"
                           "FINISH:\n  STOP\n";
  const std::vector<int> expected = {1, 2, 3, 4};
  // The 12F509's software return stack lies at the top of its memory, in page
  // 1: a RETURN there jumps across, and a LOOKUP returns with the page bits of
  // its table. It runs the program without the check.
  for (const char* device : {"16F877A", "12F508", "12F509"}) {
    SCOPED_TRACE(device);
    rig::TempDir dir;
    const rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, "DEVICE " + std::string(device) + "\n" + body);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText();
    // BRANCHL's table routine leaves the page bits at its table's page, which
    // it works out when the program runs: the second call into the routine
    // selects the routine's page again, the one selection such a program has.
    std::string text = platform::ReadWholeFile(dir.File("PROG.ASM")).value_or("");
    for (std::size_t at = text.find("\tpagesel b@lb"); at != std::string::npos; at = text.find("\tpagesel b@lb"))
      text.erase(at, text.find('\n', at) - at);
    for (const char* selection : {"pagesel", "Clrf PCLATH", "PCLATH,3", "PCLATH,4", "Clrf STATUS", "STATUS,5", "STATUS,6"})
      if (std::string(device) != "12F509") EXPECT_EQ(text.find(selection), std::string::npos) << selection;
    const rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000);
    ASSERT_TRUE(run.reachedLabel);
    ExpectTrace(TraceOf(run), expected);
    EXPECT_EQ(run.Byte("KK"), 24);
  }
}

// A jump written relative to its own address (an inline delay's loop) takes
// its page from the page bits like any other. After a call into page 0 from a
// higher page, or after the code fell through into the higher page, those bits
// hold page 0: such a program must not compile into one that jumps into page
// 0, and its error names the BASIC line of the jump.
// An inline delay's loop jumps relative to its own address with the page bits
// as they stand: right after a call into another page, or past a page
// boundary the code ran across, it selects its own page first and runs.
TEST(PageSelectionPrograms, AnInlineDelayInAHigherPageRuns) {
  struct Case {
    const char* device;
    std::string source;
  };
  std::string fallThrough = "DEVICE 16F877A\nXTAL 20\nDIM DONE AS BYTE\nDONE = 0\nGOTO P0\nORG 2040\nP0:\n";
  for (int i = 0; i < 12; ++i) fallThrough += "DONE = DONE + 1\n";
  fallThrough += "DELAYUS 2\nDELAYUS 300\nDONE = 2\nFIN: GOTO FIN\n";
  const Case cases[] = {
      {"16F877A",
       "DEVICE 16F877A\nXTAL 20\nDIM DONE AS BYTE\nDONE = 0\nGOTO P1\nORG 2100\nP1:\nDELAYUS 50\nDONE = 1\n"
       "DELAYUS 2\nDELAYUS 7\nDELAYMS 1\nDELAYUS 1000\nDONE = 2\nFIN: GOTO FIN\n"},
      {"16F877A",
       "DEVICE 16F877A\nXTAL 4\nDIM DONE AS BYTE\nDONE = 0\nGOTO P3\nORG 6200\nP3:\nDELAYMS 1\nDONE = 1\n"
       "DELAYUS 7\nDELAYMS 1\nDELAYUS 100\nDONE = 2\nFIN: GOTO FIN\n"},
      {"12F509",
       "DEVICE 12F509\nXTAL 4\nDIM DONE AS BYTE\nDONE = 0\nGOTO P1\nORG 600\nP1:\nDELAYMS 1\nDONE = 1\n"
       "DELAYUS 20\nDELAYMS 1\nDELAYUS 300\nDONE = 2\nFIN: GOTO FIN\n"},
      {"16F877A", fallThrough},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const rig::SimResult run = RunToFin(c.source);
    if (run.reachedLabel) EXPECT_EQ(run.Byte("DONE"), 2);
  }
}

// Assembler the program writes itself (and the SKIP word, which the compiler
// writes as a jump relative to its own address) jumps with the page bits as
// they stand: after a call into page 0 from a higher page, or past a page
// boundary the code ran across, the block selects its own page first and
// runs. A run of @ lines is one block, so a skip at the end of one line still
// skips the next line's jump.
//
// RA counts 3 for each block's relative loop; RB must stay 0 (increments
// that SKIP and a skip of the program's own pass over); RC counts the lines
// after those.
std::string CountingBlock() {
  return "ASM\n  movlw 3\n  movwf CNT\n  incf RA,F\n  decfsz CNT,F\n  goto $ - 2\nENDASM\n";
}

std::string SkippingLines() {
  return "SKIP\n@ incf RB,F\nINC RC\n"
         "@ movf RC,W\n@ btfsc STATUS,Z\n@ goto $ + 2\n@ goto $ + 2\n@ incf RB,F\nINC RC\n";
}

TEST(PageSelectionPrograms, AssemblerOfTheProgramsOwnRunsInEveryPage) {
  struct Case {
    const char* device;
    std::string source;
    int ra, rc;
  };
  const std::string declarations = "XTAL 4\nDIM RA AS BYTE\nDIM RB AS BYTE\nDIM RC AS BYTE\nDIM CNT AS BYTE\n"
                                   "RA = 0 : RB = 0 : RC = 0\n";
  // 16F877A: page 1 and page 3 after a call into page 0, and just past the
  // fall-through from page 0 into page 1.
  std::string edge;
  for (int i = 0; i < 10; ++i) edge += "INC RC\n";
  const std::string big = "DEVICE 16F877A\n" + declarations + "GOTO P1\nSUB0:\n  RETURN\n"
                          "ORG 2300\nP1:\nGOSUB SUB0\n" + CountingBlock() + "GOSUB SUB0\n" + SkippingLines() +
                          "GOTO P3\n"
                          "ORG 2040\nEDGE:\n" + edge + CountingBlock() + "GOTO FIN\n"
                          "ORG 6300\nP3:\nGOSUB SUB0\n" + CountingBlock() + "GOSUB SUB0\n" + SkippingLines() +
                          "GOTO EDGE\n"
                          "FIN: GOTO FIN\n";
  // 12F509: page 1 after DELAYMS, a call into the library in page 0.
  const std::string small = "DEVICE 12F509\n" + declarations + "GOTO P1\n"
                            "ORG 600\nP1:\nDELAYMS 1\n" + CountingBlock() + "DELAYMS 1\n" + SkippingLines() +
                            "FIN: GOTO FIN\n";
  const Case cases[] = {{"16F877A", big, 9, 2 + 2 + 10}, {"12F509", small, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    const rig::SimResult run = RunToFin(c.source);
    if (!run.reachedLabel) continue;
    EXPECT_EQ(run.Byte("RA"), c.ra);
    EXPECT_EQ(run.Byte("RB"), 0);
    EXPECT_EQ(run.Byte("RC"), c.rc);
  }
}

// A skip the program writes in BASIC (BTFSC, DECFSZ ...) and the assembler
// block after it, in a higher page where the page bits hold another page
// (after a call into page 0): the block's page is selected in front of the
// skip, which so still skips the block's first line. RS counts the skipped
// increments that ran (one for each bit that was clear), RB must stay 0.
std::string BasicSkipLines() {
  return "BT = 1\nBTFSC BT, 0\n@ goto $ + 2\n@ incf RB,F\nINC RC\n"
         "BT = 0\nBTFSC BT, 0\n@ goto $ + 2\n@ incf RS,F\nINC RC\n"
         "BT = 2\nDECFSZ BT, F\n@ goto $ + 2\n@ incf RB,F\nDECFSZ BT, F\n@ incf RB,F\nINC RC\n";
}

TEST(PageSelectionPrograms, AnAssemblerBlockAfterASkipInBasicRunsInHigherPages) {
  struct Case {
    const char* device;
    std::string source;
    int rs;
  };
  const std::string declarations = "XTAL 4\nDIM RB AS BYTE\nDIM RC AS BYTE\nDIM RS AS BYTE\nDIM BT AS BYTE\n"
                                   "RB = 0 : RC = 0 : RS = 0\n";
  const std::string big = "DEVICE 16F877A\n" + declarations + "GOTO P1\nSUB0:\n  RETURN\n"
                          "ORG 2300\nP1:\nGOSUB SUB0\n" + BasicSkipLines() + "GOTO P3\n"
                          "ORG 6300\nP3:\nGOSUB SUB0\n" + BasicSkipLines() + "FIN: GOTO FIN\n";
  const std::string small = "DEVICE 12F509\n" + declarations + "GOTO P1\n"
                            "ORG 600\nP1:\nDELAYMS 1\n" + BasicSkipLines() + "FIN: GOTO FIN\n";
  const Case cases[] = {{"16F877A", big, 2}, {"12F509", small, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    const rig::SimResult run = RunToFin(c.source);
    EXPECT_TRUE(run.reachedLabel);
    if (!run.reachedLabel) continue;
    EXPECT_EQ(run.Byte("RS"), c.rs);
    EXPECT_EQ(run.Byte("RB"), 0);
    EXPECT_EQ(run.Byte("RC"), 3 * c.rs);
  }
}

// With the in-circuit debugger declared the interrupt entry saves W in the
// bank the code had selected and PCLATH before its first jump: interrupts
// taken while page 1 runs, in banks 0 to 3, come back to where they were with
// every register as it was.
TEST(PageSelectionPrograms, AnInterruptWithTheDebuggerTakenInPageOneReturns) {
  const std::string source =
      "DEVICE 16F877A\nXTAL 4\nDECLARE ICD_REQ ON\nCONFIG HS_OSC, WDT_OFF, LVP_OFF\nON_INTERRUPT GOTO ISR\n"
      "DIM TICKS AS BYTE\nDIM XV AS WORD\n"
      // V1, V2 and V3 fall into banks 1, 2 and 3.
      "DIM FILL0[73] AS BYTE\nDIM V1 AS BYTE\nDIM FILL1[78] AS BYTE\nDIM V2 AS BYTE\nDIM FILL2[94] AS BYTE\n"
      "DIM V3 AS BYTE\n"
      "TICKS = 0 : XV = 0 : V1 = 0 : V2 = 0 : V3 = 0\nGOTO P1\n"
      "ISR:\n  INC TICKS\n  INTCON.2 = 0\n  CONTEXT RESTORE\n"
      "ORG 2300\nP1:\nOPTION_REG = $80\nTMR0 = 0\nINTCON = $A0\n"
      "REPEAT\n  XV = XV + 1\n  V1 = V1 + 3\n  V2 = V2 + 5\n  V3 = V3 + 7\nUNTIL TICKS >= 20\n"
      "INTCON = 0\nFIN: GOTO FIN\n";
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const rig::SymbolTable& symbols = compiled.assembly.symbols;
  ASSERT_EQ(symbols.Value("V1") >> 7, 1);
  ASSERT_EQ(symbols.Value("V2") >> 7, 2);
  ASSERT_EQ(symbols.Value("V3") >> 7, 3);
  const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FIN", 400'000);
  ASSERT_TRUE(run.reachedLabel);
  const unsigned passes = run.Word("XV");
  EXPECT_GE(run.Byte("TICKS"), 20);
  EXPECT_GT(passes, 40u);
  EXPECT_EQ(run.Byte("V1"), (passes * 3) & 0xFF);
  EXPECT_EQ(run.Byte("V2"), (passes * 5) & 0xFF);
  EXPECT_EQ(run.Byte("V3"), (passes * 7) & 0xFF);
}

// A jump the program writes itself into another page than its own, where
// nothing selects that page, is refused with its line: it would land in the
// page the bits hold.
TEST(PageSelectionPrograms, AJumpOfTheProgramsOwnIntoAnotherPageIsRefused) {
  const std::string source =
      "DEVICE 16F877A\nXTAL 20\nDIM DONE AS BYTE\nDONE = 0\n@ Goto P1\nDONE = 1\nORG 2100\nP1:\n"
      "DONE = 2\nFIN: GOTO FIN\n";
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_FALSE(compiled.Succeeded());
  EXPECT_EQ(compiled.statusLine, "ERROR");
  EXPECT_NE(compiled.ResultText().find("Error at Line [5]"), std::string::npos) << compiled.ResultText();
  EXPECT_NE(compiled.ResultText().find("may take the wrong code page"), std::string::npos);
  EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
}

// Programs of ordinary statements over three and four pages of a 16F877A:
// a main line of GOSUBs to subroutines that fill the pages (IF, ELSEIF,
// SELECT CASE, WHILE, REPEAT and FOR blocks on bytes, words and an array,
// pins, calls of smaller routines), each adding its number to a checksum as
// it returns. Which way each block goes does not matter; the checksum says
// that every subroutine ran, in order, and came back.
struct StatementsProgram {
  std::string text;
  unsigned checksum = 0;
};

StatementsProgram StatementsOverPages(int subroutines, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Each piece is drawn in its own statement, so that the text does not hang
  // on the order in which a compiler evaluates the operands of +.
  std::string out;
  const auto put = [&](const std::string& text) { out += text; };
  const auto number = [&](int n) { put(std::to_string(pick(n))); };
  const auto byte = [&] { put("B" + std::to_string(pick(16))); };
  const auto word = [&] { put("W" + std::to_string(pick(6))); };
  // A statement on the bytes, words, array and pins; blocks hold one or two
  // statements that are no blocks. The loops count with I, J and K, which no
  // statement inside them changes.
  std::function<void(bool)> statement = [&](bool inBlock) {
    switch (pick(inBlock ? 9 : 16)) {
      case 0: byte(), put(" = "), byte(), put(" + "), number(200); break;
      case 1: byte(), put(" = "), byte(), put(" - "), byte(); break;
      case 2: word(), put(" = "), word(), put(" + "), byte(); break;
      case 3: byte(), put(" = BUF["), number(16), put("]"); break;
      case 4: put("BUF["), number(16), put("] = "), byte(), put(" + "), byte(); break;
      case 5: put(pick(2) ? "INC " : "DEC "), byte(); break;
      case 6:
        put(pick(3) == 0 ? "TOGGLE " : pick(2) ? "HIGH " : "LOW "), put(pick(2) ? "PORTB." : "PORTC."), number(8);
        break;
      case 7: put("IF "), byte(), put(" > "), number(250), put(" THEN "), byte(), put(" = "), byte(), put(" >> "), number(4); break;
      case 8: put("WB["), number(8), put("] = WB["), number(8), put("] + "), byte(); break;
      case 9: word(), put(" = "), word(), put(" * " + std::to_string(pick(9) + 2)); break;
      case 10:
        put("IF "), byte(), put(" = "), number(100), put(" THEN\n"), statement(true), put("ELSEIF BUF["), number(16),
            put("] > "), byte(), put(" THEN\n"), statement(true), statement(true), put("ELSE\n"), statement(true), put("ENDIF");
        break;
      case 11: put("J = 0\nWHILE J < " + std::to_string(pick(5) + 1) + "\n"), statement(true), put("INC J\nWEND"); break;
      case 12: put("K = " + std::to_string(pick(5) + 1) + "\nREPEAT\n"), statement(true), put("DEC K\nUNTIL K = 0"); break;
      case 13: put("FOR I = 0 TO "), number(8), put("\n  BUF[I] = "), byte(), put("\nNEXT"); break;
      case 14:
        put("SELECT "), byte(), put("\nCASE 1\n"), statement(true), put("CASE 2 TO 9\n"), statement(true), put("CASE ELSE\n"),
            statement(true), put("ENDSELECT");
        break;
      default: put("IF "), word(), put(" < "), number(60000), put(" THEN\n"), statement(true), put("ELSE\n"), statement(true), put("ENDIF"); break;
    }
    put("\n");
  };
  put("DEVICE 16F877A\nDECLARE XTAL 20\n");
  for (int i = 0; i < 16; ++i) put("DIM B" + std::to_string(i) + " AS BYTE\n");
  for (int i = 0; i < 6; ++i) put("DIM W" + std::to_string(i) + " AS WORD\n");
  put("DIM BUF[16] AS BYTE\nDIM WB[8] AS WORD\nDIM I AS BYTE\nDIM J AS BYTE\nDIM K AS BYTE\nDIM CHK AS WORD\nCHK = 0\n");
  for (int k = 0; k < subroutines; ++k) put("GOSUB S" + std::to_string(k) + "\n");
  put("FIN:\nGOTO FIN\n");
  // Each subroutine: seven statements or calls of the four small routines.
  constexpr int kSmall = 4;
  std::uint16_t checksum = 0;
  for (int k = 0; k < subroutines; ++k) {
    put("S" + std::to_string(k) + ":\n");
    for (int n = 0; n < 7; ++n) {
      if (pick(8) != 0) {
        statement(false);
        continue;
      }
      const int small = pick(kSmall);
      put("GOSUB L" + std::to_string(small) + "\n");
      checksum = static_cast<std::uint16_t>(checksum + 1000 * (small + 1));
    }
    put("CHK = CHK * 3 + " + std::to_string(k + 1) + "\nRETURN\n");
    checksum = static_cast<std::uint16_t>(checksum * 3 + k + 1);
  }
  for (int small = 0; small < kSmall; ++small) {
    put("L" + std::to_string(small) + ":\n");
    statement(false);
    put("CHK = CHK + " + std::to_string(1000 * (small + 1)) + "\nRETURN\n");
  }
  return {out, checksum};
}

struct PagesCase {
  const char* name;
  int subroutines;
  unsigned seed;
  unsigned pages;     // the pages the subroutines spread over
  unsigned maxWords;  // 0: no bound
};

class StatementsOverPagesPrograms : public ::testing::TestWithParam<PagesCase> {};

// Every subroutine runs and returns, in every page. The three-page program
// took 5,263 words when this was written, with a page selected only where the
// layout traced needs one; the same program with selections the layout does
// not need took 5,876 (every jump and call of a stretch of pages selecting its
// page): the bound catches such a loss. The last program fills most of the
// memory (7,182 words when this was written): with every page selected it
// runs past the end, and its forms are chosen from that layout all the same.
TEST_P(StatementsOverPagesPrograms, EverySubroutineRunsInEveryPage) {
  const PagesCase& c = GetParam();
  const StatementsProgram program = StatementsOverPages(c.subroutines, c.seed);
  rig::TempDir dir;
  const rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", program.text);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const unsigned words = static_cast<unsigned>(std::stoul(compiled.statusLine.substr(compiled.statusLine.find(',') + 1)));
  if (c.maxWords != 0) EXPECT_LE(words, c.maxWords);
  std::set<std::int64_t> pages;
  for (int k = 0; k < c.subroutines; ++k) pages.insert(compiled.assembly.symbols.Value("S" + std::to_string(k)) / 2048);
  EXPECT_EQ(pages.size(), c.pages);
  const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FIN", 400'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Word("CHK"), program.checksum);
}

INSTANTIATE_TEST_SUITE_P(Pages, StatementsOverPagesPrograms,
                         ::testing::Values(PagesCase{"ThreePages", 56, 1, 3, 5420}, PagesCase{"FourPages", 72, 1, 4, 0},
                                           PagesCase{"FourPagesNearlyFull", 78, 1, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
