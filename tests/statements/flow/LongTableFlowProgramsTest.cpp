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
      {"a FOR with a computed end", "  FOR KX = 0 TO AX + 4\n  NEXT\n", 0},
      {"a SELECT on an expression", "  SELECT AX + JX\n  CASE 4\n    MX = MX + 1\n  ENDSELECT\n", 6},
  };
  for (const char* device : {"12F509", "12F508", "16F505"})
    for (const HeldCase& c : cases)
      for (const char* form : {"BRANCHL JX, [OUT1, L1]", "ON JX GOTOL OUT1, L1"}) {
        const std::string source =
            "DIM AX AS BYTE : DIM IX AS BYTE : DIM JX AS BYTE : DIM KX AS BYTE : DIM NX AS BYTE : DIM MX AS BYTE\n"
            "AX = 3 : JX = 1 : NX = 0 : MX = 0\n"
            "FOR IX = 0 TO AX + 2\n" +
            std::string(c.body) + "  " + form +
            "\n  GOTO OUT1\nL1:\n  NX = NX + 1\nNEXT\nOUT1:\nFINISH:\nGOTO FINISH\n";
        const std::string what = std::string(device) + ", " + c.what + ", " + form;
        rig::TempDir dir;
        const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
        ASSERT_TRUE(compiled.Succeeded()) << what << "\n" << compiled.ResultText();
        const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 200'000);
        ASSERT_TRUE(run.reachedLabel) << what;
        EXPECT_EQ(run.Byte("IX"), 6) << what;
        EXPECT_EQ(run.Byte("NX"), 6) << what;
        EXPECT_EQ(run.Byte("MX"), c.m) << what;
      }
}

// A state machine whose states, reached through the later entries of an ON
// ... GOTOL, GOSUB a subroutine that GOSUBs another: two entries of the
// software stack.
TEST(LongTableFlowPrograms, TheStackIsAsDeepAsTheChainsTheLaterEntriesReach) {
  const std::string source =
      "CONFIG WDT_OFF\n"
      "DIM STATE AS BYTE\nDIM CNT AS BYTE\nDIM VV AS BYTE\n"
      "STATE = 0 : CNT = 0 : VV = 0\n"
      "MAINLOOP:\n  ON STATE GOTOL ST0, ST1, ST2\n  GOTO FINISH\n"
      "ST0:\n  STATE = 1\n  GOTO MAINLOOP\n"
      "ST1:\n  GOSUB READV\n  STATE = 2\n  GOTO MAINLOOP\n"
      "ST2:\n  GOSUB READV\n  CNT = CNT + 1\n  IF CNT < 3 THEN\n    STATE = 1\n  ELSE\n    STATE = 9\n  ENDIF\n"
      "  GOTO MAINLOOP\n"
      "FINISH:\n  GOTO FINISH\n"
      "READV:\n  GOSUB BUMP\n  RETURN\n"
      "BUMP:\n  VV = VV + 1\n  RETURN\n";
  for (const char* device : {"12F509", "16F505"}) {
    rig::TempDir dir;
    const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
    ASSERT_TRUE(compiled.Succeeded()) << device << "\n" << compiled.ResultText();
    const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 200'000);
    ASSERT_TRUE(run.reachedLabel) << device;
    EXPECT_EQ(run.Byte("CNT"), 3) << device;
    EXPECT_EQ(run.Byte("VV"), 6) << device;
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
      {"ON GOTOL and a subroutine not called yet", "CX = 1\nON CX GOTOL B0, B1\nB0:\nB1:\nNX = NX + 1\n", 1},
      {"LOOKUP and a subroutine not called yet", "CX = 1\nNX = LOOKUP CX, [5, 6, 7]\n", 6},
      {"a subroutine that CALL reaches", "NX = 1\nCALL S0\nNX = NX + 1\n", 3},
  };
  for (const char* device : {"12F509", "16F505", "12F508"})
    for (const Case& c : cases) {
      const std::string source = "CONFIG WDT_OFF\nDIM CX AS BYTE\nDIM NX AS BYTE\n" + std::string(c.code) +
                                 "FINISH:\nGOTO FINISH\nS0:\nNX = NX + 1\nRETURN\n";
      const std::string what = std::string(device) + ", " + c.what;
      rig::TempDir dir;
      const rig::Compilation compiled = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
      ASSERT_TRUE(compiled.Succeeded()) << what << "\n" << compiled.ResultText();
      const rig::SimResult run = rig::RunToLabel(compiled.assembly, "FINISH", 100'000);
      ASSERT_TRUE(run.reachedLabel) << what;
      EXPECT_EQ(run.Byte("NX"), c.n) << what;
    }
}

// Three GOSUBs place three entries of the return table under the reset word
// of the 12F509; a LOOKUP's table, moved to the next page, may leave words
// unused below it until the program needs them. The program grows a
// statement at a time: the last that compiles runs, and the next, whose code
// would reach the table, does not fit.
TEST(LongTableFlowPrograms, CodeOverTheReturnTableDoesNotFit) {
  auto program = [](int after) {
    std::string s = "CONFIG WDT_OFF\nDIM PADV AS BYTE\nDIM NX AS BYTE\nGOSUB S1\nGOSUB S2\nGOSUB S1\n";
    for (int n = 0; n < 120; ++n) s += "PADV = PADV + 3\n";
    s += "NX = LOOKUP PADV, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20]\n";
    for (int n = 0; n < after; ++n) s += "PADV = PADV + 3\n";
    return s + "FINISH:\nGOTO FINISH\nS1:\nNX = NX + 1\nRETURN\nS2:\nNX = NX + 2\nRETURN\n";
  };
  // The first length that does not compile, found by halving: 221 lines
  // after the table compile, 400 fill more than the device.
  int fits = 221, fails = 400;
  rig::Compilation last;
  {
    rig::TempDir dir;
    ASSERT_TRUE(rig::CompileWithLibrary(dir, "PROG.BAS", "12F509", program(fits)).Succeeded());
    last = rig::CompileWithLibrary(dir, "PROG.BAS", "12F509", program(fails));
    ASSERT_FALSE(last.Succeeded()) << "the program never reached the table";
  }
  while (fails - fits > 1) {
    const int middle = (fits + fails) / 2;
    rig::TempDir dir;
    rig::Compilation tried = rig::CompileWithLibrary(dir, "PROG.BAS", "12F509", program(middle));
    if (tried.Succeeded()) {
      fits = middle;
    } else {
      fails = middle;
      last = std::move(tried);
    }
  }
  const int after = fails;
  rig::TempDir dir;
  const rig::Compilation fitted = rig::CompileWithLibrary(dir, "PROG.BAS", "12F509", program(after - 1));
  ASSERT_TRUE(fitted.Succeeded()) << "the first program did not fit:\n" << fitted.ResultText();
  const rig::SimResult run = rig::RunToLabel(fitted.assembly, "FINISH", 200'000);
  ASSERT_TRUE(run.reachedLabel);
  EXPECT_EQ(run.Byte("NX"), 4);
  EXPECT_EQ(last.statusLine, "ERROR") << last.ResultText();
  ASSERT_EQ(last.messages.size(), 1u) << last.ResultText();
  EXPECT_EQ(last.messages[0].rfind("The program code does not fit in the PICmicro (", 0), 0u) << last.ResultText();
}

}  // namespace
