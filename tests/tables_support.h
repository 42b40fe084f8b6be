#pragma once
// Helpers shared by the symbol-table, resolver and evaluator tests.
#include <string>

#include "state/CompilerState.h"
#include "core/Scanner.h"
#include "core/Symbols.h"

namespace tables_test {

// A fresh state in the given pass with the RAM banks of a 16F877A.
inline void FreshPass(int pass) {
  ResetCompilerState();
  CompilerState& st = State();
  st.CompilePass = static_cast<std::uint8_t>(pass);
  DeviceInfo& d = st.Device;
  d.CORE = CORE_14;
  d.AVAILABLE_RAM = 368;
  d.BANK0_START = 0x20; d.BANK0_END = 0x7F;
  d.BANK1_START = 0xA0; d.BANK1_END = 0xEF;
  d.BANK2_START = 0x110; d.BANK2_END = 0x16F;
  d.BANK3_START = 0x190; d.BANK3_END = 0x1EF;
  st.Variables.NextRamAddress = 0x20;
}

// Puts a statement line in the buffer, cursor at its start, no error yet.
inline void SetLine(const std::string& line) {
  LoadStatementText(line);
  StatementBuffer& sb = State().Statement;
  sb.cursor = 0;
  sb.lineHasError = false;
  sb.lastWasQuoted = false;
}

// Clears the recorded messages and the line's error mark.
inline void ClearMessages() {
  State().MessageList.clear();
  State().ErrorCount = 0;
  State().Statement.lineHasError = false;
}

// The recorded messages, one per line.
inline std::string Messages() {
  std::string all;
  for (const auto& m : State().MessageList) all += m + "\n";
  return all;
}

// Declares a user variable of the type at the next RAM address (and its byte
// rows for wider types), as DIM does.
inline void DeclareUser(const std::string& name, std::uint8_t type, std::uint16_t size = 0) {
  CompilerState& st = State();
  auto add = [&st](const std::string& row, std::uint8_t t, std::uint16_t sz, std::uint8_t flag) {
    std::string mangled = row;
    MangleName(mangled);
    st.Resolved.type = t;
    st.Resolved.size = sz;
    st.Resolved.text = mangled;
    AddVariable(true, row, SK_USER, flag);
    st.Variables.NextRamAddress += 1;
  };
  add(name, type, size, 1);
  if (type == TC_WORD || type == TC_DWORD || type == TC_FLOAT) add(name + "H", TC_BYTE, 0, 0);
  if (type == TC_DWORD || type == TC_FLOAT) {
    add(name + "HH", TC_BYTE, 0, 0);
    add(name + "HHH", TC_BYTE, 0, 0);
  }
}

// Declares a named integer constant.
inline void DeclareConstant(const std::string& name, std::int32_t value) {
  CompilerState& st = State();
  st.Resolved.type = TC_CONST;
  st.Resolved.size = 0;
  st.Resolved.text = std::to_string(value);
  st.Variables.PendingFixedValue = value;
  AddVariable(false, name, SK_CONSTANT, 1);
}

} // namespace tables_test
