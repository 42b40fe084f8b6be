// A failure is never reported as success: outputs that cannot be written,
// assemblers that fail silently, hang or are stopped, result files left by an
// earlier run.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "driver/StartUp.h"
#include "platform/Assembler.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"


namespace {

const char* const kProgram = "DEVICE 16F628A\nDIM A AS BYTE\n@ movlw 5\n@ movwf _A\nDone: @ goto Done\n";
const char* const kStaleSuccess = "16F628A,9,1,\r\n\tPROGRAM COMPILED OK. stale result of an earlier run\r\n";
constexpr uid_t kNobody = 65534;

struct CompilerRun {
  int exitStatus = -1;
  std::string console;              // standard output and error
  std::vector<std::string> result;  // the result file, when there is one
  bool Succeeded() const { return !result.empty() && result.front().find(',') != std::string::npos; }
  std::string Text() const {
    std::string text = "exit " + std::to_string(exitStatus) + "\nconsole:\n" + console + "\nresult:";
    for (const std::string& line : result) text += "\n" + line;
    return text;
  }
};

// The built compiler on dir/PROG.BAS. binFolder, when given, is searched first
// on PATH (a fake assembler lives there); unprivileged runs it as a user
// without rights over root's files when the tests run as root, so that
// read-only files and folders hold (for root they never do).
std::vector<std::string> CompilerCommand(const rig::TempDir& dir, const std::string& binFolder, bool unprivileged) {
  std::vector<std::string> command;
  if (unprivileged && geteuid() == 0)
    command = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
               "--clear-groups"};
  command.push_back("env");
  command.push_back("PATH=" + (binFolder.empty() ? std::string() : binFolder + ":") + "/usr/bin:/bin");
  command.push_back(rig::CompilerPath());
  command.push_back(dir.File("PROG.BAS"));
  return command;
}

CompilerRun ReadRun(const rig::TempDir& dir, int exitStatus) {
  CompilerRun run;
  run.exitStatus = exitStatus;
  run.console = platform::ReadWholeFile(dir.File("console.txt")).value_or("");
  platform::LoadTextLines(dir.File("PROG.QMR"), run.result);
  return run;
}

// Runs a compiler command to its end (a minute at most), its console to a file.
platform::ProcessResult RunToEnd(const std::vector<std::string>& command, const std::string& consoleFile) {
  platform::ProcessRequest request;
  request.program = command.front();
  request.arguments.assign(command.begin() + 1, command.end());
  request.outputFile = consoleFile;
  request.timeLimitSeconds = 60;
  return platform::RunProcess(request);
}

CompilerRun Compile(const rig::TempDir& dir, const std::string& binFolder = "", bool unprivileged = false) {
  const platform::ProcessResult ended =
      RunToEnd(CompilerCommand(dir, binFolder, unprivileged), dir.File("console.txt"));
  return ReadRun(dir, ended.outcome == platform::ProcessOutcome::Exited ? ended.exitCode : -1);
}

// A folder the unprivileged user may write in.
void GiveAway(const std::string& path) {
  if (geteuid() == 0) {
    EXPECT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
}

// A fake assembler: a shell script named gpasm in dir/bin.
std::string FakeAssembler(const rig::TempDir& dir, const std::string& script) {
  std::filesystem::create_directories(dir.File("bin"));
  const std::string path = dir.Write("bin/gpasm", "#!/bin/sh\n" + script);
  chmod(path.c_str(), 0755);
  return dir.File("bin");
}

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The assembler-error result with a line that says what happened.
void ExpectAssemblerErrors(const CompilerRun& run, const std::string& what) {
  ASSERT_FALSE(run.result.empty()) << run.Text();
  EXPECT_EQ(run.result.front(), "ASSEMBLER ERRORS") << run.Text();
  EXPECT_EQ(run.result.back(), "ASSEMBLER ERRORS. HEX file not Created") << run.Text();
  EXPECT_TRUE(Holds(run.result, what)) << "no line with '" << what << "'\n" << run.Text();
  EXPECT_EQ(run.exitStatus, 1) << run.Text();
}

// An output on a full disk is an error naming the file and the reason. (The
// full device stands in the output's place itself: a link to it would be
// replaced, never written through.)
TEST(DriverReliability, OutputsOnAFullDiskAreErrors) {
  for (const char* extension : {".ASM", ".QMZ"}) {
    SCOPED_TRACE(extension);
    rig::TempDir dir;
    dir.Write("PROG.BAS", kProgram);
    const std::string output = dir.File(std::string("PROG") + extension);
    if (mknod(output.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
      GTEST_SKIP() << "no device node can be made here (needs root)";
    const CompilerRun run = Compile(dir);
    ASSERT_FALSE(run.result.empty()) << run.Text();
    EXPECT_EQ(run.result.front(), "ERROR") << run.Text();
    EXPECT_TRUE(Holds(run.result, "Unable to write")) << run.Text();
    EXPECT_TRUE(Holds(run.result, output)) << run.Text();
    EXPECT_TRUE(Holds(run.result, "No space left on device")) << run.Text();
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
  }
}

// A folder in the way of an output is an error too.
TEST(DriverReliability, AFolderInTheWayOfAnOutputIsAnError) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  std::filesystem::create_directory(dir.File("PROG.QMZ"));
  const CompilerRun run = Compile(dir);
  ASSERT_FALSE(run.result.empty()) << run.Text();
  EXPECT_EQ(run.result.front(), "ERROR") << run.Text();
  EXPECT_TRUE(Holds(run.result, dir.File("PROG.QMZ"))) << run.Text();
}

// A read-only .ASM of an earlier build is replaced, never assembled as it is.
TEST(DriverReliability, ReadOnlyStaleAssemblerSourceIsReplaced) {
  rig::TempDir dir;
  GiveAway(dir.Path());
  dir.Write("PROG.BAS", kProgram);
  const std::string stale = dir.Write("PROG.ASM", "\tLIST p=16F628A\n\torg 0\n\tgoto 0\n\tEND\n");
  chmod(stale.c_str(), 0444);
  const CompilerRun run = Compile(dir, "", true);
  ASSERT_TRUE(run.Succeeded()) << run.Text();
  const std::string written = platform::ReadWholeFile(stale).value_or("");
  EXPECT_NE(written.find("movwf _A"), std::string::npos) << written;
  rig::Assembly assembly = rig::ReadAssemblerOutputs(stale);
  rig::SimResult sim = rig::RunToLabel(assembly, "DONE");
  ASSERT_TRUE(sim.reachedLabel) << sim.output;
  EXPECT_EQ(sim.Byte("_A"), 5);
}

// gpasm's outcome is judged from what it produced.
TEST(DriverReliability, SilentAssemblerFailuresAreAssemblerErrors) {
  struct Case {
    const char* script;
    const char* line;  // what the result must say
  };
  const Case cases[] = {
      {"exit 1\n", "ended with status 1 without reporting an error"},
      {"exit 0\n", "ended without writing"},
      {"echo 'gpasm: cannot read what it was given' >&2\nexit 3\n", "gpasm: cannot read what it was given"},
      {"kill -KILL $$\n", "was ended by signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    rig::TempDir dir;
    dir.Write("PROG.BAS", kProgram);
    // What an earlier good build left must not make this one look good.
    dir.Write("PROG.hex", ":00000001FF\n");
    dir.Write("PROG.QMR", kStaleSuccess);
    const CompilerRun run = Compile(dir, FakeAssembler(dir, c.script));
    ExpectAssemblerErrors(run, c.line);
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
  }
}

// A gpasm on PATH that may not be run is named with the cause, never
// reported as a missing assembler.
TEST(DriverReliability, AnUnrunnableAssemblerIsNamedWithTheCause) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  const std::string bin = FakeAssembler(dir, "exit 0\n");
  chmod(dir.File("bin/gpasm").c_str(), 0644);
  const platform::ProcessResult ended =
      RunToEnd({"env", "PATH=" + bin, rig::CompilerPath(), dir.File("PROG.BAS")}, dir.File("console.txt"));
  const CompilerRun run = ReadRun(dir, ended.exitCode);
  ExpectAssemblerErrors(run, "ASSEMBLER ERRORS");
  EXPECT_NE(run.console.find("Unable to Run gpasm (" + dir.File("bin/gpasm") + ": not executable)"), std::string::npos)
      << run.Text();
  EXPECT_EQ(run.console.find("Unable to Find"), std::string::npos) << run.Text();
}

// Runs the compiler on its own, so that the test can press Ctrl-C.
pid_t StartCompiler(const rig::TempDir& dir, const std::string& binFolder) {
  const pid_t pid = rig::StartProcess(CompilerCommand(dir, binFolder, false),
                                      {{}, rig::WriteTo(dir.File("console.txt")), rig::AsStandardOutput(), {}});
  EXPECT_GT(pid, 0);
  return pid;
}

// A status once the process has ended, waiting at most the given time.
std::optional<int> WaitAtMost(pid_t pid, std::chrono::seconds limit) { return rig::WaitOrKill(pid, limit); }

// An assembler that never returns is ended by Ctrl-C, with all it started.
// Ctrl-C then cancels the compile as it does at any other time: the result
// is the cancelled one, said once on the screen, gpasm's half-made files go,
// and the compiler ends by the signal, as a shell expects (status 130).
TEST(DriverReliability, CtrlCEndsAnAssemblerThatNeverReturns) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  dir.Write("PROG.QMR", kStaleSuccess);
  const std::string bin = FakeAssembler(dir, "for a; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
                                             "echo 'Error[999] half an error' > \"${out%.hex}.err\"\n"
                                             "sleep 300 &\necho $! > \"" + dir.File("helper.pid") +
                                                 "\"\ntrap '' INT\nwhile :; do sleep 1; done\n");
  const pid_t compiler = StartCompiler(dir, bin);
  ASSERT_GT(compiler, 0);
  // Ctrl-C once the fake assembler is running (it names its helper).
  for (int i = 0; i < 500 && !platform::FileExists(dir.File("helper.pid")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(compiler, SIGINT);
  const std::optional<int> status = WaitAtMost(compiler, std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value()) << "the compiler did not end";
  const CompilerRun run = ReadRun(dir, WIFEXITED(*status) ? WEXITSTATUS(*status) : -1);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << run.Text();
  EXPECT_EQ(run.result, (std::vector<std::string>{"ERROR", "\tCompilation Cancelled!"})) << run.Text();
  EXPECT_EQ(run.console, "\tCompilation Cancelled!\n");
  for (const char* name : {"PROG.hex", "PROG.err", "PROG.lst", "PROG.cod"})
    EXPECT_FALSE(platform::FileExists(dir.File(name))) << name;
  const std::string helper = platform::ReadWholeFile(dir.File("helper.pid")).value_or("0");
  const pid_t helperPid = static_cast<pid_t>(std::stol(helper));
  ASSERT_GT(helperPid, 0);
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = kill(helperPid, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(gone) << "the assembler's helper process still runs";
}

// At its time limit the assembler is ended and the run says it was stopped.
TEST(DriverReliability, AssemblerIsEndedAtItsTimeLimit) {
  rig::TempDir dir;
  const std::string asmPath = dir.Write("PROG.ASM", "\tEND\n");
  const std::string fake = dir.Write("never", "#!/bin/sh\nwhile :; do sleep 1; done\n");
  chmod(fake.c_str(), 0755);
  platform::AssemblerWatch watch;
  watch.timeLimitSeconds = 0.5;
  const auto start = std::chrono::steady_clock::now();
  const platform::AssemblerRun run =
      platform::RunAssemblerProgram(asmPath, std::string(TAVRIN_BINARY_DIR) + "/INC", fake, watch);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(run.outcome, platform::AssemblerOutcome::TimedOut);
  EXPECT_NE(run.message.find("was stopped"), std::string::npos) << run.message;

  // The limit is generous and grows with the program.
  EXPECT_GE(platform::AssemblerTimeLimit(0), 120.0);
  EXPECT_GE(platform::AssemblerTimeLimit(50000 * 30), 3 * 100.0);
}

// An assembler on PATH that never returns is ended at the limit: the whole
// compile (in this process, with a short limit) ends in the assembler-error
// result, its message saying the assembler was stopped.
TEST(DriverReliability, CompileEndsAtTheAssemblerTimeLimit) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  dir.Write("PROG.QMR", kStaleSuccess);
  const std::string bin = FakeAssembler(dir, "while :; do sleep 1; done\n");
  const char* const oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
  ResetCompilerState();
  ParseCommandLine({dir.File("PROG.BAS")}, TAVRIN_BINARY_DIR);
  State().AssemblerTimeLimit = 1;
  const auto start = std::chrono::steady_clock::now();
  const int exitStatus = RunCompiler();
  const auto took = std::chrono::steady_clock::now() - start;
  setenv("PATH", savedPath.c_str(), 1);
  ResetCompilerState();
  EXPECT_LT(took, std::chrono::seconds(20));
  CompilerRun run;
  run.exitStatus = exitStatus;
  platform::LoadTextLines(dir.File("PROG.QMR"), run.result);
  ExpectAssemblerErrors(run, "was stopped: it ran longer than its limit of 1 second");
}

// A run that fails in a folder it cannot write neither leaves nor echoes the
// success result of an earlier run: it says so on standard error.
TEST(DriverReliability, ReadOnlyFolderNeverEchoesAStaleSuccess) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  dir.Write("PROG.QMR", kStaleSuccess);
  chmod(dir.Path().c_str(), 0555);
  // The console goes elsewhere: the folder takes no new file.
  rig::TempDir out;
  const platform::ProcessResult ended = RunToEnd(CompilerCommand(dir, "", true), out.File("console.txt"));
  chmod(dir.Path().c_str(), 0755);
  const std::string console = platform::ReadWholeFile(out.File("console.txt")).value_or("");
  EXPECT_TRUE(ended.ExitedWith(1)) << console;
  EXPECT_EQ(console.find("stale result"), std::string::npos) << console;
  // A result the run may write over says this run's outcome; one it may not
  // touch is named on standard error.
  const std::string result = platform::ReadWholeFile(dir.File("PROG.QMR")).value_or("");
  if (result.find("stale result") != std::string::npos) {
    EXPECT_NE(console.find("Unable to write the result file " + dir.File("PROG.QMR")), std::string::npos) << console;
  } else {
    EXPECT_EQ(result.rfind("ERROR", 0), 0u) << result;
  }
}

}  // namespace
