/*
 * Checks what ResetCompilerState leaves behind: pass 1, device 16F84 and a cleared error count.
 */
#include <gtest/gtest.h>

#include "state/CompilerState.h"

TEST(CompilerState, FreshStateStartsInPassOneFor16F84) {
  ResetCompilerState();
  EXPECT_EQ(State().CompilePass, 1);
  EXPECT_EQ(State().DeviceName, "16F84");
  State().ErrorCount = 3;
  ResetCompilerState();
  EXPECT_EQ(State().ErrorCount, 0u);
}
