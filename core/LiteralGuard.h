#pragma once
// A generated instruction never carries a number wider than the instruction
// takes: the assembler would keep the low bits, and the program would run
// with another value than the one the compiler worked out. The guard finds
// such a number in a line the compiler writes (a line of inline assembler
// included); a value of the compiler's own that reaches it is a setting or a
// count not checked where it was read.
#include <string>
#include <string_view>

// Empty, or what is wrong: "'movlw 4999': the instruction takes -128 to 255".
// Only operands written as plain numbers are judged; a symbol or an
// expression is the assembler's to work out.
std::string OversizedLiteral(std::string_view mnemonic, std::string_view operand);

// The same for one line of assembler text: an optional label in the first
// column, the mnemonic and its operand.
std::string OversizedLiteralInLine(std::string_view line);

// Whether the guard may judge a line written as a tab, this mnemonic and an
// operand: false only where the mnemonic is a word of letters and digits, in
// any case, that is none of the instructions it judges (the line then passes
// whatever its operand).
bool MayJudgeInstruction(std::string_view mnemonic);
