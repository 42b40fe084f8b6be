// The block statements' shared services: labels, jumps, the condition
// scanner's tokens and the error line written at the opening statement.
#include <gtest/gtest.h>

#include "statements/conditions/BlockLabels.h"
#include "tests/support/Emit.h"
#include "tests/support/State.h"

namespace {

// The shared counter holds the next number to hand out: it starts at 1 here, so two labels leave
// it at 3. The text checks are plain substring searches, so they prove that the label and both bit
// tests were emitted, but not their order or the jump targets.
TEST(BlockLabels, NumberedFromTheSharedCounterAndPlacedWithABankReset) {
  support::FreshAtLine5(4);
  EXPECT_EQ(NewBlockLabel(), "bc@LL1");
  EXPECT_EQ(NewBlockLabel(), "bc@LL2");
  EXPECT_EQ(State().Labelno.general, 3u);
  PlaceBlockLabel("bc@LL2");
  EmitBlockJump("bc@LL1");
  JumpIfZero("bc@LL1");
  JumpIfNotZero("bc@LL2");
  const std::string text = support::AssembledAsmText();
  EXPECT_NE(text.find("bc@LL2\n"), std::string::npos) << text;
  // STATUS bit 2 is the zero flag. Btfsc skips the next instruction when the bit is clear, so a
  // jump placed after it is taken on zero; Btfss gives the opposite case.
  EXPECT_NE(text.find("Btfsc STATUS,2"), std::string::npos) << text;
  EXPECT_NE(text.find("Btfss STATUS,2"), std::string::npos) << text;
}

// Numbers are expected in decimal whatever their notation, so $FF becomes 255 and %101 becomes 5.
// A one-character quote becomes its character code, and <> or >= arrives as two tokens.
struct TokenCase {
  const char* line;
  std::vector<std::string> tokens;
  char sign;  // SignMark after the last number token
};

TEST(ConditionScanner, ReadsNamesNumbersQuotesAndSingleCharacters) {
  const TokenCase cases[] = {
      {"A = 5 THEN", {"A", "=", "5", "THEN"}, ' '},
      {"A<>$FF AND B", {"A", "<", ">", "255", "AND", "B"}, ' '},
      {"X >= %101", {"X", ">", "=", "5"}, ' '},
      {"A = -5", {"A", "=", "5"}, '-'},
      {"A = \"A\"", {"A", "=", "65"}, ' '},
      {"PORTB.0 == 0X10", {"PORTB.0", "=", "=", "16"}, ' '},
  };
  for (const TokenCase& c : cases) {
    support::FreshAtLine5(3);
    support::SetLine(c.line);
    ConditionContext& cc = State().Condition;
    // Loads the first character, which the scanner needs before the first token is asked for.
    ReadConditionChar();
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.tokens.size(); ++i) {
      NextConditionToken();
      got.push_back(cc.CurrentToken);
    }
    EXPECT_EQ(got, c.tokens) << c.line;
    // The minus is kept apart from the digits: -5 gives the token 5 with '-' in SignMark.
    EXPECT_EQ(cc.SignMark, c.sign) << c.line;
    // Reading past the end of the line yields an empty token.
    NextConditionToken();
    EXPECT_EQ(cc.CurrentToken, "") << c.line;
  }
}

TEST(ConditionErrors, WrittenAtTheOpeningStatementOncePerLine) {
  support::FreshAtLine5(3);
  support::SetLine("X = 1");
  const std::string file = State().CurrentFileName;
  // CurrentLineNumber counts from zero, while messages count from one.
  const std::uint32_t here = State().CurrentLineNumber + 1;
  ReportConditionError("IF without corresponding ENDIF", file, here);
  // Dropped and left out of ErrorCount, because this line already has its error.
  ReportConditionError("WHILE without corresponding WEND", file, here);
  // Blocks left open elsewhere: each at its own line, whatever this line holds.
  ReportConditionError("WHILE without corresponding WEND", file, 2);
  ReportConditionError("REPEAT without corresponding UNTIL", file, 3);
  const support::Lines expected = {
      "Error at Line [" + std::to_string(here) + "]\tIn file [" + file + "]\t*** IF without corresponding ENDIF ! ***",
      "Error at Line [2]\tIn file [" + file + "]\t*** WHILE without corresponding WEND ! ***",
      "Error at Line [3]\tIn file [" + file + "]\t*** REPEAT without corresponding UNTIL ! ***",
  };
  EXPECT_EQ(support::MessageLines(), expected);
  EXPECT_EQ(State().ErrorCount, 3u);
  // Reporting also moves the cursor to the end, so the rest of the line is not parsed.
  EXPECT_EQ(State().Statement.cursor, State().Statement.lineLength);

  // With 2 in place of 3, the same kind of call records no message.
  support::FreshAtLine5(2);
  support::SetLine("X = 1");
  ReportConditionError("IF without corresponding ENDIF", "PROG.BAS", 2);
  EXPECT_TRUE(support::MessageLines().empty());
}

TEST(ConditionErrors, ExpectBlockKeywordNamesTheMissingCloser) {
  const std::pair<const char*, const char*> cases[] = {
      {"WEND", "WHILE without corresponding WEND"},
      {"UNTIL", "REPEAT without corresponding UNTIL"},
      {"ELSE", "EXPECTED ELSE"},
  };
  for (const auto& [keyword, message] : cases) {
    support::FreshAtLine5(3);
    support::SetLine("X = 1");
    State().Condition.StatementFileName = "P.BAS";
    State().Condition.StatementLineNumber = 7;
    // ENDIF matches none of the three keywords, so each case must report, at the stored statement
    // position and not at the current line.
    State().Condition.CurrentToken = "ENDIF";
    ExpectBlockKeyword(keyword);
    ASSERT_EQ(support::MessageLines().size(), 1u) << keyword;
    EXPECT_EQ(support::MessageLines()[0],
              std::string("Error at Line [7]\tIn file [P.BAS]\t*** ") + message + " ! ***");
  }
}

} // namespace
