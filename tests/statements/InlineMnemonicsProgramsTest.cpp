// Whole programs through the compiler: inline mnemonics and the
// decrement-and-jump family run in gpsim and end in END's sleep loop; the
// refusals of a 12-bit device word for word; #ENABLE and #DISABLE in the
// written library.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/LibrarySim.h"
#include "tests/rig/Rig.h"

namespace {

using Lines = std::vector<std::string>;

// MOVLW/MOVWF/INCF with and without a destination, BTFSC STATUS,Z, SKPNZ,
// BZ and a DJNZ loop of 10 passes counting in TALLY.
const char* const kMnemonicProgram =
    "DIM A AS BYTE\n"
    "DIM B AS BYTE\n"
    "DIM PASSES AS BYTE\n"
    "DIM TALLY AS BYTE\n"
    "MOVLW 5\n"
    "MOVWF A\n"
    "INCF A\n"
    "INCF A,W\n"
    "MOVWF B\n"
    "CLRF TALLY\n"
    "MOVLW 10\n"
    "MOVWF PASSES\n"
    "LOOP1:\n"
    "INCF TALLY\n"
    "DJNZ PASSES, LOOP1\n"
    "MOVF PASSES,W\n"
    "BTFSC STATUS,Z\n"
    "INCF TALLY\n"
    "SKPNZ\n"
    "INCF TALLY\n"
    "BZ AGAIN\n"
    "INCF TALLY\n"
    "AGAIN:\n"
    "END\n";

struct Target {
  const char* device;
  const char* header;  // DEVICE and CONFIG lines
};

class DirsCompiledProgram : public ::testing::TestWithParam<Target> {};

// Compiles the program for one device and checks its warnings, then simulates it up to the label
// of END's loop for the RAM values, and again for fixed cycle counts to see that it stays in the
// loop.
TEST_P(DirsCompiledProgram, LeavesItsRamAndSleepsInEnd) {
  const Target target = GetParam();
  rig::TempDir dir;
  // The 16-bit core compiles with the rig's minimal library.
  rig::Compilation c =
      rig::CompileWithLibrary(dir, "PROG.BAS", target.device, std::string(target.header) + kMnemonicProgram);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  // DJNZ is the fifteenth line of kMnemonicProgram and BZ the twenty-first; the two header lines
  // before them give 17 and 23. A line added above DJNZ moves both numbers.
  Lines warnings = {"Warning! Line [17]\tIn file [" + dir.File("PROG.BAS") +
                    "]\t*** DJNZ is a multi instruction macro! ***"};
  if (std::string(target.device) != "18F452")  // an instruction of its own there
    warnings.push_back("Warning! Line [23]\tIn file [" + dir.File("PROG.BAS") + "]\t*** BZ is a two part mnemonic! ***");
  // Each warning is searched for in the list, so order and further messages do not matter here;
  // the refusal tests below compare the whole list instead.
  for (const std::string& w : warnings)
    EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), w), c.messages.end()) << c.ResultText();

  // The program's own code, then END's loop: it is reached and never left.
  rig::SimResult reached = rig::RunToLabel(c.assembly, "Pb@lb2", 5000);
  // The register values below mean nothing unless the loop was reached, so a failure ends the test
  // here.
  ASSERT_TRUE(reached.reachedLabel) << reached.output;
  // INCF A without a destination writes back to A, so 5 becomes 6. INCF A,W then leaves 7 in W,
  // which MOVWF B stores. With W as the default destination, A would stay 5 and B would be 6.
  EXPECT_EQ(reached.Byte("_A"), 6);
  EXPECT_EQ(reached.Byte("_B"), 7);
  EXPECT_EQ(reached.Byte("PASSES"), 0);
  // MOVF PASSES,W reads 0 and sets Z, so BTFSC does not skip and TALLY goes from 10 to 11. That
  // INCF clears Z, so SKPNZ skips the second INCF and BZ is not taken, and the last INCF makes 12.
  EXPECT_EQ(reached.Byte("TALLY"), 12);  // 10 passes, then two of the three guarded

  // The loop's label and F1_EOF bound the addresses where the program counter may stand, the upper
  // one excluded. Both are signed, hence the casts below.
  const std::int64_t loop = c.assembly.symbols.Value("Pb@lb2");
  const std::int64_t end = c.assembly.symbols.Value("F1_EOF");
  // Two stopping points, because a single sample could find the program inside the loop by chance.
  for (std::uint64_t cycles : {3000u, 20000u}) {
    rig::SimResult later = rig::RunCycles(c.assembly, cycles);
    EXPECT_FALSE(later.wasReset) << later.output;
    EXPECT_GE(static_cast<std::int64_t>(later.pc), loop) << cycles;
    EXPECT_LT(static_cast<std::int64_t>(later.pc), end) << cycles;
    // The loop must not touch the program's variables, so the value from the first run still
    // stands.
    EXPECT_EQ(later.Byte("TALLY"), 12);
  }
}

// The lambda names each instance after its device, so a device may appear once in this list and
// its name may hold only letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Devices, DirsCompiledProgram,
                         ::testing::Values(Target{"16F84", "DEVICE 16F84\nCONFIG XT_OSC, WDT_OFF\n"},
                                           Target{"16F873A", "DEVICE 16F873A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n"},
                                           Target{"18F452", "DEVICE 18F452\n\n"}, Target{"12F509", "DEVICE 12F509\n\n"},
                                           Target{"16F505", "DEVICE 16F505\n\n"}),
                         [](const auto& info) { return std::string(info.param.device); });

// The label is declared above the jump and the variable exists, which leaves the WORD type as the
// thing to refuse. Comparing the whole list also shows that the multi instruction warning does not
// come with the refusal.
TEST(DirsCompiled, DecrementJumpOnAWordIsRefused) {
  rig::TempDir dir;
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "DIM WIDE AS WORD\n"
                                         "again:\n"
                                         "DJNZ WIDE, again\n");
  EXPECT_EQ(c.statusLine, "ERROR");
  EXPECT_EQ(c.messages, Lines{"Error at Line [3]\tIn file [" + dir.File("PROG.BAS") +
                              "]\t*** DJNZ mnemonic only operates on BYTE variables! ***"});
}

// ------------------------------------------------------- 12-bit refusals

struct Refused {
  const char* statement;
  const char* message;  // empty: no message
};

// Compiles the statements on the device (after DEVICE and two DIMs, one a
// line each) and compares the result file with the messages.
void ExpectMessages(const std::string& device, const std::vector<Refused>& table) {
  rig::TempDir dir;
  std::string source = "DEVICE " + device + "\nDIM X AS BYTE\nDIM W16 AS WORD\n";
  Lines expected;
  int line = 4;
  for (const Refused& r : table) {
    source += std::string(r.statement) + "\n";
    std::string message = r.message;
    // An empty message adds nothing to the expected list, but its statement still takes a source
    // line, so the counter below moves on for it too.
    if (!message.empty()) {
      // The first [] is the one after the word Line, so the first row becomes Line [4]. Without []
      // in the message, find returns npos, which wraps to 0 after the + 1 and puts the number at
      // the front.
      message.replace(message.find("[]") + 1, 0, std::to_string(line));
      // The 8 is the length of PROG.BAS, which becomes the path in the temporary directory. If the
      // name were not in the message, replace would throw std::out_of_range.
      expected.push_back(message.replace(message.find("PROG.BAS"), 8, dir.File("PROG.BAS")));
    }
    ++line;
  }
  // The target of the rows that name a label, such as BN here. It follows the table so that it
  // shifts no line number.
  source += "here:\n";
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS", source);
  // The status belongs to the whole compile, so a table needs at least one row that makes it fail.
  EXPECT_EQ(c.statusLine, "ERROR") << c.ResultText();
  // Full equality, in source order: a missing message, a second one for the same statement or any
  // output from a row marked empty fails the test.
  EXPECT_EQ(c.messages, expected) << source;
}

// The line number goes after "Error at Line [" or "Warning! Line [".
#define ERR(text) "Error at Line []\tIn file [PROG.BAS]\t*** " text "! ***"
// Both macros join adjacent literals, so text must be a string literal, written without its
// closing exclamation mark because the macro adds it.
#define WARN(text) "Warning! Line []\tIn file [PROG.BAS]\t*** " text "! ***"

// Compilation goes on after a refusal, so one source covers many statements, each with one
// message. The message may name another word than the statement: SERIN2 is reported as SERIN.
TEST(DirsCompiledRefusals, StatementsOfTheDispatcherTable) {
  ExpectMessages("12F509", {
      {"CURSOR 1, 1", ERR("CURSOR command not supported with 12-bit core devices")},
      {"CONTEXT SAVE", ERR("CONTEXT not supported with 12-bit core devices")},
      {"CWRITE 0, [1]", ERR("CWRITE not supported with 12-bit core devices")},
      {"DATA 1, 2", ERR("DATA not supported with 12-bit core devices")},
      {"LDATA 1, 2", ERR("LDATA not supported with 12-bit core devices")},
      {"CDATA 1, 2", ERR("CDATA not supported with 12-bit core devices")},
      {"EDATA 1, 2", ERR("EDATA not supported with 12-bit core devices")},
      {"DTMFOUT GPIO.0, [1]", ERR("DTMFOUT not supported with 12-bit core devices")},
      {"FREQOUT GPIO.0, 100, 1000", ERR("FREQOUT not supported with 12-bit core devices")},
      {"EWRITE 0, [1]", ERR("EWRITE not supported with 12-bit core devices")},
      {"LCDWRITE 1, 2, [3]", ERR("LCDWRITE not supported with 12-bit core devices")},
      {"PLOT 1, 2", ERR("PLOT not supported with 12-bit core devices")},
      {"CIRCLE 1, 2, 3, 4", ERR("CIRCLE not supported with 12-bit core devices")},
      {"BOX 1, 2, 3, 4", ERR("BOX not supported with 12-bit core devices")},
      {"LINE 1, 2, 3, 4, 5", ERR("LINE not supported with 12-bit core devices")},
      {"LINETO 1, 2, 3", ERR("LINETO not supported with 12-bit core devices")},
      {"READ X", ERR("READ not supported with 12-bit core devices")},
      {"RESTORE", ERR("RESTORE not supported with 12-bit core devices")},
      {"SERIN GPIO.0, 84, [X]", ERR("SERIN not supported with 12-bit core devices")},
      {"SERIN2 GPIO.0, 84, [X]", ERR("SERIN not supported with 12-bit core devices")},
  });
  // A second source, whose line numbers start at 4 again. Some statements here are refused with
  // the name of the one to use instead, such as EWRITE for WRITE.
  ExpectMessages("12F509", {
      {"SEROUT GPIO.0, 84, [X]", ERR("SEROUT not supported with 12-bit core devices")},
      {"SEROUT2 GPIO.0, 84, [X]", ERR("SEROUT not supported with 12-bit core devices")},
      {"UNPLOT 1, 2", ERR("UNPLOT not supported with 12-bit core devices")},
      {"XIN GPIO.0, GPIO.1, [X]", ERR("XIN not supported with 12-bit core devices")},
      {"XOUT GPIO.0, GPIO.1, [X]", ERR("XOUT not supported with 12-bit core devices")},
      {"STR X = 1", ERR("STR command not supported with 12-bit core devices")},
      {"STRN X = 1", ERR("STRN command not supported with 12-bit core devices")},
      {"CERASE 0", ERR("CERASE only supported with 18 series devices")},
      {"I2CWRITE GPIO.0, GPIO.1, 0, [1]", ERR("I2CWRITE command not supported. Use BUSOUT instead")},
      {"I2CREAD GPIO.0, GPIO.1, 0, [X]", ERR("I2CREAD command not supported. Use BUSIN instead")},
      {"WRITECODE 0, 1", ERR("WRITECODE not supported. Use CWRITE instead")},
      {"READCODE 0, X", ERR("READCODE not supported. Use CREAD instead")},
      {"ERASECODE 0", ERR("ERASECODE not supported. Use CERASE instead")},
      {"EEPROM 0, [1]", ERR("EEPROM command not supported. Use EDATA instead")},
      {"WRITE 0, 1", ERR("WRITE command not supported. Use EWRITE instead")},
      {"POKECODE 1", ERR("POKECODE command not supported, use CWRITE instead")},
      {"PEEKCODE 1, X", ERR("PEEKCODE command not supported, use CREAD instead")},
      {"EXIT_DEBUG", ERR("EXIT_DEBUG not supported with 12-bit core devices")},
      {"ON_SOFTWARE_INTERRUPT here", ERR("INTERRUPTS not supported with 12-bit core devices")},
      {"ENABLE", ""},  // no software interrupt declared: nothing
  });
}

// X is a BYTE even where the word speaks of a DWORD, and still the core refusal is the sole
// message, with no complaint about operand types. The wording varies: NUM_FLOAT names the core it
// needs, FLOAT_FLOAT the core it does not work on.
TEST(DirsCompiledRefusals, MacroParameterWords) {
  ExpectMessages("12F509", {
      {"NUM_DWORD 1, X", ERR("NUM_DWORD not supported with 12-bit core devices")},
      {"BYTE_DWORD X, X", ERR("BYTE_DWORD not supported with 12-bit core devices")},
      {"WORD_DWORD X, X", ERR("WORD_DWORD not supported with 12-bit core devices")},
      {"BIT_DWORD X, X", ERR("BIT_DWORD not supported with 12-bit core devices")},
      {"WREG_DWORD X", ERR("WREG_DWORD not supported with 12-bit core devices")},
      {"DWORD_WREG X", ERR("DWORD_WREG not supported with 12-bit core devices")},
      {"DWORD_BYTE X, X", ERR("DWORD_BYTE not supported with 12-bit core devices")},
      {"DWORD_WORD X, X", ERR("DWORD_WORD not supported with 12-bit core devices")},
      {"DWORD_DWORD X, X", ERR("DWORD_DWORD not supported with 12-bit core devices")},
      {"DWORD_BIT X, X", ERR("DWORD_BIT not supported with 12-bit core devices")},
      {"NUM_FLOAT 1, X", ERR("NUM_FLOAT macro call is only supported with 16-bit core devices")},
      {"BYTE_FLOAT X, X", ERR("BYTE_FLOAT macro call is only supported with 16-bit core devices")},
      {"FLOAT_FLOAT X, X", ERR("FLOAT_FLOAT not supported with 12-bit core devices")},
      {"RETURN_WREG", ERR("RETURN_WREG not supported with 12-bit core devices")},
      {"RETURN_BIT X", ERR("RETURN_BIT not supported with 12-bit core devices")},
      {"RETURN_BYTE X", ERR("RETURN_BYTE not supported with 12-bit core devices")},
      {"RETURN_WORD X", ERR("RETURN_WORD not supported with 12-bit core devices")},
      {"RETURN_DWORD X", ERR("RETURN_DWORD not supported with 12-bit core devices")},
      {"RETURN_FLOAT X", ERR("RETURN_FLOAT not supported with 12-bit core devices")},
  });
}

// The first three rows are worded as missing on the 12-bit core because the 14-bit core has these
// instructions too; the others name the 16-bit core as the one they need.
TEST(DirsCompiledRefusals, InlineMnemonics) {
  ExpectMessages("12F509", {
      {"ADDLW 1", ERR("ADDLW not supported with 12-bit core devices")},
      {"SUBLW 1", ERR("SUBLW not supported with 12-bit core devices")},
      {"RETFIE", ERR("RETFIE not supported with 12-bit core devices")},
      {"INFSNZ X, F", ERR("INFSNZ only supported on 16-bit core devices")},
      {"DCFSNZ X, F", ERR("DCFSNZ only supported on 16-bit core devices")},
      {"RLNCF X, F", ERR("RLNCF only supported on 16-bit core devices")},
      {"RRNCF X, F", ERR("RRNCF only supported on 16-bit core devices")},
      {"ADDWFC X, F", ERR("ADDWFC only supported on 16-bit core devices")},
      {"SUBFWB X, F", ERR("SUBFWB only supported on 16-bit core devices")},
      {"SUBWFB X, F", ERR("SUBWFB only supported on 16-bit core devices")},
      {"TSTFSZ X", ERR("TSTFSZ only supported on 16-bit core devices")},
      {"MULWF X", ERR("MULWF only supported on 16-bit core devices")},
      {"MOVLB 1", ERR("MOVLB only supported on 16-bit core devices")},
      {"CPFSEQ X", ERR("CPFSEQ only supported on 16-bit core devices")},
      {"CPFSLT X", ERR("CPFSLT only supported on 16-bit core devices")},
      {"CPFSGT X", ERR("CPFSGT only supported on 16-bit core devices")},
      {"BTG X, 1", ERR("BTG only supported on 16-bit core devices")},
      {"MULLW 3", ERR("MULLW only supported on 16-bit core devices")},
      {"DAW", ERR("DAW only supported on 16-bit core devices")},
      {"RESET", ERR("RESET only supported on 16-bit core devices")},
  });
  // DJNZ is refused for its WORD operand and not for the core, since the same mnemonic compiles
  // for this device in DirsCompiledProgram.
  ExpectMessages("12F509", {
      {"BN here", ERR("BN only supported on 16-bit core devices")},
      {"BNN here", ERR("BNN only supported on 16-bit core devices")},
      {"BOV here", ERR("BOV only supported on 16-bit core devices")},
      {"BNOV here", ERR("BNOV only supported on 16-bit core devices")},
      {"TBLRD *+", ERR("TBLRD only supported on 16-bit core devices")},
      {"TBLWT *+", ERR("TBLWT only supported on 16-bit core devices")},
      {"PUSH X", ERR("PUSH only supported on 16-bit core devices")},
      {"POP X", ERR("POP only supported on 16-bit core devices")},
      {"LFSR 0, 1", ERR("LFSR only supported on 16-bit core devices")},
      {"DJNZ W16, here", ERR("DJNZ mnemonic only operates on BYTE variables")},
      {"#ENABLE DELAYMS", ERR("#ENABLE not supported with 12-bit core devices")},
      {"#DISABLE PRINT", ERR("#DISABLE not supported with 12-bit core devices")},
      {"PORTB_PULLUPS ON", ""},  // one port: OPTION_REG's pull-up bit
      {"ALL_DIGITAL TRUE", WARN("No analogue ports on this device. ALL_DIGITAL Command ignored")},
  });
}

// PORTB_PULLUPS gives no message on the 12F509 but a warning here, so the answer depends on the
// device and not on its core alone. ADDLW is the row that brings the ERROR status ExpectMessages
// asks for.
TEST(DirsCompiledRefusals, SwitchStatementsOnASeveralPortDevice) {
  ExpectMessages("16F57", {
      {"PORTB_PULLUPS OFF", WARN("No internal pullup resistors on this device. Command will be ignored")},
      {"ALL_DIGITAL 1", WARN("No analogue ports on this device. ALL_DIGITAL Command ignored")},
      {"ADDLW 1", ERR("ADDLW not supported with 12-bit core devices")},
  });
}

#undef ERR
#undef WARN

// ------------------------------------------------------- #ENABLE / #DISABLE

// Routines forced in by #ENABLE are written whole; those #DISABLE names are
// replaced by their request symbols (and DELAYMS's timing equate); the
// library then assembles with the program.
TEST(DirsCompiled, EnableAndDisableShapeTheLibrary) {
  rig::TempDir dir;
  // RANDOM, DELAYMS and SLEEP stand in both lists, which shows that #DISABLE wins over #ENABLE.
  // SNOOZE is only enabled and gets its whole routine, although the program is a bare nop that
  // uses none of them.
  rig::Compilation c = rig::CompileBasic(dir, "PROG.BAS",
                                         "#ENABLE SNOOZE, RANDOM, DELAYMS, SLEEP\n"
                                         "#DISABLE RANDOM, DELAYMS, SLEEP\n"
                                         "@ nop\n");
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  const std::string library = ReadFile(dir.File("PROG.QMZ"));
  // Text before org 0 is left out of the comparison. The ASSERT below keeps npos from reaching
  // substr, which would throw.
  const std::size_t from = library.find("\torg 0\n");
  ASSERT_NE(from, std::string::npos) << library;
  // The i@nt block is present without being named in #ENABLE because the sn@ze routine ends with a
  // jump to it. The goto at address 0 leads past the routines, so execution does not fall into
  // them.
  EXPECT_EQ(library.substr(from),
            "\torg 0\n"
            "\tgoto Start@\n"
            "RANDOM#REQ = 1\n"
            "sn@ze bsf 3,5\n"
            "\tiorlw 248\n"
            "\tandwf 1,f\n"
            "\tandlw 15\n"
            "\tiorwf 1,f\n"
            "\tclrwdt\n"
            "\tsleep\n"
            "\tmovlw 15\n"
            "\tiorwf 1,f\n"
            "\tgoto i@nt\n"
            "SLEEP#REQ = 1\n"
            "DELAYMS#REQ = 1\n"
            "DELAYMS#TIMING = 991\n"
            "i@nt bcf 3,7\n"
            "i@nt2 bcf 3,5\n"
            "\tbcf 3,6\n"
            "\tnop\n"
            "\treturn\n"
            "Start@\n");
  // The words of the text above: the goto at 0, ten instructions from sn@ze at 1 to 10, five from
  // i@nt at 11 to 15, then Start@ at 16. The equates take no program word.
  EXPECT_EQ(c.assembly.symbols.Value("Start@"), 16);
  EXPECT_EQ(c.assembly.symbols.Value("i@nt"), 11);
}

} // namespace
