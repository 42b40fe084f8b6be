/*
 * Runs real programs such as printf, env and sh through RunProcess and checks the outcome, exit
 * status, signal and error text it reports. A request names the program, its arguments, the folder
 * to run in and the file that takes its output; tests that look at the output read that file back
 * from a temporary folder. Some tests change state of the whole test process (environment, PATH,
 * current folder, SIGINT handling) and must put it back for those that follow.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

#include "platform/Files.h"
#include "platform/MessagePump.h"
#include "platform/Process.h"
#include "tests/rig/TempDir.h"

namespace {

using platform::ProcessOutcome;
using platform::ProcessRequest;
using platform::RunProcess;

// A file that cannot be read counts as empty output.
std::string Output(const rig::TempDir& dir) { return platform::ReadWholeFile(dir.File("out")).value_or(""); }

TEST(Process, PassesArgumentsAsTheyAreWithoutAShell) {
  rig::TempDir dir;
  // printf repeats its format for each further argument, so every argument shows in brackets of
  // its own. A split "a b" would print [a][b], and a shell would have expanded $HOME and *.
  ProcessRequest request{"printf", {"[%s]", "a b", "$HOME", "*", "x;y"}, "", dir.File("out")};
  platform::ProcessResult result = RunProcess(request);
  ASSERT_TRUE(result.ExitedWith(0)) << result.error;
  EXPECT_EQ(Output(dir), "[a b][$HOME][*][x;y]");
  EXPECT_EQ(result.resolvedPath.back(), 'f');
}

TEST(Process, RunsInTheGivenFolderAndReportsTheExitStatus) {
  rig::TempDir dir;
  ProcessRequest pwd{"pwd", {}, dir.Path(), dir.File("out")};
  ASSERT_TRUE(RunProcess(pwd).ExitedWith(0));
  EXPECT_EQ(Output(dir), platform::AbsolutePath(dir.Path()) + "\n");

  EXPECT_TRUE(RunProcess({"false", {}, "", ""}).ExitedWith(1));
  // $$ is the shell's own process id, so it ends by the signal and has no exit status to report.
  platform::ProcessResult killed = RunProcess({"sh", {"-c", "kill -TERM $$"}, "", ""});
  EXPECT_EQ(killed.outcome, ProcessOutcome::Signalled);
  EXPECT_EQ(killed.signal, SIGTERM);
}

TEST(Process, EnvironmentEntriesAddToAndReplaceTheCallers) {
  rig::TempDir dir;
  ASSERT_EQ(setenv("TAVRIN_PROBE_KEPT", "kept", 1), 0);
  ASSERT_EQ(setenv("TAVRIN_PROBE_SET", "old", 1), 0);
  ProcessRequest request{"env", {}, "", dir.File("out")};
  // Only the first = separates name from value, so the second entry's value is a=b.
  request.environment = {"TAVRIN_PROBE_SET=new", "TAVRIN_PROBE_ADDED=a=b"};
  ASSERT_TRUE(RunProcess(request).ExitedWith(0));
  // The added newline lets the first line be found like the others, by a search that starts at a
  // line's beginning.
  const std::string seen = "\n" + Output(dir);
  EXPECT_NE(seen.find("\nTAVRIN_PROBE_KEPT=kept\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nTAVRIN_PROBE_SET=new\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("TAVRIN_PROBE_SET=old"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nTAVRIN_PROBE_ADDED=a=b\n"), std::string::npos) << seen;
  // Without entries the caller's environment goes as it is.
  ASSERT_TRUE(RunProcess({"env", {}, "", dir.File("out")}).ExitedWith(0));
  EXPECT_NE(("\n" + Output(dir)).find("\nTAVRIN_PROBE_SET=old\n"), std::string::npos);
  unsetenv("TAVRIN_PROBE_KEPT");
  unsetenv("TAVRIN_PROBE_SET");
}

TEST(Process, TellsNotFoundFromCouldNotStart) {
  rig::TempDir dir;
  EXPECT_EQ(RunProcess({"tavrin-no-such-program", {}, "", ""}).outcome, ProcessOutcome::NotFound);
  EXPECT_EQ(RunProcess({dir.File("absent"), {}, "", ""}).outcome, ProcessOutcome::NotFound);

  std::string plain = dir.Write("not-a-program", "text\n");
  platform::ProcessResult notExecutable = RunProcess({plain, {}, "", ""});
  EXPECT_EQ(notExecutable.outcome, ProcessOutcome::CouldNotStart);
  EXPECT_FALSE(notExecutable.error.empty());

  // A file on PATH that may not be run is named with the cause, never taken
  // for a missing program; one that runs, later on PATH, is run.
  std::filesystem::create_directories(dir.File("first"));
  std::filesystem::create_directories(dir.File("second"));
  dir.Write("first/tavrin-probe", "#!/bin/sh\nexit 3\n");
  const std::string runnable = dir.Write("second/tavrin-probe", "#!/bin/sh\nexit 4\n");
  const char* const oldPath = std::getenv("PATH");
  // A copy is needed, as setenv may invalidate the pointer getenv returned.
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", dir.File("first").c_str(), 1);
  const platform::ProcessResult unrunnable = RunProcess({"tavrin-probe", {}, "", ""});
  // Only the second script becomes executable, and only after the first run. The two exit with 3
  // and 4, so status 4 proves that the search went past the first.
  chmod(runnable.c_str(), 0755);
  setenv("PATH", (dir.File("first") + ":" + dir.File("second")).c_str(), 1);
  const platform::ProcessResult later = RunProcess({"tavrin-probe", {}, "", ""});
  // PATH is restored before the results are checked, so a failed check cannot leave it changed.
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(unrunnable.outcome, ProcessOutcome::CouldNotStart);
  EXPECT_EQ(unrunnable.error, dir.File("first/tavrin-probe") + ": not executable");
  EXPECT_TRUE(later.ExitedWith(4)) << later.error;

  platform::ProcessResult badFolder = RunProcess({"true", {}, dir.File("no-folder"), ""});
  EXPECT_EQ(badFolder.outcome, ProcessOutcome::CouldNotStart);
  EXPECT_NE(badFolder.error.find("no-folder"), std::string::npos);
}

TEST(Process, ChildGetsNoInputToWaitFor) {
  rig::TempDir dir;
  // cat would wait for ever on a terminal; with the null device it ends at once.
  EXPECT_TRUE(RunProcess({"cat", {}, "", dir.File("out")}).ExitedWith(0));
  EXPECT_EQ(Output(dir), "");
}

TEST(Process, WaitSurvivesSignalsThatInterruptIt) {
  // The handler must be in place before the first SIGINT, whose default action would end the test
  // program.
  ASSERT_TRUE(platform::InstallCancelHandler());
  pthread_t waiter = pthread_self();
  std::thread interrupter([waiter] {
    // Five signals 40 ms apart are over after about 200 ms, well within the 400 ms sleep. They go
    // to this very thread, so it is the wait itself that is interrupted.
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      pthread_kill(waiter, SIGINT);
    }
  });
  platform::ProcessResult result = RunProcess({"sleep", {"0.4"}, "", ""});
  // The join comes before the handler is removed, since a late SIGINT would otherwise meet the
  // default action.
  interrupter.join();
  platform::RemoveCancelHandler();
  EXPECT_TRUE(result.ExitedWith(0)) << result.error;
  EXPECT_TRUE(platform::TakeCancelRequest());
}

// A program found through a relative PATH entry runs in another folder all
// the same; what a program leaves running in its group ends with it.
TEST(Process, RelativePathEntriesAndLeftoverHelpers) {
  rig::TempDir dir;
  std::filesystem::create_directories(dir.File("tools"));
  // The script starts a long sleep in the background, writes that sleep's process id to its first
  // argument and exits at once, leaving the helper behind.
  const std::string script = dir.Write("tools/hello", "#!/bin/sh\nsleep 300 &\necho $! > \"$1\"\n");
  chmod(script.c_str(), 0755);
  const char* const old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  const std::string here = platform::CurrentFolder();
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  setenv("PATH", "tools", 1);
  // The program runs in "/", where the PATH entry "tools" would lead nowhere, so the path has to
  // be resolved against the caller's folder.
  ProcessRequest request{"hello", {dir.File("pid")}, "/", ""};
  const platform::ProcessResult result = RunProcess(request);
  setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(chdir(here.c_str()), 0);
  ASSERT_TRUE(result.ExitedWith(0)) << result.error;
  EXPECT_EQ(result.resolvedPath.front(), '/') << result.resolvedPath;
  const pid_t helper = static_cast<pid_t>(std::stol(platform::ReadWholeFile(dir.File("pid")).value_or("0")));
  // A missing pid file reads as 0, and kill with 0 would address the test's own process group, so
  // the test stops here.
  ASSERT_GT(helper, 0);
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    // Signal 0 delivers nothing and only asks whether the process exists. A killed helper can
    // linger until it is reaped, hence up to 100 tries 20 ms apart, about two seconds.
    gone = kill(helper, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(gone) << "the helper outlived its program";
}

} // namespace
