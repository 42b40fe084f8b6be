#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/MessagePump.h"
#include "platform/ProgressView.h"
#include "tests/rig/TempDir.h"

namespace {

// A view that draws into a file instead of a terminal.
struct DrawnView {
  rig::TempDir dir;
  int fd = open(dir.File("screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  platform::ProgressView view{fd, true};
  ~DrawnView() { close(fd); }
  std::string Screen() const { return platform::ReadWholeFile(dir.File("screen")).value_or(""); }
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ProgressView, DrawsNothingButMessagesWhenNotATerminal) {
  rig::TempDir dir;
  int fd = open(dir.File("screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  {
    platform::ProgressView view(fd);
    EXPECT_FALSE(view.Drawing());
    view.SetPhase("COMPILING PASS 1");
    view.ShowMessage("No BASIC File Loaded");
  }
  close(fd);
  EXPECT_EQ(platform::ReadWholeFile(dir.File("screen")).value(), "No BASIC File Loaded\n");
}

TEST(ProgressView, ShowsTheFieldsAndRedrawsOnlyOnAChange) {
  DrawnView drawn;
  platform::ProgressView& view = drawn.view;
  view.SetProgramName("BLINK.BAS");
  view.SetDevice("16F877A");
  view.SetPhase("COMPILING PASS 2");
  view.SetGaugeMaximum(1000);
  for (long line = 0; line <= 1000; ++line) view.SetGaugeProgress(line);
  std::string screen = drawn.Screen();
  EXPECT_NE(screen.find("BLINK.BAS"), std::string::npos);
  EXPECT_NE(screen.find("16F877A"), std::string::npos);
  EXPECT_NE(screen.find("COMPILING PASS 2"), std::string::npos);
  EXPECT_NE(screen.find("] 100%"), std::string::npos);
  EXPECT_NE(screen.find("] 57%"), std::string::npos);
  // one redraw per whole percent, not one per line
  EXPECT_LE(Count(screen, "COMPILING PASS 2"), 102u);
  EXPECT_EQ(view.Percent(), 100);
}

// On a terminal the counters are drawn at most once per interval, a phase at
// once, and what was pending is drawn when the view goes.
TEST(ProgressView, CountersWaitForTheIntervalPhasesDoNot) {
  rig::TempDir dir;
  const int fd = open(dir.File("screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  auto screen = [&] { return platform::ReadWholeFile(dir.File("screen")).value_or(""); };
  {
    platform::ProgressView view(fd, true, std::chrono::milliseconds(60000));
    view.SetPhase("COMPILING PASS 1");
    view.SetGaugeMaximum(1000);
    for (long line = 0; line <= 700; ++line) {
      view.SetGaugeProgress(line);
      view.SetCodeUsed(std::to_string(line) + " words");
      platform::PumpMessages(view, nullptr);
    }
    EXPECT_EQ(screen().find("] 70%"), std::string::npos);
    EXPECT_EQ(Count(screen(), "COMPILING PASS 1"), 1u);
    view.SetPhase("COMPILING PASS 2");
    EXPECT_NE(screen().find("700 words"), std::string::npos) << "a phase draws the counters with it";
    view.SetGaugeProgress(1000);
  }
  close(fd);
  EXPECT_NE(screen().find("] 100%"), std::string::npos) << "the last state stays on screen";
  EXPECT_EQ(Count(screen(), "COMPILING PASS"), 3u);
}

TEST(ProgressView, MessageBoxesBecomeLinesBelowTheView) {
  EXPECT_EQ(platform::MessageBoxText("Unable to Find gpasm\r\nMake sure"), "Unable to Find gpasm\nMake sure\n");
  EXPECT_EQ(platform::MessageBoxText("Cannot find file 'X'. \n\rMake sure it is present"),
            "Cannot find file 'X'. \nMake sure it is present\n");
  EXPECT_EQ(platform::MessageBoxText("a\n\nb\n"), "a\n\nb\n");

  DrawnView drawn;
  drawn.view.SetPhase("CREATING MNEMONICS");
  drawn.view.ShowMessage("Unable to Find gpasm");
  std::string screen = drawn.Screen();
  std::size_t message = screen.find("Unable to Find gpasm\n");
  ASSERT_NE(message, std::string::npos);
  // the view is drawn again beneath the message, without stepping back over it
  std::string after = screen.substr(message);
  EXPECT_NE(after.find("CREATING MNEMONICS"), std::string::npos);
  EXPECT_EQ(after.find("\x1b["), after.find("\x1b[K"));
}

// The code and variables used are left out until they are known, then shown
// on lines of their own.
TEST(ProgressView, ShowsTheCountsOnceKnown) {
  DrawnView drawn;
  drawn.view.SetPhase("COMPILING PASS 1");
  drawn.view.Flush();
  EXPECT_EQ(drawn.Screen().find("Code Used:"), std::string::npos) << drawn.Screen();
  EXPECT_EQ(drawn.Screen().find("Variables Used:"), std::string::npos) << drawn.Screen();
  drawn.view.SetVariablesUsed("5 bytes of 224");
  drawn.view.SetCodeUsed("77 words of 2048");
  drawn.view.Flush();
  const std::string screen = drawn.Screen();
  EXPECT_NE(screen.find("  Code Used:      77 words of 2048\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  Variables Used: 5 bytes of 224\n"), std::string::npos) << screen;
}

// Finish erases the view (it steps back over its seven lines and clears
// them) and then draws nothing: what follows on the screen (the compiler's
// result) stands alone and is never stepped back over.
TEST(ProgressView, FinishErasesTheViewAndLeavesWhatFollowsOnScreen) {
  DrawnView drawn;
  drawn.view.SetCodeUsed("95 words of 1024");
  drawn.view.SetVariablesUsed("1 bytes of 68");
  drawn.view.SetPhase("COMPILE SUCCESSFUL");
  drawn.view.SetGaugeProgress(100);
  drawn.view.Finish();
  EXPECT_FALSE(drawn.view.Drawing());
  const std::string erase = "\x1b[7A\r\x1b[J";
  const std::string drawnView = drawn.Screen();
  ASSERT_GE(drawnView.size(), erase.size());
  EXPECT_EQ(drawnView.substr(drawnView.size() - erase.size()), erase);
  const std::string result = "\tPROGRAM COMPILED OK. 95 Words used from a possible 1024\n";
  ASSERT_EQ(write(drawn.fd, result.data(), result.size()), static_cast<ssize_t>(result.size()));
  drawn.view.SetPhase("SOMETHING LATER");
  drawn.view.Flush();
  const std::string screen = drawn.Screen();
  ASSERT_GE(screen.size(), result.size());
  EXPECT_EQ(screen.substr(screen.size() - result.size()), result);
  EXPECT_EQ(screen.find("SOMETHING LATER"), std::string::npos);
}

// A quiet view draws nothing; its message boxes are still written.
TEST(ProgressView, SilencedViewWritesOnlyMessages) {
  DrawnView drawn;
  drawn.view.Silence();
  drawn.view.SetPhase("COMPILING PASS 1");
  drawn.view.Flush();
  drawn.view.ShowMessage("Unable to Find gpasm");
  drawn.view.Finish();
  EXPECT_EQ(drawn.Screen(), "Unable to Find gpasm\n");
}

// NO_COLOR: the view without colour or bold escapes; TERM=dumb (a terminal
// that cannot move its cursor): no view, only messages.
TEST(ProgressView, HonoursNoColorAndDumbTerminals) {
  setenv("NO_COLOR", "1", 1);
  {
    DrawnView drawn;
    drawn.view.SetPhase("COMPILING PASS 1");
    drawn.view.Flush();
    const std::string screen = drawn.Screen();
    EXPECT_NE(screen.find("COMPILING PASS 1"), std::string::npos);
    EXPECT_EQ(screen.find("\x1b[1"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("\x1b[0m"), std::string::npos) << screen;
  }
  unsetenv("NO_COLOR");
  {
    DrawnView drawn;
    drawn.view.Flush();
    EXPECT_NE(drawn.Screen().find("\x1b[1;34m"), std::string::npos) << "colours without NO_COLOR";
  }

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const char* term = std::getenv("TERM");
  const std::string saved = term ? term : "";
  setenv("TERM", "dumb", 1);
  EXPECT_FALSE(platform::ProgressView(terminal).Drawing());
  setenv("TERM", "xterm", 1);
  EXPECT_TRUE(platform::ProgressView(terminal).Drawing());
  if (term) setenv("TERM", saved.c_str(), 1);
  else unsetenv("TERM");
  close(terminal);
  close(master);
}

TEST(MessagePump, CtrlCBecomesOneCancelActionInThePump) {
  DrawnView drawn;
  int cancels = 0;
  auto cancel = [&cancels] { ++cancels; };
  platform::PumpMessages(drawn.view, cancel);
  EXPECT_EQ(cancels, 0);

  ASSERT_TRUE(platform::InstallCancelHandler());
  raise(SIGINT); // the process lives on: the handler only marks the request
  EXPECT_EQ(cancels, 0);
  platform::PumpMessages(drawn.view, cancel);
  platform::PumpMessages(drawn.view, cancel);
  EXPECT_EQ(cancels, 1);
  platform::RemoveCancelHandler();

  platform::RequestCancel();
  platform::PumpMessages(drawn.view, cancel);
  EXPECT_EQ(cancels, 2);
}

} // namespace
