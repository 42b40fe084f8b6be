#pragma once
#include <cstdint>
#include <string>

// The character reader shared by every reader of expressions: the grammar, the
// operand pre-scan and both constant evaluators.
//
// Readers work one character ahead: CurrentChar (State().Expr.Reader) holds the
// character under examination and the statement cursor points one past it. A
// reader that hands the statement back to a statement compiler steps the
// cursor back by one.

// CurrentChar := the upper-case character at the cursor; the cursor moves on.
void AdvanceChar();
// The upper-case character at the cursor (the one after CurrentChar).
char PeekNextChar();
// AdvanceChar while CurrentChar is a blank or a tab.
void SkipParserBlanks();
// Takes CurrentChar, which should be c, and the blanks after it; returns
// whether it was c. A missing ")" or "]" is reported as the bracket missing,
// any other character as "Syntax error".
bool ExpectChar(char c);
// Reads a name with any modifier or bit number into the word buffer.
void ScanOperandName();
// Reads a number literal (or a quoted character) into ValueText as constant
// text; the resolver's type tells integer (11) from float literal (13).
void ScanNumberOperand();

// Where the quote at CurrentChar closes: the position of the next quote (a
// backslash is a character like any other here), the line's length when none
// follows. Two characters or more before it make a quoted string, fewer a
// character constant.
std::uint32_t ClosingQuoteAhead();

// A quoted character constant at CurrentChar: returns the character after the
// quote as written, and reads on behind the closing quote.
char TakeQuotedCharacter();

// Takes the sign and digits of a decimal exponent ("E-3") into the literal
// being read, when the literal so far is a decimal number ending in "E".
void TakeExponentSign(std::string& literal);

// Reads the letters, digits and points of a literal at CurrentChar, a
// decimal exponent with its sign (15E-3 is one literal, not 15 - 3).
std::string ReadLiteralText();
