// Inline mnemonics and the decrement-and-jump family: the exact lines per
// core, the refusals, and programs run in gpsim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "statements/InlineMnemonics.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "tests/support/State.h"
#include "tests/support/Emit.h"
#include "tests/rig/Rig.h"

namespace {

using support::ErrorLine;
using support::Lines;

// A pass-4 state for the device with the test's variables, labels and
// constants; pass: the pass the statements then compile in.
void Begin(const std::string& device, int pass = 4) {
  // The expected messages all say Line [5] because the state is placed on that line here.
  support::UseDeviceAtLine5(device);
  CompilerState& st = State();
  // An empty text means that the assembler name equals the table name. READY differs: its text
  // _B#VR1 is what BSF READY emits.
  auto row = [&st](const std::string& name, int value, std::uint8_t type, const std::string& text) {
    VariableRow r;
    r.name = name;
    r.text = text.empty() ? name : text;
    r.value = value;
    r.type = type;
    r.kind = SK_USER;
    st.Variables.Append(r);
  };
  const bool core16 = st.Device.CORE == CORE_16;
  // COUNT's address, with the other variables right after it. It shows in the output where a
  // variable serves as a literal: MOVLW COUNT gives 32, the 0x20 of the 14-bit core.
  const int base = core16 ? 0x10 : (st.Device.CORE == CORE_12 ? 0x10 : 0x20);
  row("COUNT", base, TC_BYTE, "");
  row("TALLY", base + 1, TC_BYTE, "");
  row("_A", base + 2, TC_BYTE, "");
  row("_B", base + 3, TC_BYTE, "");
  row("W16", base + 4, TC_WORD, "");
  row("W16H", base + 5, TC_BYTE, "");
  row("READY", base + 6, TC_BIT, "_B#VR1");
  row("SIZE", 10, TC_CONST, "10");
  // 0xA0 lies in bank 1 of the 14-bit core, whose banks hold 128 bytes, and 0x120 in bank 1 of the
  // 16-bit core, whose banks hold 256.
  row("FAR", core16 ? 0x120 : 0xA0, TC_BYTE, "");  // outside bank 0
  // The labels are entered with the pass at 1, and the requested pass is set only afterwards, so
  // the statements find the labels already in the table.
  st.CompilePass = 1;
  for (const char* label : {"LOOP1", "TABLE_START", "AGAIN"}) AddLabel(label);
  st.CompilePass = static_cast<std::uint8_t>(pass);
}

// Compiles one statement as the dispatcher hands it over.
void Compile(const std::string& line) {
  support::Statement(line);
  const std::string word = State().Statement.statementKeyword;
  // Several statements may share one Begin, so the error mark of one must not reach the next.
  State().Statement.lineHasError = false;
  const std::string family[] = {"DJNZ", "IJNZ", "DJZ", "IJZ", "DJNC", "IJNC", "DJC", "IJC"};
  // The jump family has its own entry point and every other word goes to CompileInlineMnemonic, so
  // a new member of the family must be added to this list.
  for (const std::string& f : family)
    if (word == f) return CompileDecrementJump(word);
  CompileInlineMnemonic(word);
}

struct Golden {
  const char* line;
  const char* text;  // lines joined by "|", tabs as "~"
};

// Each row gets its own Begin, so no row should lean on the one before it. An empty text, as for
// CLRWDT, expects no line at all.
void CheckGoldens(const std::string& device, const std::vector<Golden>& cases) {
  for (const Golden& g : cases) {
    Begin(device);
    Compile(g.line);
    EXPECT_EQ(support::TakeAssembledText(), g.text) << device << ": " << g.line;
  }
}

// Without a destination the result goes to F, and 0 and 1 are written as W and F. Constant
// expressions are worked out, -1 + 3 to 2, while one with a label stays text for the assembler to
// resolve. BNC AGAIN keeps the space before its remark.
TEST(DirsInline, LinesOnTheFourteenBitCore) {
  CheckGoldens("16F877A", {
      {"INCF COUNT", "~Incf COUNT,F"},
      {"INCF COUNT,W", "~Incf COUNT,W"},
      {"INCF COUNT, 0", "~Incf COUNT,W"},
      {"INCF COUNT,1", "~Incf COUNT,F"},
      {"BTFSC STATUS,Z", "~own@page|~Btfsc STATUS,Z|~own@end"},  // a skip is a block of its own on a device of several pages
      {"BCF A,0", "~Bcf _A,0"},
      {"BSF PORTB.3", "~Bsf PORTB,3"},
      {"BSF PORTB, 3", "~Bsf PORTB,3"},
      {"BCF COUNT, $07", "~Bcf COUNT,7"},
      {"BSF STATUS, RP0", "~Bsf STATUS,RP0"},
      {"BSF READY", "~Bsf _B#VR1,0"},
      {"MOVLW 200", "~Movlw 200"},
      {"MOVLW 255", "~Movlw 255"},
      {"MOVLW -128", "~Movlw -128"},
      {"MOVLW -5", "~Movlw -5"},
      {"MOVLW -1 + 3", "~Movlw 2"},
      {"MOVLW SIZE * 2", "~Movlw 20"},
      {"MOVLW COUNT", "~Movlw 32"},
      {"MOVLW HIGH TABLE_START", "~Movlw HIGH TABLE_START"},
      {"MOVLW LOW 1000", "~Movlw LOW 1000"},
      {"MOVLW (TABLE_START + 1)", "~Movlw (TABLE_START + 1)"},
      {"MOVLW TABLE_START + 1", "~Movlw TABLE_START + 1"}, // the offset is not dropped
      {"MOVLW LOW TABLE_START + COUNT ' remark", "~Movlw LOW TABLE_START + COUNT"},
      {"ADDWF (TALLY + 1), W", "~Addwf (TALLY + 1),W"},
      {"ADDWF (TALLY + 1)", "~Addwf (TALLY + 1),F"},
      {"RLCF COUNT,F", "~Rlf COUNT,F"},
      {"MOVFW COUNT", "~Movf COUNT,W"},
      {"TSTF COUNT", "~Movf COUNT,F"},
      {"CLRF COUNT", "~Clrf COUNT"},
      {"MOVWF SIZE", "~Movwf 10"},
      {"SETF COUNT", "~Clrf COUNT|~Decf COUNT,F"},
      {"SKPNZ", "~own@page|~Btfsc STATUS,Z|~own@end"},
      {"SKPDC", "~own@page|~Btfss STATUS,1|~own@end"},
      {"SETC", "~Bsf STATUS,C"},
      {"SKIP", "~own@page|~Goto $ + 2|~own@end"},
      {"RET", "~Return"},
      {"RETFIE", "~Retfie"},
      {"NOP", "~Nop"},
      {"CLRWDT", ""},
      {"BZ LOOP1", "~Btfsc STATUS,Z|~Goto LOOP1"},
      {"BNC AGAIN ' back", "~Btfss STATUS,C|~Goto AGAIN "},
      {"RCALL LOOP1", "~Call LOOP1"},
      {"BRA LOOP1", "~Goto LOOP1"},
      {"JUMP AGAIN", "~Goto AGAIN"},
      {"MOVFF A, B", "~Movfw _A|~Movwf _B"},
      {"ADDLW 3", "~Addlw 3"},
  });
}

// SETF and BZ, two lines each on the 14-bit core, are single instructions here. SKIP goes to $ + 4
// instead of $ + 2 because this core counts program addresses in bytes, two to an instruction
// word.
TEST(DirsInline, LinesOnTheSixteenBitCore) {
  CheckGoldens("18F452", {
      {"RLCF COUNT,F", "~Rlcf COUNT,F"},
      {"SETF COUNT", "~Setf COUNT"},
      {"SKIP", "~Bra $ + 4"},
      {"BZ LOOP1", "~Bz LOOP1"},
      {"RCALL LOOP1", "~Rcall LOOP1"},
      {"BN LOOP1", "~Bn LOOP1"},
      {"MOVFF A, B", "~Movff _A,_B"},
      {"TBLRD * +", "~Tblrd *+"},
      {"RETFIE FAST", "~Retfie 1"},
      {"RETFIE", "~Retfie"},
      {"LFSR 0, 300", "~Lfsr 0,300"},
      {"PUSH", "~Push"},
      {"MULLW 3", "~Mullw 3"},
      {"INFSNZ COUNT,W", "~Infsnz COUNT,W"},
  });
}

struct ErrorCase {
  const char* device;
  const char* line;
  std::string message;
  ErrorCase(const char* d, const char* l, std::string m) : device(d), line(l), message(std::move(m)) {}
};

// The literal range is tried just past both ends: 256 and -129 are refused, while the 14-bit line
// test accepts 255 and -128. MULLW 200 + 100 shows that the computed value, 300, is what is
// checked.
TEST(DirsInline, Refusals) {
  const ErrorCase cases[] = {
      {"16F877A", "BN LOOP1", "BN only supported on 16-bit core devices"},
      {"16F877A", "PUSH", "PUSH only supported on 16-bit core devices"},
      {"16F877A", "BTG COUNT,1", "BTG only supported on 16-bit core devices"},
      {"12F509", "ADDLW 3", "ADDLW not supported with 12-bit core devices"},
      {"12F509", "RETFIE", "RETFIE not supported with 12-bit core devices"},
      {"16F877A", "CLRF READY", "BIT type variables are not compatible with this mnemonic"},
      {"16F877A", "BSF COUNT, TALLY", "Cannot assign a variable as a BIT"},
      {"16F877A", "BSF COUNT 3", "Comma missing, or command terminated incorrectly"},
      {"16F877A", "BCF COUNT, $0A", "Bit number out of range for this type of variable"},
      {"16F877A", "MOVFF A, PCL", "PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF"},
      {"16F877A", "DJNZ W16, LOOP1", "DJNZ mnemonic only operates on BYTE variables"},
      {"16F877A", "DJNZ COUNT", "Comma missing, or command terminated incorrectly"},
      {"16F877A", "DJNZ COUNT,", "LABEL Missing"},
      {"18F452", "POP X", "PARAMETER POPPING is not supported in this version of the compiler. "
                          "Version 3.0 onwards only"},
      {"16F877A", "INCF \"AB\"", "A Quoted character string is not supported at this position"},
      // The assembler would keep the low byte of these without a word.
      {"16F877A", "MOVLW 256", "Value 256 out of range for an 8-bit literal (-128 to 255)"},
      {"16F877A", "ADDLW 300", "Value 300 out of range for an 8-bit literal (-128 to 255)"},
      {"16F877A", "RETLW -129", "Value -129 out of range for an 8-bit literal (-128 to 255)"},
      {"18F452", "MULLW 200 + 100", "Value 300 out of range for an 8-bit literal (-128 to 255)"},
      {"16F877A", "MOVLW 99999999999999999999",
       "Number 99999999999999999999 is beyond 32 bits: value out of range"},
  };
  for (const ErrorCase& c : cases) {
    Begin(c.device, 3);
    Compile(c.line);
    // Guards front(), which must not be called on an empty list. Only the first message is
    // compared, so others may follow it.
    ASSERT_FALSE(State().MessageList.empty()) << c.line;
    EXPECT_EQ(State().MessageList.front(), ErrorLine(c.message)) << c.line;
  }
}

// The three messages gather in one state in statement order. They belong to pass 3: RunProgram
// compiles BZ and DJNZ in pass 4 and expects no message.
TEST(DirsInline, WarningsOfTheTwoPartForms) {
  Begin("16F877A", 3);
  Compile("SETF COUNT");
  Compile("BZ LOOP1");
  Compile("DJNZ COUNT, LOOP1");
  EXPECT_EQ(State().MessageList,
            (Lines{"Warning! Line [5]\tIn file [/p/PROG.BAS]\t*** SETF is a two part mnemonic! ***",
                   "Warning! Line [5]\tIn file [/p/PROG.BAS]\t*** BZ is a two part mnemonic! ***",
                   "Warning! Line [5]\tIn file [/p/PROG.BAS]\t*** DJNZ is a multi instruction macro! ***"}));
}

// An array name without an index is accepted and emitted by name, and the reminder is the only
// message.
TEST(DirsInline, ArrayOperandGivesTheReminder) {
  Begin("16F877A");
  VariableRow r;
  r.name = r.text = "TABLE";
  r.value = 0x40;
  r.type = TC_BYTE_ARRAY;
  r.kind = SK_USER;
  State().Variables.Append(r);
  Compile("CLRF TABLE");
  EXPECT_EQ(support::TakeAssembledText(), "~Clrf TABLE");
  EXPECT_EQ(State().MessageList,
            Lines{"Reminder! Line [5]\tIn file [/p/PROG.BAS]\t*** The Array's address will be operated on! ***"});
}

TEST(DirsInline, DecrementJumpForms) {
  // One page, bank 0: the skip form.
  Begin("16F84");
  // Decfsz skips the Goto when the result is 0. A count of 1 therefore falls through, while a
  // count of 0 wraps to 255 and jumps.
  Compile("DJNZ COUNT, LOOP1");
  EXPECT_EQ(support::TakeAssembledText(), "~Decfsz COUNT,F|~Goto LOOP1");
  // Carry forms do their arithmetic first.
  Begin("16F84");
  // INCF leaves the carry alone on this core, so 1 is added with Addwf instead: 255 + 1 gives 0
  // with the carry set, and the jump is taken.
  Compile("IJC COUNT, LOOP1");
  EXPECT_EQ(support::TakeAssembledText(), "~Movlw 1|~Addwf COUNT,F|~Btfsc STATUS,0|~Goto LOOP1");
  // A variable outside bank 0 never jumps with its bank selected.
  Begin("16F877A");
  // With the page count forced to 1, the bank of FAR is what rules out the skip form.
  State().Device.PIC_PAGES = 1;
  Compile("DJNZ FAR, LOOP1");
  const std::string text = support::TakeText();
  EXPECT_EQ(text.find("Decfsz"), std::string::npos) << text;
  EXPECT_NE(text.find("~Decf FAR,F"), std::string::npos) << text;
  // Clearing STATUS bit 5 selects bank 0 and leaves Z as Decf set it, so the test of bit 2 that
  // follows still sees the result of the count.
  EXPECT_NE(text.find("~Bcf STATUS,5|ram_bank = 0|~Btfss STATUS,2"), std::string::npos) << text;
}

// ----------------------------------------------------------------- gpsim

// MOVLW/MOVWF/INCF with and without a destination, BTFSC STATUS,Z, SKPNZ, BZ
// and a DJNZ loop of 10 passes counting in TALLY.
rig::SimResult RunProgram(const std::string& device) {
  Begin(device);
  std::vector<std::string> body;
  // Moves the lines of each statement into body at once, so that they stand in order with the
  // labels pushed by hand.
  auto take = [&body] {
    for (const std::string& line : support::TakeLines()) body.push_back(line);
  };
  for (const char* line : {"MOVLW 5", "MOVWF A", "INCF A", "INCF A,W", "MOVWF B", "CLRF TALLY",
                           "MOVLW 10", "MOVWF COUNT"}) {
    Compile(line);
    take();
  }
  body.push_back("LOOP1");
  // LOOP1 is reached from above and by the jump, which arrives with bank 0 selected, so the code
  // after the label must start from that bank.
  State().Emit.BankCache = 0;
  for (const char* line : {"INCF TALLY", "DJNZ COUNT, LOOP1", "MOVF COUNT,W", "BTFSC STATUS,Z",
                           "INCF TALLY", "SKPNZ", "INCF TALLY", "BZ AGAIN", "INCF TALLY"}) {
    Compile(line);
    take();
  }
  body.push_back("AGAIN");
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(State().MessageList.empty()) << State().MessageList.front();
  rig::TempDir dir;
  rig::Assembly program = rig::AssembleText(dir, "PROG.ASM", support::Program(body));
  EXPECT_TRUE(program.Clean()) << program.ErrorText();
  return rig::RunToLabel(program, "stop_here");
}

TEST(DirsInlineSim, ProgramRunsOnOneAndTwoPagesAndTheSixteenBitCore) {
  // One device for each shape of code: a single page, several pages with skips in own@page blocks,
  // and the 16-bit core with its own BZ.
  for (const char* device : {"16F84", "16F877A", "18F452"}) {
    rig::SimResult run = RunProgram(device);
    // A device that does not get to the label ends the whole test, while a wrong register value
    // lets the remaining devices run.
    ASSERT_TRUE(run.reachedLabel) << device << "\n" << run.output;
    EXPECT_EQ(run.Byte("_A"), 6) << device;
    EXPECT_EQ(run.Byte("_B"), 7) << device;
    EXPECT_EQ(run.Byte("COUNT"), 0) << device;
    EXPECT_EQ(run.Byte("TALLY"), 12) << device;  // 10 passes, then two of the three guarded
  }
}

}  // namespace
