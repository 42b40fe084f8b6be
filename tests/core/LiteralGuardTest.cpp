// The guard against numbers an instruction cannot hold: the assembler would
// keep their low bits without a word.
#include <gtest/gtest.h>

#include <string>

#include "core/LiteralGuard.h"

namespace {

// One assembler line and a part of the text that the guard must return for it.
struct GuardCase {
  const char* line;
  const char* found;  // empty: the line passes
};

// The accepted range joins signed and unsigned bytes, so -128 and 255 pass while -129 and 256 do
// not. Findings show the mnemonic in lower case and the number in decimal: H'1FF' comes back as
// 511. The very long number is checked only up to the mnemonic, leaving its printed value open.
const GuardCase kCases[] = {
    {"\tmovlw 255", ""},
    {"\tMovlw -128", ""},
    {"\tmovlw 'H'", ""},
    {"\tmovlw low 4999", ""},
    {"\tmovlw SPBRG_VALUE", ""},
    {"\tmovlw 4999", "'movlw 4999': the instruction takes -128 to 255"},
    {"\tMovlw 4294967295", "'movlw 4294967295'"},
    {"\tmovlw -129", "'movlw -129'"},
    {"\tmovlw 0x100", "'movlw 256'"},
    {"\tmovlw H'1FF' ; comment", "'movlw 511'"},
    {"\tmovlw D'300'", "'movlw 300'"},
    {"lbl\tretlw 256", "'retlw 256'"},
    {"movlw 300", "'movlw 300'"},
    {"movlw\t300", "'movlw 300'"},
    {"lbl addlw 1000", "'addlw 1000'"},
    {"\tsublw 39062", "'sublw 39062'"},
    {"\tMOVLW 0X1FF", "'movlw 511'"},
    {"\tmovlw h'1fF'", "'movlw 511'"},
    {"\tANDLW B'111111111'", "'andlw 511'"},
    {"\tmovlw 0xFF", ""},
    {"\tmovlw 99999999999999999999999", "'movlw "},
    {"\tgoto 4999", ""},
    {"\tmovwf 300", ""},
    {"; movlw 4999", ""},
    {"", ""},
};

TEST(LiteralGuard, FindsNumbersWiderThanTheInstruction) {
  for (const GuardCase& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string found = OversizedLiteralInLine(c.line);
    // An empty expectation needs an exact comparison, because searching for an empty string
    // succeeds in any text.
    if (std::string(c.found).empty())
      EXPECT_EQ(found, "");
    else
      EXPECT_NE(found.find(c.found), std::string::npos) << found;
  }
}

// A mnemonic the guard says it never judges passes whatever its operand, as
// the line the emitters would write of it.
TEST(LiteralGuard, MnemonicsItNeverJudgesPassWhateverTheirOperand) {
  const char* const mnemonics[] = {"Movlw", "MOVLW", "movlw", "Retlw", "Mullw", "Xorlw", "Movwf", "Addwf", "Movff",
                                   "Bra",   "Goto",  "Lfsr",  "Movlb", "Setf",  "",      " Movlw", "Mov lw", "Movlw;",
                                   "@Movlw", "Movlw\t", "Movlw2", "Tris", "Movfw"};
  const char* const operands[] = {"", "4999", "-129", "256", "0x1FF", "B'111111111'", "X", "300,F", "; 999", "movlw 999"};
  for (const char* mnemonic : mnemonics) {
    // Checks one direction only: a refusal here promises that the full check finds nothing.
    // Mnemonics that may be judged are left out, as their result depends on the operand.
    if (MayJudgeInstruction(mnemonic)) continue;
    for (const char* operand : operands) {
      const std::string line = std::string("\t") + mnemonic + (*operand ? " " : "") + operand;
      EXPECT_EQ(OversizedLiteralInLine(line), "") << line;
    }
  }
  // Odd spellings must count as possibly judged. With an empty mnemonic and the operand "movlw
  // 999" the line built above holds a real instruction, so a refusal would let it through.
  for (const char* judged : {"Movlw", "ADDLW", "iorlw", "Sublw", "Andlw", "", "Mov lw", "Movlw;"})
    EXPECT_TRUE(MayJudgeInstruction(judged)) << judged;
}

}  // namespace
