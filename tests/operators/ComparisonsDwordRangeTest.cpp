// A constant beside a DWORD in a condition, a CASE or as a DWORD loop's end:
// a DWORD is signed, so an ordering takes -2147483648 to 2147483647 and = and
// <> the 32-bit pattern (-2147483648 to 4294967295). A constant outside is an
// error naming the range, on its line, in every form a relation takes (IF,
// WHILE, UNTIL, a combined condition, a cast, a DWORD expression, a number on
// the left, CASE relations, values and TO ranges, FOR's end), and however it
// is written: a number, a named constant (SYMBOL, DIM AS, CON, its value as
// written, past 32 bits or negative), a constant expression (its exact
// value: 2147483647 + 1 is 2147483648), a float constant (fraction and all).
// The forms that fit and the other types compile without a word. Compiled in
// the test's process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/CompileHere.h"

namespace {

// Lines 1-6 of every program.
const char* const kHeader =
    "DEVICE 16F877A\nDIM DV0 AS DWORD\nDIM B AS BYTE\nDIM W1 AS WORD\nSYMBOL BIG = 3000000000\nSYMBOL NEG5 = -5\n";

constexpr const char* kOrdering = " is out of range for ordering a DWORD, which is signed (-2147483648 to 2147483647)";
constexpr const char* kBeside = " is out of range beside a DWORD (-2147483648 to 4294967295)";

struct RangeCase {
  const char* lines;    // from line 7 on
  const char* value;    // the constant refused, "" when the lines compile
  bool ordering = true; // in an ordering (else in = or <>)
};

const RangeCase kCases[] = {
    {"IF DV0 <= 3000000000 THEN B = 1", "3000000000"},
    {"IF DV0 > 2147483648 THEN B = 1", "2147483648"},
    {"IF 2147483648 > DV0 THEN B = 1", "2147483648"},
    {"IF DV0 < $FFFFFFFF THEN B = 1", "4294967295"},
    {"IF DV0 >= -2147483649 THEN B = 1", "-2147483649"},
    {"IF DV0 < %10000000000000000000000000000000 THEN B = 1", "2147483648"},
    {"FOR DV0 = 0 TO 2147483650 : NEXT", "2147483650"},
    {"IF DV0 < 3E9 THEN B = 1", "3E9"},
    {"SELECT DV0\nCASE < 2.5E9\nB = 1\nENDSELECT", "2.5E9"},
    {"IF DV0 + 1 < 3000000000 THEN B = 1", "3000000000"},
    {"IF DWORD B < 3000000000 THEN B = 1", "3000000000"},
    {"IF B = 1 AND DV0 > 4000000000 THEN B = 1", "4000000000"},
    {"WHILE DV0 < 2147483648 : WEND", "2147483648"},
    {"REPEAT : UNTIL DV0 >= 3000000000", "3000000000"},
    {"IF DV0 = -2147483649 THEN B = 1", "-2147483649", false},
    {"IF DV0 <> ~2147483648 THEN B = 1", "-2147483649", false},
    {"SELECT DV0\nCASE 1, 2147483647 TO 2147483650\nB = 1\nENDSELECT", "2147483650"},
    {"SELECT DV0\nCASE > 3000000000\nB = 1\nENDSELECT", "3000000000"},
    {"SELECT DV0 + 1\nCASE 2147483648 TO 2147483649\nB = 1\nENDSELECT", "2147483648"},
    {"SELECT DV0\nCASE -2147483649\nB = 1\nENDSELECT", "-2147483649", false},
    // What fits, and what is no DWORD's.
    {"IF DV0 = $FFFFFFFF THEN B = 1\nIF DV0 <> 4294967295 THEN B = 1\nIF DV0 <= 2147483647 THEN B = 1\n"
     "IF DV0 >= -2147483648 THEN B = 1\nIF DV0 < NEG5 THEN B = 1\nIF DV0 < 2147483646 + 1 THEN B = 1\n"
     "IF DV0 > -2147483647 - 1 THEN B = 1\nIF W1 < 3000000000 THEN B = 1\nIF B <= BIG THEN B = 1\n"
     "IF DV0 = -2147483648 THEN B = 1\nIF DV0 > ~2147483647 THEN B = 1\nIF DV0 = BIG THEN B = 1\n"
     "IF DV0 < 2147483646.5 THEN B = 1\nIF DV0 = 4.2E9 THEN B = 1\n"
     "FOR DV0 = 0 TO 2147483647 : NEXT\nFOR DV0 = 0 TO NEG5 : NEXT\nFOR DV0 = 0 TO -2147483648 : NEXT\n"
     "SELECT DV0\nCASE 4294967295\nB = 1\nCASE -2147483648 TO 2147483647\nB = 2\nCASE < NEG5\nB = 3\nENDSELECT\n"
     "SELECT W1\nCASE 1 TO 3000000000\nB = 1\nENDSELECT",
     ""},
};

// Compiles the header and the cases' lines; the result must list each
// refusal on its line, and nothing else.
template <std::size_t N> void ExpectRefusals(const char* header, const RangeCase (&cases)[N]) {
  rig::TempDir dir;
  std::string source = header;
  std::vector<std::string> expected;
  for (const RangeCase& c : cases) {
    const std::size_t line = static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')) + 1;
    const std::string text = c.lines;
    if (*c.value) {
      const bool onCaseLine = text.rfind("SELECT", 0) == 0;
      expected.push_back("Error at Line [" + std::to_string(line + (onCaseLine ? 1 : 0)) + "]\tIn file [" +
                         dir.File("PROG.BAS") + "]\t*** Constant " + c.value + (c.ordering ? kOrdering : kBeside) +
                         "! ***");
    }
    source += text + "\n";
  }
  std::string result = support::CompileHere(dir, "PROG.BAS", source + "STOP\n");
  std::erase(result, '\r');
  std::string wanted = "ERROR\n";
  for (const std::string& message : expected) wanted += message + "\n";
  EXPECT_EQ(result, wanted) << source;
}

TEST(ComparisonsDwordRange, AConstantOutsideIsRefusedOnItsLine) { ExpectRefusals(kHeader, kCases); }

// Named constants and constant expressions by their values as written, and
// float constants by theirs, fraction and all. Lines 1-12 of the program.
const char* const kNamedHeader =
    "DEVICE 16F877A\nDIM DV0 AS DWORD\nDIM B AS BYTE\nDIM W1 AS WORD\nSYMBOL BIG = 3000000000\n"
    "DIM BIG2 AS 3000000000\nBIG3 CON 3000000000\nSYMBOL SUM = 2147483647 + 1\n"
    "SYMBOL LOWEST = -2147483648 - 1\nSYMBOL HUGE = 65536 * 65536\nSYMBOL NEG5 = -5\nSYMBOL BIGF = 2.5E9\n";

const RangeCase kNamedCases[] = {
    {"IF DV0 < BIG THEN B = 1", "3000000000"},
    {"IF DV0 >= BIG2 THEN B = 1", "3000000000"},
    {"IF BIG3 > DV0 THEN B = 1", "3000000000"},
    {"IF DV0 < SUM THEN B = 1", "2147483648"},
    {"IF DV0 > LOWEST THEN B = 1", "-2147483649"},
    {"IF DV0 = HUGE THEN B = 1", "4294967296", false},
    {"IF DV0 < 2147483647 + 1 THEN B = 1", "2147483648"},
    {"IF DV0 > -2147483648 - 1 THEN B = 1", "-2147483649"},
    {"IF DV0 <> 65536 * 65536 THEN B = 1", "4294967296", false},
    {"IF DV0 < -LOWEST THEN B = 1", "2147483649"},
    {"IF DV0 < 2147483647.5 THEN B = 1", "2147483647.5"},
    {"IF DV0 >= BIGF THEN B = 1", "2.5E9"},
    {"IF DV0 = 4294967295.5 THEN B = 1", "4294967295.5", false},
    {"IF DV0 > -2147483648.5 THEN B = 1", "-2147483648.5"},
    {"SELECT DV0\nCASE < BIG\nB = 1\nENDSELECT", "3000000000"},
    {"SELECT DV0\nCASE 0 TO SUM\nB = 1\nENDSELECT", "2147483648"},
    {"SELECT DV0\nCASE HUGE\nB = 1\nENDSELECT", "4294967296", false},
    {"FOR DV0 = 0 TO BIG : NEXT", "3000000000"},
    {"FOR DV0 = 0 TO 2147483647 + 1 : NEXT", "2147483648"},
    {"FOR DV0 = 0 TO 2147483647.5 : NEXT", "2147483647.5"},
    {"FOR DV0 = 0 TO 3E9 * 1.0 : NEXT", "3E9"},
    // What fits: = and <> take the 32-bit pattern of a named constant, and a
    // named negative constant orders as itself.
    {"IF DV0 = BIG THEN B = 1\nIF DV0 <> SUM THEN B = 1\nIF DV0 < NEG5 THEN B = 1\nIF DV0 > -NEG5 THEN B = 1\n"
     "IF DV0 <= ~NEG5 THEN B = 1\nIF W1 < BIG THEN B = 1\nIF DV0 < 2147483646.5 THEN B = 1\n"
     "SELECT DV0\nCASE BIG\nB = 1\nCASE NEG5 TO 2147483646 + 1\nB = 2\nENDSELECT\n"
     "FOR DV0 = 0 TO NEG5 STEP -1 : NEXT\nFOR DV0 = 0 TO -2.5 STEP -1 : NEXT",
     ""},
};

TEST(ComparisonsDwordRange, NamedFoldedAndFloatConstantsByTheirValues) { ExpectRefusals(kNamedHeader, kNamedCases); }

}  // namespace
