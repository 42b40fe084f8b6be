/*
 * Compiles two inline mnemonics whose operand is a parenthesised expression. The emitted assembler
 * text must keep the expression and spell each variable by its table name, so X becomes _X and
 * count becomes COUNT.
 */
#include <gtest/gtest.h>

#include "statements/InlineMnemonics.h"
#include "tests/support/Emit.h"
#include "tests/support/State.h"

using namespace support;

namespace {

// Pass 4 with the BYTE variables X (0x20) and COUNT (0x21).
void WithVariables() {
  FreshWithPorts(4);
  CompilerState& st = State();
  st.Resolved.type = TC_BYTE;
  // AddFixedRow gets no address, so it is set before each row.
  st.Variables.NextRamAddress = 0x20;
  AddFixedRow("_X", 2); // X as the table holds it
  st.Variables.NextRamAddress = 0x21;
  AddFixedRow("COUNT", 2);
}

} // namespace

TEST(DeclInlineOperand, ParenthesisedOperandsUseAssemblerNames) {
  WithVariables();
  StatementOnNewLine("ADDWF (X+1), W");
  CompileInlineMnemonic("ADDWF");
  StatementOnNewLine("MOVLW (count + X + TABLE_START)");
  CompileInlineMnemonic("MOVLW");
  const std::string text = support::AssembledAsmText();
  EXPECT_NE(text.find("\tAddwf (_X+1),W\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tMovlw (COUNT + _X + TABLE_START)\n"), std::string::npos) << text;
}
