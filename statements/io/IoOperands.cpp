#include "statements/io/IoOperands.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"

bool RefuseMacroOperand() {
  PeekToken();
  const std::string word = State().Statement.wordBuffer;
  if (word.empty() || FindMacro(false, word) != 1) return false;
  ReportError(ERR_MACRO_CALL_POSITION, word);
  return true;
}

std::optional<std::string> ReadIoOperand() {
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

