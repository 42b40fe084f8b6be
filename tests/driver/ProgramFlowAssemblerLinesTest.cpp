// The program's own assembler lines stand from column 1 (an ASM block keeps
// each line from its first character): a word there that is an instruction
// of the device's core is that instruction, as the assembler reads it, and
// no label; a word that is one only on another core is a label.
#include <gtest/gtest.h>

#include <string>

#include "driver/ProgramFlow.h"
#include "state/CompilerState.h"
#include "tests/support/State.h"

namespace {

TEST(ProgramFlowAssemblerLines, AnInstructionInColumnOneIsNoLabel) {
  const TextList text = {"ISR", "movwf ZQ0", "goto DONE", "BRA", "\tgoto BRA", "DONE", "retfie", "AFTER"};
  const struct {
    int core;  // as the device record holds it
    bool braIsLabel;
  } kCores[] = {{14, true}, {18, false}};
  for (const auto& c : kCores) {
    support::FreshAtLine5(4, c.core);
    const ProgramFlow flow(text);
    const auto& lines = flow.Lines();
    ASSERT_EQ(lines.size(), text.size());
    EXPECT_EQ(lines[1].op, "MOVWF") << c.core;
    ASSERT_EQ(lines[1].operands.size(), 1u) << c.core;
    EXPECT_EQ(lines[1].operands[0], "ZQ0") << c.core;
    EXPECT_FALSE(flow.Label("MOVWF")) << c.core;
    EXPECT_FALSE(flow.Label("RETFIE")) << c.core;
    EXPECT_EQ(lines[6].op, "RETFIE") << c.core;
    // The jump reaches DONE and its RETFIE ends the way: AFTER is not
    // reached, nor BRA, which only its own jump names.
    const std::set<std::size_t> reached = flow.Reach(*flow.Label("ISR"));
    EXPECT_TRUE(reached.count(6)) << c.core;
    EXPECT_FALSE(reached.count(7)) << c.core;
    EXPECT_FALSE(reached.count(3)) << c.core;
    EXPECT_EQ(flow.Label("BRA").has_value(), c.braIsLabel) << c.core;
    EXPECT_EQ(lines[3].op, c.braIsLabel ? "" : "BRA") << c.core;
  }
}

}  // namespace
