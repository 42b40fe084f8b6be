// Relative jumps in library text name their target line; the reader counts
// the instruction words to it on each core (bytes on the 16-bit core, where
// call, goto, movff and lfsr take two words) and refuses a jump it cannot
// count, so a miscount stops the writer instead of reaching the assembler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/LibraryBlocks.h"

namespace {


struct Case {
  const char* what;
  CoreSet core;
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
      {"the bank-select words", k14, "\t{bank1}\n\tgoto {to:s}\n\tnop\n{at:s}\t{bank0}",
       "\tbsf {STATUS},5\n\tgoto $ + 2\n\tnop\n\tbcf {STATUS},5"},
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
      {"past the text's last line", k14, "\tbtfss {A},7\n\tgoto {after}\n\tiorlw 0\n\tgoto x@y",
       "\tbtfss {A},7\n\tgoto $ + 3\n\tiorlw 0\n\tgoto x@y"},
      {"past the text's last line, in bytes", k16, "\tbra {after}\n\tiorlw 0\n\tbnz {after}\n\tgoto x@y",
       "\tbra $ + 10\n\tiorlw 0\n\tbnz $ + 6\n\tgoto x@y"},
      {"into the second word of a goto", k16, "\tbtfss {B},1\n\tbra {to:send+1}\n\tbtfsc {B},0\n{at:send}\tgoto x@y",
       "\tbtfss {B},1\n\tbra $ + 6\n\tbtfsc {B},0\n\tgoto x@y"},
      {"a line of the block that follows", k14, "\tmovwf {ZQ2H}\n\tgoto {to:d@vd:passes}",
       "\tmovwf {ZQ2H}\n\tgoto $ + 3"},
      {"a line of the block that follows, in bytes", k16, "\tbra {to:d@vd:passes}", "\tbra $ + 6"},
  };
  for (const Case& c : cases) {
    std::string fault;
    EXPECT_EQ(ExpandLibraryText(c.text, c.core, fault), c.expected) << c.what;
    EXPECT_EQ(fault, "") << c.what;
  }
}

// One shared text, each core's own words: the dialect words are read before
// the jumps are counted, so a jump over a carry test or a rotate counts the
// core's own instruction.
TEST(LibraryJumpOffsets, DialectWordsAreTheCoresOwnInstructions) {
  const char* shared =
      "{at:loop}\t{rrf} {ZQ0H},f\n\t{rlf} {ZQ0},f\n\t{skpc}\n\t{bra} {to:loop}\n\t{skpnc}\n\t{rcall} x@y\n"
      "\tmovwf {indf}\n\t{return}";
  const Case cases[] = {
      {"the 12-bit forms", k12, shared,
       "\trrf {ZQ0H},f\n\trlf {ZQ0},f\n\tbtfss {STATUS},0\n\tgoto $ - 3\n\tbtfsc {STATUS},0\n\tcall x@y\n"
       "\tmovwf {INDF}\n\tretlw 0"},
      {"the 14-bit forms", k14, shared,
       "\trrf {ZQ0H},f\n\trlf {ZQ0},f\n\tskpc\n\tgoto $ - 3\n\tskpnc\n\tcall x@y\n\tmovwf {INDF}\n\treturn"},
      {"the 16-bit forms, in bytes", k16, shared,
       "\trrcf {ZQ0H},f\n\trlcf {ZQ0},f\n\tskpc\n\tbra $ - 6\n\tskpnc\n\trcall x@y\n\tmovwf {INDF0}\n\treturn"},
      {"a core's own line beside a shared one", k12, "12: \t{skpc}\n14/16: \tskpnc\n\t{bra} {next}\n\tnop",
       "\tbtfss {STATUS},0\n\tgoto $ + 1\n\tnop"},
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
      {"a directive before the text's end", k14, "\tgoto {after}\n\tdt 1", "the words of \"\tdt 1\" cannot be counted"},
      {"a filled line before the text's end", k14, "\tgoto {after}\n\t{LEAVE}",
       "the words of \"\t{LEAVE}\" cannot be counted"},
      {"no block of that name", k14, "\tgoto {to:no@such:x}", "no block no@such follows on the core"},
      {"no such line in the block that follows", k14, "\tgoto {to:d@vd:none}", "no line of d@vd is the target none"},
      {"a word past the target line", k14, "\tgoto {to:s+1}\n{at:s}\tgoto x@y", "the target s+1 is not a later word of its line"},
      {"a word into a line behind", k16, "{at:s}\tgoto x@y\n\tbra {to:s+1}", "the target s+1 is not a later word of its line"},
      // A row that selects a RAM bank by the 14-bit core's words serves that core alone.
      {"a dialect word the core has no form for", k16, "\t{bank1}\n\tnop", "the word {bank1} has no form on the core"},
  };
  for (const Case& c : cases) {
    std::string fault;
    EXPECT_EQ(ExpandLibraryText(c.text, c.core, fault), "") << c.what;
    EXPECT_EQ(fault, c.expected) << c.what;
  }
}

// Every row is read on each of its cores; a row whose jumps pass a line the
// writer fills cannot be read alone (the fault names that line), and is read
// with it taken for one instruction, as the check of the rows reads it.
TEST(LibraryJumpOffsets, EveryRowIsReadOnEachOfItsCores) {
  const std::vector<LibraryBlockTable> tables = LibraryBlockTables();
  std::size_t jumps = 0, filled = 0;
  for (const LibraryBlockTable& table : tables) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const LibraryBlockRow& row = table.rows[i];
      for (CoreSet core : {k12, k14, k16}) {
        if (!(row.cores & core)) continue;
        std::string fault;
        ExpandLibraryText(row.text, core, fault);
        if (!fault.empty()) {
          ++filled;
          const bool aFilledLine = fault.find("the words of \"{") == 0 || fault.find("the words of \"\t{") == 0;
          EXPECT_TRUE(aFilledLine) << row.name << " on core set " << int(core) << ": " << fault;
        }
        EXPECT_EQ(LibraryRowFault(row, core), "") << row.name << " on core set " << int(core);
      }
      if (row.text.find("{to:") != std::string_view::npos || row.text.find("{next}") != std::string_view::npos)
        ++jumps;
    }
  }
  EXPECT_GT(jumps, 80u);  // the rows whose jumps name their targets
  EXPECT_GT(filled, 4u);  // fl@st and but@n on their cores, rep, print@mstr/graphic
}

struct ValuesCase {
  const char* what;
  const char* block;
  CoreSet core;
  std::initializer_list<TemplateValue> values;
  const char* expected;  // a line of the text as written
};

// The writer's values are put in before the jumps are counted, so a jump
// over a line the writer fills, or a jump inside a value, lands where it
// must for whatever the writer puts there.
TEST(LibraryJumpOffsets, TheWritersLinesAreCountedAsWritten) {
  const ValuesCase cases[] = {
      {"a one-word leave", "fl@st", k16, {{"START_LO", "1"}, {"LEAVE", "bra fl@ex"}}, "\tbra $ - 16"},
      {"a two-word leave", "fl@st", k16, {{"START_LO", "1"}, {"LEAVE", "goto fl@ex"}}, "\tbra $ - 18"},
      {"a leave that jumps past the block", "fl@st", k12, {{"START_LO", "1"}, {"LEAVE", "goto {after}"}},
       "\tgoto $ + 6"},
      {"a debounce of two words", "but@n", k14, {{"DEBOUNCE", "\tmovlw 10\n\tcall dl@ms"}}, "\tgoto $ + 20"},
      {"a debounce of four words", "but@n", k14,
       {{"DEBOUNCE", "\tmovlw 1\n\tmovwf {ZQ1H}\n\tmovlw 44\n\tcall dly@w"}}, "\tgoto $ + 22"},
      {"no debounce", "but@n", k12, {{"DEBOUNCE", ""}}, "\tgoto $ + 18"},
      {"a repeat without the carry: the empty lines left out", "rep", k14, {{"SETC", ""}, {"TOREP", ""}},
       "\tgoto $ - 6"},
      {"a repeat with the carry", "rep", k14, {{"SETC", "\tsetc"}, {"TOREP", "\tskpc \n\tgoto i@nt"}},
       "\tgoto $ - 9"},
      {"a call to the print routine", "print@mstr/graphic", k16, {{"PRINT", "\tcall Print"}}, "\tbz $ + 16"},
      {"a short call to it", "print@mstr/graphic", k16, {{"PRINT", "\trcall Print"}}, "\tbra $ - 24"},
      {"an entry that runs into the block that follows, whose own jumps pass a filled line", "but@nd", k14, {},
       "\tgoto $ + 8"},
      {"a lookup entry on a device of one bank", "l@kl", k12, {{"BANKED", ""}}, "\tgoto $ + 11"},
      {"a lookup entry on a banked device: the lines its condition keeps", "l@kl", k12, {{"BANKED", "1"}},
       "\tgoto $ + 13"},
      {"a jump whose target line its condition leaves out", "hrsout", k14,
       {{"LABEL", "hrsout"}, {"WDT", ""}, {"USART_PIR", "PIR1"}, {"USART_TX", "TXREG"}}, "\tgoto $ - 1"},
      {"the same with the line kept", "hrsout", k14,
       {{"LABEL", "hrsout"}, {"WDT", "1"}, {"USART_PIR", "PIR1"}, {"USART_TX", "TXREG"}}, "\tgoto $ - 2"},
  };
  for (const ValuesCase& c : cases) {
    const LibraryBlockRow* row = FindLibraryBlock(c.block, c.core);
    ASSERT_NE(row, nullptr) << c.what;
    const std::string text = LibraryBlockText(*row, c.core, c.values);
    EXPECT_NE(("\n" + text + "\n").find("\n" + std::string(c.expected) + "\n"), std::string::npos) << c.what << "\n"
                                                                                               << text;
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << c.what << "\n" << text;
  }
}

TEST(LibraryJumpOffsets, TheTwoCycleLineIsAJumpToTheNextWord) {
  EXPECT_EQ(TwoCycleLine(k12), "\tgoto $ + 1");
  EXPECT_EQ(TwoCycleLine(k14), "\tgoto $ + 1");
  EXPECT_EQ(TwoCycleLine(k16), "\tbra $ + 2");
  EXPECT_EQ(LibraryText(k16, "{at:w}\tbtfsc {A},1\n\t{bra} {to:w}"), "\tbtfsc {A},1\n\tbra $ - 2");
}

} // namespace
