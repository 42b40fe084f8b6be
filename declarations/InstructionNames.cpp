#include "declarations/InstructionNames.h"

#include <cctype>
#include <map>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>

#include "state/CompilerState.h"
#include "core/Lexicon.h"
#include "emit/Instructions.h"

namespace {

// The assembler's own pseudo-instructions of the 12- and 14-bit cores that
// the instruction table does not hold (the STATUS flag ones are there).
constexpr std::string_view kPseudo12And14[] = {"ADDCF", "ADDDCF", "B",     "BC",    "BDC",  "BNC",
                                               "BNDC",  "BNZ",    "BZ",    "LCALL", "LGOTO", "MOVFW",
                                               "NEGF",  "SUBCF",  "SUBDCF", "TSTF"};
// The macros by which every 16-bit device include of the INC folder takes
// the 14-bit forms the generated code writes.
constexpr std::string_view kMacros16[] = {"BDC", "BNDC", "MOVFW", "RLF", "RRF", "TSTF"};

}  // namespace

namespace {

std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The names of one core, upper-cased: its instructions as the core spells
// them, and the assembler's pseudo-instructions or the include's macros.
std::unordered_set<std::string> NamesOf(const CoreRecord& core, bool core16) {
  std::unordered_set<std::string> names;
  for (std::size_t i = 0; i < InstructionCount(); ++i) {
    const Instruction& instruction = InstructionAt(i);
    if (core.In(instruction.cores)) names.insert(Upper(core.Spelling(instruction.name)));
  }
  for (std::string_view pseudo : core16 ? std::span<const std::string_view>(kMacros16)
                                        : std::span<const std::string_view>(kPseudo12And14))
    names.insert(Upper(pseudo));
  return names;
}

}  // namespace

bool IsInstructionName(std::string_view word) {
  // Built once for each core the compiler meets.
  static std::map<std::pair<const CoreRecord*, bool>, std::unordered_set<std::string>> known;
  const std::pair<const CoreRecord*, bool> key{&Core(), IsCore16()};
  auto at = known.find(key);
  if (at == known.end()) at = known.emplace(key, NamesOf(*key.first, key.second)).first;
  return at->second.count(Upper(word)) != 0;
}

bool IsProtectedName(std::string_view name) {
  return IsReservedWord(name) || IsAssemblerDirective(name) || IsInstructionName(name);
}
