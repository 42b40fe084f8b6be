#include "declarations/InstructionNames.h"

#include <cctype>
#include <span>

#include "state/CompilerState.h"
#include "core/Lexicon.h"
#include "emit/Instructions.h"

namespace {

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}


// The assembler's own pseudo-instructions of the 12- and 14-bit cores that
// the instruction table does not hold (the STATUS flag ones are there).
constexpr std::string_view kPseudo12And14[] = {"ADDCF", "ADDDCF", "B",     "BC",    "BDC",  "BNC",
                                               "BNDC",  "BNZ",    "BZ",    "LCALL", "LGOTO", "MOVFW",
                                               "NEGF",  "SUBCF",  "SUBDCF", "TSTF"};
// The macros by which every 16-bit device include of the INC folder takes
// the 14-bit forms the generated code writes.
constexpr std::string_view kMacros16[] = {"BDC", "BNDC", "MOVFW", "RLF", "RRF", "TSTF"};

}  // namespace

bool IsInstructionName(std::string_view word) {
  for (std::size_t i = 0; i < InstructionCount(); ++i) {
    const Instruction& instruction = InstructionAt(i);
    if (Core().In(instruction.cores) && SameWord(InstructionName(instruction), word)) return true;
  }
  for (std::string_view pseudo : IsCore16() ? std::span<const std::string_view>(kMacros16)
                                             : std::span<const std::string_view>(kPseudo12And14))
    if (SameWord(pseudo, word)) return true;
  return false;
}

bool IsProtectedName(std::string_view name) {
  return IsReservedWord(name) || IsAssemblerDirective(name) || IsInstructionName(name);
}
