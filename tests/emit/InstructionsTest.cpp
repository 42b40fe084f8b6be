// The instruction table: every row that has an emitter writes its own
// instruction, and the rows of the readers (operator members, array shapes)
// name only words that exist; a row with an unknown word is a fault found
// when the rows are loaded.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "state/CompilerState.h"
#include "emit/Instructions.h"
#include "expressions/ArrayAccess.h"
#include "operators/Member_table.h"
#include "tests/support/Emit.h"

namespace {

TEST(InstructionTable, EveryEmitterWritesItsOwnInstruction) {
  for (const char* device : {"12F509", "16F877A", "18F452"}) {
    support::UseDevice(device);
    support::Define("CNT", State().Device.CORE == CORE_14 ? 0x20 : 0x10);
    State().Declare.WATCHDOG = 1;
    std::vector<std::string> all; // every row's lines, assembled in one program
    for (std::size_t i = 0; i < InstructionCount(); ++i) {
      const Instruction& row = InstructionAt(i);
      if (!Core().In(row.cores)) continue;
      const std::string operand = row.form == OperandForm::Literal ? "5" : "CNT";
      if (!EmitInstruction(row, operand, 1)) continue;
      all.insert(all.end(), State().AsmText.begin(), State().AsmText.end());
      const std::string text = support::TakeText();
      // The 12-bit core writes a STATUS flag pseudo-instruction as the bit
      // instruction it stands for.
      const std::string expected = row.pseudo && IsCore12() ? "~B" : "~" + std::string(InstructionName(row));
      EXPECT_EQ(text.substr(0, expected.size()), expected) << device << " " << row.name << ": " << text;
    }
    support::ExpectAssembles(all);
  }
}

// The lookup by hash finds what a walk of the table finds: the first row of
// the name in any case, and nothing for a word that is no row's.
TEST(InstructionTable, FoundAsAWalkOfTheTableFindsThem) {
  const auto walk = [](std::string_view word) -> const Instruction* {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < InstructionCount(); ++i) {
      const std::string_view name = InstructionAt(i).name;
      if (name.size() != word.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < name.size() && same; ++k) same = lower(name[k]) == lower(word[k]);
      if (same) return &InstructionAt(i);
    }
    return nullptr;
  };
  std::vector<std::string> words = {"", "x", "Frobnicate", "MovlwMovlwMovlwMovlw", "Movlw-", "Bank", "Ensure"};
  for (std::size_t i = 0; i < InstructionCount(); ++i) {
    std::string name(InstructionAt(i).name), upper = name, lower = name;
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    words.insert(words.end(), {name, upper, lower, name + "x", name.substr(0, name.size() - 1), "x" + name});
  }
  for (const std::string& word : words) EXPECT_EQ(FindInstruction(word), walk(word)) << word;
}

TEST(InstructionTable, FoundInAnyCase) {
  ASSERT_NE(FindInstruction("MOVF"), nullptr);
  EXPECT_EQ(FindInstruction("MOVF"), FindInstruction("Movf"));
  EXPECT_EQ(FindInstruction("Frobnicate"), nullptr);
  support::UseDevice("18F452");
  EXPECT_EQ(InstructionName(*FindInstruction("Rlf")), "Rlcf");
  support::UseDevice("16F877A");
  EXPECT_EQ(InstructionName(*FindInstruction("Rlf")), "Rlf");
}

TEST(InstructionTable, EveryRowOfTheReadersNamesAKnownWord) {
  std::vector<MemberRow> rows;
  for (const MemberRow* row : AllMemberRows()) rows.push_back(*row);
  ASSERT_GT(rows.size(), 100u);
  const std::vector<std::string> faults = MemberRowFaults(rows);
  EXPECT_TRUE(faults.empty()) << faults.front();
  const std::vector<std::string> shapes = ArrayShapeFaults();
  EXPECT_TRUE(shapes.empty()) << shapes.front();
}

TEST(InstructionTable, AnUnknownWordInARowIsAFault) {
  const MemberRow rows[] = {
      {"Add_BBB", "Movf x,W; Frobnicate x"},        // no such word
      {"Add_BWB", "14: Movf x,W | Dcfsnz x,W"},      // an instruction without a bank-selecting emitter
      {"Add_BDB", "mirror Add_XXX"},                  // no such member
      {"Add_BCB", "Movf x,W; Btfsc- x.b; Negf- d"},  // fine
      // A flag's branch reaches only a member's own skip label.
      {"BranchIfLess_FC", "Movf x,W; IfZ L; IfNZ L7"},
      {"BranchIfLess_FB", "Skips 1; Movf x,W; IfZ L1; Label L1"},  // fine
  };
  const std::vector<std::string> faults = MemberRowFaults(rows);
  ASSERT_EQ(faults.size(), 5u);
  EXPECT_EQ(faults[0], "Add_BBB: Frobnicate x");
  EXPECT_EQ(faults[1], "Add_BWB: Dcfsnz x,W");
  EXPECT_EQ(faults[2], "Add_BDB: mirror Add_XXX");
  EXPECT_EQ(faults[3], "BranchIfLess_FC: IfZ L");
  EXPECT_EQ(faults[4], "BranchIfLess_FC: IfNZ L7");
}

} // namespace
