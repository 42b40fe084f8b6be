#include "statements/flow/StatementOperand.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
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
