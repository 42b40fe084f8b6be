// FOR ... NEXT through the compiler, run in gpsim on a device of each core:
// every loop of a table counts its passes into a variable of its own, all in
// one program per device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// One loop and the number of passes it must make. Body puts the counting into the loop text, and
// the test picks the width of the counter from the number of passes.
struct LoopCase {
  const char* loop;   // FOR ... with "{BODY}" where the counting goes (or INC {C})
  unsigned passes;
  bool dword;         // needs DWORD variables (not on the 12-bit core)
};

// The variables the loops use; set before the loops run.
const char* const kDeclarations =
    "DIM I AS BYTE\nDIM J AS BYTE\nDIM S AS BYTE\nDIM N AS BYTE\n"
    "DIM W1 AS WORD\nDIM WS AS WORD\nDIM WB AS WORD\n"
    "S = 3\nN = 5\nWS = 1000\nWB = 256\n";
// Placed after the common declarations and the counters but before the loops, so DS and DEND have
// their values when the first loop reads them.
const char* const kDwordDeclarations =
    "DIM D AS DWORD\nDIM DS AS DWORD\nDIM DEND AS DWORD\n"
    "DS = 30\nDEND = 300\n";

// Passes are worked out as the whole steps that fit in the range plus one: 0 TO 250 STEP 7 has 35
// steps and so 36 passes. Many cases end where the next value would leave the variable's range.
// With STEP 4096 a WORD reaches 61440 on pass 16, and the next value, 65536, would wrap to 0 and
// run on if only the end were compared. I = 0 TO DEND has an end of 300 that a BYTE cannot reach,
// so it stops after 256 passes.
const LoopCase kCases[] = {
    {"FOR I = 10 TO 0 STEP -1 {BODY} NEXT", 11, false},
    {"FOR I = 0 TO 255 STEP 300 {BODY} NEXT", 1, false},
    {"FOR I = 200 TO 0 STEP -300 {BODY} NEXT", 1, false},
    {"FOR W1 = 0 TO 1000 STEP 256 {BODY} NEXT", 4, false},
    {"FOR I = 0 TO 250 STEP 7 {BODY} NEXT", 36, false},
    {"FOR I = 5 TO 4 {BODY} NEXT", 0, false},
    {"FOR I = 250 TO 255 STEP 3 {BODY} NEXT", 2, false},
    {"FOR I = 1 TO 10 STEP 2 {BODY} NEXT I", 5, false},
    {"FOR I = 10 TO 0 STEP 1 {BODY} NEXT", 0, false},
    {"FOR W1 = 65530 TO 65535 {BODY} NEXT", 6, false},
    {"FOR W1 = 5 TO 0 STEP -1 {BODY} NEXT", 6, false},
    {"FOR W1 = 0 TO 65535 STEP 4096 {BODY} NEXT", 16, false},
    {"FOR W1 = 300 TO 0 STEP -100 {BODY} NEXT", 4, false},
    {"FOR W1 = 1000 TO 0 STEP -300 {BODY} NEXT", 4, false},
    {"FOR W1 = 65000 TO 65535 STEP 100 {BODY} NEXT", 6, false},
    {"FOR W1 = 500 TO 0 STEP -65535 {BODY} NEXT", 1, false},
    {"FOR I = 1 TO 3 : FOR J = 1 TO 4 {BODY} NEXT : NEXT", 12, false},
    {"FOR I = 1 TO N + 1 {BODY} NEXT", 6, false},
    {"FOR I = 0 TO 10 {BODY} BREAK : NEXT", 1, false},
    {"FOR I = 1 TO 3\nINC {C}\nNEXT : INC {C}", 4, false},   // the statement after NEXT on its line
    {"FOR I = 1 TO 2\nFOR J = 1 TO 3 {BODY} NEXT\nINC {C}\nNEXT", 8, false},
    {"FOR I = 1 TO 3 : FOR J = 1 TO 4 {BODY} NEXT J : NEXT I", 12, false},   // NEXTs that name their loops
    {"FOR I = 1 TO 2\nFOR J = 1 TO 3 {BODY} NEXT J\nINC {C}\nNEXT I", 8, false},
    {"FOR I = N - 4 TO N + N {BODY} NEXT", 10, false},
    {"FOR I = 2 * 3 TO 10 {BODY} NEXT", 5, false},
    {"FOR I = 1 TO 10.5 {BODY} NEXT", 10, false},
    {"FOR I = 0 TO 20 STEP S {BODY} NEXT", 7, false},
    {"FOR I = 20 TO 0 STEP -S {BODY} NEXT", 7, false},
    {"FOR I = 0 TO 255 STEP WB {BODY} NEXT", 1, false},
    {"FOR I = 200 TO 0 STEP -WB {BODY} NEXT", 1, false},
    {"FOR W1 = 0 TO 5000 STEP WS {BODY} NEXT", 6, false},
    {"FOR W1 = 5000 TO 0 STEP -WS {BODY} NEXT", 6, false},
    {"FOR W1 = 64000 TO 65535 STEP WS {BODY} NEXT", 2, false},
    {"FOR W1 = 1500 TO 0 STEP -WS {BODY} NEXT", 2, false},
    {"FOR W1 = 0 TO 1000 STEP S {BODY} NEXT", 334, false},
    {"FOR W1 = 10 TO 0 STEP -S {BODY} NEXT", 4, false},
    {"FOR W1 = 65534 TO 65535 {BODY} NEXT", 2, false},
    {"FOR W1 = 255 TO 258 {BODY} NEXT", 4, false},
    {"FOR W1 = 257 TO 254 STEP -1 {BODY} NEXT", 4, false},
    {"FOR D = 0 TO 100000 STEP 25000 {BODY} NEXT", 5, true},
    {"FOR D = 5 TO -5 STEP -1 {BODY} NEXT", 11, true},
    {"FOR D = -3 TO 3 {BODY} NEXT", 7, true},
    {"FOR D = 0 TO 10 STEP S {BODY} NEXT", 4, true},
    {"FOR D = 0 TO 10 STEP WS {BODY} NEXT", 1, true},
    {"FOR D = 100 TO 0 STEP -DS {BODY} NEXT", 4, true},
    {"FOR D = 2147483640 TO 2147483647 STEP 5 {BODY} NEXT", 2, true},
    {"FOR D = -2147483640 TO -2147483648 STEP -5 {BODY} NEXT", 2, true},
    {"FOR D = 70000 TO 65536 STEP -1 {BODY} NEXT", 4465, true},
    {"FOR I = 0 TO DEND {BODY} NEXT", 256, true},
    {"FOR W1 = 0 TO 10 STEP DS {BODY} NEXT", 1, true},
    {"FOR I = 0 TO 100 STEP DEND {BODY} NEXT", 1, true},
};

// The whole-range loops count into a WORD.
const LoopCase kLongCases[] = {
    {"FOR I = 0 TO 255 {BODY} NEXT", 256, false},
    {"FOR I = 255 TO 0 STEP -1 {BODY} NEXT", 256, false},
};

// Turns a loop of the table into BASIC text. {BODY} is replaced once, with colons on both sides,
// so the eighth case becomes "FOR I = 1 TO 10 STEP 2 : INC C8 : NEXT I". {C} is replaced wherever
// it occurs, for loops that count in more than one place or on lines of their own.
std::string Body(const std::string& loop, const std::string& counter) {
  std::string text = loop;
  const std::string::size_type at = text.find("{BODY}");
  if (at != std::string::npos) text.replace(at, 6, ": INC " + counter + " :");
  for (std::string::size_type c = text.find("{C}"); c != std::string::npos; c = text.find("{C}")) text.replace(c, 3, counter);
  return text;
}

// The header must hold the DEVICE line, and CONFIG where the device is given one, because it
// becomes the start of the program.
struct Target {
  const char* device;
  const char* header;
};

// Both tests below run once for each device in the list at the end of the file.
class ForNextPrograms : public ::testing::TestWithParam<Target> {};

// Joins all the loops into one program, runs it once to FINISH and then compares each counter with
// its expected passes.
TEST_P(ForNextPrograms, EveryLoopRunsItsPasses) {
  const Target target = GetParam();
  const bool dwords = std::string(target.device) != "16F505";
  std::string declarations = kDeclarations;
  std::string loops;
  std::vector<std::pair<std::string, unsigned>> expected;
  int k = 0;
  for (const LoopCase& c : kCases) {
    // Counted before the skip, so a counter's number is the position of its case in the table on
    // every device: a failure of C35 is the 35th case, whether or not DWORD loops were left out.
    ++k;
    if (c.dword && !dwords) continue;
    const std::string counter = "C" + std::to_string(k);
    // The reading at the end uses the same limit of 255 to choose between Byte and Word, so the
    // two must change together.
    declarations += "DIM " + counter + (c.passes > 255 ? " AS WORD\n" : " AS BYTE\n");
    // Each counter is cleared in the program itself, so a loop that must not run at all is checked
    // against a known 0.
    loops += counter + " = 0\n" + Body(c.loop, counter) + "\n";
    expected.emplace_back(counter, c.passes);
  }
  for (const LoopCase& c : kLongCases) {
    const std::string counter = "L" + std::to_string(++k);
    declarations += "DIM " + counter + " AS WORD\n";
    loops += counter + " = 0\n" + Body(c.loop, counter) + "\n";
    expected.emplace_back(counter, c.passes);
  }
  if (dwords) declarations += kDwordDeclarations;
  const std::string source = std::string(target.header) + declarations + loops + "FINISH:\nSTOP\n";

  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText() << "\n" << source;
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 2000000);
  // A loop that does not stop keeps the program from reaching FINISH, so this comes before any
  // counter is read.
  ASSERT_TRUE(run.reachedLabel) << run.output;
  for (const auto& [counter, passes] : expected) {
    const unsigned got = passes > 255 ? run.Word(counter) : run.Byte(counter);
    EXPECT_EQ(got, passes) << counter;
  }
}

// A loop's computed end is read on every pass, while the body may call a
// subroutine anywhere in the program: the subroutine's own expressions and
// its own loop with a computed end must leave the end alone.
TEST_P(ForNextPrograms, ASubroutineCalledFromTheBodyKeepsTheComputedEnd) {
  const Target target = GetParam();
  // The first end is J + I = 7, so K runs from 0 to 7 and ADDUP is called 8 times. The second is J
  // - 1 = 3, with three calls of COUNTUP, whose own end is I - 2 = 1. If that 1 replaced the outer
  // end, the outer loop would finish early and INNER would fall short. STOP stands before the
  // subroutines so that the program does not run into them.
  const std::string source = std::string(target.header) +
                             "DIM I AS BYTE\nDIM J AS BYTE\nDIM K AS BYTE\nDIM M AS BYTE\nDIM N AS BYTE\n"
                             "DIM PASSES AS BYTE\nDIM INNER AS BYTE\nDIM TOTAL AS WORD\n"
                             "I = 3 : J = 4 : N = 0 : TOTAL = 0 : PASSES = 0 : INNER = 0\n"
                             "FOR K = 0 TO J + I\n  GOSUB ADDUP\n  INC PASSES\nNEXT\n"
                             "FOR K = 1 TO J - 1\n  GOSUB COUNTUP\nNEXT\n"
                             "FINISH:\nSTOP\n"
                             "ADDUP:\n  TOTAL = (TOTAL + 1) - (N - 9) + N\n  N = N + 1\n  RETURN\n"
                             "COUNTUP:\n  FOR M = 0 TO I - 2\n    INC INNER\n  NEXT\n  RETURN\n";
  unsigned t = 0;
  // Repeats the sum of ADDUP with N from 0 to 7. N cancels out and each call adds 10, which gives
  // 80. N - 9 is below zero every time; the unsigned wrap is undone by the subtraction, and the
  // mask keeps the result to a WORD.
  for (unsigned n = 0; n < 8; ++n) t = ((t + 1) - (n - 9) + n) & 0xFFFF;
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText() << "\n" << source;
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("PASSES"), 8u);
  EXPECT_EQ(run.Word("TOTAL"), t);
  EXPECT_EQ(run.Byte("INNER"), 6u);  // three calls of two passes
}

// The device name becomes part of the test name, so each device may be listed only once.
INSTANTIATE_TEST_SUITE_P(Devices, ForNextPrograms,
                         ::testing::Values(Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"},
                                           Target{"16F628A", "DEVICE 16F628A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"},
                                           Target{"18F452", "DEVICE 18F452\n"},
                                           Target{"16F505", "DEVICE 16F505\n"}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
