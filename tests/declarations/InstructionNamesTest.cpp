// Names the assembler reads as instructions, on each core.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "declarations/InstructionNames.h"
#include "emit/Instructions.h"
#include "tests/support/State.h"

namespace {

std::string Cased(std::string_view word, bool upper) {
  std::string out(word);
  for (char& c : out)
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// On each core a word is taken when an instruction of the core is spelt so
// (in either case), as a walk of the instruction table finds, or when it is
// one of the core's pseudo-instructions or include macros.
TEST(InstructionNames, EachCoresSpellingsAndPseudoInstructions) {
  struct Pseudo {
    const char* word;
    bool core12, core14, core16;
  };
  // The assembler's pseudo-instructions of the 12- and 14-bit cores, and the
  // 16-bit includes' macros.
  const Pseudo pseudos[] = {
      {"ADDCF", true, true, false}, {"ADDDCF", true, true, false}, {"B", true, true, false},
      {"BC", true, true, false}, {"BDC", true, true, true}, {"BNC", true, true, false},
      {"BNDC", true, true, true}, {"BNZ", true, true, false}, {"BZ", true, true, false},
      {"LCALL", true, true, false}, {"LGOTO", true, true, false}, {"MOVFW", true, true, true},
      {"NEGF", true, true, false}, {"RLF", false, false, true}, {"RRF", false, false, true},
      {"SUBCF", true, true, false}, {"SUBDCF", true, true, false}, {"TSTF", true, true, true},
      {"NOTANOP", false, false, false}, {"", false, false, false}};
  for (std::uint8_t deviceCore : {12, 14, 18}) {
    support::FreshPass(2);
    State().Device.CORE = deviceCore;
    const auto pseudo = [&](const std::string& word) {
      for (const Pseudo& p : pseudos)
        if (word == p.word) return deviceCore == 12 ? p.core12 : deviceCore == 14 ? p.core14 : p.core16;
      return false;
    };
    const auto walk = [](const std::string& word) {
      for (std::size_t i = 0; i < InstructionCount(); ++i)
        if (Core().In(InstructionAt(i).cores) && Cased(InstructionName(InstructionAt(i)), true) == word) return true;
      return false;
    };
    std::vector<std::string> words;
    for (std::size_t i = 0; i < InstructionCount(); ++i) {
      words.emplace_back(InstructionAt(i).name);
      words.emplace_back(InstructionName(InstructionAt(i)));
    }
    for (const Pseudo& p : pseudos) words.emplace_back(p.word);
    for (const std::string& word : words) {
      const std::string upper = Cased(word, true);
      const bool expected = walk(upper) || pseudo(upper);
      EXPECT_EQ(IsInstructionName(upper), expected) << word << " core " << int(deviceCore);
      EXPECT_EQ(IsInstructionName(Cased(word, false)), expected) << word << " core " << int(deviceCore);
    }
  }
  support::FreshPass(2);
  State().Device.CORE = 18;
  EXPECT_TRUE(IsInstructionName("movff"));
  State().Device.CORE = 14;
  EXPECT_FALSE(IsInstructionName("MOVFF"));
}
