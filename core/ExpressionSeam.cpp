#include "core/ExpressionSeam.h"

#include "state/CompilerState.h"
#include "core/Scanner.h"

ExpressionEntries& ExpressionCompilerEntries() {
  static ExpressionEntries entries{&InterimCountOperands, &InterimCompileExpression};
  return entries;
}

// Counts the operand runs up to the "]" that closes the index (or a "," or
// "=" outside brackets, or the end of the statement); a parenthesis counts as
// an expression of its own.
int InterimCountOperands() {
  CompilerState& st = State();
  const StatementBuffer& sb = st.Statement;
  int operands = 0;
  int depth = 0;
  bool inOperand = false;
  std::uint32_t i = sb.cursor;
  for (; i < sb.lineLength; ++i) {
    const char c = sb.Upper(i);
    if (depth == 0 && (c == ']' || c == ',' || c == '=')) break;
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (IsStatementEnd(c)) break;
    const bool operandChar = IsNameChar(c) || c == '.' || c == '#';
    if (operandChar && !inOperand) ++operands;
    if (c == '(') operands += 1;
    inOperand = operandChar;
  }
  st.Expr.Scan.ScanEndPosition = static_cast<int>(i) + 1;
  return operands;
}

void InterimCompileExpression(std::uint8_t, const std::string&, std::uint8_t) {}
