// Relative jumps in library text name their target line; the reader counts
// the instruction words to it on each core (bytes on the 16-bit core, where
// call, goto, movff and lfsr take two words) and refuses a jump it cannot
// count, so a miscount stops the writer instead of reaching the assembler.
#include <gtest/gtest.h>

#include <string>

#include "library/LibraryBlocks.h"

namespace {

constexpr std::uint8_t k12 = kLibraryCore12;
constexpr std::uint8_t k14 = kLibraryCore14;
constexpr std::uint8_t k16 = kLibraryCore16;

struct Case {
  const char* what;
  std::uint8_t core;
  const char* text;
  const char* expected;
};

TEST(LibraryJumpOffsets, TheOffsetIsCountedOnTheCoreInTheLinesItKeeps) {
  const Case cases[] = {
      {"a loop back", k14, "{at:loop}\tdecfsz {ZQ0},f\n\tgoto {to:loop}", "\tdecfsz {ZQ0},f\n\tgoto $ - 1"},
      {"a jump to itself", k12, "{at:here}\tgoto {to:here}", "\tgoto $"},
      {"a skip over a line of another core", k12,
       "12/14: \tgoto {to:skip}\n16: \tbnz cn@eq\n\tmovfw {ZQ1}\n12/14: {at:skip}\tmovlw 4",
       "\tgoto $ + 2\n\tmovfw {ZQ1}\n\tmovlw 4"},
      {"the same row on the 16-bit core", k16,
       "12/14: \tgoto {to:skip}\n16: \tbnz cn@eq\n\tmovfw {ZQ1}\n12/14: {at:skip}\tmovlw 4\n16: cn@eq movlw 4",
       "\tbnz cn@eq\n\tmovfw {ZQ1}\ncn@eq movlw 4"},
      {"two-word instructions count twice, in bytes", k16,
       "\t{bra} {to:skip}\n\tmovff {A},{B}\n\tcall x@y\n\tlfsr 0,{C}\n\tgoto x@z\n\tnop\n{at:skip}\treturn",
       "\tbra $ + 20\n\tmovff {A},{B}\n\tcall x@y\n\tlfsr 0,{C}\n\tgoto x@z\n\tnop\n\treturn"},
      {"the same jumps are one word each elsewhere", k14,
       "\t{bra} {to:skip}\n\tcall x@y\n\tgoto x@z\n\tnop\n{at:skip}\treturn",
       "\tgoto $ + 4\n\tcall x@y\n\tgoto x@z\n\tnop\n\treturn"},
      {"a backward jump on the 16-bit core", k16,
       "{at:loop}\trlcf {ZQ2},f\n\ttblrd*+\n\t{WD}\n\tdecfsz {ZQ4},f\n\tbra {to:loop}",
       "\trlcf {ZQ2},f\n\ttblrd*+\n\t{WD}\n\tdecfsz {ZQ4},f\n\tbra $ - 8"},
      {"the next line, two cycles in one word", k14, "\t{bra} {next}\n\tnop", "\tgoto $ + 1\n\tnop"},
      {"the next line on the 16-bit core", k16, "\t{bra} {next}\n\tnop", "\tbra $ + 2\n\tnop"},
      {"labels and comments take no word", k14,
       "{at:top}lp@x\n\tnop\n; a remark\nmid@ movlw 1\n\tskpz\n\tgoto {to:top}",
       "lp@x\n\tnop\n; a remark\nmid@ movlw 1\n\tskpz\n\tgoto $ - 3"},
      {"two jumps to one target, placeholders kept", k12,
       "\tgoto {to:end}\n\tmovwf {ZQ0}\n\tgoto {to:end}\n\tclrf {ZQ0}\n{at:end}\tretlw 0",
       "\tgoto $ + 4\n\tmovwf {ZQ0}\n\tgoto $ + 2\n\tclrf {ZQ0}\n\tretlw 0"},
  };
  for (const Case& c : cases) {
    std::string fault;
    EXPECT_EQ(ExpandLibraryText(c.text, c.core, fault), c.expected) << c.what;
    EXPECT_EQ(fault, "") << c.what;
  }
}

TEST(LibraryJumpOffsets, AJumpThatCannotBeCountedIsAFault) {
  const Case cases[] = {
      {"no line is the target", k14, "\tgoto {to:none}\n\tnop", "no line is the target none"},
      {"the target is named twice", k14, "{at:a}\tnop\n{at:a}\tgoto {to:a}", "the target a is named twice"},
      {"a placeholder of unknown length between", k14, "\tgoto {to:s}\n{LEAVE}\n{at:s}\treturn",
       "the words of \"{LEAVE}\" cannot be counted"},
      {"a directive between", k14, "\tgoto {to:s}\n\tdt 1,2\n{at:s}\treturn",
       "the words of \"\tdt 1,2\" cannot be counted"},
      {"an instruction the core lacks between", k12, "\tgoto {to:s}\n\taddlw 1\n{at:s}\tretlw 0",
       "the words of \"\taddlw 1\" cannot be counted"},
      {"a target whose line the core leaves out", k16, "\t{bra} {to:s}\n\tnop\n12/14: {at:s}\treturn",
       "no line is the target s"},
      {"next on the last line", k14, "\tnop\n\tgoto {next}", "{next} on the last line"},
  };
  for (const Case& c : cases) {
    std::string fault;
    EXPECT_EQ(ExpandLibraryText(c.text, c.core, fault), "") << c.what;
    EXPECT_EQ(fault, c.expected) << c.what;
  }
}

TEST(LibraryJumpOffsets, EveryRowIsReadOnEachOfItsCores) {
  const LibraryBlockTable tables[] = {
      LibraryBlocks12(),      LibraryBlocks14(),      LibraryBlocks14Arrays(), LibraryBlocks16(),
      LibraryBlocksCompare(), LibraryBlocksInput(),   LibraryBlocksIo(),       LibraryBlocksPulses(),
      LibraryBlocksSound(),   LibraryBlocksEeprom(),  LibraryBlocksOutput14(), LibraryBlocksOutput16(),
      LibraryBlocksLcd(),     LibraryBlocksGlcd(),    LibraryBlocksBuses()};
  std::size_t jumps = 0;
  for (const LibraryBlockTable& table : tables) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const LibraryBlockRow& row = table.rows[i];
      for (std::uint8_t core : {k12, k14, k16}) {
        if (!(row.cores & core)) continue;
        std::string fault;
        ExpandLibraryText(row.text, core, fault);
        EXPECT_EQ(fault, "") << row.name << " on core set " << int(core);
      }
      if (row.text.find("{to:") != std::string_view::npos || row.text.find("{next}") != std::string_view::npos)
        ++jumps;
    }
  }
  EXPECT_GT(jumps, 80u);  // the rows whose jumps name their targets
}

} // namespace
