#include "core/AssemblerRun.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "state/CompilerState.h"
#include "core/Progress.h"
#include "platform/Assembler.h"
#include "platform/Files.h"

namespace {

std::string AssemblerOutput(const char* extension) {
  return platform::AssemblerOutputPath(State().AsmPath, extension);
}

// The number that follows the colon of a listing line ("...: 1234").
std::uint32_t NumberAfterColon(const std::string& line) {
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return 0;
  std::size_t pos = colon + 1;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  std::uint32_t value = 0;
  while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) {
    value = value * 10 + static_cast<std::uint32_t>(line[pos] - '0');
    ++pos;
  }
  return value;
}

}  // namespace

int RunAssembler() {
  auto& s = State();
  const auto run =
      platform::RunAssemblerProgram(s.AsmPath, s.CompilerFolder + "/INC");
  if (run.outcome != platform::AssemblerOutcome::Finished) {
    ShowMessageBox(run.message);
    return 0;
  }
  return 1;
}

int ReadAssemblerErrors() {
  auto& s = State();
  s.FileBuffer.clear();
  const std::string errorFile = AssemblerOutput(".ERR");
  if (!platform::FileExists(errorFile)) return 1;
  platform::LoadTextLines(errorFile, s.FileBuffer);
  return platform::CountAssemblerErrorLines(s.FileBuffer) > 0 ? 2 : 0;
}

void ReadCodeSize() {
  auto& s = State();
  s.CodeWordsUsed = 0;
  std::ifstream listing(AssemblerOutput(".LST"));
  if (!listing) return;
  const char* wanted = IsCore16() ? "MEMORY BYTES USED" : "MEMORY WORDS USED";
  std::string line;
  while (std::getline(listing, line)) {
    for (auto& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (line.find(wanted) != std::string::npos) s.CodeWordsUsed = NumberAfterColon(line);
  }
  // On the 16-bit core the listing counts each EEPROM data byte as program
  // memory; take them off again, never below nothing.
  if (IsCore16())
    s.CodeWordsUsed = s.CodeWordsUsed > s.EdataCount ? s.CodeWordsUsed - s.EdataCount : 0;
}

void WriteAssemblerErrorResult() {
  auto& s = State();
  if (s.CancelFlag || !s.AssemblerErrorFlag) return;
  ReadAssemblerErrors();
  TextList result{"ASSEMBLER ERRORS"};
  // gpasm's error file begins with its first error: every line is kept.
  result.insert(result.end(), s.FileBuffer.begin(), s.FileBuffer.end());
  result.push_back("ASSEMBLER ERRORS. HEX file not Created");
  platform::SaveTextLines(s.ResultPath, result);
  s.FileBuffer.clear();
}

void EchoResultFile() {
  auto& s = State();
  s.FileBuffer.clear();
  if (!platform::FileExists(s.ResultPath) || !platform::LoadTextLines(s.ResultPath, s.FileBuffer)) return;
  for (std::size_t i = 1; i < s.FileBuffer.size(); ++i) std::printf("%s\n", s.FileBuffer[i].c_str());
  std::fflush(stdout);
  s.FileBuffer.clear();
}
