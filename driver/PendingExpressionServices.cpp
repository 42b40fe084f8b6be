// The expression compiler's value functions (READ, LREAD, LOOKUP and LOOKDOWN so far) and the
// stand-ins of array element loaders until they are built.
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
  } else {
    ReportStatementNotAvailable(word);
  }
  return true;
}

void LoadByteArrayElement(std::uint8_t, const std::string&, std::uint8_t) {
  ReportStatementNotAvailable(State().Statement.wordBuffer);
}

void LoadWordArrayElement(std::uint8_t, const std::string&, std::uint8_t) {
  ReportStatementNotAvailable(State().Statement.wordBuffer);
}

void StoreByteArrayElement(std::uint8_t, const std::string&, std::uint8_t) {
  ReportStatementNotAvailable("Array element store");
}

void StoreWordArrayElement(std::uint8_t, const std::string&, std::uint8_t) {
  ReportStatementNotAvailable("Array element store");
}
