// The expression compiler's value functions (READ, LREAD and the LOOKUP family so far).
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "driver/StatementCompilers.h"
#include "expressions/OperandLoader.h"

bool CompileBuiltinFunction(const std::string& word, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  if (word == "READ") {
    CompileReadInline(kind, name, bit);
  } else if (word == "LREAD") {
    CompileLreadInline(kind, name, bit);
  } else if (word == "LOOKUP") {
    CompileLookup(kValueForm, kind, name, bit);
  } else if (word == "LOOKDOWN") {
    CompileLookdown(kValueForm, kind, name, bit);
  } else if (word == "LOOKUPL") {
    CompileLookupl(kValueForm, kind, name, bit);
  } else if (word == "LOOKDOWNL") {
    CompileLookdownl(kValueForm, kind, name, bit);
  } else {
    ReportStatementNotAvailable(word);
  }
  return true;
}
