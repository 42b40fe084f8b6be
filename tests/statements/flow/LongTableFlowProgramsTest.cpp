// 12-bit programs whose flow runs through the later entries of a long jump
// table (BRANCHL, ON ... GOTOL: each entry loads its page bits before its
// Goto), run in gpsim: the bytes the compiler shares and the software
// stack it sizes from that flow hold; a subroutine no GOSUB calls yet, or
// one only CALL reaches, compiles on a device of two pages; and code that
// reaches the GOSUB return table at the top of the memory does not fit.
#include <gtest/gtest.h>

#include <string>

#include "tests/rig/Rig.h"

namespace {

struct HeldCase {
  const char* what;
  const char* body;  // inside the outer loop, before the table
  int m;             // what M counts
};

// The outer FOR's computed end is held over the table: the entry that
// leads back into the loop is the second.
TEST(LongTableFlowPrograms, HeldValuesKeepTheirBytesOverTheLaterEntries) {
  const HeldCase cases[] = {
      {"a FOR with a computed end", "  FOR K = 0 TO A + 4\n  NEXT\n", 0},
      {"a SELECT on an expression", "  SELECT A + J\n  CASE 4\n    M = M + 1\n  ENDSELECT\n", 6},
  };
  for (const char* device : {"12F509", "12F508", "16F505"})
    for (const HeldCase& c : cases)
      for (const char* form : {"BRANCHL J, [OUT1, L1]", "ON J GOTOL OUT1, L1"}) {
        const std::string source =
            "DIM A AS BYTE : DIM I AS BYTE : DIM J AS BYTE : DIM K AS BYTE : DIM N AS BYTE : DIM M AS BYTE\n"
            "A = 3 : J = 1 : N = 0 : M = 0\n"
            "FOR I = 0 TO A + 2\n" +
            std::string(c.body) + "  " + form +
            "\n  GOTO OUT1\nL1:\n  N = N + 1\nNEXT\nOUT1:\nFINISH:\nGOTO FINISH\n";
        const std::string what = std::string(device) + ", " + c.what + ", " + form;
        rig::TempDir dir;
        const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
        ASSERT_TRUE(compiled.Succeeded()) << what << "\n" << compiled.ResultText();
        const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 200'000);
        ASSERT_TRUE(run.reachedLabel) << what;
        EXPECT_EQ(run.Byte("I"), 6) << what;
        EXPECT_EQ(run.Byte("N"), 6) << what;
        EXPECT_EQ(run.Byte("M"), c.m) << what;
      }
}

// A state machine whose states, reached through the later entries of an ON
// ... GOTOL, GOSUB a subroutine that GOSUBs another: two entries of the
// software stack.
TEST(LongTableFlowPrograms, TheStackIsAsDeepAsTheChainsTheLaterEntriesReach) {
  const std::string source =
      "CONFIG WDT_OFF\n"
      "DIM STATE AS BYTE\nDIM CNT AS BYTE\nDIM V AS BYTE\n"
      "STATE = 0 : CNT = 0 : V = 0\n"
      "MAINLOOP:\n  ON STATE GOTOL ST0, ST1, ST2\n  GOTO FINISH\n"
      "ST0:\n  STATE = 1\n  GOTO MAINLOOP\n"
      "ST1:\n  GOSUB READV\n  STATE = 2\n  GOTO MAINLOOP\n"
      "ST2:\n  GOSUB READV\n  CNT = CNT + 1\n  IF CNT < 3 THEN\n    STATE = 1\n  ELSE\n    STATE = 9\n  ENDIF\n"
      "  GOTO MAINLOOP\n"
      "FINISH:\n  GOTO FINISH\n"
      "READV:\n  GOSUB BUMP\n  RETURN\n"
      "BUMP:\n  V = V + 1\n  RETURN\n";
  for (const char* device : {"12F509", "16F505"}) {
    rig::TempDir dir;
    const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
    ASSERT_TRUE(compiled.Succeeded()) << device << "\n" << compiled.ResultText();
    const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 200'000);
    ASSERT_TRUE(run.reachedLabel) << device;
    EXPECT_EQ(run.Byte("CNT"), 3) << device;
    EXPECT_EQ(run.Byte("V"), 6) << device;
  }
}

// A RETURN jumps into the GOSUB return table, which only a GOSUB writes: in
// a program without one the jump is never taken, and no Goto is found to
// take the wrong page after it (the long table's computed jump, or a
// LOOKUP's, leads the trace to the subroutine no GOSUB calls; a CALL to
// the one it calls).
TEST(LongTableFlowPrograms, SubroutinesWithoutAGosubCompileOnTwoPages) {
  struct Case {
    const char* what;
    const char* code;
    int n;
  };
  const Case cases[] = {
      {"ON GOTOL and a subroutine not called yet", "C = 1\nON C GOTOL B0, B1\nB0:\nB1:\nN = N + 1\n", 1},
      {"LOOKUP and a subroutine not called yet", "C = 1\nN = LOOKUP C, [5, 6, 7]\n", 6},
      {"a subroutine that CALL reaches", "N = 1\nCALL S0\nN = N + 1\n", 3},
  };
  for (const char* device : {"12F509", "16F505", "12F508"})
    for (const Case& c : cases) {
      const std::string source = "CONFIG WDT_OFF\nDIM C AS BYTE\nDIM N AS BYTE\n" + std::string(c.code) +
                                 "FINISH:\nGOTO FINISH\nS0:\nN = N + 1\nRETURN\n";
      const std::string what = std::string(device) + ", " + c.what;
      rig::TempDir dir;
      const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
      ASSERT_TRUE(compiled.Succeeded()) << what << "\n" << compiled.ResultText();
      const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 100'000);
      ASSERT_TRUE(run.reachedLabel) << what;
      EXPECT_EQ(run.Byte("N"), c.n) << what;
    }
}

// Three GOSUBs place three entries of the return table under the reset word
// of the 12F509; a LOOKUP's table moved to the next page leaves words unused
// below it. The program grows a statement at a time: the last that compiles
// runs, and the next, whose code reaches the table, does not fit.
TEST(LongTableFlowPrograms, CodeOverTheReturnTableDoesNotFit) {
  auto program = [](int after) {
    std::string s = "CONFIG WDT_OFF\nDIM PADV AS BYTE\nDIM N AS BYTE\nGOSUB S1\nGOSUB S2\nGOSUB S1\n";
    for (int n = 0; n < 120; ++n) s += "PADV = PADV + 3\n";
    s += "N = LOOKUP PADV, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20]\n";
    for (int n = 0; n < after; ++n) s += "PADV = PADV + 3\n";
    return s + "FINISH:\nGOTO FINISH\nS1:\nN = N + 1\nRETURN\nS2:\nN = N + 2\nRETURN\n";
  };
  int after = 221;
  rig::Compilation last;
  for (; after < 260; ++after) {
    rig::TempDir dir;
    last = rig::CompileWithLibrary(dir, "PROG.BAS", "12F509", program(after));
    if (!last.Succeeded()) break;
  }
  ASSERT_LT(after, 260) << "the program never reached the table";
  rig::TempDir dir;
  const rig::Compilation fitted = rig::CompileWithLibrary(dir, "PROG.BAS", "12F509", program(after - 1));
  ASSERT_TRUE(fitted.Succeeded()) << "the first program did not fit:\n" << fitted.ResultText();
  const rig::SimResult run = rig::RunToLabel(fitted.assembly, "FINISH", 200'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("N"), 4);
  EXPECT_EQ(last.statusLine, "ERROR") << last.ResultText();
  ASSERT_EQ(last.messages.size(), 1u) << last.ResultText();
  EXPECT_EQ(last.messages[0].rfind("The program code does not fit in the PICmicro (", 0), 0u) << last.ResultText();
}

}  // namespace
