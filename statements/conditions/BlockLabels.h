#pragma once
// The services every block statement (IF, WHILE, REPEAT, SELECT CASE) shares:
// its labels "bc@LL<n>", the jumps between them, the condition scanner's
// token reader and the error writer that reports at the block's own line.
//
// The record of the condition being compiled, with its CompareLetters, is
// State().Condition (state/ConditionState.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "state/ConditionState.h"

// The next block label: "bc@LL" and the shared label counter's value, which
// then moves on (the counter restarts in every pass, so every pass makes the
// same labels).
std::string NewBlockLabel();

// Places a block label (column 1); code reaches it by jumps, so the RAM bank
// returns to 0.
void PlaceBlockLabel(const std::string& label);

// An unconditional jump to a block label (bank reset, paged on multi-page
// devices).
void EmitBlockJump(const std::string& label);

// Jumps to the label when the zero flag is set (JumpIfZero) or clear
// (JumpIfNotZero); the final test of a combined condition.
void JumpIfZero(const std::string& label);
void JumpIfNotZero(const std::string& label);

// The condition scanner over the current line. ReadConditionChar moves the
// upper-case character at the cursor into Lookahead and the cursor on by one;
// SkipConditionBlanks passes blanks and tabs; NextConditionToken reads the
// next token into CurrentToken (a name, a number in decimal, a quoted string
// or one other character), leaving the character after it in Lookahead.
void ReadConditionChar();
void SkipConditionBlanks();
void NextConditionToken();

// The block statements' own error line, at the line and file handed in (the
// statement that opened the block), not at the current line:
// "Error at Line [<line>]\tIn file [<file>]\t*** <message> ! ***".
// Ends the current line like every error; recorded in pass 3 only, under the
// same limits as the other errors.
void ReportConditionError(std::string_view message, const std::string& fileName, std::uint32_t lineNumber);

// Checks that CurrentToken is the closing keyword and reads the token after
// it; otherwise reports the missing closer at the opening statement's line
// (StatementFileName, StatementLineNumber).
void ExpectBlockKeyword(std::string_view keyword);
