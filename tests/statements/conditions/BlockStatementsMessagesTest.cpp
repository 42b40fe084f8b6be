// The messages of IF, WHILE and REPEAT and their conditions, word for word and
// on the line that causes them (a block left open: its own opening line); and
// the label layouts of IF, WHILE and REPEAT as the .ASM holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"
#include "tests/support/LibrarySim.h"
#include "tests/support/ProgramText.h"

namespace {

// Lines 1-4 of every program.
const char* const kHeader = "DEVICE 16F877A\nDIM A AS BYTE\nDIM B AS BYTE\nDIM W1 AS WORD\n";

struct Expected {
  int line;
  const char* message;
  bool ownForm;  // written by the block statements' own writer: " ! ***"
};

struct MessageCase {
  const char* program;  // from line 5 on
  std::vector<Expected> errors;
};

const MessageCase kCases[] = {
    {"IF A = 1\nB = 1\nENDIF", {{5, "THEN directive missing from IF command", false}}},
    {"IF A = 1 THEN\nB = 1\nELSEIF A = 2\nB = 2\nENDIF", {{7, "THEN directive missing from ELSEIF command", false}}},
    {"IF A = 1 THEN B = 1 ELSEIF A = 2 B = 3",
     {{5, "THEN directive missing from single line ELSEIF command", false}}},
    {"IF A = 1 THEN '", {{5, "IF without corresponding ENDIF", true}}},
    {"IF A = 1 THEN ", {{5, "IF without corresponding ENDIF", true}}},
    {"B = 0\nWHILE A < 3\nINC A", {{6, "WHILE without corresponding WEND", true}}},
    {"REPEAT\nINC A", {{5, "REPEAT without corresponding UNTIL", true}}},
    {"WHILE A < 3\nIF A = 1 THEN\nB = 1\nWEND", {{6, "IF without corresponding ENDIF", true}}},
    {"WHILE A < 3\nREPEAT\nIF A = 1 THEN\nB = 1\n",
     {{7, "IF without corresponding ENDIF", true},
      {6, "REPEAT without corresponding UNTIL", true},
      {5, "WHILE without corresponding WEND", true}}},
    {"IF A = 1 THEN\nB = 1\nELSE\nB = 2\nELSE\nB = 3\nENDIF", {{9, "Only one ELSE is allowed in an IF block", false}}},
    {"IF A = 1 THEN\nB = 1\nELSE\nB = 2\nELSEIF A = 2 THEN\nB = 3\nENDIF",
     {{9, "ELSEIF cannot follow ELSE in the same IF block", false}}},
    {"IF A = 1 THEN B = 1 ELSE B = 2 ELSE B = 3", {{5, "Only one ELSE is allowed in an IF block", false}}},
    {"IF BIT A = 1 THEN B = 1", {{5, "Invalid Expression CAST", false}}},
    {"IF STRING A = 1 THEN B = 1", {{5, "Invalid Expression CAST", false}}},
    {"IF A = 1 THEN", {{5, "IF without corresponding ENDIF", true}}},
    {"IF A = \"\" THEN B = 1", {{5, "Variable Expected", true}}},
    {"IF A = 1 THEN\nB = 1\nWEND\nENDIF",
     {{5, "IF without corresponding ENDIF", true},
      {7, "Misplaced or Incorrect 'WEND'. Also check its corresponding WHILE Command", false}}},
    {"WHILE A < 3 LOOP\nINC A\nWEND", {{5, "General Syntax Error", false}}},
    {"IF A = THEN B = 1", {{5, "Variable or Value is Missing", false}}},
    {"IF THEN B = 1", {{5, "Variable or Value is Missing", false}}},
    {"IF A = 1 B = 1", {{5, "THEN directive missing from IF command", false}}},
    {"IF W1 >= -1 THEN B = 1", {{5, "SIGN comparison on an unsigned variable", false}}},
    // a refused last relation of a block IF: one error, and its lines stay the block's
    {"IF W1 > -1 THEN\nB = 1\nENDIF", {{5, "SIGN comparison on an unsigned variable", false}}},
    {"IF A = 1 OR W1 < -2 THEN\nB = 1\nELSE\nB = 2\nENDIF", {{5, "SIGN comparison on an unsigned variable", false}}},
    // A negative constant orders no unsigned value however it is written:
    // with a fraction, or named.
    {"IF A > -0.5 THEN B = 1", {{5, "SIGN comparison on an unsigned variable", false}}},
    {"SYMBOL NEG5 = -5\nIF W1 <= NEG5 THEN B = 1", {{6, "SIGN comparison on an unsigned variable", false}}},
    {"SELECT A\nCASE < 0 - 5\nB = 1\nENDSELECT", {{6, "SIGN comparison on an unsigned variable", false}}},
    {"IF A < ~2.5 THEN B = 1", {{5, "Cannot complement a FLOAT type value or variable", false}}},
    // SELECT refuses what the IF of the same relation refuses: a signed
    // constant as the operand too.
    {"SELECT -3\nCASE > A\nB = 1\nENDSELECT", {{6, "SIGN comparison on an unsigned variable", false}}},
    {"SELECT W1\nCASE -3 TO 5\nB = 1\nENDSELECT", {{6, "SIGN comparison on an unsigned variable", false}}},
    {"REPEAT : INC A : UNTIL A = 3 B", {{5, "General Syntax Error", false}}},
    // A statement refused inside a block on one line: its error alone, not
    // also the block's closing word, which the error left unread.
    {"WHILE A < 3 : B = B + : WEND\nB = 1", {{5, "Value Expected", false}}},
    {"WHILE A < 3 : POKE : WEND\nB = 1", {{5, "Variable or Value is Missing", false}}},
    {"REPEAT : B = B + : UNTIL A = 3\nB = 1", {{5, "Value Expected", false}}},
    {"FOR B = 0 TO 3 : A = A + : NEXT\nB = 1", {{5, "Value Expected", false}}},
    {"SELECT A : CASE 1 : B = B + : ENDSELECT\nB = 1", {{5, "Value Expected", false}}},
    {"WHILE A < 3 : IF A = 1 THEN : B = B + : ENDIF : WEND\nB = 1", {{5, "Value Expected", false}}},
    // One whose block is left open on a line of its own is still reported.
    {"WHILE A < 3 : B = B +\nREPEAT\nINC A", {{5, "Value Expected", false}, {6, "REPEAT without corresponding UNTIL", true}}},
};

std::string ErrorLine(const rig::TempDir& dir, const Expected& e) {
  return "Error at Line [" + std::to_string(e.line) + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + e.message +
         (e.ownForm ? " ! ***" : "! ***");
}

TEST(BlockStatementsMessages, EachOnItsLine) {
  for (const MessageCase& c : kCases) {
    SCOPED_TRACE(c.program);
    rig::TempDir dir;
    const std::string source = std::string(kHeader) + c.program + "\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    EXPECT_EQ(compiled.statusLine, "ERROR") << compiled.ResultText();
    std::vector<std::string> errors;
    for (const std::string& m : compiled.messages)
      if (m.rfind("Error", 0) == 0) errors.push_back(m);
    std::vector<std::string> expected;
    for (const Expected& e : c.errors) expected.push_back(ErrorLine(dir, e));
    EXPECT_EQ(errors, expected) << compiled.ResultText();
  }
}

// The code lines of the .ASM after the first statement (B = 0) up to the
// program's STOP, without the source-line remarks.
std::vector<std::string> CodeLines(const std::string& program) {
  rig::TempDir dir;
  const std::string source =
      std::string("DEVICE 16F84\nDIM A AS BYTE\nDIM B AS BYTE\nB = 0\n") + program + "\nSTOP\n";
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  std::string text = ReadFile(dir.File("PROG.ASM"));
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  std::vector<std::string> lines;
  bool on = false;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (IsSourceLineRemark(line)) {
      if (line.find("] STOP") != std::string::npos) break;
      continue;
    }
    if (on) lines.push_back(line);
    if (line == "\tClrf _B") on = true;
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(BlockStatementsLayout, IfElseifElse) {
  const Lines expected = {
      "\tMovlw 1", "\tSubwf _A,W", "\tBtfss STATUS,2", "\tGoto bc@LL2",  // A = 1, else to bc@LL2
      "\tMovlw 1", "\tMovwf _B", "\tGoto bc@LL1",                        // B = 1, to the end
      "bc@LL2",
      "\tMovlw 2", "\tSubwf _A,W", "\tBtfss STATUS,2", "\tGoto bc@LL3",  // A = 2, else to bc@LL3
      "\tMovlw 2", "\tMovwf _B", "\tGoto bc@LL4",                        // B = 2, past the ELSE
      "bc@LL3",
      "\tMovlw 3", "\tMovwf _B",                                         // B = 3
      "bc@LL4", "bc@LL1",
  };
  EXPECT_EQ(CodeLines("IF A = 1 THEN\nB = 1\nELSEIF A = 2 THEN\nB = 2\nELSE\nB = 3\nENDIF"), expected);
  // The same on one line.
  EXPECT_EQ(CodeLines("IF A = 1 THEN B = 1 ELSEIF A = 2 THEN B = 2 ELSE B = 3"), expected);
}

TEST(BlockStatementsLayout, IfWithoutElseMakesTheEndLabelButDoesNotPlaceIt) {
  const Lines expected = {
      "\tMovlw 1", "\tSubwf _A,W", "\tBtfss STATUS,2", "\tGoto bc@LL2",
      "\tMovlw 1", "\tMovwf _B",
      "bc@LL2",
  };
  EXPECT_EQ(CodeLines("IF A = 1 THEN B = 1"), expected);
}

TEST(BlockStatementsLayout, CombinedConditionsAndNot) {
  const std::string anded = [] {
    std::string t;
    for (const std::string& l : CodeLines("IF A = 1 AND B = 2 THEN B = 3")) t += l + "\n";
    return t;
  }();
  // Two truth values, combined, one zero test to the false label.
  EXPECT_NE(anded.find("\tMovwf SP#P9\n"), std::string::npos) << anded;
  EXPECT_NE(anded.find("\tAndwf SP#P9,W\n\tBtfsc STATUS,2\n\tGoto bc@LL2\n"), std::string::npos) << anded;
  const std::string negated = [] {
    std::string t;
    for (const std::string& l : CodeLines("IF NOT A = 1 THEN B = 3")) t += l + "\n";
    return t;
  }();
  EXPECT_NE(negated.find("\tIorlw 0\n\tBtfss STATUS,2\n\tGoto bc@LL2\n"), std::string::npos) << negated;
}

TEST(BlockStatementsLayout, WhileAndRepeat) {
  const Lines expectedWhile = {
      "bc@LL1",
      "\tMovlw 10", "\tSubwf _A,W", "\tBtfsc STATUS,0", "\tGoto bc@LL2",  // A < 10, else out
      "\tIncf _A,F",
      "\tGoto bc@LL1",
      "bc@LL2",
  };
  EXPECT_EQ(CodeLines("WHILE A < 10\nINC A\nWEND"), expectedWhile);
  EXPECT_EQ(CodeLines("WHILE A < 10 : INC A : WEND"), expectedWhile);
  const Lines expectedRepeat = {
      "bc@LL1",
      "\tIncf _A,F",
      "\tMovlw 5", "\tSubwf _A,W", "\tBtfss STATUS,2", "\tGoto bc@LL1",  // A = 5, else again
      "bc@LL2",
  };
  EXPECT_EQ(CodeLines("REPEAT\nINC A\nUNTIL A = 5"), expectedRepeat);
  EXPECT_EQ(CodeLines("REPEAT : INC A : UNTIL A = 5"), expectedRepeat);
}

} // namespace
