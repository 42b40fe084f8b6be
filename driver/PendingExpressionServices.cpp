// The expression compiler's value functions (READ and LREAD so far).
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "driver/StatementCompilers.h"
#include "expressions/OperandLoader.h"

bool CompileBuiltinFunction(const std::string& word, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  if (word == "READ") {
    CompileReadInline(kind, name, bit);
  } else if (word == "LREAD") {
    CompileLreadInline(kind, name, bit);
  } else {
    ReportStatementNotAvailable(word);
  }
  return true;
}
