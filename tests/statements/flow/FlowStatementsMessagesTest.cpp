// The messages of the flow statements, word for word, each on the line that
// causes it; and the lines that GOTO, CALL and SCALL write as they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/rig/Rig.h"
#include "tests/support/LibrarySim.h"

namespace {

const char* const kDeclarations =
    "DIM A AS BYTE\nDIM W1 AS WORD\nDIM F1 AS FLOAT\nDIM BT AS BIT\nDIM AR[4] AS BYTE\nSYMBOL K = 100\n";

// One statement that must fail and the error it must give. The statement may hold a number in
// braces, which Expand turns into a list of that many labels, or a line break when the fault needs
// a second line.
struct MessageCase {
  // Part of the case because the same statement can fail differently by core: GOSUB L1 [A] has one
  // message on the 16F877A and another on the 16F505.
  const char* device;
  const char* statement; // the line after the declarations
  // Given without the stars and the exclamation mark around it, which the test adds, so a text
  // that ends in "!" here would be looked for with two.
  const char* message;   // the error, shown on that line
};

// Builds a list of count references to L1, separated by commas. Before each label whose index is a
// multiple of 16 the separator also continues the line, so the list is spread over several source
// lines: Labels(3) gives "L1, L1, L1", and Labels(256) breaks before labels 16, 32 and so on up to
// 240, which makes 15 continuations.
std::string Labels(int count) {
  std::string text;
  // The first label takes no separator, so the text starts with L1 and no comma is left at either
  // end.
  for (int j = 0; j < count; ++j) text += (j ? (j % 16 == 0 ? ", _\n" : ", ") : "") + std::string("L1");
  return text;
}

// The cases are compiled one at a time, so their order does not matter. A statement may use only
// the names declared above and the label L1, since an unknown name could bring up a different
// error first. {256} is one label more than the 255 that the message allows, and 256 and 300 in
// LOOKUP and LOOKDOWN are values that no longer fit a byte.
const MessageCase kCases[] = {
    {"16F877A", "FOR 5 = 1 TO 3 : NEXT", "BYTE, WORD,or DWORD type variable Required. Try a REPEAT-UNTIL loop instead"},
    {"16F877A", "FOR F1 = 1 TO 3 : NEXT", "BYTE, WORD,or DWORD type variable Required. Try a REPEAT-UNTIL loop instead"},
    {"16F877A", "FOR BT = 0 TO 1 : NEXT", "BYTE, WORD,or DWORD type variable Required. Try a REPEAT-UNTIL loop instead"},
    {"16F877A", "FOR AR = 1 TO 3 : NEXT",
     "Cannot use an array as first variable in a FOR-NEXT statement. Try a REPEAT-UNTIL loop instead"},
    {"16F877A", "FOR A 1 TO 3 : NEXT", "Equals operator '=' missing"},
    {"16F877A", "FOR A = 1 3 : NEXT", "FOR statement's 'TO' directive missing"},
    {"16F877A", "FOR A = 1.5 TO 3 : NEXT", "Floating point constants are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead"},
    {"16F877A", "FOR A = BT TO 3 : NEXT", "BIT type variables are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead"},
    {"16F877A", "FOR A = 1 TO BT : NEXT", "BIT type variables are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead"},
    {"16F877A", "FOR A = 1 TO F1 : NEXT", "Floating point variables are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead"},
    {"16F877A", "FOR A = 1 TO 3 STEP A + 1 : NEXT", "Expressions not supported as STEP value"},
    {"16F877A", "FOR A = 1 TO 3 STEP : NEXT", "Variable or Value is Missing"},
    {"16F877A", "FOR A = 1 TO 3 STEP BT : NEXT", "BIT type variables are not valid for STEP"},
    {"16F877A", "FOR A = 1 TO 3 STEP F1 : NEXT", "Floating point variables are not valid for STEP"},
    {"16F877A", "FOR A = 1 TO 3 STEP 0.5 : NEXT", "Floating point constants are not valid for STEP"},
    {"16F877A", "FOR A = \"XY\" TO 3 : NEXT", "A Quoted character string is not supported at this position"},
    {"16F877A", "FOR A = 1 TO 3\nA = 2", "] FOR without NEXT"},
    {"16F877A", "FOR A = 1 TO 3 : NEXT W1", "NEXT W1 does not match FOR A"},
    {"16F505", "FOR W1 = 1 TO 3 : FOR A = 1 TO 3 : NEXT W1 : NEXT A", "NEXT W1 does not match FOR A"},
    {"16F877A", "GOTO", "LABEL name missing from GOTO"},
    {"16F877A", "GOSUB", "Label Name missing or incorrect with GOSUB command"},
    {"16F877A", "GOSUB L1 [A]", "PARAMETER PUSHING is not supported in this version of the compiler. Version 3.0 onwards only"},
    {"16F505", "GOSUB L1 [A]", "Parameter pushing only supported with 16-bit core devices"},
    {"16F877A", "CALL", "LABEL name missing from CALL"},
    {"16F877A", "CALL (L1 + 2)", "Closing parenthasis ')' missing"},
    {"16F877A", "INC 5", "Cannot increment a numeric constant"},
    {"16F877A", "DEC 5", "Cannot decrement a numeric constant"},
    {"16F877A", "INC \"AB\"", "A Quoted character string is not supported at this position"},
    {"16F877A", "SWAP F1, A", "FLOAT is an unsupported variable type/value at this position"},
    {"16F877A", "SWAP A W1", "Comma missing, or command terminated incorrectly"},
    {"16F877A", "SET", "Variable or Value is Missing"},
    {"16F877A", "BRANCH A, []", "LABEL Missing"},
    {"16F877A", "BRANCH F1, [L1]", "Floating point not supported with BRANCH"},
    {"16F877A", "BRANCHL \"AB\", [L1]", "A Quoted character string is not supported at this position"},
    {"16F877A", "BRANCH A, [L1, \"X\"]", "A Quoted character string is not supported at this position"},
    {"16F505", "BRANCHL A, [\"X\"]", "A Quoted character string is not supported at this position"},
    {"18F452", "ON A GOTO L1, \"X\"", "A Quoted character string is not supported at this position"},
    {"16F877A", "ON A FOO L1", "GOTO, GOTOL, or GOSUB text Missing"},
    {"16F877A", "ON A GOSUB L1", "ON GOSUB only supported on 16-bit core devices"},
    {"16F877A", "BRANCHL A, [{256}]", "Maximum of 255 LABELS exceeded"},
    {"16F505", "BRANCHL A, [{256}]", "Maximum of 255 LABELS exceeded"},
    {"18F452", "BRANCH A, [{256}]", "Maximum of 255 LABELS exceeded"},
    {"16F877A", "LOOKUP F1, [1], A", "Floating point not supported with LOOKUP"},
    {"16F877A", "LOOKUP A, [1, A], A", "Only Constant expressions allowed in LOOKUP table"},
    {"16F877A", "LOOKDOWN A, [1, A], A", "Only Constant integer values allowed in LOOKDOWN table"},
    {"16F877A", "LOOKDOWN A, [1 + A], A", "Only Constant expressions allowed in LOOKDOWN table"},
    {"16F877A", "LOOKUP A, [256], A", "Constant value too large for LOOKUP command. Use LOOKUPL instead"},
    {"16F877A", "LOOKUP A, [-1], A", "Constant value too large for LOOKUP command. Use LOOKUPL instead"},
    {"16F877A", "LOOKDOWN A, [300], A", "Constant value too large for LOOKDOWN command. Use LOOKDOWNL instead"},
    {"16F877A", "LOOKUP A, [\"AB, A", "'LOOKUP' Character String End Quote Missing"},
    {"16F877A", "LOOKDOWN BT, [1], A", "BT is an unsupported variable type/value at this position"},
    {"16F877A", "LOOKUP A, [1], \"X\"", "A Quoted character string is not supported at this position"},
    {"16F877A", "LOOKUPL F1, [1], W1", "Floating point not supported with LOOKUPL"},
    {"16F877A", "LOOKDOWNL F1, [1], A", "Floating point not supported with LOOKDOWNL"},
    {"16F877A", "LOOKDOWNL A, ! [1], A", "Unknown operator"},
    {"16F877A", "LOOKUPL A, [70000], W1", "Value out of range for LOOKUPL"},
    {"16F877A", "LOOKDOWNL A, [1, 70000], A", "Value out of range for LOOKDOWNL"},
    {"16F877A", "LOOKUPL A, [1 + A], W1", "Only Constant expressions allowed in LOOKUPL table"},
    {"16F877A", "LOOKDOWNL A, [2, 1 + A], A", "Only Constant expressions allowed in LOOKDOWNL table"},
    {"16F877A", "LOOKUPL A, [\"AB, W1", "'LOOKUPL' Character String End Quote Missing"},
    {"16F877A", "LOOKDOWNL A, [\"AB, A", "'LOOKDOWNL' Character String End Quote Missing"},
    {"16F877A", "LOOKDOWNL A, [1], \"X\"", "A Quoted character string is not supported at this position"},
};

// Replaces the first number in braces by that many labels, so "BRANCHL A, [{256}]" becomes a list
// of 256. Text without an opening brace comes back unchanged. Only one pair is handled, and
// std::stoi throws if there is no number between the braces.
std::string Expand(std::string text) {
  const std::string::size_type open = text.find('{');
  if (open == std::string::npos) return text;
  const std::string::size_type close = text.find('}', open);
  return text.replace(open, close - open + 1, Labels(std::stoi(text.substr(open + 1, close - open - 1))));
}

// Compiles each case as a program of its own and looks for the complete error line, with line
// number, file path and message, among the messages of the compiler. Other messages may stand
// beside it, so a statement that causes a second error still passes.
TEST(FlowStatementsMessages, EachOnItsLine) {
  for (const MessageCase& c : kCases) {
    // Adds the statement to any failure reported in this pass, since all cases share the one
    // expectation below.
    SCOPED_TRACE(c.statement);
    rig::TempDir dir;
    const std::string header = "DEVICE " + std::string(c.device) + "\n";
    // L1 is defined after the statement, so a jump or a list that names it refers to a label that
    // exists and the error comes from the fault being tested.
    const std::string source = header + kDeclarations + Expand(c.statement) + "\nL1:\nSTOP\n";
    rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
    // A long list is reported on its last continuation line.
    const std::string before = header + kDeclarations;
    // The same expansion as in the source, because the breaks that Labels put in have to be
    // counted.
    const std::string statement = Expand(c.statement);
    std::size_t continuations = 0;
    // Only a line break directly after an underscore counts. The plain break in the case of the
    // FOR without NEXT is left out on purpose: that error belongs to the line of the FOR, not to
    // the one after it.
    for (std::size_t at = statement.find("_\n"); at != std::string::npos; at = statement.find("_\n", at + 1)) ++continuations;
    const std::string line = std::to_string(std::count(before.begin(), before.end(), '\n') + 1 + continuations);
    const std::string expected =
        "Error at Line [" + line + "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** " + c.message + "! ***";
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << compiled.ResultText();
  }
}

// A NEXT that names the outer loop's variable inside an inner loop is
// reported at the NEXT, and the program fails instead of closing the inner loop.
TEST(FlowStatementsMessages, NextOfAnotherLoopAtTheNext) {
  rig::TempDir dir;
  const std::string source = std::string("DEVICE 16F628A\n") + kDeclarations +   // lines 1 to 7
                             "FOR A = 1 TO 3\n"                                     // 8
                             "  FOR W1 = 1 TO 4\n"                                  // 9
                             "  NEXT A\n"                                           // 10
                             "NEXT W1\n"                                            // 11
                             "STOP\n";
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  EXPECT_FALSE(compiled.Succeeded());
  EXPECT_EQ(compiled.statusLine, "ERROR") << compiled.ResultText();
  // The middle part that both messages share, from the bracket after the line number up to the
  // opening stars.
  const std::string in = "]\tIn file [" + dir.File("PROG.BAS") + "]\t*** ";
  for (const std::string& expected : {"Error at Line [10" + in + "NEXT A does not match FOR W1! ***",
                                     "Error at Line [11" + in + "NEXT W1 does not match FOR A! ***"})
    EXPECT_NE(std::find(compiled.messages.begin(), compiled.messages.end(), expected), compiled.messages.end())
        << expected << "\n" << compiled.ResultText();
}

// Text in parentheses is the assembler's to work out; SCALL is a plain call;
// a named constant is called at its value.
TEST(FlowStatementsMessages, RawJumpsAndCalls) {
  // Nothing is run here; the test compares text in the assembler file that the compiler writes
  // beside the source.
  rig::TempDir dir;
  // K is the symbol of 100 from the declarations, so CALL K has to appear as a call of 100. The
  // spacing inside the parentheses differs between GOTO and CALL, because the text has to come
  // through exactly as written.
  const std::string source = std::string("DEVICE 16F628A\n") + kDeclarations +
                             "GOTO ($ + 2)\nCALL (L1+2)\nSCALL L1\nSCALL (L1)\nCALL K\nL1:\nSTOP\n";
  rig::Compilation compiled = rig::CompileBasic(dir, "PROG.BAS", source);
  ASSERT_TRUE(compiled.Succeeded()) << compiled.ResultText();
  const std::string text = ReadFile(dir.File("PROG.ASM"));
  // Each entry is looked for together with its line end, in either form. Without that, "Call L1"
  // would also be found inside "Call L1+2". The two SCALL lines share one entry, since the
  // parentheses are dropped.
  for (const char* line : {"\tGoto $ + 2", "\tCall L1+2", "\tCall L1", "\tCall 100"})
    EXPECT_TRUE(text.find(std::string(line) + "\n") != std::string::npos ||
                text.find(std::string(line) + "\r\n") != std::string::npos)
        << line << text;
}

} // namespace
