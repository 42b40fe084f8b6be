/*
 * Prepares a compiler state for a chosen device, collects the assembler lines the emitters append
 * to it, and proves that they assemble. A test first selects the device, which resets the state,
 * then adds variable rows, runs an emitter and takes the lines. The assembly check wraps the lines
 * in a complete program built from the same state's device and rows. It therefore has to run while
 * those rows are still in place, and before the output is taken.
 */
#include "tests/support/Emit.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/rig/Pattern.h"
#include "tests/rig/Rig.h"

#include "state/CompilerState.h"
#include "state/SymbolTables.h"

namespace support {

namespace {

std::string IncFolder() { return std::string(TAVRIN_SOURCE_DIR) + "/inc/"; }

// The kind decides what Program() does with the row: it writes an assignment for each one except
// SK_PREDEFINED, whose names belong to the device include.
void AddRow(const std::string& name, int address, std::uint8_t kind) {
  VariableRow row;
  row.name = row.text = name;
  row.value = address;
  row.kind = kind;
  State().Variables.Append(row);
}

} // namespace

void UseDevice(const std::string& device) {
  ResetCompilerState();
  CompilerState& st = State();
  st.CompilePass = 4;
  st.DeviceName = device;
  DeviceInfo& d = st.Device;
  std::ifstream in(IncFolder() + "P" + device + ".INF");
  std::string line;
  // The file is read in sections: device facts first, registers after the HARDWARE REGISTERS
  // heading, and nothing from BITNAMES on.
  bool registers = false;
  while (std::getline(in, line)) {
    if (line == "** HARDWARE REGISTERS **") {
      registers = true;
      continue;
    }
    if (line == "** BITNAMES **") break;
    std::istringstream fields(line);
    std::string key, eq;
    long value = 0;
    // Lines that are not a key, a separate sign and a decimal number are passed over, so text
    // values do no harm.
    if (!(fields >> key >> eq >> value)) continue;
    if (registers) {
      AddRow(key, static_cast<int>(value), SK_PREDEFINED);
      continue;
    }
    if (key == "CORE") d.CORE = static_cast<std::uint8_t>(value);
    if (key == "CODE_SPACE") d.codeSpace = value;
    if (key == "AVAILABLE_RAM") d.AVAILABLE_RAM = value;
    if (key == "PIC_PAGES") d.PIC_PAGES = value;
    if (key == "ACTUAL_BANKS") d.ACTUAL_BANKS = value;
    if (key == "PORT_COUNT") d.portCount = value;
    if (key == "BANKA_END") d.BANKA_END = value;
    if (key == "LFSR") d.lfsrCapable = static_cast<std::uint8_t>(value);
  }
  // Done after the loop because CORE comes from the file. Both counts are set to 2 for this core
  // whatever the file gave, and WREG gets a row only if the file had none.
  if (d.CORE == CORE_16) {
    d.PIC_PAGES = 2;
    d.ACTUAL_BANKS = 2;
    if (State().Variables.Find("WREG") < 0) AddRow("WREG", 0xFE8, SK_PREDEFINED);
  }
}

void UseDeviceAtLine5(const std::string& device) {
  UseDevice(device);
  CompilerState& st = State();
  st.CurrentFileName = "/p/PROG.BAS";
  st.CurrentLineNumber = 4;
  st.Declare.WARNINGS = true;
  st.Declare.REMINDERS = true;
}

void Define(const std::string& name, int address) { AddRow(name, address, SK_SYSTEM); }

// At most four bytes, one for each suffix. Two bytes of VAL at 0x20 give VAL = 0x20 and VALH =
// 0x21.
void DefineBytes(const std::string& name, int address, int bytes) {
  const char* suffix[] = {"", "H", "HH", "HHH"};
  for (int i = 0; i < bytes; ++i) Define(name + suffix[i], address + i);
}

std::vector<std::string> TakeLines() {
  std::vector<std::string> lines = State().AsmText;
  State().AsmText.clear();
  return lines;
}

// Empties the output through TakeLines, so a second call gives an empty string. A tabbed "movlw 5"
// followed by a tabbed "return" becomes "~movlw 5|~return".
std::string TakeText() {
  std::string text;
  for (const std::string& line : TakeLines()) {
    if (!text.empty()) text += "|";
    for (char c : line) text += c == '\t' ? '~' : c;
  }
  return text;
}

void ExpectAssembles(const std::vector<std::string>& lines, const std::vector<std::string>& before) {
  // A literal wider than a byte is cut to its low byte by the assembler with
  // no error (gpasm takes 4294967290 as 250 without even a warning): the
  // compiler must fold it itself.
  static const std::set<std::string> kByteLiterals = {"movlw", "addlw", "sublw", "andlw", "iorlw",
                                                      "xorlw", "retlw", "mullw"};
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string mnemonic, operand;
    if (!(words >> mnemonic >> operand)) continue;
    for (char& c : mnemonic) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t digits = operand[0] == '-' ? 1 : 0;
    // Only plain decimal operands are judged, with or without a minus sign; names, expressions and
    // hex literals are left to the assembler.
    if (!kByteLiterals.count(mnemonic) || operand.size() <= digits ||
        operand.find_first_not_of("0123456789", digits) != std::string::npos)
      continue;
    // Twelve characters always fit a long long, so stoll cannot overflow on a very long literal.
    // 4294967290 has ten digits, is read whole and fails the range check.
    const long long value = std::stoll(operand.substr(0, 12));
    EXPECT_TRUE(value >= -128 && value <= 255) << "a literal the assembler cuts to a byte: " << line;
  }
  // Labels the lines name that a whole program's other code would define
  // (routines, jump targets); what an assembler error names otherwise fails.
  static const rig::Pattern undefined(R"(Symbol not previously defined[: (]+"?([^")\s]+))");
  std::set<std::string> stubs;
  // The targets of jumps and calls, known at once: most goldens then take
  // one assembly.
  static const std::set<std::string> kJumps = {"goto", "call", "bra", "rcall", "bz", "bnz", "bc", "bnc",
                                               "bn", "bnn", "bov", "bnov", "f@call", "f@jump", "set@page"};
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string mnemonic, target;
    if (!(words >> mnemonic >> target)) continue;
    for (char& c : mnemonic) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Targets such as $+2 or a plain number are not names and need no label.
    const bool name = std::isalpha(static_cast<unsigned char>(target[0])) || target[0] == '_';
    // A name with a row already gets its assignment from Program(), and a label as well would
    // define it twice.
    if (kJumps.count(mnemonic) && name && State().Variables.Find(target) < 0) stubs.insert(target);
  }
  // A label starts in the first column and ends at a blank or tab. Its stub is dropped, since the
  // assembler would see the same label twice.
  for (const std::string& line : lines)  // labels the lines place themselves
    if (!line.empty() && !std::isspace(static_cast<unsigned char>(line[0])) && line[0] != ';')
      stubs.erase(line.substr(0, line.find_first_of(" \t")));
  rig::TempDir dir;
  // Each round assembles with the stubs known so far and turns newly reported undefined names into
  // more stubs. It ends when the program is clean or a round finds no new name; in the latter case
  // the remaining errors fail the test.
  for (int round = 0; round < 8; ++round) {
    std::vector<std::string> extra;
    for (const std::string& stub : stubs) extra.push_back(stub + "\n\treturn");
    const std::string text = Program(lines, extra, before);
    const rig::Assembly program = rig::AssembleText(dir, "GOLDEN.ASM", text);
    bool added = false;
    for (const std::string& line : program.errorLines) {
      std::vector<std::string> match;
      // The insert reports true only for a name not yet in the set, so the same error repeated
      // does not ask for another round.
      if (undefined.Search(line, &match) && stubs.insert(match[1]).second) added = true;
    }
    if (program.Clean() || !added) {
      EXPECT_TRUE(program.Clean()) << "the golden lines do not assemble:\n" << program.ErrorText() << "\n" << text;
      break;
    }
  }
}

std::string TakeAssembledText() {
  // The check comes first because TakeText clears the lines it needs.
  ExpectAssembles(State().AsmText);
  return TakeText();
}

// Unlike TakeAssembledText, this leaves the lines in the state.
std::string AssembledAsmText(const std::vector<std::string>& before) {
  ExpectAssembles(State().AsmText, before);
  std::string all;
  for (const auto& line : State().AsmText) all += line + "\n";
  return all;
}

std::string Program(const std::vector<std::string>& body, const std::vector<std::string>& extra,
                    const std::vector<std::string>& before) {
  const CompilerState& st = State();
  // A test's made-up device (a core and rows, no device file) assembles on a
  // real device of its core; its rows give way to the device's own names.
  const int core = st.Device.CORE == CORE_16 ? 16 : st.Device.CORE == CORE_12 ? 12 : 14;
  // Also true when the named device has another core than the state claims, as when a test changes
  // CORE after choosing a device.
  const bool standIn = st.DeviceName.empty() || rig::DeviceCore(st.DeviceName) != core;
  const std::string device = !standIn ? st.DeviceName : core == 16 ? "18F452" : core == 12 ? "12F509" : "16F877A";
  std::ostringstream out;
  out << "\tLIST P = " << device << "\n";
  out << "\t#include \"P" << device << ".kqd\"\n";
  if (st.Device.CORE == CORE_16) {
    out << "\t#include \"REG_LD16.INC\"\n";
  } else {
    // Page macros as the run-time library provides them.
    out << "set@page macro dest_\n\tpagesel dest_\n\tendm\n";
    out << "F@Jump macro dest_\n\tpagesel dest_\n\tgoto dest_\n\tendm\n";
    // The second pagesel brings the page bits back to the caller's page; without it, a goto after
    // the call could land in the routine's page.
    out << "F@Call macro dest_\n\tpagesel dest_\n\tcall dest_\n\tpagesel $\n\tendm\n";
    // The marks around the program's own assembler: in page 0 they write nothing.
    // (gpasm fails on a macro of no lines.)
    out << "own@page macro\n\tlocal o@p\n\tendm\n";
    out << "own@end macro\n\tlocal o@e\n\tendm\n";
  }
  for (const VariableRow& row : st.Variables.Rows()) {
    if (row.kind == SK_PREDEFINED) continue;
    if (standIn) out << "\tifndef " << row.name << "\n";
    out << row.name << " = " << row.value << "\n";
    if (standIn) out << "\tendif\n";
  }
  for (const std::string& line : before) out << line << "\n";
  out << "ram_bank = 0\n\tORG 0\n";
  for (const std::string& line : body) out << line << "\n";
  // An endless loop closes the body, so execution does not fall into the extra routines placed
  // after it.
  out << "stop_here\n\tgoto stop_here\n";
  for (const std::string& line : extra) out << line << "\n";
  out << "\tEND\n";
  return out.str();
}

} // namespace support
