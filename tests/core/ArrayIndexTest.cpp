// The array index parser: index kinds, the compiling and step-over modes, the
// peek, and the errors.
#include <gtest/gtest.h>

#include "core/ArrayIndex.h"
#include "core/ExpressionSeam.h"
#include "tests/support/State.h"

using namespace support;

namespace {

// Records the compile requests; a compiled expression leaves the cursor
// before the "]", as the expression compiler does.
struct CompileLog {
  // Static inline members are shared by the whole test program, so the count is cleared in SetUp;
  // the target is simply overwritten by the next compile request.
  static inline int calls = 0;
  static inline std::string target;
  static void Compile(std::uint8_t type, const std::string& name, std::uint8_t) {
    ++calls;
    // Joins the type number and the destination name, so a test can check both with one string
    // such as "12:WREG".
    target = std::to_string(type) + ":" + name;
    State().Statement.cursor = static_cast<std::uint32_t>(State().Expr.Scan.ScanEndPosition - 1);
  }
};

class ArrayIndexTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The entry table is shared state reached through a reference. A copy is kept here and written
    // back in TearDown, otherwise the recording stub would stay installed for later tests.
    saved_ = ExpressionCompilerEntries();
    ExpressionCompilerEntries().compile = &CompileLog::Compile;
    CompileLog::calls = 0;
    FreshPass(3);
    DeclareUser("I", TC_BYTE);
    DeclareUser("WI", TC_WORD);
    DeclareUser("DI", TC_DWORD);
    DeclareUser("FI", TC_FLOAT);
    DeclareUser("FLAG", TC_BIT, 5);
    DeclareUser("ARR2", TC_BYTE_ARRAY, 4);
    State().Labels.Add("START");
    // Clears last, so that nothing reported during the declarations can upset a test that expects
    // an empty message list.
    ClearMessages();
  }
  void TearDown() override { ExpressionCompilerEntries() = saved_; }

  // Parses the index of "X<rest>" with the cursor after the X.
  std::string Parse(const std::string& rest, std::uint8_t mode) {
    // X is at position 0, so cursor 1 is where the bracket should be. The type, text and word
    // buffer set next play the array being indexed; parsing an index must leave all three as they
    // were, and each call checks this, error cases included.
    SetLine("X" + rest);
    State().Statement.cursor = 1;
    State().Resolved.type = TC_WORD_ARRAY;
    State().Resolved.text = "ARRAY";
    State().Statement.wordBuffer = "X";
    const std::string name = ParseArrayIndex(mode);
    EXPECT_EQ(State().Resolved.type, TC_WORD_ARRAY) << rest;
    EXPECT_EQ(State().Resolved.text, "ARRAY") << rest;
    EXPECT_EQ(State().Statement.wordBuffer, "X") << rest;
    return name;
  }

  ExpressionEntries saved_{};
};

} // namespace

TEST_F(ArrayIndexTest, KindsOfSingleOperands) {
  struct Case { const char* rest; const char* name; int kind; int bit; } cases[] = {
      {"[5]", "5", AIK_CONSTANT, 0},       {"[ $10 ]", "16", AIK_CONSTANT, 0},
      {"[I]", "_I", AIK_BYTE, 0},          {"[WI]", "WI", AIK_WORD, 0},
      {"[DI]", "DI", AIK_DWORD, 0},        {"[FI]", "FI", AIK_FLOAT, 0},
      {"[FLAG]", "FLAG", AIK_BIT, 5},      {"[WI.HIGHBYTE]", "WIH", AIK_BYTE, 0},
      {"[I.3]", "_I", AIK_BIT, 3},         {"[1.5]", "ZQ0", AIK_BYTE, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(std::string(c.rest) + " = 1", kIndexCompile), c.name) << c.rest;
    EXPECT_EQ(State().ArrayIndex.kind, c.kind) << c.rest;
    EXPECT_EQ(State().ArrayIndex.bit, c.bit) << c.rest;
    EXPECT_EQ(State().Statement.Current(), '=') << c.rest; // behind the "]" and its blanks
    EXPECT_EQ(Messages(), "") << c.rest;
  }
}

TEST_F(ArrayIndexTest, ExpressionsCompileIntoWOrAreSteppedOver) {
  EXPECT_EQ(Parse("[I + 1] = 5", kIndexCompile), "WREG");
  EXPECT_EQ(State().ArrayIndex.kind, AIK_EXPRESSION);
  EXPECT_EQ(CompileLog::calls, 1);
  EXPECT_EQ(CompileLog::target, "12:WREG");
  EXPECT_EQ(State().Statement.Current(), '=');

  // No compile request may be made in this mode, so the count stays at 1 and the parser must get
  // past the closing bracket without the stub moving the cursor.
  EXPECT_EQ(Parse("[I + 1] = 5", kIndexStepOver), "WREG");
  EXPECT_EQ(CompileLog::calls, 1);
  EXPECT_EQ(State().Statement.Current(), '=');
  EXPECT_EQ(Messages(), "");

  SetLine("X[I * 2 + 1] = 5");
  State().Statement.cursor = 1;
  EXPECT_EQ(PeekArrayIndex(), "WREG");
  EXPECT_EQ(State().ArrayIndex.kind, AIK_EXPRESSION);
  EXPECT_EQ(State().Statement.cursor, 1u);
  EXPECT_EQ(CompileLog::calls, 1);

  // Four operands exceed the limit of three, yet the result is still reported as an expression in
  // WREG.
  EXPECT_EQ(Parse("[I + WI + DI + FI] = 5", kIndexStepOver), "WREG");
  EXPECT_EQ(State().ArrayIndex.kind, AIK_EXPRESSION);
  EXPECT_NE(Messages().find("Cannot have more than 3 part expressions as an array's index"), std::string::npos);
}

TEST_F(ArrayIndexTest, RefusalsKeepTheDefaultIndex) {
  // The kind stays at byte unless the operand was accepted before the error: "[5 = 1" and "[5].3"
  // fail only after the 5, so they keep the constant kind.
  struct Case { const char* rest; const char* error; int kind; } cases[] = {
      {"[ ] = 1", "Variable or Value is Missing", AIK_BYTE},
      {" = 1", "Square opening bracket '[' missing", AIK_BYTE},
      {"[5 = 1", "Square closing bracket ']' missing", AIK_CONSTANT},
      {"[ARR2] = 1", "ARRAY variables not supported within ARRAY variables", AIK_BYTE},
      {"[5].3 = 1", "Invalid Cast for this type of variable", AIK_CONSTANT},
      {"[START] = 1", "START is an unsupported variable type/value at this position", AIK_BYTE},
      {"[NOWHERE] = 1", "Variable ' NOWHERE ' not found", AIK_BYTE},
  };
  for (const auto& c : cases) {
    ClearMessages();
    Parse(c.rest, kIndexCompile);
    EXPECT_NE(Messages().find(c.error), std::string::npos) << c.rest << ": " << Messages();
    EXPECT_EQ(State().ArrayIndex.kind, c.kind) << c.rest;
    // A refused index leaves the cursor at or beyond the end of the line, so the "= 1" is not
    // parsed as a further statement.
    EXPECT_GE(State().Statement.cursor, State().Statement.lineLength) << c.rest;
  }
  // A peek goes on where it started even after an error.
  ClearMessages();
  SetLine("X[ARR2] = 1");
  State().Statement.cursor = 1;
  PeekArrayIndex();
  EXPECT_EQ(State().Statement.cursor, 1u);
  EXPECT_NE(Messages().find("ARRAY variables not supported"), std::string::npos);
}
