#pragma once
// The shared set-up of the unit tests: a fresh compilation record in a chosen
// pass and core, a statement line in the scanner as the dispatcher leaves it,
// declared rows, and what the compiler wrote (messages, assembler lines).
// Every test file uses these instead of a copy of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/RamAllocation.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "declarations/Dim.h"
#include "declarations/VarCon.h"
#include "state/CompilerState.h"
#include "tests/rig/MinimalLibrary.h"

namespace support {

using Lines = std::vector<std::string>;

// ------------------------------------------------------------ fresh states

// A fresh state in the pass for a device of the core, at line 5 of
// /p/PROG.BAS (file 1).
inline void FreshAtLine5(int pass, int core = 14) {
  ResetCompilerState();
  CompilerState& st = State();
  st.CompilePass = static_cast<std::uint8_t>(pass);
  st.Device.CORE = static_cast<std::uint8_t>(core);
  st.CurrentFileName = "/p/PROG.BAS";
  st.CurrentFileNumber = 1;
  st.CurrentLineNumber = 4;
}

// A fresh state in the pass, for a device of the core with three ports whose
// registers PORTA ... PORTE are declared (BYTE registers at 5 to 9), 200 bytes
// of RAM and the pass's DECLARE defaults; before line 1 of /p/PROG.BAS.
inline void FreshWithPorts(int pass, int core = 14) {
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

// A fresh state in the pass with the RAM banks of a 16F877A.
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

// Fresh state in pass 3 for the device, its RAM layout read from its device
// file (INC/P<device>.INF).
inline void UseDeviceRam(const std::string& device) {
  ResetCompilerState();
  State().DeviceName = device;
  std::map<std::string, long> fields = rig::DeviceFacts(device);
  ASSERT_FALSE(fields.empty()) << "no device file for " << device;
  auto field = [&fields](const std::string& name) { return static_cast<std::int32_t>(fields[name]); };
  DeviceInfo& d = State().Device;
  d.CORE = static_cast<std::uint8_t>(field("CORE"));
  d.AVAILABLE_RAM = field("AVAILABLE_RAM");
  d.RAM_BANKS = field("RAM_BANKS");
  d.PIC_PAGES = fields.count("PIC_PAGES") ? field("PIC_PAGES") : 2;
  d.portCount = field("PORT_COUNT");
  for (int n = 0; n < 16; ++n) {
    BankStart(d, n) = field("BANK" + std::to_string(n) + "_START");
    BankEnd(d, n) = field("BANK" + std::to_string(n) + "_END");
  }
  d.BANKA_START = field("BANKA_START");
  d.BANKA_END = field("BANKA_END");
  State().Variables.NextRamAddress = FirstRamAddress();
  State().CompilePass = 3;
}

// ---------------------------------------------------------------- statements

// Puts a statement line in the buffer with the cursor just behind its first
// word (read with its dots), which becomes the statement keyword, as the
// statement splitter leaves them.
inline void Statement(const std::string& line) {
  LoadStatementText(line);
  StatementBuffer& sb = State().Statement;
  sb.cursor = 0;
  sb.lineHasError = false;
  sb.newLine = false;
  ReadTokenWithDots();
  sb.statementKeyword = sb.wordBuffer;
}

// The same for the next source line: the first word is read without dots,
// and the line counts as a new source line.
inline void StatementOnNewLine(const std::string& line) {
  CompilerState& st = State();
  LoadStatementText(line);
  StatementBuffer& sb = st.Statement;
  sb.cursor = 0;
  ReadToken();
  sb.statementKeyword = sb.wordBuffer;
  sb.lineHasError = false;
  ++st.CurrentLineNumber;
}

// Puts a line in the buffer, cursor at its start, no error yet.
inline void SetLine(const std::string& line) {
  LoadStatementText(line);
  StatementBuffer& sb = State().Statement;
  sb.cursor = 0;
  sb.lineHasError = false;
  sb.lastWasQuoted = false;
}

// Compiles one statement line in the current pass: a DIM, or a statement that
// starts with a name (VAR and CON). Errors and warnings are recorded in pass 3.
inline void CompileDeclaration(const std::string& line) {
  SetLine(line);
  StatementBuffer& sb = State().Statement;
  ReadToken();
  const std::string first = sb.wordBuffer;
  if (first == "DIM")
    CompileDim();
  else
    EXPECT_TRUE(TryCompileVarConDeclaration(first)) << line;
}

// ---------------------------------------------------------------------- rows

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
inline void DeclareIntegerConstant(const std::string& name, std::int32_t value) {
  CompilerState& st = State();
  st.Resolved.type = TC_CONST;
  st.Resolved.size = 0;
  st.Resolved.text = std::to_string(value);
  st.Variables.PendingFixedValue = value;
  AddVariable(false, name, SK_CONSTANT, 1);
}

// Appends a row as a declarer leaves it (text = name unless given).
inline void Row(const std::string& name, std::uint8_t type, std::uint8_t kind, std::int32_t value = 0,
                std::uint16_t size = 0, std::string text = "") {
  State().Variables.Append({name, text.empty() ? name : text, value, type, size, kind, 0});
}

// The row of a name; fails the test when there is none.
inline VariableRow RowOf(const std::string& name) {
  const int i = State().Variables.Find(name);
  EXPECT_GE(i, 0) << "no row " << name;
  return i < 0 ? VariableRow{} : State().Variables[static_cast<std::size_t>(i)];
}

// The value of a row, or -1 when there is none.
inline std::int32_t ValueOf(const std::string& name) {
  const int i = State().Variables.Find(name);
  return i < 0 ? -1 : State().Variables[static_cast<std::size_t>(i)].value;
}

// Every field of a resolver's answer on one line, to compare two answers.
inline std::string Described(const ResolvedOperand& r) {
  return std::to_string(r.type) + " " + std::to_string(r.value) + " " + std::to_string(r.size) + " '" + r.text +
         "' '" + r.sourceName + "' " + std::to_string(static_cast<int>(r.literalSign)) + " " +
         std::to_string(r.literalMagnitude);
}

// ----------------------------------------------------------- what was written

// The recorded messages, one per line of the text.
inline std::string Messages() {
  std::string all;
  for (const auto& m : State().MessageList) all += m + "\n";
  return all;
}

// The recorded messages as a list.
inline Lines MessageLines() { return State().MessageList; }

// Clears the recorded messages and the line's error mark.
inline void ClearMessages() {
  State().MessageList.clear();
  State().ErrorCount = 0;
  State().Statement.lineHasError = false;
}

// The message line of an error in /p/PROG.BAS at line 5.
inline std::string ErrorLine(const std::string& message) {
  return "Error at Line [5]\tIn file [/p/PROG.BAS]\t*** " + message + "! ***";
}

// Every assembler line written so far, one per line of the text.
inline std::string AsmText() {
  std::string all;
  for (const auto& line : State().AsmText) all += line + "\n";
  return all;
}

// The assembler lines written so far as a list.
inline Lines AsmLines() { return State().AsmText; }

} // namespace support
