#pragma once
// Helpers of the DECLARE, SET_DEFAULTS and macro tests: a fresh compile state
// in a pass, device registers, and statements loaded as the splitter leaves
// them.
#include <string>

#include "state/CompilerState.h"
#include "core/Scanner.h"
#include "core/Symbols.h"

namespace decl_test {

// A fresh state in the pass, for a device of the core with three ports whose
// registers PORTA ... PORTE are declared (BYTE registers).
inline void Fresh(int pass, int core = 14) {
  ResetCompilerState();
  CompilerState& st = State();
  st.CompilePass = static_cast<std::uint8_t>(pass);
  st.Device.CORE = static_cast<std::uint8_t>(core);
  st.Device.portCount = 3;
  st.Device.AVAILABLE_RAM = 200;
  st.Declare.SetPassDefaults(st.Device.CORE);
  st.CurrentFileName = "/p/PROG.BAS";
  st.Resolved.type = 0;
  st.Resolved.size = 0;
  int address = 5;
  for (const char* port : {"PORTA", "PORTB", "PORTC", "PORTD", "PORTE"}) {
    st.Variables.NextRamAddress = static_cast<std::uint32_t>(address++);
    AddFixedRow(port, 1);
  }
}

// Loads a statement line with the cursor just behind its first word, which
// becomes the statement keyword; the line counts as a new source line.
inline void Statement(const std::string& line) {
  CompilerState& st = State();
  LoadStatementText(line);
  StatementBuffer& sb = st.Statement;
  sb.cursor = 0;
  ReadToken();
  sb.statementKeyword = sb.wordBuffer;
  sb.lineHasError = false;
  ++st.CurrentLineNumber;
}

// Every message recorded so far, one per line.
inline std::string Messages() {
  std::string all;
  for (const auto& m : State().MessageList) all += m + "\n";
  return all;
}

// Every assembler line written so far, one per line.
inline std::string AsmLines() {
  std::string all;
  for (const auto& line : State().AsmText) all += line + "\n";
  return all;
}

} // namespace decl_test
