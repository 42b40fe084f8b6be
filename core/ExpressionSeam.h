#pragma once
// The two entries of the expression compiler that lower layers (the core's
// array index parser, the operand loader, macro calls) call: the operand
// pre-scan and the expression compilation, reached through this table so that
// those layers do not depend on the expression compiler.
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
