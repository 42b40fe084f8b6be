// Stand-ins for the expression compiler's value functions and array element
// loaders until they are built: each reports the word as not available.
#include "core/CompilerState.h"
#include "core/Dispatcher.h"
#include "core/StatementCompilers.h"
#include "emit/OperandLoader.h"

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
