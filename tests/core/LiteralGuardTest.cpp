// The guard against numbers an instruction cannot hold: the assembler would
// keep their low bits without a word.
#include <gtest/gtest.h>

#include <string>

#include "core/LiteralGuard.h"

namespace {

struct GuardCase {
  const char* line;
  const char* found;  // empty: the line passes
};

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
    if (std::string(c.found).empty())
      EXPECT_EQ(found, "");
    else
      EXPECT_NE(found.find(c.found), std::string::npos) << found;
  }
}

}  // namespace
