// RETURN, JUMP, SET_BANK, RESET_BANK and the macro-parameter statements.
#include <functional>

#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Scanner.h"
#include "emit/Mnemonics.h"
#include "emit/PlainStatements.h"
#include "tests/support/Emit.h"
#include "tests/support/TestNames.h"

using support::Define;
using support::Messages;
using support::TakeText;
using support::UseDevice;

namespace {

// Puts a statement into the scanner with the cursor behind its first word.
void Statement(const std::string& text) {
  // The statement is loaded first, since the cursor set below is an offset into this same text.
  LoadStatementText(text);
  StatementBuffer& sb = State().Statement;
  // The cursor goes to the first space or tab, or to the end of the text when the statement has no
  // operand: "SET_BANK YY" gives 8, "RETURN" gives 6. The handlers under test therefore start at
  // the operand, and the keyword itself is never checked here.
  sb.cursor = static_cast<std::uint32_t>(text.find_first_of(" \t") == std::string::npos ? text.size()
                                                                                        : text.find_first_of(" \t"));
  sb.newLine = false;
}

// One row of the table. The compile step may clear a register before the statement, so that a bank
// is already selected, or after it, to show which bank the statement leaves recorded. In the
// expected text a bar parts the lines and a tilde leads instructions and macro calls, but not the
// ram_bank lines. An empty text means the statement must write nothing.
struct Case {
  const char* device;
  const char* source;
  std::function<void()> compile;
  const char* lines;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.device << ": " << c.source; }

// YY at 0xA0 lies in bank 1 of the 16F877A and XX at 0x20 in bank 0. Clearing YY first makes
// RETURN write the switch back to bank 0. After WORD_BYTE, XX is cleared with no bank switch, so
// bank 0 is on record; after RETURN_WORD, YY is cleared without one, so bank 1 still is.
const Case kCases[] = {
    {"16F877A", "RETURN", [] { EmitClrf("YY"), CompileReturn(); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Bcf STATUS,5|ram_bank = 0|~Return"},
    {"16F877A", "RETURN", [] { Define("DEBUG_STACK", 0x7F), CompileReturn(); }, "~Decf DEBUG_STACK,F|~Return"},
    {"12F508", "RETURN", [] { CompileReturn(); },
     "~Decf S@STP,W|~Movwf FSR|~Movf INDF,W|~Movwf ZQ4|~Clrf FSR|~Movf ZQ4,F|~Btfsc STATUS,2|~Retlw 0|~Decf S@STP,F|~Goto 508"},
    {"12F509", "RETURN", [] { CompileReturn(); },
     "~Decf S@STP,W|~Movwf FSR|~Movf INDF,W|~Movwf ZQ4|~Clrf FSR|~Movf ZQ4,F|~Btfsc STATUS,2|~Retlw 0|~Decf S@STP,F|~F@Jump 1019"},
    {"16F57", "RETURN", [] { CompileReturn(); },
     "~Decf S@STP,W|~Movwf FSR|~Movf INDF,W|~Movwf ZQ4|~Clrf FSR|~Movf ZQ4,F|~Btfsc STATUS,2|~Retlw 0|~Decf S@STP,F|~F@Jump 2042"},
    {"16F84", "RETURN X", [] { CompileReturn(); }, ""},
    {"16F84", "JUMP lab_1 ' to the end", [] { CompileJump(); }, "~Goto LAB_1 "},
    {"16F84", "JUMP here: X = 1", [] { CompileJump(); }, "~Goto HERE"},
    {"16F877A", "SET_BANK YY", [] { EmitClrf("YY"), CompileSetBankStatement(); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~Bsf STATUS,5|~Bcf STATUS,6|ram_bank = 1"},
    {"16F877A", "SET_BANK Other_Thing", [] { CompileSetBankStatement(); }, "~BANKSEL Other_Thing"},
    {"16F877A", "SET_BANK YY.3", [] { CompileSetBankStatement(); }, ""},
    {"16F877A", "SET_BANK 5", [] { CompileSetBankStatement(); }, ""},
    {"16F877A", "RESET_BANK", [] { CompileResetBank(); }, "~Bcf STATUS,5|~Bcf STATUS,6|ram_bank = 0"},
    {"18F452", "RESET_BANK", [] { CompileResetBank(); }, "~Movlb 0|ram_bank = 0"},
    {"16F877A", "WORD_BYTE wIn , bOut ' note",
     [] { EmitClrf("YY"), CompileMacroParameterStatement("WORD_BYTE"), EmitClrf("XX"); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~word_byte wIn , bOut |~Clrf XX"},
    {"16F877A", "RETURN_WORD wOut", [] { EmitClrf("YY"), CompileMacroParameterStatement("RETURN_WORD"), EmitClrf("YY"); },
     "~Bsf STATUS,5|ram_bank = 1|~Clrf YY|~return_word wOut|~Clrf YY"},
    {"12F509", "DWORD_BIT a, b, 1", [] { CompileMacroParameterStatement("DWORD_BIT"); }, ""},
    {"16F877A", "BYTE_FLOAT a, b", [] { CompileMacroParameterStatement("BYTE_FLOAT"); }, ""},
    {"18F452", "BYTE_FLOAT a, b", [] { CompileMacroParameterStatement("BYTE_FLOAT"); }, "~byte_float a, b"},
};

class PlainStatements : public ::testing::TestWithParam<Case> {};

// The device comes first because the addresses of XX and YY depend on its core, and both names
// must exist before the compile step runs. Rows that expect no text go through the assembler check
// too.
TEST_P(PlainStatements, WriteTheirLines) {
  const Case& c = GetParam();
  UseDevice(c.device);
  Define("XX", State().Device.CORE == CORE_16 ? 0x20 : 0x20);
  // Both addresses lie outside bank 0, 0x2C5 in bank 2 of an 18F452, so clearing YY has to select
  // a bank.
  Define("YY", State().Device.CORE == CORE_16 ? 0x2C5 : 0xA0);
  Statement(c.source);
  c.compile();
  // The macros the parameter statements call: REG_LD16.INC's on the 16-bit
  // core, elsewhere as a user's INCLUDE file defines them (gpasm needs a
  // line in each).
  if (IsCore16())
    support::ExpectAssembles(State().AsmText);
  else
    support::ExpectAssembles(State().AsmText, {"word_byte macro w, b\n\tnop\n\tendm",
                                               "return_word macro w\n\tnop\n\tendm"});
  EXPECT_EQ(TakeText(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainStatements, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // The index keeps the names unique, as GoogleTest requires: RETURN on
                           // the 16F877A stands in the table twice.
                           return support::NameText(std::string(info.param.device) + " " + info.param.source) + "_" +
                                  std::to_string(info.index);
                         });

// Statements that are refused must say why; the table above checks that such statements write no
// code.
TEST(PlainStatements, Diagnostics) {
  struct Diagnostic {
    const char* device;
    const char* source;
    std::function<void()> compile;
    const char* message;
  };
  const Diagnostic cases[] = {
      {"16F84", "RETURN X", CompileReturn,
       "PARAMETER PUSHING is not supported in this version of the compiler. Version 3.0 onwards only"},
      {"16F84", "JUMP", CompileJump, "General Syntax Error"},
      {"16F877A", "SET_BANK YY.3", CompileSetBankStatement, "Cannot set the BANK of a BIT type variable"},
      {"16F877A", "SET_BANK 5", CompileSetBankStatement, "Cannot set the BANK using a numeric constant"},
      {"12F509", "DWORD_BIT a, b, 1", [] { CompileMacroParameterStatement("DWORD_BIT"); },
       "DWORD_BIT not supported with 12-bit core devices"},
      {"16F877A", "WORD_FLOAT a, b", [] { CompileMacroParameterStatement("WORD_FLOAT"); },
       "WORD_FLOAT macro call is only supported with 16-bit core devices"},
  };
  for (const Diagnostic& d : cases) {
    UseDevice(d.device);
    // Errors are recorded in pass 3, so the pass is set before the statement compiles.
    State().CompilePass = 3;
    Define("YY", 0xA0);
    Statement(d.source);
    d.compile();
    // A search, not a comparison: the message may stand among other text.
    EXPECT_NE(Messages().find(d.message), std::string::npos) << d.source << "\n" << Messages();
  }
}

// The three statements run one after another on a single device setup, with no reset between them.
TEST(PlainStatements, BankselRemindersAndFloatRequests) {
  UseDevice("18F452");
  Statement("SET_BANK Other");
  CompileSetBankStatement();
  EXPECT_NE(Messages().find("switching to MPASM's BANKSEL directive"), std::string::npos) << Messages();
  EXPECT_NE(Messages().find("Use with caution"), std::string::npos);

  Statement("FLOAT_WORD f, w");
  CompileMacroParameterStatement("FLOAT_WORD");
  EXPECT_TRUE(State().Requests.Requested("FloatLibrary"));
  EXPECT_TRUE(State().Requests.Requested("INT@3232"));
  Statement("DWORD_FLOAT d, f");
  CompileMacroParameterStatement("DWORD_FLOAT");
  EXPECT_TRUE(State().Requests.Requested("FLO@3232S"));
  // Find gives a negative index for a missing name, so this asks that DWORD_FLOAT's compile leaves
  // the variable declared.
  EXPECT_GE(State().Variables.Find("QMZ_BARG"), 0);
  EXPECT_TRUE(IsMacroParameterKeyword("RETURN_FLOAT"));
  // RETURN begins like RETURN_FLOAT but has its own handler, so the keyword test must not accept
  // it.
  EXPECT_FALSE(IsMacroParameterKeyword("RETURN"));
}

} // namespace
