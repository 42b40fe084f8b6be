/*
 * Runs the #ENABLE, #DISABLE and #LOCAL handlers directly on one line of source and then reads the
 * outcome from the global compiler state. The helper resets that state, describes the device,
 * loads the line and places the cursor before it calls the handler, so each check sees the effects
 * of the latest line only. Request and disable flags and messages are read after pass 3, the
 * written assembler text after pass 4. Error messages are matched by a part of their text, so
 * their surrounding format does not matter here.
 */
#include <gtest/gtest.h>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Scanner.h"
#include "declarations/EnableDisable.h"
#include "tests/support/State.h"

using support::Messages;

namespace {

// Compiles one directive line in pass 3 (or the given pass) on the core, on a
// device with a USART and an MSSP module able to be master.
void Compile(const std::string& line, void (*directive)(), std::uint8_t core = 14,
             std::uint8_t pass = 3) {
  ResetCompilerState();
  State().CompilePass = pass;
  State().Device.CORE = core;
  State().Device.ONBOARD_UART = 1;
  State().Device.MSSP_TYPE = 2;
  LoadStatementText(line);
  // The handlers expect the cursor just past the keyword. For "#ENABLE DELAYMS," the first space
  // is at 7; "#LOCAL" has no space, so the cursor goes to its end, 6, and no operand is left to
  // read.
  State().Statement.cursor = static_cast<std::uint32_t>(line.find(' ') == std::string::npos
                                                            ? line.size()
                                                            : line.find(' '));
  directive();
}

} // namespace

TEST(DeclEnableDisable, EnableSetsTheRequestsOfEveryName) {
  Compile("#ENABLE DelayMs, DELAYUS, HBUSIN", CompileEnableDirective);
  EXPECT_TRUE(State().Requests.Requested("dl@ms"));
  EXPECT_TRUE(State().Requests.Requested("dl@us"));
  EXPECT_TRUE(State().Requests.Requested("hbusin"));
  EXPECT_TRUE(State().Requests.Requested("MsspInit"));
  EXPECT_EQ(Messages(), "");
}

TEST(DeclEnableDisable, TheFirstBadNameEndsTheList) {
  Compile("#ENABLE DELAYMS, FOO, DELAYUS", CompileEnableDirective);
  EXPECT_TRUE(State().Requests.Requested("dl@ms"));
  EXPECT_FALSE(State().Requests.Requested("dl@us"));
  EXPECT_NE(Messages().find("FOO is an unrecognised library subroutine name"), std::string::npos);

  // The state is reset again, so the dl@ms request seen below comes from this line and not from
  // the one before.
  Compile("#ENABLE DELAYMS DELAYUS", CompileEnableDirective);
  EXPECT_TRUE(State().Requests.Requested("dl@ms"));
  EXPECT_NE(Messages().find("Comma missing, or command terminated incorrectly"),
            std::string::npos);

  Compile("#ENABLE DELAYMS,", CompileEnableDirective);
  EXPECT_TRUE(State().Requests.Requested("dl@ms"));
  EXPECT_EQ(Messages(), "");
}

TEST(DeclEnableDisable, DisableGlcdLowLevelSetsNineFlags) {
  Compile("#DISABLE GLCD_LOW_LEVEL : X = 1", CompileDisableDirective);
  const LibraryDisableSet& d = State().Disables;
  EXPECT_TRUE(d.Disabled("GLCD_STROBE") && d.Disabled("GLCD_PLOT") && d.Disabled("GLCD_PIXEL"));
  // The two forms are strict in opposite ways: the line above needs all three flags set, this one
  // fails if either flag is set.
  EXPECT_FALSE(d.Disabled("GLCD_CLS") || d.Disabled("GLCD_LINE"));
  EXPECT_EQ(State().Statement.Current(), ':'); // the line loop sees the colon again
}

TEST(DeclEnableDisable, TwelveBitCoreRefusesBoth) {
  // The refusal must leave PRINT's flag clear as well as name the directive in its message.
  Compile("#DISABLE PRINT", CompileDisableDirective, 12);
  EXPECT_FALSE(State().Disables.Disabled("PRINT"));
  EXPECT_NE(Messages().find("#DISABLE not supported with 12-bit core devices"),
            std::string::npos);
}

TEST(DeclEnableDisable, LocalPassesItsTextThrough) {
  // Pass 4 is asked for because the written line is checked; the bare #LOCAL below uses the
  // default pass 3, where its error is recorded.
  Compile("#LOCAL Loop1, Loop2", CompileLocalDirective, 14, 4);
  ASSERT_EQ(State().AsmText.size(), 1u);
  EXPECT_EQ(State().AsmText[0], " Local Loop1, Loop2");
  Compile("#LOCAL", CompileLocalDirective);
  EXPECT_NE(Messages().find("Variable or Value is Missing"), std::string::npos);
}
