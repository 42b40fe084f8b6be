#pragma once
// Shared set-up of the RAM allocation, definition and DIM tests: a fresh
// compiler state with a device's bank layout taken from its description file
// in inc/, and rows added the way the declarers add them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "state/CompilerState.h"
#include "state/DeviceInfo.h"
#include "core/RamAllocation.h"
#include "core/Scanner.h"
#include "declarations/Dim.h"
#include "declarations/VarCon.h"

namespace ramtest {

// Fresh state for the device; the RAM fields come from inc/P<device>.INF.
inline void UseDevice(const std::string& device) {
  ResetCompilerState();
  State().DeviceName = device;
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/inc/P" + device + ".INF");
  ASSERT_TRUE(in) << "no device file for " << device;
  std::map<std::string, std::int32_t> fields;
  for (std::string line; std::getline(in, line) && line.rfind("** HARDWARE", 0) != 0;) {
    std::istringstream words(line);
    std::string name, equals;
    std::int32_t value = 0;
    if (words >> name >> equals >> value) fields[name] = value;
  }
  DeviceInfo& d = State().Device;
  d.CORE = static_cast<std::uint8_t>(fields["CORE"]);
  d.AVAILABLE_RAM = fields["AVAILABLE_RAM"];
  d.RAM_BANKS = fields["RAM_BANKS"];
  d.PIC_PAGES = fields.count("PIC_PAGES") ? fields["PIC_PAGES"] : 2;
  d.portCount = fields["PORT_COUNT"];
  for (int n = 0; n < 16; ++n) {
    BankStart(d, n) = fields["BANK" + std::to_string(n) + "_START"];
    BankEnd(d, n) = fields["BANK" + std::to_string(n) + "_END"];
  }
  d.BANKA_START = fields["BANKA_START"];
  d.BANKA_END = fields["BANKA_END"];
  State().Variables.NextRamAddress = FirstRamAddress();
  State().CompilePass = 3;
}

// Compiles one statement line in the current pass: a DIM, or a statement that
// starts with a name (VAR and CON). Errors and warnings are recorded in pass 3.
inline void Compile(const std::string& line) {
  LoadStatementText(line);
  StatementBuffer& sb = State().Statement;
  sb.cursor = 0;
  sb.lineHasError = false;
  sb.lastWasQuoted = false;
  ReadToken();
  const std::string first = sb.wordBuffer;
  if (first == "DIM")
    CompileDim();
  else
    EXPECT_TRUE(TryCompileVarConDeclaration(first)) << line;
}

// The messages recorded so far, one per line.
inline std::string Messages() {
  std::string all;
  for (const std::string& m : State().MessageList) all += m + "\n";
  return all;
}

// The row of a name; fails the test when there is none.
inline VariableRow RowOf(const std::string& name) {
  const int i = State().Variables.Find(name);
  EXPECT_GE(i, 0) << "no row " << name;
  return i < 0 ? VariableRow{} : State().Variables[static_cast<std::size_t>(i)];
}

// Appends a row as a declarer leaves it (text = name unless given).
inline void Row(const std::string& name, std::uint8_t type, std::uint8_t kind, std::int32_t value = 0,
                std::uint16_t size = 0, std::string text = "") {
  State().Variables.Append({name, text.empty() ? name : text, value, type, size, kind, 0});
}

// The value of a row, or -1 when there is none.
inline std::int32_t ValueOf(const std::string& name) {
  const int i = State().Variables.Find(name);
  return i < 0 ? -1 : State().Variables[static_cast<std::size_t>(i)].value;
}

} // namespace ramtest
