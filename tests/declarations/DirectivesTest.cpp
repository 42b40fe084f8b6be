// Assembler directives, #ENABLE, #DISABLE and #LOCAL: the exact lines they
// write, the flags they set and their errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "declarations/Directives.h"
#include "declarations/EnableDisable.h"
#include "tests/support/State.h"
#include "tests/support/Emit.h"

using namespace support;

namespace {

// The handler is a std::function so that a case can hold either a plain directive function or a
// lambda that supplies the argument CompileErrorDirective takes.
struct DirectiveCase {
  const char* line;
  std::function<void()> compile;
  Lines written;
  std::string error;  // the message of the error recorded in pass 3, or empty
};

// Compiles the case twice, each time from fresh state, because output and errors are compared in
// different passes: the assembler lines in pass 4, the messages in pass 3. An error case with
// empty written lines therefore also proves that pass 4 writes nothing for it.
void Check(const DirectiveCase& c) {
  for (int pass : {3, 4}) {
    FreshAtLine5(pass);
    Statement(c.line);
    c.compile();
    if (pass == 4) {
      EXPECT_EQ(AsmLines(), c.written) << c.line;
    }
    if (pass == 3) {
      Lines expected;
      if (!c.error.empty()) expected.push_back(ErrorLine(c.error));
      EXPECT_EQ(MessageLines(), expected) << c.line;
    }
  }
}

// The text after the keyword is copied up to a remark or the end of the statement. The first case
// stops at the semicolon but keeps the space before it, #INCLUDE loses its quotes, and #ELSE drops
// whatever follows. A colon straight after #UNDEFINE leaves it without a name, which is the same
// error as a bare #IF. #ERROR insists on an opening quote but accepts a missing closing one.
TEST(DirsDirectives, PassThroughLines) {
  const DirectiveCase cases[] = {
      {"#IF DEBUG_MODE == 1 ; note", CompileIfDirective, {"\tif DEBUG_MODE == 1 "}, ""},
      {"#INCLUDE \"MYDEFS.INC\"", CompileIncludeDirective, {"\t#Include MYDEFS.INC"}, ""},
      {"#IF", CompileIfDirective, {}, "Variable or Value is Missing"},
      {"#ELSE EXTRA", CompileElseDirective, {"\telse"}, ""},
      {"#ENDIF", CompileEndifDirective, {"\tendif"}, ""},
      {"#WHILE Count < 4", CompileWhileDirective, {"\twhile Count < 4"}, ""},
      {"#ENDW", CompileEndwDirective, {"\tendw"}, ""},
      {"#IFDEF Fast", CompileIfdefDirective, {"\tifdef Fast"}, ""},
      {"#IFNDEF Fast", CompileIfndefDirective, {"\tifndef Fast"}, ""},
      {"#DEFINE Speed 3", CompileDefineDirective, {"\t#define Speed 3"}, ""},
      {"#UNDEFINE Speed", CompileUndefineDirective, {"\t#undefine Speed"}, ""},
      {"#UNDEFINE : X = 1", CompileUndefineDirective, {}, "Variable or Value is Missing"},
      {"#ERROR \"Clock too slow\"", [] { CompileErrorDirective(5); },
       {"\tError \"(In Asm) Clock too slow\""}, ""},
      {"#ERROR \"No closing quote", [] { CompileErrorDirective(5); },
       {"\tError \"(In Asm) No closing quote\""}, ""},
      {"#ERROR Unquoted", [] { CompileErrorDirective(5); }, {},
       "Missing quotes from error directive"},
      {"#LOCAL Loop1, Loop2", CompileLocalDirective, {" Local Loop1, Loop2"}, ""},
      {"#LOCAL", CompileLocalDirective, {}, "Variable or Value is Missing"},
  };
  for (const auto& c : cases) Check(c);
}

// The limit applies to the user's text alone: of 230 characters 199 remain, and the "(In Asm) "
// prefix and the closing quote are added on top, so the written line still ends properly.
TEST(DirsDirectives, LongErrorMessageIsCut) {
  FreshAtLine5(4);
  Statement("#ERROR \"" + std::string(230, 'x') + "\"");
  CompileErrorDirective(5);
  ASSERT_EQ(AsmLines().size(), 1u);
  EXPECT_EQ(AsmLines()[0], "\tError \"(In Asm) " + std::string(199, 'x') + "\"");
}

// Only a # is put in front, so the keyword and the name keep the case the user typed. In the last
// case the colon and the apostrophe stand inside quotes and so end nothing.
TEST(DirsDirectives, DefineCopiesTheStatementAsWritten) {
  const DirectiveCase cases[] = {
      {"DEFINE LOADER_USED 1", CompileDefine, {"\t#DEFINE LOADER_USED 1"}, ""},
      {"Define Loader_Used 1", CompileDefine, {"\t#Define Loader_Used 1"}, ""},
      // A remark or a following statement is no part of the definition.
      {"DEFINE X 1 ' the remark", CompileDefine, {"\t#DEFINE X 1"}, ""},
      {"DEFINE X 1 : Y = 2", CompileDefine, {"\t#DEFINE X 1"}, ""},
      {"DEFINE MSG \"a:b's\"", CompileDefine, {"\t#DEFINE MSG \"a:b's\""}, ""},
  };
  for (const auto& c : cases) {
    Check(c);
    // Check runs pass 4 last, so the assembler text still holds this case's line when it is handed
    // to the assembler.
    ExpectAssembles(AsmLines());
  }
}

TEST(DirsDirectives, DefineAfterOtherStatementsTakesOnlyItsOwnText) {
  FreshAtLine5(4);
  LoadStatementText("X = 1 : DEFINE LIMIT 5");
  StatementBuffer& sb = State().Statement;
  // "X = 1 : " is eight characters long, so cursor 8 stands on the D of DEFINE. Reading the token
  // and copying it to statementKeyword sets the scanner up as for a second statement on the line;
  // the expected output shows that nothing before the colon is copied.
  sb.cursor = 8;
  ReadToken();
  sb.statementKeyword = sb.wordBuffer;
  CompileDefine();
  EXPECT_EQ(AsmLines(), Lines{"\t#DEFINE LIMIT 5"});
}

TEST(DirsEnableDisable, EnableSetsTheRequestFlags) {
  FreshAtLine5(3);
  State().Device.MSSP_TYPE = 2;  // HBUSIN drives the MSSP module
  // The mixed case shows that names match in either case. HBUSIN raises two flags, its own and
  // MsspInit, since the routine needs the module set up first.
  Statement("#ENABLE DELAYMS, delayus, HBUSIN");
  CompileEnableDirective();
  const LibraryRequestSet& r = State().Requests;
  EXPECT_TRUE(r.Requested("dl@ms"));
  EXPECT_TRUE(r.Requested("dl@us"));
  EXPECT_TRUE(r.Requested("hbusin"));
  EXPECT_TRUE(r.Requested("MsspInit"));
  EXPECT_FALSE(r.Requested("sh@ot"));
  EXPECT_TRUE(MessageLines().empty());
}

// Guards against a name raising a neighbour's flag, which matters most for OUTSBIN and OUTSBIN32,
// where one name is the start of the other.
TEST(DirsEnableDisable, EachNameRequestsItsOwnRoutine) {
  const struct {
    const char* name;
    std::string_view flag;
  } cases[] = {
      {"SHOUT", "sh@ot"},   {"SHIN", "sh@in"},
      {"OUTSBIN", "out@sbin"},
      {"OUTSBIN32", "out@sbin32"},
  };
  for (const auto& c : cases) {
    FreshAtLine5(3);
    Statement(std::string("#ENABLE ") + c.name);
    CompileEnableDirective();
    EXPECT_TRUE(State().Requests.Requested(c.flag)) << c.name;
    // Both sides are true for SHOUT alone, so the other rows also prove that sh@ot stays clear.
    EXPECT_EQ(State().Requests.Requested("sh@ot"), c.flag == "sh@ot") << c.name;
  }
}

TEST(DirsEnableDisable, DisableSetsTheDisableFlags) {
  FreshAtLine5(3);
  // GLCD_LOW_LEVEL is a group name: it raises the strobe, plot and pixel flags together, while the
  // GLCD flags checked below as false must stay clear.
  Statement("#DISABLE RANDOM, GLCD_LOW_LEVEL");
  CompileDisableDirective();
  const LibraryDisableSet& d = State().Disables;
  EXPECT_TRUE(d.Disabled("RANDOM"));
  EXPECT_TRUE(d.Disabled("GLCD_STROBE"));
  EXPECT_TRUE(d.Disabled("GLCD_PLOT"));
  EXPECT_TRUE(d.Disabled("GLCD_PIXEL"));
  EXPECT_FALSE(d.Disabled("GLCD_CLS"));
  EXPECT_FALSE(d.Disabled("GLCD_CURSOR"));
  EXPECT_FALSE(d.Disabled("GLCD_LINE"));
  EXPECT_TRUE(MessageLines().empty());
}

// Names are acted on as they are read, so those before an error keep their requests and those
// after it are never reached: FOO stops the list before DELAYUS. A trailing comma is accepted
// without a message. A bare #ENABLE reports an empty name, which is why its message begins with a
// space.
TEST(DirsEnableDisable, ErrorsEndTheDirective) {
  const struct {
    const char* line;
    bool delayms, delayus;
    std::string error;
  } cases[] = {
      {"#ENABLE DELAYMS, FOO, DELAYUS", true, false,
       "FOO is an unrecognised library subroutine name"},
      {"#ENABLE DELAYMS DELAYUS", true, false, "Comma missing, or command terminated incorrectly"},
      {"#ENABLE DELAYMS,", true, false, ""},
      {"#ENABLE DELAYMS : DELAYUS = 1", true, false, ""},
      {"#ENABLE DELAYMS ' remark", true, false, ""},
      {"#ENABLE", false, false, " is an unrecognised library subroutine name"},
  };
  for (const auto& c : cases) {
    FreshAtLine5(3);
    Statement(c.line);
    CompileEnableDirective();
    EXPECT_EQ(State().Requests.Requested("dl@ms"), c.delayms) << c.line;
    EXPECT_EQ(State().Requests.Requested("dl@us"), c.delayus) << c.line;
    Lines expected;
    if (!c.error.empty()) expected.push_back(ErrorLine(c.error));
    EXPECT_EQ(MessageLines(), expected) << c.line;
  }
}

// The directive must not consume the colon, or the statement after it would be lost.
TEST(DirsEnableDisable, StatementEndIsLeftForTheLineLoop) {
  FreshAtLine5(3);
  Statement("#ENABLE DELAYMS : X = 1");
  CompileEnableDirective();
  EXPECT_EQ(State().Statement.Current(), ':');
}

TEST(DirsEnableDisable, RefusedOnTheTwelveBitCore) {
  for (const char* line : {"#DISABLE PRINT", "#ENABLE PRINT"}) {
    FreshAtLine5(3, 12);
    Statement(line);
    // The character after the # tells the two lines apart, D for #DISABLE and E for #ENABLE; it
    // picks the handler here and the word expected in the message below.
    if (line[1] == 'D') {
      CompileDisableDirective();
    } else {
      CompileEnableDirective();
    }
    // Both flags are checked after either line, so a refusal that still changed a flag would fail.
    EXPECT_FALSE(State().Disables.Disabled("PRINT"));
    EXPECT_FALSE(State().Requests.Requested("print"));
    const std::string word = line[1] == 'D' ? "#DISABLE" : "#ENABLE";
    EXPECT_EQ(MessageLines(), Lines{ErrorLine(word + " not supported with 12-bit core devices")});
  }
}

}  // namespace
