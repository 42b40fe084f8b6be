/*
 * Parses the bracketed index of an array element and leaves its name, kind and bit number in the
 * shared ArrayIndex state. Both entry points run ReadIndex, which counts the operands behind the
 * bracket and hands over to the expression path or the single-operand path. The resolved type,
 * resolved text and word buffer are put back afterwards, because reading the index overwrites what
 * the caller had there.
 */
#include "core/ArrayIndex.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/ExpressionSeam.h"

namespace {


// Steps over the "]" that closes the index (error 5 when it is missing).
void TakeCloseBracket() {
  StatementBuffer& sb = State().Statement;
  if (SkipBlanksPeekChar() == ']')
    sb.cursor += 1;
  else
    ReportErrorCode(ERR_CLOSE_BRACKET);
}

// An index of two or more operands: computed into W.
void TakeIndexExpression(int operands, bool compile) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (operands > 3) ReportErrorCode(ERR_INDEX_TOO_LONG);
  // With the cursor at or past the line's end, nothing is compiled and no bracket is looked for,
  // yet the index is still recorded as WREG.
  const bool failed = sb.cursor >= sb.lineLength;
  if (!failed) {
    if (compile)
      ExpressionCompilerEntries().compile(TC_W, "WREG", 0);
    else
      sb.cursor = static_cast<std::uint32_t>(st.Expr.Scan.ScanEndPosition - 1);
  }
  st.ArrayIndex.name = "WREG";
  st.ArrayIndex.kind = AIK_EXPRESSION;
  if (!failed) TakeCloseBracket();
}

// An index of one operand: a constant or a variable of a plain type.
void TakeIndexOperand() {
  CompilerState& st = State();
  const std::optional<std::string> read = ReadRequiredToken();
  if (!read) return;
  const std::string word = *read;
  ResolvedOperand& r = st.Resolved;
  // Cleared first, so that a type left from the caller's operand cannot pick a case below.
  r.type = TC_NOT_FOUND;
  ResolveOperand(true, word);
  ArrayIndexState& index = st.ArrayIndex;
  switch (r.type) {
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY:
    ReportErrorCode(ERR_ARRAY_IN_ARRAY);
    break;
  case TC_CONST: case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT:
    index.kind = r.type;
    index.name = r.text;
    break;
  case TC_BIT:
    index.kind = AIK_BIT;
    // For a bit, the resolved size carries the bit number.
    index.bit = static_cast<std::uint8_t>(r.size);
    index.name = r.text;
    break;
  case TC_LABEL:
  case TC_QUOTED:
    ReportError(ERR_UNSUPPORTED_TYPE, r.text);
    break;
  default:
    break; // a float constant, for one, leaves the default index
  }
  TakeCloseBracket();
}

std::string ReadIndex(std::uint8_t mode, bool peek) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint8_t savedType = st.Resolved.type;
  const std::string savedText = st.Resolved.text;
  const std::string savedWord = sb.wordBuffer;
  const std::uint32_t savedCursor = sb.cursor;
  // Reset so that a failed read returns the default name, not that of an earlier index.
  st.ArrayIndex = ArrayIndexState{};

  if (SkipBlanksPeekChar() != '[') {
    ReportErrorCode(ERR_OPEN_BRACKET);
  } else {
    sb.cursor += 1;
    const int operands = ExpressionCompilerEntries().countOperands();
    if (operands > 1)
      TakeIndexExpression(operands, mode == kIndexCompile && !peek);
    else
      TakeIndexOperand();
    if (SkipBlanksPeekChar() == '.') ReportErrorCode(ERR_INVALID_CAST);
  }

  // Only the cursor goes back: the ArrayIndex state stays filled after a peek.
  if (peek) sb.cursor = savedCursor;
  st.Resolved.type = savedType;
  st.Resolved.text = savedText;
  sb.wordBuffer = savedWord;
  return st.ArrayIndex.name;
}

} // namespace

std::string ParseArrayIndex(std::uint8_t mode) { return ReadIndex(mode, false); }

std::string PeekArrayIndex() { return ReadIndex(kIndexStepOver, true); }
