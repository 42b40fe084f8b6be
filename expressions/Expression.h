#pragma once
// The expression compiler's entries.
//
// CountExpressionOperands dry-parses the expression at the statement cursor
// (blanks may come first), fills State().Expr.Scan and returns the number of
// operands; the cursor stays where it was.
//
// CompileExpression compiles the expression at the cursor into a target (its
// TypeCode, name and bit): it refuses what it cannot compile, folds an
// expression of constants into one constant load, and otherwise parses it by
// precedence into steps of one operator each, every step handed to the
// operator dispatcher. Intermediate results live in expression temporaries
// (QMZ#VAR<n>) that are given back when the expression ends, so an expression
// compiled inside another (an array index, a value function's argument) never
// overwrites the outer one's pending values. On return the cursor stands on
// the first character after the expression.
#include <cstdint>
#include <string>

int CountExpressionOperands();
void CompileExpression(std::uint8_t typeCode, const std::string& name, std::uint8_t bit);
// CompileExpression right after CountExpressionOperands counted the same
// expression at the cursor, with nothing read or changed since: the dry run
// is not repeated (run again from the state it left, it finds and leaves the
// same).
void CompileCountedExpression(std::uint8_t typeCode, const std::string& name, std::uint8_t bit);

// True for the value functions that may stand as operands (SIN, ABS, READ ...).
bool IsInlineCommand(const std::string& word);
// The TypeCode of an inline command's value, by the QUIRN_COMPATIBLE settings.
std::uint8_t InlineCommandType(const std::string& word);
