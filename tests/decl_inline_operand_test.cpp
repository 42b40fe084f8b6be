#include <gtest/gtest.h>

#include "statements/InlineMnemonics.h"
#include "tests/decl_support.h"

using namespace decl_test;

namespace {

// Pass 4 with the BYTE variables X (0x20) and COUNT (0x21).
void WithVariables() {
  Fresh(4);
  CompilerState& st = State();
  st.Resolved.type = TC_BYTE;
  st.Variables.NextRamAddress = 0x20;
  AddFixedRow("_X", 2); // X as the table holds it
  st.Variables.NextRamAddress = 0x21;
  AddFixedRow("COUNT", 2);
}

} // namespace

TEST(DeclInlineOperand, ParenthesisedOperandsUseAssemblerNames) {
  WithVariables();
  Statement("ADDWF (X+1), W");
  CompileInlineMnemonic("ADDWF");
  Statement("MOVLW (count + X + TABLE_START)");
  CompileInlineMnemonic("MOVLW");
  const std::string text = AsmLines();
  EXPECT_NE(text.find("\tAddwf (_X+1),W\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tMovlw (COUNT + _X + TABLE_START)\n"), std::string::npos) << text;
}
