#include <fstream>
#include "tests/support/Paths.h"
#include "tests/rig/Assembly.h"

#include <gtest/gtest.h>
#include <regex>
#include <strings.h>

#include "platform/Assembler.h"
#include "platform/Files.h"

namespace rig {

std::string IncFolder() { return std::string(TAVRIN_BINARY_DIR) + "/INC"; }

void SymbolTable::Add(const std::string& name, std::int64_t value) { symbols_.emplace(name, value); }

std::optional<std::int64_t> SymbolTable::Find(const std::string& name) const {
  auto exact = symbols_.find(name);
  if (exact != symbols_.end()) return exact->second;
  for (const auto& [symbol, value] : symbols_) {
    if (strcasecmp(symbol.c_str(), name.c_str()) == 0) return value;
  }
  return std::nullopt;
}

std::int64_t SymbolTable::Value(const std::string& name) const {
  std::optional<std::int64_t> value = Find(name);
  if (!value) {
    ADD_FAILURE() << "symbol '" << name << "' is not in the listing";
    return 0;
  }
  return *value;
}

std::string SymbolTable::Device() const {
  static const std::regex devicePattern("__(1[0-9][A-Z]+[0-9A-Z]*)", std::regex::icase);
  for (const auto& [symbol, value] : symbols_) {
    std::smatch match;
    if (std::regex_match(symbol, match, devicePattern)) return match[1].str();
  }
  return {};
}

SymbolTable ParseListingSymbols(const std::string& listingText) {
  // Symbol lines look like "count                             0000000C"; the
  // table runs from "SYMBOL TABLE" to the memory map (page headers between).
  static const std::regex symbolLine(R"(^(\S+)\s+([0-9A-Fa-f]{8})\s*$)");
  SymbolTable table;
  bool inTable = false;
  for (const std::string& line : platform::SplitTextLines(listingText)) {
    if (line.rfind("SYMBOL TABLE", 0) == 0) inTable = true;
    else if (line.rfind("MEMORY USAGE MAP", 0) == 0) inTable = false;
    std::smatch match;
    if (inTable && std::regex_match(line, match, symbolLine)) {
      table.Add(match[1].str(), static_cast<std::int64_t>(std::stoll(match[2].str(), nullptr, 16)));
    }
  }
  return table;
}

bool Assembly::Clean() const {
  return ran && exitStatus == 0 && errorLines.empty() && platform::FileExists(codPath);
}

std::string Assembly::ErrorText() const {
  std::string text = message;
  for (const std::string& line : errorFile) text += "\n" + line;
  return text;
}

Assembly ReadAssemblerOutputs(const std::string& asmPath) {
  Assembly assembly;
  assembly.asmPath = asmPath;
  assembly.errPath = platform::AssemblerOutputPath(asmPath, ".ERR");
  assembly.lstPath = platform::AssemblerOutputPath(asmPath, ".LST");
  assembly.codPath = platform::AssemblerOutputPath(asmPath, ".COD");
  assembly.hexPath = platform::AssemblerOutputPath(asmPath, ".HEX");
  platform::LoadTextLines(assembly.errPath, assembly.errorFile);
  for (const std::string& line : assembly.errorFile) {
    if (line.rfind("Er", 0) == 0) assembly.errorLines.push_back(line);
  }
  if (std::optional<std::string> listing = platform::ReadWholeFile(assembly.lstPath)) {
    assembly.symbols = ParseListingSymbols(*listing);
  }
  return assembly;
}

Assembly AssembleFile(const std::string& asmPath, const std::string& incFolder, const std::string& program) {
  platform::AssemblerRun run = platform::RunAssemblerProgram(asmPath, incFolder, program);
  Assembly assembly = ReadAssemblerOutputs(run.asmPath);
  assembly.ran = run.outcome == platform::AssemblerOutcome::Finished;
  assembly.exitStatus = run.exitStatus;
  assembly.message = run.message;
  return assembly;
}

Assembly AssembleText(const TempDir& dir, const std::string& name, const std::string& text,
                      const std::string& incFolder) {
  return AssembleFile(dir.Write(name, text), incFolder);
}

// The program-memory bytes of a listing's memory map: the 'X' of its rows up
// to the first row whose address does not rise (the map writes addresses
// modulo 64K, so the configuration and EEPROM rows that follow start over).
std::uint32_t MapProgramBytes(const std::string& lstPath) {
  std::ifstream in(lstPath);
  std::string line;
  bool inMap = false;
  long previous = -1;
  std::uint32_t count = 0;
  while (std::getline(in, line)) {
    if (line.rfind("MEMORY USAGE MAP", 0) == 0) inMap = true;
    const std::size_t colon = line.find(" : ");
    if (!inMap || colon == std::string::npos) continue;
    const long address = std::stol(line.substr(0, colon), nullptr, 16);
    if (address <= previous) break;
    previous = address;
    for (char c : line.substr(colon)) count += c == 'X';
  }
  return count;
}

} // namespace rig
