#pragma once
// State shared by every reader of expressions: the one-character-ahead reader,
// the operand pre-scan's findings, and the constant evaluators.
#include <cstdint>
#include <string>

struct ExpressionReader {
  char CurrentChar = 0;      // character under examination (upper case)
  std::string ValueText;     // text of the last number scanned
  char OperandSign = ' ';    // ' ', '-' or '~' read before the last operand
};

// What the operand pre-scan found out about the expression at the cursor.
struct ExpressionScan {
  // One character past the character that ended the expression.
  int ScanEndPosition = 0;
};

struct ExpressionState {
  ExpressionReader Reader;
  ExpressionScan Scan;
};
