/*
 * Checks what a macro call written as a BASIC statement turns into. InvokeMacro writes lines
 * describing the arguments and a summary, then the call padded with zeros to the parameter limit,
 * then the summary and description again. Tests of this text run in pass 4 and assemble it beside
 * a stub macro MM; tests of messages run in pass 3. MAX_MACRO_PARAMS sets the limit, and
 * MACRO_PARAMS at 0 leaves only the call line.
 */
#include <gtest/gtest.h>

#include "declarations/Macro.h"
#include "expressions/OperatorDispatcher.h"
#include "tests/support/Emit.h"
#include "tests/support/State.h"

using namespace support;

namespace {

// A call of the macro MM written as a statement in pass 4.
void Call(const std::string& line, int form = 0, std::uint8_t type = 0,
          const std::string& destination = "X") {
  StatementOnNewLine(line);
  // Form 0 is a plain statement and gives MM_RETURN=0; form 1 is a call for a value, which gives
  // MM_RETURN=1 and names the destination in RETURN_VAR.
  InvokeMacro(form, "MM", type, destination, 0);
}

// The macro MM with `count` parameters, as a user's INCLUDE file defines it:
// the lines of a call must assemble with it.
std::vector<std::string> Macro(unsigned count) {
  // A count of 3 gives "MM macro p1, p2, p3".
  std::string head = "MM macro";
  for (unsigned i = 1; i <= count; ++i) head += (i == 1 ? " p" : ", p") + std::to_string(i);
  return {head, "\tnop", "\tendm"}; // gpasm crashes on a macro without a line
}

// The lines written, once they assemble beside MM with `count` parameters.
std::string Written(unsigned count) { return AssembledAsmText(Macro(count)); }

// Both ends are included, so Zeros(2, 20) gives nineteen zeros, the places left after a first
// argument.
std::string Zeros(unsigned from, unsigned to) {
  std::string text;
  for (unsigned i = from; i <= to; ++i) text += ",0";
  return text;
}

} // namespace

// With no arguments the first place also gets a zero, so the call still fills all 20 places while
// PRM_COUNT stays 0.
TEST(DeclMacroCall, WithoutArguments) {
  FreshWithPorts(4);
  Call("MM");
  const std::string summary = " Variable MAX_PARAMS=20,MM_RETURN=0,PRM_COUNT=0\n";
  EXPECT_EQ(Written(20), summary + "\tMM 0" + Zeros(2, 20) + "\n" + summary);
  FreshWithPorts(4);
  State().Declare.MACRO_PARAMS = 0;
  Call("MM : X = 1");
  EXPECT_EQ(Written(20), "\tMM 0" + Zeros(2, 20) + "\n");
}

// Each constant gets the smallest type that holds it, with separate types for negative values: 5
// is type 8, 300 is 16, -1 is 10 and -70000 is 31. The byte-sized -1 is passed as 255, while
// -70000 keeps its sign.
TEST(DeclMacroCall, ConstantsAreTypedBySizeAndSign) {
  FreshWithPorts(4);
  State().Declare.MAX_MACRO_PARAMS = 4;
  Call("MM 5, 300, -1, -70000");
  const std::string description =
      " Variable PRM_1=8,PRM_2=16,PRM_3=10,PRM_4=31\n Variable MM_LST_PRM=0\n";
  const std::string summary = " Variable MAX_PARAMS=4,MM_RETURN=0,PRM_COUNT=4\n";
  EXPECT_EQ(Written(4), description + summary + "\tMM 5,300,255,-70000\n" + summary + description);
  EXPECT_EQ(Messages(), "");
}

TEST(DeclMacroCall, QuotedCharactersAndBitsAndValueCalls) {
  FreshWithPorts(4);
  State().Declare.MAX_MACRO_PARAMS = 3;
  Call("MM \"Ab\", PORTB.3", 1, 0, "RESULT");
  const std::string text = Written(3);
  EXPECT_NE(text.find("\tMM 'A','b',PORTB\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" Variable PRM_3_BIT=3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("LST_PRM_TYPE=1,LST_PRM_NAME=PORTB,LST_PRM_BIT=3"), std::string::npos);
  EXPECT_NE(text.find(" Variable MAX_PARAMS=3,RETURN_TYPE=2,RETURN_VAR=RESULT,MM_RETURN=1,"
                      "PRM_COUNT=3"),
            std::string::npos)
      << text;
}

TEST(DeclMacroCall, UnterminatedStringNamesTheMacroCall) {
  FreshWithPorts(3);
  Call("MM \"Ab");
  EXPECT_NE(Messages().find("'MACRO' Character String End Quote Missing"), std::string::npos)
      << Messages();
  EXPECT_EQ(State().ErrorCount, 1u);
}

TEST(DeclMacroCall, TooManyArgumentsForTheLimit) {
  FreshWithPorts(3);
  State().Declare.MAX_MACRO_PARAMS = 2;
  Call("MM 1, 2, 3");
  EXPECT_NE(Messages().find("Macro parameter limit of 2 exceeded"), std::string::npos)
      << Messages();
}

TEST(DeclMacroCall, ConstantExpressionsAreFolded) {
  FreshWithPorts(4);
  State().Declare.MAX_MACRO_PARAMS = 2;
  State().Declare.MACRO_PARAMS = 0;
  // 2 * 3 gives 6, and -2 + 1 gives -1, which is passed as the byte 255.
  Call("MM 2 * 3, -2 + 1");
  EXPECT_EQ(Written(2), "\tMM 6,255\n");
}

std::vector<std::string> g_steps;
// Stands in for the runner of the operator members: it notes the member's name and its two inputs,
// ignores the destination and reports success without writing code.
bool RecordStep(std::string_view name, const MemberOperand& x, const MemberOperand& y, const MemberOperand&) {
  g_steps.push_back(std::string(name) + " " + x.text + "," + y.text);
  return true;
}

TEST(DeclMacroCall, ExpressionsOfVariablesAreNotDroppedSilently) {
  FreshWithPorts(3);
  const OperatorMemberRunner saved = MemberRunner();
  MemberRunner() = &RecordStep;
  g_steps.clear();
  Call("MM PORTA + PORTB");
  // The runner is shared by the whole program, so it is put back before the check; otherwise later
  // tests would record steps instead of running them.
  MemberRunner() = saved;
  EXPECT_EQ(g_steps, std::vector<std::string>{"Add_BBW PORTA,PORTB"}) << Messages();
}
