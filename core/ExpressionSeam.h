#pragma once
// The two entries of the expression compiler that the core's array index
// parser calls: the operand pre-scan and the expression compilation. They are
// reached through this table so that the core does not depend on how the
// expression compiler is built; until it is, the interim entries below count
// the operands of a bracketed index without compiling anything.
#include <cstdint>
#include <string>

struct ExpressionEntries {
  // Dry-parses the expression at the cursor and returns its operand count;
  // records in State().Expr.Scan.ScanEndPosition one past the character that
  // ended it (past the "]" of an array index); the cursor stays.
  int (*countOperands)();
  // Compiles the expression at the cursor into the target (type, name, bit);
  // the cursor ends behind the expression.
  void (*compile)(std::uint8_t typeCode, const std::string& name, std::uint8_t bit);
};

ExpressionEntries& ExpressionCompilerEntries();

// The interim entries.
int InterimCountOperands();
void InterimCompileExpression(std::uint8_t typeCode, const std::string& name, std::uint8_t bit);
