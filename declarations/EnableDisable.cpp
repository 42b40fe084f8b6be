#include "declarations/EnableDisable.h"

#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "declarations/Directives.h"
#include "state/LibraryFlags.h"

namespace {

// Reads the list of names of #ENABLE or #DISABLE; apply(name) sets the flags
// of a name and returns false for a name its table does not hold.
template <typename Apply> void CompileLibraryDirective(const char* directive, Apply apply) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (IsCore12()) {
    ReportError(ERR_NOT_ON_CORE12, directive);
    return;
  }
  for (;;) {
    ReadToken();
    const std::string name = sb.wordBuffer;
    if (!apply(name)) {
      ReportError(ERR_TEXT, name + " is an unrecognised library subroutine name");
      return;
    }
    const char next = SkipBlanksPeekChar();
    ++sb.cursor;
    if (next == ',') {
      // A comma at the end of the line ends the list quietly.
      if (SkipBlanksPeekChar() == '\0') break;
      continue;
    }
    if (!IsStatementEnd(next)) {
      ReportErrorCode(ERR_COMMA_MISSING);
      return;
    }
    break;
  }
  // The statement end stepped over is seen again by the line loop.
  if (sb.cursor > 0) --sb.cursor;
}

} // namespace

void CompileEnableDirective() {
  CompileLibraryDirective("#ENABLE", [](const std::string& name) {
    const EnableName* row = FindEnableName(name);
    if (row != nullptr) SetFlags(*row, State().Requests);
    return row != nullptr;
  });
}

void CompileDisableDirective() {
  CompileLibraryDirective("#DISABLE", [](const std::string& name) {
    const DisableName* row = FindDisableName(name);
    if (row != nullptr) SetFlags(*row, State().Disables);
    return row != nullptr;
  });
}

void CompileLocalDirective() { PassThroughDirective(" Local "); }
