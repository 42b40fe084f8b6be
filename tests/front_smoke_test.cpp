/*
 * Resets the shared compiler state, sets pass 3 and reads one statement token by token, each read
 * going on from the last, then checks that a reported error adds one message.
 */
#include <gtest/gtest.h>

#include "core/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Scanner.h"

TEST(FrontSmoke, ReadsTokensAndReportsInPassThree) {
  ResetCompilerState();
  State().CompilePass = 3;
  LoadStatementText("porta.0 , x");
  ReadTokenWithDots();
  EXPECT_EQ(State().Statement.wordBuffer, "PORTA.0");
  EXPECT_TRUE(ExpectComma());
  ReadToken();
  EXPECT_EQ(State().Statement.wordBuffer, "X");
  EXPECT_FALSE(CheckEndOfStatement());
  EXPECT_EQ(LookupKeyword("PAUSE"), 17);
  ReportErrorCode(3);
  ASSERT_EQ(State().MessageList.size(), 1u);
}
