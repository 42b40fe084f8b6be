#pragma once
// Helpers of the tests of the dispatcher's own statements, the inline
// mnemonics, the interrupt declarations, SYMBOL and the directives.
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/Scanner.h"
#include "tests/emit_support.h"

namespace dirs_test {

using Lines = std::vector<std::string>;

// A fresh state in the pass for a device of the core, line 5 of /p/PROG.BAS.
inline void Fresh(int pass, int core = 14) {
  ResetCompilerState();
  CompilerState& st = State();
  st.CompilePass = static_cast<std::uint8_t>(pass);
  st.Device.CORE = static_cast<std::uint8_t>(core);
  st.CurrentFileName = "/p/PROG.BAS";
  st.CurrentFileNumber = 1;
  st.CurrentLineNumber = 4;
}

// The device's fresh state at line 5 of /p/PROG.BAS, with warnings and
// reminders recorded.
inline void UseDeviceAtLine5(const std::string& device) {
  emittest::UseDevice(device);
  CompilerState& st = State();
  st.CurrentFileName = "/p/PROG.BAS";
  st.CurrentLineNumber = 4;
  st.Declare.WARNINGS = true;
  st.Declare.REMINDERS = true;
}

// Puts a statement line in the buffer with the cursor just behind its first
// word, which becomes the statement keyword (as the statement splitter leaves
// them).
inline void Statement(const std::string& line) {
  LoadStatementText(line);
  StatementBuffer& sb = State().Statement;
  sb.cursor = 0;
  sb.lineHasError = false;
  sb.newLine = false;
  ReadTokenWithDots();
  sb.statementKeyword = sb.wordBuffer;
}

// The assembler lines written so far, and the messages.
inline Lines Asm() { return State().AsmText; }
inline Lines Messages() { return State().MessageList; }

// The message line of an error in this file at line 5.
inline std::string ErrorLine(const std::string& message) {
  return "Error at Line [5]\tIn file [/p/PROG.BAS]\t*** " + message + "! ***";
}

}  // namespace dirs_test
