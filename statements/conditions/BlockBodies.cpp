/*
 * Compiles a block's body, first the rest of the opening line, then the lines after it, and hands
 * the closing word back in the shared statementKeyword.
 */
#include <string_view>

#include "core/LineLoopSeam.h"
#include "core/Scanner.h"
#include "state/CompilerState.h"
#include "statements/conditions/BlockStatements.h"

bool IsBlockCloser(const std::string& word) {
  for (std::string_view w : {"ELSE", "ENDIF", "ELSEIF", "WEND", "CASE", "TCASE", "NEXT", "UNTIL", "ENDSELECT", "ENDM"})
    if (word == w) return true;
  return false;
}

bool RestOfLineEmpty() {
  const StatementBuffer& sb = State().Statement;
  // Skipping moves the cursor, so it must come before the InsideLine test for trailing blanks to
  // count as empty.
  const char c = SkipBlanksPeekChar();
  return !sb.InsideLine() || c == '\'' || c == ';';
}

void CompileBlockBody(const std::string& exitLabel) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (!RestOfLineEmpty()) {
    if (SkipBlanksPeekChar() == ':') {
      ++sb.cursor;
      SkipBlanksPeekChar();
    }
    // An opening word such as ELSE is itself a closer and must not be mistaken for the body's end.
    sb.statementKeyword.clear();
    if (!RestOfLineEmpty()) {
      CompileBodyStatements(exitLabel);
      if (IsBlockCloser(sb.statementKeyword)) return;
    }
  }
  ++st.LineIndex;
  sb.statementKeyword.clear();
  CompileBodyLines(exitLabel);
  // With the source used up, an empty keyword means no closer was found.
  if (st.LineIndex >= st.LineCount) sb.statementKeyword.clear();
}

void ContinueAfterCloser(const char* openingWord) { State().Statement.statementKeyword = openingWord; }
