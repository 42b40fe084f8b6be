/*
 * Runs the assembler on a source, gathers what it leaves on disk into one record, and reads
 * figures out of listings and hex files for tests to compare. Both ways of running it end in
 * ReadAssemblerOutputs, which derives the output paths from a source path and loads the error
 * lines and symbols. The process result is added afterwards, because the files alone do not tell
 * how the run ended. The map, hex and word-count readers take a path and do not touch that record.
 */
#include <fstream>
#include "tests/support/Paths.h"
#include "tests/rig/Assembly.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <strings.h>

#include "platform/Assembler.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "tests/rig/Pattern.h"
#include "tests/rig/TimeLimits.h"

namespace rig {

std::string IncFolder() { return std::string(TAVRIN_BINARY_DIR) + "/INC"; }

// emplace leaves an existing entry alone, so a name added twice keeps its first value.
void SymbolTable::Add(const std::string& name, std::int64_t value) { symbols_.emplace(name, value); }

std::optional<std::int64_t> SymbolTable::Find(const std::string& name) const {
  auto exact = symbols_.find(name);
  if (exact != symbols_.end()) return exact->second;
  // The map sorts with regard to case, so when names differ only in case and none matches exactly,
  // the first in sort order wins: a search for "Count" meets "COUNT" before "count".
  for (const auto& [symbol, value] : symbols_) {
    if (strcasecmp(symbol.c_str(), name.c_str()) == 0) return value;
  }
  return std::nullopt;
}

std::int64_t SymbolTable::Value(const std::string& name) const {
  std::optional<std::int64_t> value = Find(name);
  if (!value) {
    // The failure is recorded without leaving the test, so the caller goes on with the 0 returned
    // below.
    ADD_FAILURE() << "symbol '" << name << "' is not in the listing";
    return 0;
  }
  return *value;
}

std::string SymbolTable::Device() const {
  static const Pattern devicePattern("__(1[0-9][A-Z]+[0-9A-Z]*)", true);
  for (const auto& [symbol, value] : symbols_) {
    std::vector<std::string> match;
    // Group 1 leaves off the underscores: "__16F84" gives "16F84".
    if (devicePattern.Match(symbol, &match)) return match[1];
  }
  return {};
}

SymbolTable ParseListingSymbols(const std::string& listingText) {
  // Symbol lines look like "count                             0000000C"; the
  // table runs from "SYMBOL TABLE" to the memory map (page headers between).
  static const Pattern symbolLine(R"(^(\S+)\s+([0-9A-Fa-f]{8})\s*$)");
  SymbolTable table;
  bool inTable = false;
  for (const std::string& line : platform::SplitTextLines(listingText)) {
    if (line.rfind("SYMBOL TABLE", 0) == 0) inTable = true;
    else if (line.rfind("MEMORY USAGE MAP", 0) == 0) inTable = false;
    std::vector<std::string> match;
    if (inTable && symbolLine.Match(line, &match)) {
      // Eight hex digits fit a signed 64-bit value without turning negative: FFFFFFFF gives
      // 4294967295.
      table.Add(match[1], static_cast<std::int64_t>(std::stoll(match[2], nullptr, 16)));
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
    // Lines with any other beginning, such as warnings, stay in errorFile only and do not count
    // against Clean.
    if (line.rfind("Er", 0) == 0) assembly.errorLines.push_back(line);
  }
  if (std::optional<std::string> listing = platform::ReadWholeFile(assembly.lstPath)) {
    assembly.symbols = ParseListingSymbols(*listing);
  }
  return assembly;
}

Assembly AssembleFile(const std::string& asmPath, const std::string& incFolder, const std::string& program) {
  platform::AssemblerRun run = platform::RunAssemblerProgram(asmPath, incFolder, program);
  // The outputs are looked up from the path the run reports, not from the argument.
  Assembly assembly = ReadAssemblerOutputs(run.asmPath);
  assembly.ran = run.outcome == platform::AssemblerOutcome::Finished;
  assembly.exitStatus = run.exitStatus;
  assembly.message = run.message;
  return assembly;
}

Assembly AssembleWithWarnings(const std::string& asmPath, const std::string& incFolder) {
  // The run below works in the INC folder, so a path relative to the test's own directory would no
  // longer lead to the source.
  const std::string source = platform::AbsolutePath(asmPath);
  const std::string folder = platform::FolderOf(source) + "/warnings";
  // With an error code passed, a folder that cannot be created does not throw here.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // The source's name inside the new folder; no source is copied there, the path only serves to
  // derive the output names.
  const std::string stem = folder + "/" + platform::FileNameOf(source);
  platform::ProcessRequest gpasm;
  gpasm.program = platform::kAssemblerProgram;
  gpasm.arguments = platform::AssemblerArguments(source, platform::AbsolutePath(incFolder));
  // The value follows its option as an argument of its own, so the loop stops one short of the end
  // to keep i + 1 in range.
  for (std::size_t i = 0; i + 1 < gpasm.arguments.size(); ++i)
    if (gpasm.arguments[i] == "-w") gpasm.arguments[i + 1] = "0";
  // Inserting before end() - 1 keeps the last argument last, and needs a list that is not empty.
  gpasm.arguments.insert(gpasm.arguments.end() - 1, {"-o", platform::AssemblerOutputPath(stem, ".hex")});
  gpasm.workingDirectory = platform::AbsolutePath(incFolder);
  gpasm.outputFile = folder + "/console.txt";
  gpasm.timeLimitSeconds = kCompilerTimeLimit;
  if (const char* tuning = platform::ChildAllocatorTuning(); *tuning != '\0') gpasm.environment.push_back(tuning);
  const platform::ProcessResult run = platform::RunProcess(gpasm);
  Assembly assembly = ReadAssemblerOutputs(stem);
  assembly.ran = run.outcome == platform::ProcessOutcome::Exited;
  assembly.exitStatus = run.exitCode;
  // The console text is preferred; the process error stands in when that file cannot be read.
  assembly.message = platform::ReadWholeFile(gpasm.outputFile).value_or(run.error);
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
    // previous starts at -1 so that a first row at address 0 counts. With rows at 0000, 0040 and
    // 0000 again, the third ends the count.
    if (address <= previous) break;
    previous = address;
    for (char c : line.substr(colon)) count += c == 'X';
  }
  return count;
}

std::map<std::uint32_t, std::uint8_t> HexFileBytes(const std::string& path) {
  std::map<std::uint32_t, std::uint8_t> bytes;
  std::vector<std::string> lines;
  if (!platform::LoadTextLines(path, lines)) return bytes;
  std::uint32_t base = 0;
  for (const std::string& line : lines) {
    // The shortest record has 11 characters: the colon and two digits each for count, two address
    // bytes, type and checksum.
    if (line.size() < 11 || line[0] != ':') continue;
    // Byte i of the record sits after the colon at 1 + 2 * i, so byteAt(4), the first data byte,
    // is read from characters 9 and 10.
    auto byteAt = [&line](std::size_t i) { return static_cast<std::uint32_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
    const std::uint32_t count = byteAt(0), type = byteAt(3);
    const std::uint32_t offset = byteAt(1) << 8 | byteAt(2);
    // A record cut short is skipped whole: a count of 16 needs 43 characters.
    if (line.size() < 11 + 2 * count) continue;
    // The base holds for the data records that follow until another one replaces it. Type 4 gives
    // the upper 16 bits, so 0030 makes 0x300000; type 2 gives a segment, so 1000 makes 0x10000.
    if (type == 4) base = (byteAt(4) << 8 | byteAt(5)) << 16;
    else if (type == 2) base = (byteAt(4) << 8 | byteAt(5)) << 4;
    else if (type == 0)
      for (std::uint32_t i = 0; i < count; ++i) bytes[base + offset + i] = static_cast<std::uint8_t>(byteAt(4 + i));
  }
  return bytes;
}

std::uint32_t ListingWordsUsed(const std::string& lstPath) {
  static const std::string kFigure = "Program Memory Words Used:";
  std::ifstream in(lstPath);
  std::string line;
  std::optional<std::uint32_t> words;
  // The loop reads to the end, so the last such line wins; the optional tells a missing figure
  // from a figure of 0.
  while (std::getline(in, line))
    if (line.rfind(kFigure, 0) == 0) words = static_cast<std::uint32_t>(std::stoul(line.substr(kFigure.size())));
  if (!words) ADD_FAILURE() << "no \"" << kFigure << "\" line in " << lstPath;
  return words.value_or(0);
}

} // namespace rig
