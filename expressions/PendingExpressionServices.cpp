// Stand-ins for the expression compiler's value functions and array element
// loaders until they are built: each reports the word as not available.
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "expressions/OperandLoader.h"

bool CompileBuiltinFunction(const std::string& word, std::uint8_t, const std::string&, std::uint8_t) {
  ReportStatementNotAvailable(word);
  return true;
}

void LoadByteArrayElement(std::uint8_t, const std::string&, std::uint8_t) {
  ReportStatementNotAvailable(State().Statement.wordBuffer);
}

void LoadWordArrayElement(std::uint8_t, const std::string&, std::uint8_t) {
  ReportStatementNotAvailable(State().Statement.wordBuffer);
}
