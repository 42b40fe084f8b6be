#pragma once
// State shared by every reader of expressions: the one-character-ahead reader,
// the operand pre-scan's findings, and the constant evaluators.
#include <cstdint>
#include <string>

#include "state/StepRecord.h"

struct ExpressionContext; // the expression being compiled (Expression.cpp)

struct ExpressionReader {
  char CurrentChar = 0;      // character under examination (upper case)
  std::string ValueText;     // text of the last number scanned
  char OperandSign = ' ';    // ' ', '-' or '~' read before the last operand
};

// What the operand pre-scan found out about the expression at the cursor.
struct ExpressionScan {
  std::uint32_t operandCount = 1;
  bool integerFold = false;   // every operand an integer constant
  bool floatFold = false;     // every operand a constant, one at least a float
  bool dwordOperand = false;  // some operand is a DWORD variable
  bool floatOperand = false;  // some operand is a FLOAT variable or a float constant
  bool inlineFlag = false;    // a value function stands among the operands
  bool loneInline = false;    // the whole expression is one value function
  bool labelUsed = false;     // some operand is a label (never cleared by a scan)
  std::uint32_t integerConstants = 0, floatConstants = 0;
  // One character past the character that ended the expression.
  int ScanEndPosition = 0;
};

struct ExpressionState {
  ExpressionReader Reader;
  ExpressionScan Scan;
  std::string LastTypeLetter; // the letter slot of TypeLetterOf
  ExpressionTriple Triple;    // the step being dispatched
  ExpressionContext* Active = nullptr; // innermost expression being compiled
};
