#include "statements/flow/StatementOperand.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Lexicon.h"
#include "core/Scanner.h"

std::optional<std::string> ReadResolvedOperand() {
  CompilerState& st = State();
  ReadTokenWithDots();
  const std::string token = st.Statement.wordBuffer;
  if (token.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return std::nullopt;
  }
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  return token;
}

bool ReadAssignmentRightSide(char& sign, std::string& value) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (SkipBlanksPeekChar() != '=') {
    ReportError(ERR_TEXT, "Assignment operator '=' missing");
    return false;
  }
  sb.cursor += 1;
  sign = ' ';
  if (const char first = SkipBlanksPeekChar(); first == '-' || first == '~') {
    sign = first;
    sb.cursor += 1;
  }
  if (IsStatementEnd(SkipBlanksPeekChar())) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return false;
  }
  PeekToken();
  value = sb.wordBuffer;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, value);
  if (st.Resolved.type == TC_QUOTED) {
    ReportErrorCode(ERR_SYNTAX);
    return false;
  }
  if (!value.empty() && IsReservedWord(value)) {
    ReportError(ERR_PROTECTED_WORD, value);
    return false;
  }
  return true;
}
