// IF, ELSEIF and ELSE, WHILE and REPEAT through the compiler, run in gpsim on
// a device of each core.
//
// Truth tables: every condition of a table is tested over all 27 values of
// A, B and C in {0, 1, 2} by three nested FOR loops; an IF / ELSEIF / ELSE
// chain records which body ran (1, 2 or 3) in a byte of its own,
// H = H * 3 + body, so one run checks every combination: a single wrong body
// changes the byte (3 is odd), whatever the combination.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// Generates BASIC programs, compiles them, runs them in the simulator and compares the bytes they
// leave with values worked out in C++. For the truth tables, each case pairs the BASIC text of a
// condition with a C++ predicate; Chain turns the text into a statement, while Expected folds the
// predicate's results by the same formula. The two sides agree only if they visit A, B and C in
// the same order, with C changing fastest. The second test runs one fixed program of loops and
// nested blocks against hand-counted results.
struct Values {
  int a, b, c;
};

struct ConditionCase {
  const char* condition;
  // Models how the BASIC condition is to be read, which differs from C++: a leading or inner NOT
  // negates the whole condition, so A = 1 OR NOT B = 2 holds only where both comparisons fail.
  std::function<bool(const Values&)> holds;
  bool singleLine;  // the chain written on one line
};

// A case's position here becomes the number of its H byte. The predicates of A = -B and A - 1 = B
// wrap as bytes do: with A = 0, A - 1 is 255 and matches no B, and -B equals A only where both are
// 0.
const std::vector<ConditionCase>& Cases() {
  static const std::vector<ConditionCase> cases = {
      {"A = 1 AND B = 2", [](const Values& v) { return v.a == 1 && v.b == 2; }, false},
      {"A = 1 OR B = 2 AND C = 3", [](const Values& v) { return v.a == 1 || (v.b == 2 && v.c == 3); }, false},
      {"A = 1 OR B = 2 AND C = 2", [](const Values& v) { return v.a == 1 || (v.b == 2 && v.c == 2); }, true},
      {"A = 1 OR B = 2 XOR C = 3", [](const Values& v) { return (v.a == 1 || v.b == 2) != (v.c == 3); }, false},
      {"A = 1 OR B = 2 XOR C = 2", [](const Values& v) { return (v.a == 1 || v.b == 2) != (v.c == 2); }, false},
      {"NOT A = 1", [](const Values& v) { return v.a != 1; }, false},
      {"A = 1 OR NOT B = 2", [](const Values& v) { return !(v.a == 1 || v.b == 2); }, true},
      {"NOT A = 1 XOR B = 2", [](const Values& v) { return !((v.a == 1) != (v.b == 2)); }, false},
      {"ARR[A] = 5", [](const Values& v) { return v.a != 1; }, false},
      {"A + 1 > B", [](const Values& v) { return v.a + 1 > v.b; }, true},
      {"W1 = 70000", [](const Values&) { return false; }, false},
      {"W1 > 70000", [](const Values&) { return false; }, true},
      {"A", [](const Values& v) { return v.a != 0; }, false},
      {"A = 1 AND B", [](const Values& v) { return v.a == 1 && v.b != 0; }, true},
      {"NOT C", [](const Values& v) { return v.c == 0; }, false},
      {"A = -B", [](const Values& v) { return v.a == (256 - v.b) % 256; }, false},
      {"A - 1 = B", [](const Values& v) { return (v.a + 255) % 256 == v.b; }, false},
      {"A <> B", [](const Values& v) { return v.a != v.b; }, true},
      {"A ! B", [](const Values& v) { return v.a != v.b; }, false},
      {"A == B AND C != 1", [](const Values& v) { return v.a == v.b && v.c != 1; }, false},
      {"A >= B AND B <= C", [](const Values& v) { return v.a >= v.b && v.b <= v.c; }, false},
      {"A < B OR C > 1", [](const Values& v) { return v.a < v.b || v.c > 1; }, true},
      {"2 * 3 = A + 4", [](const Values& v) { return v.a == 2; }, false},
      {"WORD A = B", [](const Values& v) { return v.a == v.b; }, false},
      {"W1 >= 5000 AND C = 0", [](const Values& v) { return v.a * 2500 + 4464 >= 5000 && v.c == 0; }, false},
      {"FL = 0 AND A = 2", [](const Values& v) { return v.a == 2; }, false},
      {"FL OR C = 1", [](const Values& v) { return v.c == 1; }, true},
  };
  return cases;
}

// The chain of one case, recording into its byte H.
std::string Chain(const ConditionCase& c, const std::string& h) {
  const std::string cond = c.condition;
  // The one-line chain ends with its line, so it takes no ENDIF; the block form below needs one.
  if (c.singleLine)
    return "IF " + cond + " THEN " + h + " = " + h + " * 3 + 1 ELSEIF B = 1 THEN " + h + " = " + h + " * 3 + 2 ELSE " +
           h + " = " + h + " * 3 + 3\n";
  return "IF " + cond + " THEN\n  " + h + " = " + h + " * 3 + 1\nELSEIF B = 1 THEN\n  " + h + " = " + h +
         " * 3 + 2\nELSE\n  " + h + " = " + h + " * 3 + 3\nENDIF\n";
}

// Folds the 27 results into the byte the program should leave. A condition that is false
// throughout gives 3, 12, 39 while B is 0, then 39 * 3 + 2 = 119 at the first B = 1.
unsigned Expected(const ConditionCase& c) {
  unsigned h = 0;
  for (int a = 0; a <= 2; ++a)
    for (int b = 0; b <= 2; ++b)
      for (int cc = 0; cc <= 2; ++cc) {
        const Values v{a, b, cc};
        // B = 1 counts only after the condition has failed, as in the chain's ELSEIF, so body 1
        // wins where both are true.
        const unsigned body = c.holds(v) ? 1 : b == 1 ? 2 : 3;
        // The mask repeats the wrap of a BYTE: 119 * 3 + 2 = 359 is kept as 103.
        h = (h * 3 + body) & 0xFF;
      }
  return h;
}

struct Target {
  const char* device;
  const char* header;
  std::size_t casesPerProgram;  // the 12-bit device's RAM holds fewer
};

class ConditionPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(ConditionPrograms, EveryCombinationRunsTheRightBody) {
  const Target target = GetParam();
  const std::vector<ConditionCase>& cases = Cases();
  // The 27 cases fit one program at 30 per program and need three at 9. The step must not be 0, or
  // the loop would never advance.
  for (std::size_t first = 0; first < cases.size(); first += target.casesPerProgram) {
    const std::size_t last = std::min(cases.size(), first + target.casesPerProgram);
    std::string source = std::string(target.header) +
                         "DIM ARR[3] AS BYTE\nDIM A AS BYTE\nDIM B AS BYTE\nDIM C AS BYTE\nDIM W1 AS WORD\nDIM FL AS BIT\n"
                         "ARR[0] = 5 : ARR[1] = 4 : ARR[2] = 5\nFL = 0\n";
    for (std::size_t k = first; k < last; ++k) source += "DIM H" + std::to_string(k) + " AS BYTE\n";
    // Each H feeds its own next value, so it has to start at 0 as h does in Expected.
    for (std::size_t k = first; k < last; ++k) source += "H" + std::to_string(k) + " = 0\n";
    // W1 takes 4464, 6964 and 9464. The offset is 70000 - 65536, so a constant 70000 cut to 16
    // bits would make W1 = 70000 true at A = 0 and W1 > 70000 true at A = 1 and 2; both must stay
    // false.
    source += "FOR A = 0 TO 2\nW1 = A * 2500 + 4464\nFOR B = 0 TO 2\nFOR C = 0 TO 2\n";
    for (std::size_t k = first; k < last; ++k) source += Chain(cases[k], "H" + std::to_string(k));
    source += "NEXT\nNEXT\nNEXT\nFINISH:\nSTOP\n";

    rig::TempDir dir;
    rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
    ASSERT_TRUE(c.Succeeded()) << c.ResultText() << "\n" << source;
    rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 3000000);
    // The H bytes mean something only once all 27 rounds are done, so a run that stops short of
    // FINISH ends the test here.
    ASSERT_TRUE(run.reachedLabel) << run.output;
    for (std::size_t k = first; k < last; ++k)
      EXPECT_EQ(run.Byte("H" + std::to_string(k)), Expected(cases[k])) << cases[k].condition;
  }
}

// WHILE with 0, 1 and 10 trips, in the block and the same-line form; REPEAT
// with 1 and 10; BREAK out of both; blocks nested 8 deep.
TEST_P(ConditionPrograms, LoopsRunTheirTripsAndBlocksNest) {
  const Target target = GetParam();
  const std::string source = std::string(target.header) +
                             "DIM I AS BYTE\nDIM N AS BYTE\nDIM T0 AS BYTE\nDIM T1 AS BYTE\nDIM T2 AS BYTE\n"
                             "DIM T3 AS BYTE\nDIM R1 AS BYTE\nDIM R2 AS BYTE\nDIM K1 AS BYTE\nDIM K2 AS BYTE\n"
                             "DIM D8 AS BYTE\n"
                             "T0 = 0 : T1 = 0 : T2 = 0 : T3 = 0 : R1 = 0 : R2 = 0 : K1 = 0 : K2 = 0 : D8 = 0\n"
                             "I = 5\nWHILE I < 5\n  INC T0\nWEND\n"
                             "I = 4\nWHILE I < 5\n  INC T1 : INC I\nWEND\n"
                             "I = 0\nWHILE I < 10 : INC T2 : INC I : WEND\n"
                             "I = 0\nWHILE I <> 10 AND T3 < 100 : INC I\n  INC T3\nWEND\n"
                             "I = 0\nREPEAT\n  INC R1 : INC I\nUNTIL I >= 1\n"
                             "I = 0\nREPEAT : INC R2 : INC I : UNTIL I = 10\n"
                             "I = 0\nWHILE 1 = 1\n  INC K1 : INC I\n  IF I = 3 THEN BREAK\nWEND\n"
                             "I = 0\nREPEAT\n  INC I\n  IF I > 6 THEN\n    BREAK\n  ENDIF\n  INC K2\nUNTIL 0 = 1\n"
                             "N = 2\n"
                             "IF N = 2 THEN\n"
                             " WHILE N < 3\n"
                             "  REPEAT\n"
                             "   IF N > 0 THEN\n"
                             "    IF N = 1 THEN\n"
                             "     D8 = 100\n"
                             "    ELSEIF N = 2 THEN\n"
                             "     WHILE N = 2\n"
                             "      IF N <> 0 THEN\n"
                             "       REPEAT\n"
                             "        IF N = 2 THEN D8 = D8 + 7 ELSE D8 = 200\n"
                             "        INC N\n"
                             "       UNTIL N > 2\n"
                             "      ENDIF\n"
                             "     WEND\n"
                             "    ELSE\n"
                             "     D8 = 150\n"
                             "    ENDIF\n"
                             "   ENDIF\n"
                             "  UNTIL N >= 3\n"
                             "  D8 = D8 + 1\n"
                             " WEND\n"
                             "ENDIF : D8 = D8 + 10\n"
                             "FINISH:\nSTOP\n";
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", target.device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText() << "\n" << source;
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 1000000);
  ASSERT_TRUE(run.reachedLabel) << run.output;
  EXPECT_EQ(run.Byte("T0"), 0);
  EXPECT_EQ(run.Byte("T1"), 1);
  EXPECT_EQ(run.Byte("T2"), 10);
  EXPECT_EQ(run.Byte("T3"), 10);
  EXPECT_EQ(run.Byte("R1"), 1);
  EXPECT_EQ(run.Byte("R2"), 10);
  EXPECT_EQ(run.Byte("K1"), 3);
  // BREAK comes before INC K2, so the pass with I = 7 is not counted; K1 above is raised before
  // its BREAK and does count the last pass.
  EXPECT_EQ(run.Byte("K2"), 6);
  // One trip of the innermost loop adds 7, the outer WHILE adds 1 after its REPEAT, and the
  // statement after the last ENDIF adds 10. A second innermost trip would see N = 3 and store 200.
  EXPECT_EQ(run.Byte("D8"), 18);
}

INSTANTIATE_TEST_SUITE_P(Devices, ConditionPrograms,
                         ::testing::Values(Target{"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", 30},
                                           Target{"18F452", "DEVICE 18F452\n", 30},
                                           Target{"12F509", "DEVICE 12F509\n", 9}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
