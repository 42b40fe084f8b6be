// SYMBOL: the rows it declares and its refusals.
#include <gtest/gtest.h>

#include <string>

#include "state/CompilerState.h"
#include "core/Symbols.h"
#include "declarations/Symbol.h"
#include "tests/support/State.h"
#include "tests/support/Emit.h"

namespace {

// Checks the rows SYMBOL adds and the messages it gives when it refuses. Begin sets up the device
// and a small variable table, then After loads one line as the current statement, runs
// CompileSymbol and looks the name up, which leaves the result in the shared State().Resolved. The
// refusal test skips the lookup and reads MessageList. Begin has to run before each statement,
// since cases reuse names such as SPEED and X.
void Begin(int pass = 3) {
  support::UseDevice("16F877A");
  CompilerState& st = State();
  st.CompilePass = static_cast<std::uint8_t>(pass);
  st.CurrentFileName = "/p/PROG.BAS";
  st.CurrentLineNumber = 4;
  VariableRow r;
  r.kind = SK_USER;
  // TOTALH at 0x21 is the high byte of the word at 0x20; TOTAL.HIGHBYTE must resolve to this row.
  for (auto [name, type, value] : {std::tuple{"TOTAL", TC_WORD, 0x20}, std::tuple{"TOTALH", TC_BYTE, 0x21},
                                   std::tuple{"MOTOR_RATE", TC_BYTE, 0x22}}) {
    r.name = r.text = name;
    r.type = type;
    r.value = value;
    State().Variables.Append(r);
  }
  // r keeps SK_USER from above, so C1 is a user row as well.
  r.name = "C1";
  r.text = "5";
  r.type = TC_CONST;
  r.value = 5;
  State().Variables.Append(r);
}

// The row the name resolves to after the statement.
const ResolvedOperand& After(const std::string& line, const std::string& name) {
  support::Statement(line);
  CompileSymbol();
  std::string n = name;
  // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(FindVariable(false, n)) << line << "\n" << (State().MessageList.empty() ? "" : State().MessageList[0]);
  return State().Resolved;
}

TEST(DirsSymbol, Declarations) {
  struct Case {
    const char* line;
    const char* name;
    std::uint8_t type;
    const char* text;
  } cases[] = {
      {"SYMBOL LED = PORTB.0", "LED", TC_BIT, "PORTB"},
      {"SYMBOL HI = TOTAL.HIGHBYTE", "HI", TC_BYTE, "TOTALH"},
      {"SYMBOL SPEED = MOTOR_RATE", "SPEED", TC_BYTE, "MOTOR_RATE"},
      {"SYMBOL SPEED MOTOR_RATE", "SPEED", TC_BYTE, "MOTOR_RATE"},
      {"SYMBOL LIMIT = 100", "LIMIT", TC_CONST, "100"},
      {"SYMBOL HALF = 1 / 2", "HALF", TC_CONST, "0"},
      {"SYMBOL MASK = ~0", "MASK", TC_CONST, "-1"},
      {"SYMBOL NEG = -1", "NEG", TC_CONST, "-1"},
      {"SYMBOL C2 = C1 * 2", "C2", TC_CONST, "10"},
      {"SYMBOL C3 = C1", "C3", TC_CONST, "5"},
      {"SYMBOL X = C1 - 1", "_X", TC_CONST, "4"},
      // A variable followed by more of an expression is no alias of it: the
      // expression is folded with the register's address.
      {"SYMBOL NEXT_PORT = PORTB + 1", "NEXT_PORT", TC_CONST, "7"},
  };
  for (const Case& c : cases) {
    Begin();
    // r refers to shared state, so it must be read before the next lookup.
    const ResolvedOperand& r = After(c.line, c.name);
    EXPECT_EQ(r.type, c.type) << c.line;
    EXPECT_EQ(r.text, c.text) << c.line;
  }
}

// The decimal point decides: 1.0 / 2 stays 0.5, while the integer 1 / 2 above folds to 0.
TEST(DirsSymbol, FloatConstant) {
  Begin();
  const ResolvedOperand& r = After("SYMBOL HALF = 1.0 / 2", "HALF");
  EXPECT_EQ(r.type, TC_FLOAT_CONST);
  EXPECT_EQ(r.text, "0.5");
}

TEST(DirsSymbol, Refusals) {
  struct Case {
    const char* line;
    std::string message;
  } cases[] = {
      {"SYMBOL MAX = 1", "'MAX' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"SYMBOL PRINT = 1", "'PRINT' is a PROTECTED keyword used by the compiler or assembler, and cannot be used at this position"},
      {"SYMBOL", "Missing Alias name"},
      {"SYMBOL X =", "Missing Alias name"},
      {"SYMBOL MOTOR_RATE = 1", "Duplicate Declaration 'MOTOR_RATE' "},
      {"SYMBOL X = NOSUCHNAME", "Variable ' NOSUCHNAME ' not found"},
  };
  for (const Case& c : cases) {
    Begin();
    support::Statement(c.line);
    CompileSymbol();
    // Stops the test before MessageList[0] is read from an empty list.
    ASSERT_FALSE(State().MessageList.empty()) << c.line;
    EXPECT_NE(State().MessageList[0].find(c.message), std::string::npos) << c.line << "\n" << State().MessageList[0];
  }
}

}  // namespace
