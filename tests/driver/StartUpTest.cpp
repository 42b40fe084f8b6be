// The compiler run as a user runs it: pre-checks, result files, exit status,
// the echo, Cancel and a large program.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Sanitized.h"
#include "tests/rig/Rig.h"
#include "tests/rig/TimeLimits.h"

extern char** environ;

namespace {

struct CompilerRun {
  int exitStatus = -1;
  std::string console;               // standard output and error together
  std::vector<std::string> result;   // the result file; empty when there is none
  bool resultExists = false;
};

// Runs a compiler binary with the arguments in dir.
CompilerRun RunCompiler(const rig::TempDir& dir, const std::vector<std::string>& arguments,
                const std::string& compiler = rig::CompilerPath(), const std::string& resultName = "PROG.QMR") {
  platform::ProcessRequest request;
  request.program = "timeout";
  request.arguments = {rig::kCompilerTimeLimitSeconds, compiler};
  request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
  request.workingDirectory = dir.Path();
  request.outputFile = dir.File("console.txt");
  const platform::ProcessResult process = platform::RunProcess(request);
  CompilerRun run;
  run.exitStatus = process.exitCode;
  run.console = platform::ReadWholeFile(dir.File("console.txt")).value_or("");
  run.resultExists = platform::LoadTextLines(dir.File(resultName), run.result);
  return run;
}

CompilerRun CompileSource(const rig::TempDir& dir, const std::string& source) {
  dir.Write("PROG.BAS", source);
  return RunCompiler(dir, {dir.File("PROG.BAS")});
}

// ---------------------------------------------------------------- pre-checks

TEST(DriverPreChecks, NoArgument) {
  rig::TempDir dir;
  const CompilerRun run = RunCompiler(dir, {}, rig::CompilerPath(), ".QMR");
  EXPECT_EQ(run.exitStatus, 2);  // a wrong command line
  EXPECT_NE(run.console.find("No BASIC File Loaded"), std::string::npos) << run.console;
  EXPECT_FALSE(run.resultExists);
}

TEST(DriverPreChecks, MissingFileAndAStaleResult) {
  rig::TempDir dir;
  dir.Write("PROG.QMR", "16F84,1,1,\r\n\tPROGRAM COMPILED OK. from an earlier run\r\n");
  const CompilerRun run = RunCompiler(dir, {"-z", "PROG.BAS"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.console.find("File " + dir.File("PROG.BAS") + " cannot be found"), std::string::npos)
      << run.console;
  // The earlier run's result is neither left for the caller nor echoed.
  EXPECT_FALSE(run.resultExists);
  EXPECT_EQ(run.console.find("earlier run"), std::string::npos);
}

TEST(DriverPreChecks, WrongExtension) {
  rig::TempDir dir;
  dir.Write("PROG.TXT", "@ nop\n");
  const CompilerRun run = RunCompiler(dir, {"PROG.TXT"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.console.find("Incorrect file type for compiler: PROG.TXT is not a BASIC program; the compiler "
                            "takes a .BAS file\n"),
            std::string::npos)
      << run.console;
  EXPECT_FALSE(platform::FileExists(dir.File("PROG.QMR")));
}

TEST(DriverPreChecks, LowerCaseExtensionPasses) {
  rig::TempDir dir;
  dir.Write("prog.bas", "@ nop\n");
  const CompilerRun run = RunCompiler(dir, {"prog.bas"}, rig::CompilerPath(), "prog.QMR");
  EXPECT_EQ(run.exitStatus, 0) << run.console;
  ASSERT_TRUE(run.resultExists);
  EXPECT_EQ(run.result[0].rfind("16F84,", 0), 0u);
}

TEST(DriverPreChecks, MissingIncFile) {
  rig::TempDir dir;
  // A compiler of its own whose INC folder lacks FL_SRC.INC (and FL_TRIG.INC,
  // which is then not looked for).
  const std::string home = dir.File("compiler");
  std::filesystem::create_directories(home + "/INC");
  std::filesystem::copy_file(rig::CompilerPath(), home + "/tavrin");
  for (const char* name : {"REG_LD14.INC", "REG_LD16.INC", "DV32_SRC.INC", "FP_DISP.INC", "FL14SC.INC"})
    std::filesystem::copy_file(std::string(TAVRIN_BINARY_DIR) + "/INC/" + name, home + "/INC/" + name);
  dir.Write("PROG.BAS", "@ nop\n");
  const CompilerRun run = RunCompiler(dir, {"PROG.BAS"}, home + "/tavrin");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.console.find("Cannot find file 'FL_SRC.INC'. \n"), std::string::npos) << run.console;
  EXPECT_EQ(run.console.find("FL_TRIG"), std::string::npos);
  EXPECT_FALSE(run.resultExists);
}

// A binary copied without its INC folder says where it looked.
TEST(DriverPreChecks, MissingIncFolderNamesTheFoldersSearched) {
  rig::TempDir dir;
  const std::string home = dir.File("tools/bin");
  std::filesystem::create_directories(home);
  std::filesystem::copy_file(rig::CompilerPath(), home + "/tavrin");
  dir.Write("PROG.BAS", "@ nop\n");
  const CompilerRun run = RunCompiler(dir, {"PROG.BAS"}, home + "/tavrin");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.console.find("Folders searched: " + home + "/INC, " + dir.File("tools") + "/share/tavrin/INC"),
            std::string::npos)
      << run.console;
  EXPECT_FALSE(run.resultExists);
}

// -z names a path from the current folder; an absolute path stays as it is.
TEST(DriverPreChecks, RelativeFlagWithAnAbsolutePath) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", "@ nop\n");
  const CompilerRun run = RunCompiler(dir, {"-z", dir.File("PROG.BAS")});
  EXPECT_EQ(run.exitStatus, 0) << run.console;
  ASSERT_TRUE(run.resultExists);
  EXPECT_EQ(run.result[0].rfind("16F84,", 0), 0u);
}

// cmake --install puts the compiler and its INC folder under a prefix; the
// installed binary compiles a program in another folder.
TEST(DriverInstall, InstalledCompilerWorksFromAnotherFolder) {
  rig::TempDir dir;
  const std::string prefix = dir.File("prefix");
  platform::ProcessRequest install;
  install.program = "cmake";
  install.arguments = {"--install", TAVRIN_BINARY_DIR, "--prefix", prefix};
  install.outputFile = dir.File("install.txt");
  install.timeLimitSeconds = 600;
  const platform::ProcessResult installed = platform::RunProcess(install);
  ASSERT_TRUE(installed.ExitedWith(0)) << platform::ReadWholeFile(dir.File("install.txt")).value_or("");
  ASSERT_TRUE(platform::FileExists(prefix + "/bin/tavrin"));
  ASSERT_TRUE(platform::FileExists(prefix + "/share/tavrin/INC/P16F628A.INF"));

  const std::string work = dir.File("work");
  std::filesystem::create_directories(work);
  dir.Write("work/BLINK.BAS", "DEVICE 16F628A\nDIM I AS BYTE\nFOR I = 1 TO 3\nHIGH PORTB.0\nDELAYMS 1\n"
                               "LOW PORTB.0\nNEXT\nSTOP\n");
  platform::ProcessRequest compile;
  compile.program = prefix + "/bin/tavrin";
  compile.arguments = {"-z", "BLINK.BAS"};
  compile.workingDirectory = work;
  compile.outputFile = dir.File("console.txt");
  compile.timeLimitSeconds = std::stod(rig::kCompilerTimeLimitSeconds);
  const platform::ProcessResult compiled = platform::RunProcess(compile);
  const std::string console = platform::ReadWholeFile(dir.File("console.txt")).value_or("");
  EXPECT_TRUE(compiled.ExitedWith(0)) << console;
  std::vector<std::string> result;
  ASSERT_TRUE(platform::LoadTextLines(work + "/BLINK.QMR", result)) << console;
  EXPECT_EQ(result.at(0).rfind("16F628A,", 0), 0u) << console;
  EXPECT_TRUE(platform::FileExists(work + "/BLINK.hex"));
}

// -------------------------------------------------------------- result files

struct ResultCase {
  const char* name;
  const char* source;
  std::vector<std::string> result;  // "<path>" stands for the source's path
};

class DriverResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(DriverResultTest, WritesExactlyThisResult) {
  rig::TempDir dir;
  dir.Write("SELF.BAS", "INCLUDE \"SELF.BAS\"\n");
  const CompilerRun run = CompileSource(dir, GetParam().source);
  std::vector<std::string> expected;
  const std::pair<const char*, std::string> places[] = {{"<path>", dir.File("PROG.BAS")},
                                                         {"<dir>", dir.Path()},
                                                         {"<inc>", std::string(TAVRIN_BINARY_DIR) + "/INC"},
                                                         {"<bin>", TAVRIN_BINARY_DIR}};
  for (std::string line : GetParam().result) {
    for (const auto& [mark, place] : places)
      if (const std::size_t at = line.find(mark); at != std::string::npos) line.replace(at, std::strlen(mark), place);
    expected.push_back(line);
  }
  EXPECT_EQ(run.result, expected) << run.console;
  EXPECT_EQ(run.exitStatus, 1);
  // The echo is every result line after the first, each on a line of its own.
  std::string echo;
  for (std::size_t i = 1; i < expected.size(); ++i) echo += expected[i] + "\n";
  EXPECT_NE(run.console.find(echo), std::string::npos) << run.console;
}

INSTANTIATE_TEST_SUITE_P(
    Driver, DriverResultTest,
    ::testing::Values(
        // The devices of a near name, or why a device gputils knows is left out.
        ResultCase{"UnknownDevice", "DEVICE = 16F877B\n@ nop\n",
                   {"ERROR", "\t'16F877B' PICmicro device not recognised by the compiler.",
                    "\tat Line [1]\tIn file [<path>]",
                    "\tThere is no description of it (P16F877B.INF) in <inc>. Devices of a near name: 16F877, "
                    "16F877A, 16F87, 16F870, 16F871, 16F872, 16F873, 16F873A."}},
        ResultCase{"FarFromEveryDevice", "DEVICE = XYZZY\n@ nop\n",
                   {"ERROR", "\t'XYZZY' PICmicro device not recognised by the compiler.",
                    "\tat Line [1]\tIn file [<path>]",
                    "\tThere is no description of it (PXYZZY.INF) in <inc>."}},
        ResultCase{"EnhancedCoreDevice", "DEVICE 16F1827\n@ nop\n",
                   {"ERROR", "\t'16F1827' PICmicro device not recognised by the compiler.",
                    "\tat Line [1]\tIn file [<path>]",
                    "\t16F1827 is left out: an enhanced mid-range device (PIC14E), a core this compiler does not "
                    "target."}},
        ResultCase{"TooSmallDevice", "DEVICE 10F200\n@ nop\n",
                   {"ERROR", "\t'10F200' PICmicro device not recognised by the compiler.",
                    "\tat Line [1]\tIn file [<path>]",
                    "\t10F200 is left out: its first RAM bank holds 16 bytes, too few for the compiler's system "
                    "variables."}},
        // The name as written, and the folders looked in.
        ResultCase{"MissingInclude", "@ nop\nINCLUDE \"Nope.inc\"\n",
                   {"ERROR", "\tInclude file Nope.inc Cannot be found! Folders searched: <dir>, <bin>, <inc>"}},
        ResultCase{"SelfInclusion", "INCLUDE \"SELF.BAS\"\n", {"ERROR", "\tInclude file SELF.BAS includes itself!"}},
        ResultCase{"TopLevelEndif", "@ nop\nENDIF\n@ nop\n",
                   {"ERROR", "Error at Line [2]\tIn file [<path>]\t*** Misplaced or Incorrect 'ENDIF'. Also check "
                             "its corresponding IF Command! ***"}},
        ResultCase{"StrayEndm", "@ nop\n  ENDM\n@ nop\n",
                   {"ERROR", "Error at Line [2]\tIn file [<path>]\t*** Misplaced or Incorrect 'ENDM'. Also check "
                             "its corresponding MACRO Command! ***"}},
        ResultCase{"DuplicateLabel", "L1: @ nop\nL2:\nL1:\nL2::\n",
                   {"ERROR",
                    "Error at Line [3]\tIn file [<path>]\t*** Duplicate Label Name Found! (L1 is already a label at "
                    "line 1) ***",
                    "Error at Line [4]\tIn file [<path>]\t*** Duplicate Label Name Found! (L2 is already a label at "
                    "line 2) ***"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DriverResults, AssemblerErrorsKeepEveryErrorLine) {
  rig::TempDir dir;
  const CompilerRun run = CompileSource(dir, "@ nop\n@ bogus_one\n@ nop\n@ bogus_two\n");
  ASSERT_EQ(run.result.size(), 4u) << run.console;
  EXPECT_EQ(run.result[0], "ASSEMBLER ERRORS");
  EXPECT_EQ(run.result[1].rfind("Error[", 0), 0u);
  EXPECT_NE(run.result[1].find("PROG.ASM"), std::string::npos);
  EXPECT_EQ(run.result[2].rfind("Error[", 0), 0u);
  EXPECT_EQ(run.result[3], "ASSEMBLER ERRORS. HEX file not Created");
  EXPECT_EQ(run.exitStatus, 1);
}

// A program of many lines of inline assembler.
std::string ManyLines(int lines) {
  std::string text = "Start:\n";
  for (int i = 0; i < lines; ++i) text += "  @ nop ; line " + std::to_string(i) + "\n";
  return text;
}

// The compiler run on a terminal of the test's own (a pseudo-terminal), so
// that it draws its progress view, which tells what it is doing.
class TerminalRun {
public:
  TerminalRun(const std::string& compiler, const std::string& source, const std::vector<std::string>& options = {}) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    const int terminal = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (terminal < 0) return;
    std::vector<char*> argv{const_cast<char*>(compiler.c_str())};
    for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
    argv.push_back(const_cast<char*>(source.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, terminal, 1);
    posix_spawn_file_actions_adddup2(&actions, terminal, 2);
    // A terminal that can draw the view, whatever TERM the tests run under.
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v)
      if (std::string(*v).rfind("TERM=", 0) != 0) variables.emplace_back(*v);
    variables.emplace_back("TERM=xterm");
    std::vector<char*> environment;
    for (std::string& v : variables) environment.push_back(v.data());
    environment.push_back(nullptr);
    if (posix_spawn(&pid_, compiler.c_str(), &actions, nullptr, argv.data(), environment.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(terminal);  // the child holds the only copy: its end reads as the end of the screen
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
  ~TerminalRun() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Exited() const { return exited_; }
  int ExitStatus() const { return exitStatus_; }
  const std::string& Screen() const { return screen_; }

  // Reads what the compiler draws until it has drawn text or has exited;
  // true when text was drawn. The screen is read all along, so the compiler
  // never waits on a full terminal.
  bool WaitForText(const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (screen_.find(text) == std::string::npos) {
      if (exited_ || std::chrono::steady_clock::now() > deadline) return false;
      ReadScreen(20);
    }
    return true;
  }

  // Reads the screen until the compiler exits (or the limit passes).
  void WaitForExit(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exited_ && std::chrono::steady_clock::now() < deadline) ReadScreen(20);
    // What the compiler wrote just before it ended.
    for (std::size_t before = screen_.size() + 1; before != screen_.size();) {
      before = screen_.size();
      ReadScreen(50);
    }
  }

private:
  void ReadScreen(int milliseconds) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) > 0) {
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    if (!exited_ && waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      // As a shell reports it: 128 + the signal's number for a process ended by one.
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitStatus_ = -1;
  std::string screen_;
};

// Ctrl-C during the passes: "ERROR", "\tCompilation Cancelled!", no
// assembler file, and the compiler ends by the signal (status 130 in a shell). Ctrl-C is given once the progress view shows the
// first pass: the compiler has its Cancel handler by then and has loaded the
// program. A run that finished its passes before the signal reached it (a
// machine so loaded that the test did not see the first pass in time) proves
// nothing and is run again.
TEST(DriverResults, CtrlCCancelsTheCompile) {
  rig::TempDir dir;
  // Long enough that its passes outlast the moment between the test seeing
  // the first pass and the signal. The compiler cannot run far ahead of the
  // test in any case: it waits whenever the terminal is full.
  const std::string source = dir.Write("PROG.BAS", ManyLines(30000));
  const std::vector<std::string> inPasses{"ERROR", "\tCompilation Cancelled!"};
  bool cancelled = false;
  for (int attempt = 0; attempt < 4 && !cancelled; ++attempt) {
    platform::DeleteFile(dir.File("PROG.QMR"));
    platform::DeleteFile(dir.File("PROG.ASM"));
    TerminalRun run(rig::CompilerPath(), source);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForText("COMPILING PASS 1", std::chrono::seconds(120))) << run.Screen();
    ASSERT_EQ(kill(run.Pid(), SIGINT), 0);
    run.WaitForExit(std::chrono::seconds(120));
    ASSERT_TRUE(run.Exited()) << "the compiler did not stop after Ctrl-C";
    std::vector<std::string> result;
    platform::LoadTextLines(dir.File("PROG.QMR"), result);
    // Finished all the same: the passes were over before the signal came.
    if (!result.empty() && result[0] == "ASSEMBLER ERRORS") continue;
    EXPECT_EQ(run.ExitStatus(), 130);
    EXPECT_EQ(result, inPasses);
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.ASM")));
    cancelled = true;
  }
  EXPECT_TRUE(cancelled) << "every run finished before Ctrl-C reached it";
}

// On a terminal the progress view shows each phase, the assembler's too, and
// is erased before the result is written: the result is the last thing on
// the screen, alone. With -q no view is drawn at all: the screen holds the
// result and nothing else.
TEST(DriverResults, ProgressViewIsErasedBeforeTheResultAndQuietDrawsNone) {
  rig::TempDir dir;
  const std::string source = dir.Write("PROG.BAS", "DEVICE 16F628A\nDIM I AS BYTE\nFOR I = 1 TO 3\nNEXT\nSTOP\n");
  {
    TerminalRun run(rig::CompilerPath(), source);
    ASSERT_TRUE(run.Started());
    run.WaitForExit(std::chrono::seconds(120));
    ASSERT_TRUE(run.Exited());
    const std::string& screen = run.Screen();
    const std::size_t result = screen.find("PROGRAM COMPILED OK.");
    ASSERT_NE(result, std::string::npos) << screen;
    EXPECT_NE(screen.find("ASSEMBLING WITH GPASM"), std::string::npos) << screen;
    EXPECT_NE(screen.find("COMPILE SUCCESSFUL"), std::string::npos) << "the view was drawn";
    const std::string erase = "\x1b[7A\r\x1b[J";
    const std::size_t erased = screen.rfind(erase, result);
    ASSERT_NE(erased, std::string::npos) << "the view was not erased before the result";
    EXPECT_EQ(screen.find("\x1b[", erased + erase.size()), std::string::npos) << "nothing drawn after the erasing";
    EXPECT_NE(screen.find("Variables used", result), std::string::npos);
  }
  {
    TerminalRun run(rig::CompilerPath(), source, {"-q"});
    ASSERT_TRUE(run.Started());
    run.WaitForExit(std::chrono::seconds(120));
    ASSERT_TRUE(run.Exited());
    EXPECT_EQ(run.ExitStatus(), 0) << run.Screen();
    EXPECT_EQ(run.Screen().find("\x1b["), std::string::npos) << run.Screen();
    EXPECT_EQ(run.Screen().rfind("\tPROGRAM COMPILED OK. ", 0), 0u) << run.Screen();
  }
}

// The large-program benchmark: its compile time is printed.
TEST(DriverBenchmark, SixtyThousandLines) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", ManyLines(60000));
  const auto start = std::chrono::steady_clock::now();
  const CompilerRun run = RunCompiler(dir, {dir.File("PROG.BAS")});
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("[ BENCHMARK ] 60000-line program: %lld ms (compile, library and assembler)\n",
              static_cast<long long>(ms.count()));
  ASSERT_FALSE(run.result.empty()) << run.console;
  // 60,000 words do not fit a 16F84: a clear result either way, never a hang.
  EXPECT_TRUE(run.result[0] == "ERROR" || run.result[0] == "ASSEMBLER ERRORS") << run.result[0];
  // The bound is for the normal build; a sanitizer build is many times
  // slower, and its run is bounded by the compiler's time limit alone.
#if !defined(TAVRIN_SANITIZED)
  EXPECT_LT(ms.count(), 20000);
#endif
}

}  // namespace
