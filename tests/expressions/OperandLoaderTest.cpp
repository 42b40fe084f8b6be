// The operand loader: which routine each operand form reaches, its errors,
// and loaded values checked in gpsim.
#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "core/Scanner.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/OperandLoader.h"
#include "tests/support/Emit.h"
#include "tests/support/Moves.h"
#include "tests/support/TestNames.h"

using support::Define;
using support::DefineBytes;
using support::UseDevice;

namespace {

// The operand text in the scanner, cursor at its start.
void Operand(const std::string& text) {
  LoadStatementText(text);
  State().Statement.cursor = 0;
}

// Gives the tests one symbol of each sort the operands name: variables of one, two and four bytes,
// a label and a macro. The type is written into a row found by name, so each Define must come
// before the lookup of that name.
void Variables() {
  Define("AA", 0x20);
  DefineBytes("WW", 0x22, 2);
  DefineBytes("DD", 0x24, 4);
  DefineBytes("FF", 0x28, 4);
  DefineBytes("QMZ_AARG", 0x30, 4);
  State().Variables.Row(State().Variables.Find("WW")).type = TC_WORD;
  State().Variables.Row(State().Variables.Find("DD")).type = TC_DWORD;
  State().Variables.Row(State().Variables.Find("FF")).type = TC_FLOAT;
  State().Labels.Add("LAB");
  State().Macros.Add("MAC");
}

// One row of the table. An empty destination goes with TC_W, where the value stays in W. In lines,
// "|" separates the instructions, and an empty string means that nothing was emitted.
struct Case {
  const char* operand;
  std::uint8_t kind;
  const char* destination;
  bool result;
  const char* lines;
};

// gtest finds this printer by argument-dependent lookup, so it must stay in the namespace of Case.
// The cast makes kind print as a number, since a std::uint8_t would be streamed as a character.
void PrintTo(const Case& c, std::ostream* os) { *os << c.operand << " into kind " << int(c.kind); }

// Constants are cut to the destination's bytes, high byte first: 300 is 1 * 256 + 44, and -5 as a
// word is $FFFB, hence 255 and 251. For AA.1, Btfsc skips the Movlw 1 when the bit is clear,
// leaving the 0 from Clrw. The last two rows return true yet emit nothing, so a true result alone
// does not prove that code was written.
const Case kCases[] = {
    {"300", TC_BYTE, "DD", true, "~Movlw 44|~Movwf DD"},
    {"300", TC_WORD, "DD", true, "~Movlw 1|~Movwf DDH|~Movlw 44|~Movwf DD"},
    {"-5", TC_WORD, "DD", true, "~Movlw 255|~Movwf DDH|~Movlw 251|~Movwf DD"},
    {"-5", TC_W, "", true, "~Movlw 251"},
    {"~5", TC_BYTE, "DD", true, "~Movlw 250|~Movwf DD"},
    {"$FF", TC_BIT, "DD", true, "~Bsf DD,2"},
    {"AA", TC_W, "", true, "~Movf AA,W"},
    {"AA", TC_WORD, "DD", true, "~Clrf DDH|~Movf AA,W|~Movwf DD"},
    {"-AA", TC_BYTE, "DD", true, "~Comf AA,W|~Addlw 1|~Movwf DD"},
    {"WW.HIGHBYTE", TC_BYTE, "DD", true, "~Movf WWH,W|~Movwf DD"},
    {"AA.1", TC_BYTE, "DD", true, "~Clrw|~Btfsc AA,1|~Movlw 1|~Movwf DD"},
    {"LAB", TC_W, "", true, "~Movlw LAB"},
    {"LAB", TC_BIT, "DD", false, ""},
    {"~FF", TC_BYTE, "DD", false, ""},
    {"~WW", TC_FLOAT, "DD", false, ""},
    {"\"abc\"", TC_BYTE, "DD", false, ""},
    {"MAC", TC_BYTE, "DD", false, ""},
    {"", TC_BYTE, "DD", false, ""},
    {"AA", TC_LABEL, "DD", true, ""},
    {"NOWHERE", TC_BYTE, "DD", true, ""},
};

class OperandLoader : public ::testing::TestWithParam<Case> {};

TEST_P(OperandLoader, ReachesTheRoutineOfItsForm) {
  const Case& c = GetParam();
  UseDevice("16F84");
  Variables();
  Operand(c.operand);
  // The 2 is the bit number, which shows only in the row with a TC_BIT destination that succeeds,
  // as "Bsf DD,2".
  EXPECT_EQ(LoadNextOperand(c.kind, c.destination, 2), c.result);
  EXPECT_EQ(support::TakeAssembledText(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Forms, OperandLoader, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           const std::string into = info.param.destination[0] ? info.param.destination : "W";
                           // The index keeps the names unique, as gtest requires: "300" into DD
                           // occurs twice, differing only in kind.
                           return support::NameText(std::string(info.param.operand) + " into " + into) + "_" +
                                  std::to_string(info.index);
                         });

TEST(OperandLoader, ErrorTexts) {
  struct Expect {
    const char* operand;
    std::uint8_t kind;
    const char* message;
  };
  // Each message is sought as a substring of the collected text, and the loader's return value is
  // not checked here.
  for (const Expect& e : {Expect{"~FF", TC_WORD, "FF is an unsupported variable type/value at this position"},
                          Expect{"\"abc\"", TC_BYTE, "Quoted character strings not supported at this position"},
                          Expect{"MAC", TC_BYTE, "Cannot use macro call MAC at this position"},
                          Expect{"", TC_BYTE, "Variable or Value is Missing"},
                          Expect{"~AA", TC_FLOAT, "General Syntax Error"}}) {
    UseDevice("16F84");
    State().CompilePass = 3;
    Variables();
    Operand(e.operand);
    LoadNextOperand(e.kind, "DD", 0);
    EXPECT_NE(support::Messages().find(e.message), std::string::npos) << e.operand << "\n" << support::Messages();
  }
}

TEST(OperandLoader, LoadedValuesInGpsim) {
  for (const char* device : {"16F877A", "18F452"}) {
    UseDevice(device);
    support::RamPlacer ram;
    std::vector<support::ExpectedByte> expected;
    std::string a = ram.Place("LA", 1, 1), w = ram.Place("LW", 2, 2), d1 = ram.Place("LD", 4, 3);
    std::string d2 = ram.Place("LE", 2, 0), d3 = ram.Place("LF", 1, 2);
    State().Variables.Row(State().Variables.Find(w)).type = TC_WORD;
    support::Preset(a, 1, 0x07);
    support::Preset(w, 2, 0x1234);
    struct Load {
      std::string text;
      std::uint8_t kind;
      std::string dst;
    };
    // The three loads go into one program with separate destinations, so a single run can check
    // them all. With LA at 7, -LA must carry its sign through all four bytes, $FFFFFFF9; ~$1234 is
    // $EDCB.
    for (const Load& l : {Load{"-" + a, TC_DWORD, d1}, Load{"~" + w, TC_WORD, d2}, Load{w + ".HIGHBYTE", TC_BYTE, d3}}) {
      Operand(l.text);
      EXPECT_TRUE(LoadNextOperand(l.kind, l.dst, 0)) << l.text;
    }
    support::ExpectValue(expected, d1, 4, 0xFFFFFFF9u, "-LA into a DWORD");
    support::ExpectValue(expected, d2, 2, 0xEDCB, "~LW into a WORD");
    support::ExpectValue(expected, d3, 1, 0x12, "LW.HIGHBYTE into a BYTE");
    support::RunAndCheck(expected);
  }
}

} // namespace
