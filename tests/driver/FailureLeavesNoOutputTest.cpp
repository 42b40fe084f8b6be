// Whatever ends a compile (an error, a signal, a full disk or a file-size
// limit, a faulty assembler, an odd environment), the files it leaves agree
// with its exit status and its result: no program file that looks built, no
// success result from an earlier run, nothing written through a planted link.
#include <gtest/gtest.h>
#include "tests/support/Paths.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "driver/StartUp.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "state/CompilerState.h"
#include "tests/rig/Rig.h"


namespace {

const char* const kProgram = "DEVICE 16F628A\nDIM A AS BYTE\nA = 5\nLoop1: GOTO Loop1\n";
const char* const kSyntaxError = "DEVICE 16F628A\nDIM A AS BYTE\nA = = 5\n";
const char* const kStaleSuccess = "16F628A,9,1,\r\n\tPROGRAM COMPILED OK. stale result of an earlier run\r\n";
constexpr uid_t kNobody = 65534;

struct CompileRun {
  int exitStatus = -1;  // -1: ended by a signal or not at all
  std::string console;
  std::vector<std::string> result;
  bool Succeeded() const { return !result.empty() && result.front().find(',') != std::string::npos; }
  std::string Text() const {
    std::string text = "exit " + std::to_string(exitStatus) + "\nconsole:\n" + console + "\nresult:";
    for (const std::string& line : result) text += "\n" + line;
    return text;
  }
};

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

struct Options {
  std::string name = "PROG.BAS";
  std::vector<std::string> environment;  // NAME=value pairs put before the compiler
  std::string path = "/usr/bin:/bin";    // PATH
  std::string workingFolder;             // empty: the test's own
  std::string fileSizeLimit;             // bytes, through prlimit
  std::string addressSpaceLimit;         // bytes, through prlimit (setrlimit RLIMIT_AS, as ulimit -v sets it)
  bool unprivileged = false;             // as nobody when the tests run as root
};

std::vector<std::string> Command(const rig::TempDir& dir, const Options& options) {
  std::vector<std::string> command;
  if (options.unprivileged && geteuid() == 0)
    command = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
               "--clear-groups"};
  if (!options.fileSizeLimit.empty() || !options.addressSpaceLimit.empty()) command.push_back("prlimit");
  if (!options.fileSizeLimit.empty()) command.push_back("--fsize=" + options.fileSizeLimit);
  if (!options.addressSpaceLimit.empty()) command.push_back("--as=" + options.addressSpaceLimit);
  command.push_back("env");
  command.push_back("PATH=" + options.path);
  command.insert(command.end(), options.environment.begin(), options.environment.end());
  command.push_back(rig::CompilerPath());
  command.push_back(dir.File(options.name));
  return command;
}

// The console goes to a folder of its own, so that it is no file of the
// program's folder.
CompileRun Compile(const rig::TempDir& dir, const Options& options = {}) {
  rig::TempDir out;
  const std::vector<std::string> command = Command(dir, options);
  platform::ProcessRequest request;
  request.program = command.front();
  request.arguments.assign(command.begin() + 1, command.end());
  request.outputFile = out.File("console.txt");
  request.workingDirectory = options.workingFolder;
  request.timeLimitSeconds = 120;
  const platform::ProcessResult ended = platform::RunProcess(request);
  CompileRun run;
  run.exitStatus = ended.outcome == platform::ProcessOutcome::Exited ? ended.exitCode : -1;
  run.console = platform::ReadWholeFile(out.File("console.txt")).value_or("");
  platform::LoadTextLines(platform::ChangeExtension(dir.File(options.name), ".QMR"), run.result);
  return run;
}

// A fake assembler: a shell script named gpasm in dir/bin. The real one is at
// $REAL, its outputs' stem (the -o argument without .hex) at $OUT.
std::string FakeAssembler(const rig::TempDir& dir, const std::string& script) {
  std::filesystem::create_directories(dir.File("bin"));
  const std::string text = "#!/bin/sh\nREAL=" + platform::FindProgram("gpasm") +
                           "\nOUT=\nprev=\nfor a in \"$@\"; do [ \"$prev\" = -o ] && OUT=${a%.hex}; prev=$a; done\n" +
                           script;
  const std::string path = dir.Write("bin/gpasm", text);
  chmod(path.c_str(), 0755);
  return dir.File("bin");
}

// Compiles the program in dir with a fake assembler running the script.
CompileRun CompileWithAssembler(const rig::TempDir& dir, const std::string& script) {
  dir.Write("PROG.BAS", kProgram);
  Options options;
  options.path = FakeAssembler(dir, script) + ":/usr/bin:/bin";
  return Compile(dir, options);
}

const char* const kOutputs[] = {"PROG.hex", "PROG.cod", "PROG.lst", "PROG.err", "PROG.ASM", "PROG.QMZ"};

void ExpectNoProgramFiles(const rig::TempDir& dir, const CompileRun& run) {
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.File("PROG.hex")))) << run.Text();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.File("PROG.cod")))) << run.Text();
}

// No folder or file of the compiler's own is left in the program's folder.
void ExpectNoLeftovers(const rig::TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".tavrin-", 0), std::string::npos) << entry.path();
}

// make's view of PROG.hex, built from PROG.BAS by the compiler: 0 when it is
// up to date.
int MakeQuestion(const rig::TempDir& dir) {
  dir.Write("Makefile", "PROG.hex: PROG.BAS\n\t" + rig::CompilerPath() + " PROG.BAS\n");
  platform::ProcessRequest request;
  request.program = "make";
  request.arguments = {"-q", "-C", dir.Path(), "PROG.hex"};
  request.timeLimitSeconds = 60;
  return platform::RunProcess(request).exitCode;
}

// Starts the compiler in a process of its own, so that the test can signal it.
pid_t StartCompiler(const rig::TempDir& dir, const Options& options) {
  const pid_t pid = rig::StartProcess(Command(dir, options), {{}, rig::WriteTo("/dev/null"), rig::AsStandardOutput(), {}});
  EXPECT_GT(pid, 0);
  return pid;
}

std::optional<int> WaitAtMost(pid_t pid, std::chrono::seconds limit) { return rig::WaitOrKill(pid, limit); }

void WaitForFile(const std::string& path) {
  for (int i = 0; i < 1000 && !platform::FileExists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// After a success, a failing compile of the same program leaves no program
// file, listing or assembler source of the earlier run beside its result, and
// make does not take the program as built.
TEST(FailureLeavesNoOutput, ErrorsLeaveNothingOfAnEarlierBuild) {
  struct Case {
    const char* what;
    const char* source;
    const char* message;  // a line of the result
  };
  const Case cases[] = {
      {"syntax error", kSyntaxError, "Variable or Value is Missing"},
      // gpasm makes a hex file of a program too large for the device.
      {"does not fit",
       "DEVICE 16F628A\nDIM A AS BYTE\nA = 1\nORG 2040\nA = 5\nA = 6\nA = 7\nA = 8\nA = 9\nA = 10\n"
       "Loop1: GOTO Loop1\n",
       "does not fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig::TempDir dir;
    dir.Write("PROG.BAS", kProgram);
    const CompileRun built = Compile(dir);
    ASSERT_TRUE(built.Succeeded()) << built.Text();
    ASSERT_TRUE(platform::FileExists(dir.File("PROG.hex")));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a newer source for make
    dir.Write("PROG.BAS", c.source);
    const CompileRun failed = Compile(dir);
    ASSERT_FALSE(failed.result.empty()) << failed.Text();
    EXPECT_EQ(failed.result.front(), "ERROR") << failed.Text();
    EXPECT_TRUE(Holds(failed.result, c.message)) << failed.Text();
    EXPECT_EQ(failed.exitStatus, 1);
    ExpectNoProgramFiles(dir, failed);
    if (std::string(c.what) == "syntax error") {
      for (const char* name : kOutputs) EXPECT_FALSE(platform::FileExists(dir.File(name))) << name;
    }
    ExpectNoLeftovers(dir);
    EXPECT_NE(MakeQuestion(dir), 0) << "make takes the program as built";
  }
}

// Ctrl-C, SIGTERM and SIGHUP end the compile (here while the assembler runs)
// with the cancelled result, and what an earlier build left is gone.
TEST(FailureLeavesNoOutput, SignalsEndTheCompileWithItsResultAndNoProgramFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    rig::TempDir dir;
    dir.Write("PROG.BAS", kProgram);
    ASSERT_TRUE(Compile(dir).Succeeded());
    Options options;
    options.path = FakeAssembler(dir, "touch \"" + dir.File("started") + "\"\nwhile :; do sleep 1; done\n") +
                   ":/usr/bin:/bin";
    const pid_t compiler = StartCompiler(dir, options);
    ASSERT_GT(compiler, 0);
    WaitForFile(dir.File("started"));
    kill(compiler, signal);
    const std::optional<int> status = WaitAtMost(compiler, std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value()) << "the compiler did not end";
    // Its result written, the compiler ends by the signal it was sent.
    ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), signal);
    std::vector<std::string> result;
    platform::LoadTextLines(dir.File("PROG.QMR"), result);
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result, (std::vector<std::string>{"ERROR", "\tCompilation Cancelled!"}));
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.cod")));
    ExpectNoLeftovers(dir);
  }
}

// Under a file-size limit the compile fails with its result, never a
// success, and leaves no program file: whether its own writes fail (the
// limit below the .ASM), the assembler's (the limit below the listing) or the
// compiler's rewrite of the listing with the source lines' names (a limit
// between the two listings' sizes: "listing").
TEST(FailureLeavesNoOutput, AFileSizeLimitIsAFailureNeverASuccess) {
  if (platform::FindProgram("prlimit").empty()) GTEST_SKIP() << "prlimit is not installed";
  struct Case {
    const char* limit;
    const char* line;  // a line of the result
  };
  // The .ASM of this program is some 600 bytes, the library 2 KB, the
  // listing 36 KB.
  const Case cases[] = {{"300", "File too large"}, {"6000", "signal 25"}, {"listing", "PROG.lst: File too large"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    rig::TempDir dir;
    dir.Write("PROG.BAS", kProgram);
    ASSERT_TRUE(Compile(dir).Succeeded());
    Options options;
    options.fileSizeLimit = c.limit;
    if (options.fileSizeLimit == "listing") {
      const std::size_t named = platform::ReadWholeFile(dir.File("PROG.lst")).value_or("").size();
      ASSERT_GT(named, 1000u);
      options.fileSizeLimit = std::to_string(named - 1);
    }
    const CompileRun run = Compile(dir, options);
    EXPECT_EQ(run.exitStatus, 1) << run.Text();
    EXPECT_FALSE(run.Succeeded()) << run.Text();
    EXPECT_TRUE(Holds(run.result, c.line)) << run.Text();
    ExpectNoProgramFiles(dir, run);
    ExpectNoLeftovers(dir);
  }
}

// An assembler that says it succeeded is judged by what it wrote: a listing
// cut short (a full disk: gpasm does not check its writes), a hex file that
// is no hex file or lacks its end record is an assembler error, never
// "0 Words used"; and what it started in the background does not outlive it.
TEST(FailureLeavesNoOutput, AnAssemblerIsJudgedByCompleteFiles) {
  struct Case {
    const char* script;  // after the real assembler ran
    const char* line;
  };
  const Case cases[] = {
      {"head -c 3000 \"$OUT.lst\" > \"$OUT.cut\"; mv \"$OUT.cut\" \"$OUT.lst\"\n", "wrote an incomplete"},
      {"echo 'not a hex file' > \"$OUT.hex\"\n", "no record"},
      {"grep -v ':00000001FF' \"$OUT.hex\" > \"$OUT.cut\"; mv \"$OUT.cut\" \"$OUT.hex\"\n", "no end record"},
      {"sed -i '1s/.$/0/' \"$OUT.hex\"\n", "checksum"},
      {"head -c 1000 \"$OUT.cod\" > \"$OUT.cut\"; mv \"$OUT.cut\" \"$OUT.cod\"\n", "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    rig::TempDir dir;
    const CompileRun run =
        CompileWithAssembler(dir, "\"$REAL\" \"$@\" || exit $?\n" + std::string(c.script) + "exit 0\n");
    ASSERT_FALSE(run.result.empty()) << run.Text();
    EXPECT_EQ(run.result.front(), "ASSEMBLER ERRORS") << run.Text();
    EXPECT_TRUE(Holds(run.result, c.line)) << run.Text();
    EXPECT_EQ(run.exitStatus, 1);
    ExpectNoProgramFiles(dir, run);
  }

  // A helper left running by an assembler that ended.
  rig::TempDir dir;
  const CompileRun run =
      CompileWithAssembler(dir, "sleep 300 &\necho $! > \"" + dir.File("helper.pid") + "\"\n\"$REAL\" \"$@\"\n");
  EXPECT_TRUE(run.Succeeded()) << run.Text();
  const pid_t helper = static_cast<pid_t>(std::stol(platform::ReadWholeFile(dir.File("helper.pid")).value_or("0")));
  ASSERT_GT(helper, 0);
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = kill(helper, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(gone) << "the assembler's helper outlived the compile";
}

// What the assembler prints and its error file go into the result only as far
// as a head of them, saying how much is left out; a listing, hex or debug
// file larger than the program can make is refused unread. The result stays
// small and the compile quick, however much it writes.
TEST(FailureLeavesNoOutput, AnAssemblerThatWritesTooMuchIsReadOnlyInPart) {
  struct Case {
    const char* script;
    const char* line;  // a line of the result holds this
  };
  const Case cases[] = {
      {"yes 'gpasm: something went wrong' | head -c 30000000\nexit 3\n",
       "more bytes of what the assembler printed are not shown)"},
      {"\"$REAL\" \"$@\"\nX=$(head -c 100 /dev/zero | tr '\\0' x)\nfor i in $(seq 3000); do\n"
       "  echo \"Error[113]   $i : Symbol not previously defined: $X\"\ndone >> \"$OUT.err\"\nexit 1\n",
       "more lines of "},
      {"\"$REAL\" \"$@\" || exit $?\nhead -c 30000000 /dev/zero >> \"$OUT.lst\"\n", "PROG.lst of 3"},
      {"\"$REAL\" \"$@\" || exit $?\nhead -c 30000000 /dev/zero >> \"$OUT.cod\"\n", "PROG.cod of 3"},
      {"\"$REAL\" \"$@\" || exit $?\nyes ':00000001FF' | head -c 3000000 >> \"$OUT.hex\"\n", "PROG.hex of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    rig::TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    const CompileRun run = CompileWithAssembler(dir, c.script);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_FALSE(run.result.empty()) << run.console.substr(0, 2000);
    EXPECT_EQ(run.result.front(), "ASSEMBLER ERRORS");
    EXPECT_TRUE(Holds(run.result, c.line)) << run.Text().substr(0, 3000);
    EXPECT_EQ(run.exitStatus, 1);
    std::error_code error;
    EXPECT_LT(std::filesystem::file_size(dir.File("PROG.QMR"), error), 400u << 10);
    ExpectNoProgramFiles(dir, run);
    if (std::string(c.line).rfind("PROG.", 0) == 0) {
      EXPECT_TRUE(Holds(run.result, "bytes, more than this program can make (at most ")) << run.Text().substr(0, 3000);
    }
  }
}

// A link planted in place of any output is replaced by the output; the file
// it named is never written.
TEST(FailureLeavesNoOutput, PlantedLinksAreReplacedNeverWrittenThrough) {
  rig::TempDir dir;
  rig::TempDir elsewhere;
  dir.Write("PROG.BAS", kProgram);
  const char* const names[] = {"PROG.ASM", "PROG.QMZ", "PROG.QMR", "PROG.hex", "PROG.cod", "PROG.lst", "PROG.err"};
  for (const char* name : names) {
    const std::string victim = elsewhere.Write(name, "precious\n");
    ASSERT_EQ(symlink(victim.c_str(), dir.File(name).c_str()), 0);
  }
  const CompileRun run = Compile(dir);
  EXPECT_TRUE(run.Succeeded()) << run.Text();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::ReadWholeFile(elsewhere.File(name)).value_or(""), "precious\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File(name))));
  }
  rig::Assembly assembly = rig::ReadAssemblerOutputs(dir.File("PROG.ASM"));
  rig::SimResult sim = rig::RunToLabel(assembly, "LOOP1");
  ASSERT_TRUE(sim.reachedLabel) << sim.output;
  EXPECT_EQ(sim.Byte("_A"), 5);
}

// A compile in a folder made read-only, as a user who may not change it (but
// owns the files given): it fails, unable to write its .ASM.
CompileRun CompileInAReadOnlyFolder(const rig::TempDir& dir, const std::vector<std::string>& owned) {
  for (const std::string& file : owned) {
    if (geteuid() == 0) {
      EXPECT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
    }
  }
  chmod(dir.Path().c_str(), 0555);
  Options options;
  options.unprivileged = true;
  const CompileRun run = Compile(dir, options);
  chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(run.exitStatus, 1) << run.Text();
  EXPECT_FALSE(run.result.empty()) << run.Text();
  EXPECT_EQ(run.result.empty() ? "" : run.result.front(), "ERROR") << run.Text();
  EXPECT_TRUE(Holds(run.result, "Unable to write " + dir.File("PROG.ASM"))) << run.Text();
  return run;
}

// In a folder that takes no new file, an earlier run's success result that
// can be written over says this run's outcome: the exit status and the
// result agree.
TEST(FailureLeavesNoOutput, ReadOnlyFolderKeepsNoStaleSuccess) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  const std::string result = dir.Write("PROG.QMR", kStaleSuccess);
  const CompileRun run = CompileInAReadOnlyFolder(dir, {result});
  EXPECT_FALSE(Holds(run.result, "stale result")) << run.Text();
}

// A failed compile in a folder that takes no change cannot remove the
// program files of an earlier build: it empties them in place, dated back so
// that make does not take them as built, or, where it may not, names them in
// its result.
TEST(FailureLeavesNoOutput, AFailureInAReadOnlyFolderLeavesNoOldProgramFile) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable program files" : "read-only program files");
    rig::TempDir dir;
    dir.Write("PROG.BAS", kProgram);
    ASSERT_TRUE(Compile(dir).Succeeded());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a newer source for make
    dir.Write("PROG.BAS", "DEVICE 16F628A\nDIM A AS BYTE\nA = 6\nLoop1: GOTO Loop1\n");
    for (const char* name : {"PROG.hex", "PROG.cod"}) chmod(dir.File(name).c_str(), writable ? 0644 : 0444);
    const CompileRun run =
        CompileInAReadOnlyFolder(dir, {dir.File("PROG.hex"), dir.File("PROG.cod"), dir.File("PROG.QMR")});
    for (const char* name : {"PROG.hex", "PROG.cod"}) {
      const std::string text = platform::ReadWholeFile(dir.File(name)).value_or("");
      const bool named = Holds(run.result, "\t*** " + dir.File(name) +
                                               " is left from an earlier compile and can be neither removed nor "
                                               "emptied: it is not built from this source ***");
      if (writable) {
        EXPECT_EQ(text, "") << name;
        EXPECT_FALSE(named) << run.Text();
      } else {
        EXPECT_TRUE(named) << run.Text();
      }
    }
    if (writable) EXPECT_NE(MakeQuestion(dir), 0) << "make takes the program as built";
  }
}

// A compile killed outright while gpasm runs leaves its private folder; the
// next compile in the folder removes it, and so one whose maker was killed
// before it put anything in it. Only what no process holds locked goes: the
// folder of a process that runs, and a link, stay.
TEST(FailureLeavesNoOutput, FoldersOfACompileKilledOutrightGoWithTheNextCompile) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  Options killer;
  killer.path = FakeAssembler(dir, "kill -KILL $PPID\nsleep 5\n") + ":/usr/bin:/bin";
  const CompileRun killed = Compile(dir, killer);
  EXPECT_EQ(killed.exitStatus, -1) << killed.Text();
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().filename().string().rfind(".tavrin-", 0) == 0) left.push_back(entry.path().string());
  ASSERT_EQ(left.size(), 1u);

  platform::PrivateFolder running;
  ASSERT_TRUE(running.Make(dir.Path()));
  std::filesystem::create_directory(dir.File(".tavrin-nomakr"));
  rig::TempDir elsewhere;
  std::filesystem::create_directory(elsewhere.File("abandoned"));
  const std::string kept = elsewhere.Write("abandoned/PROG.hex", ":00000001FF\n");
  ASSERT_EQ(symlink(elsewhere.File("abandoned").c_str(), dir.File(".tavrin-linked").c_str()), 0);

  const CompileRun run = Compile(dir);
  EXPECT_TRUE(run.Succeeded()) << run.Text();
  EXPECT_FALSE(std::filesystem::exists(left[0]));
  EXPECT_TRUE(std::filesystem::is_directory(running.Path()));
  EXPECT_FALSE(std::filesystem::exists(dir.File(".tavrin-nomakr")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File(".tavrin-linked")));
  EXPECT_TRUE(platform::FileExists(kept));
}

// TMPDIR naming a missing folder, a file or nothing does not matter.
TEST(FailureLeavesNoOutput, TheTemporaryFolderSettingDoesNotMatter) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  const std::string file = dir.Write("afile", "x");
  for (const std::string& value : {dir.File("missing"), file, std::string()}) {
    SCOPED_TRACE("TMPDIR=" + value);
    Options options;
    options.environment = {"TMPDIR=" + value};
    const CompileRun run = Compile(dir, options);
    EXPECT_TRUE(run.Succeeded()) << run.Text();
    EXPECT_EQ(run.exitStatus, 0);
    ExpectNoLeftovers(dir);
  }
}

// Two compiles of one program at once both succeed: the later waits.
TEST(FailureLeavesNoOutput, SimultaneousCompilesOfOneProgramBothSucceed) {
  rig::TempDir dir;
  std::string source = "DEVICE 16F877A\nDIM A AS WORD\n";
  for (int i = 0; i < 300; ++i) source += "A = A * " + std::to_string(i + 3) + " + 7\n";
  source += "Loop1: GOTO Loop1\n";
  dir.Write("PROG.BAS", source);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const pid_t first = StartCompiler(dir, {});
    const pid_t second = StartCompiler(dir, {});
    const std::optional<int> a = WaitAtMost(first, std::chrono::seconds(120));
    const std::optional<int> b = WaitAtMost(second, std::chrono::seconds(120));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(WIFEXITED(*a) && WEXITSTATUS(*a) == 0);
    EXPECT_TRUE(WIFEXITED(*b) && WEXITSTATUS(*b) == 0);
    std::vector<std::string> result;
    platform::LoadTextLines(dir.File("PROG.QMR"), result);
    ASSERT_FALSE(result.empty());
    EXPECT_NE(result.front().find("16F877A,"), std::string::npos) << result.front();
    EXPECT_TRUE(platform::FileExists(dir.File("PROG.hex")));
    ExpectNoLeftovers(dir);
  }
}

// gpasm is found through an empty PATH entry (the current folder) and a
// relative one, although it runs in another folder.
TEST(FailureLeavesNoOutput, AssemblerIsFoundThroughEmptyAndRelativePathEntries) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  std::filesystem::create_directories(dir.File("tools"));
  const std::string gpasm = platform::FindProgram("gpasm");
  ASSERT_FALSE(gpasm.empty());
  ASSERT_EQ(symlink(gpasm.c_str(), dir.File("tools/gpasm").c_str()), 0);
  for (const char* path : {"tools", ":"}) {
    SCOPED_TRACE(path);
    Options options;
    options.path = path;
    options.workingFolder = std::string(path)[0] == ':' ? dir.File("tools") : dir.Path();
    const CompileRun run = Compile(dir, options);
    EXPECT_TRUE(run.Succeeded()) << run.Text();
  }
}

// A source name as long as a file name may be (255 bytes) compiles.
TEST(FailureLeavesNoOutput, LongestSourceNamesCompile) {
  for (const std::size_t length : {248u, 255u}) {
    SCOPED_TRACE(length);
    rig::TempDir dir;
    Options options;
    options.name = std::string(length - 4, 'P') + ".BAS";
    dir.Write(options.name, kProgram);
    const CompileRun run = Compile(dir, options);
    EXPECT_TRUE(run.Succeeded()) << run.Text();
    EXPECT_TRUE(platform::FileExists(platform::ChangeExtension(dir.File(options.name), ".hex")));
  }
}

// A source larger than the limit is refused at once with a message.
TEST(FailureLeavesNoOutput, AnOversizeSourceIsRefusedQuickly) {
  rig::TempDir dir;
  std::string source = "DEVICE 16F628A\nDIM A AS BYTE\n";
  const std::string line = "A = A + 1 ' a comment to make the line longer than it needs to be\n";
  while (source.size() < (std::size_t{5} << 20)) source += line;
  dir.Write("PROG.BAS", source);
  const auto start = std::chrono::steady_clock::now();
  const CompileRun run = Compile(dir);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  ASSERT_FALSE(run.result.empty()) << run.Text();
  EXPECT_EQ(run.result.front(), "ERROR");
  EXPECT_TRUE(Holds(run.result, "makes the program too large")) << run.Text();
  EXPECT_TRUE(Holds(run.result, "4 MB")) << run.Text();
}

// A program line that looks like the loader's own end-of-file marker does not
// hide an INCLUDE file that includes itself.
TEST(FailureLeavesNoOutput, AMarkerLikeLineDoesNotHideASelfInclude) {
  rig::TempDir dir;
  dir.Write("SELF.INC", "FILE_REF E 2," + dir.File("SELF.INC") + "\nINCLUDE \"SELF.INC\"\n");
  const CompileRun run = [&] {
    dir.Write("PROG.BAS", "DEVICE 16F628A\nINCLUDE \"SELF.INC\"\n");
    return Compile(dir);
  }();
  ASSERT_FALSE(run.result.empty()) << run.Text();
  EXPECT_EQ(run.result.front(), "ERROR");
  EXPECT_TRUE(Holds(run.result, "Include file SELF.INC includes itself!")) << run.Text();
}

// The last handler of an exception that would end the compile writes the
// ERROR result naming it and leaves no program file.
TEST(FailureLeavesNoOutput, AnUnexpectedExceptionEndsWithAnErrorResult) {
  rig::TempDir dir;
  dir.Write("PROG.BAS", kProgram);
  dir.Write("PROG.hex", ":00000001FF\n");
  dir.Write("PROG.QMR", kStaleSuccess);
  ResetCompilerState();
  ParseCommandLine({dir.File("PROG.BAS")}, TAVRIN_BINARY_DIR);
  EXPECT_EQ(ReportUnexpectedFailure("std::bad_alloc"), 1);
  ResetCompilerState();
  std::vector<std::string> result;
  platform::LoadTextLines(dir.File("PROG.QMR"), result);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0], "ERROR");
  EXPECT_EQ(result[1], "\t*** Internal error: the compile ended with std::bad_alloc ***");
  EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
}

// A compile whose memory is limited (its address space, as ulimit -v limits
// it) either compiles, or says it ran out of memory, "out of memory", in its
// ERROR result and on its standard output and leaves no program file. Given
// what it needs it compiles: from 10 MB on, and in the bands above powers of
// two where it once failed, its heap having reserved the address space it
// found; 6 MB holds the program's own image and too little more.
TEST(FailureLeavesNoOutput, ACompileOutOfMemorySaysSoAndOneWithEnoughCompiles) {
  if (test_paths::SanitizedBuild()) GTEST_SKIP() << "the sanitizers reserve more address space than any limit here";
  bool ranOut = false, imageTooLarge = false;
  for (const int megabytes : {6, 10, 12, 24, 60, 150, 280, 530, 1050}) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    rig::TempDir dir;
    dir.Write("PROG.BAS", kProgram);
    Options options;
    options.addressSpaceLimit = std::to_string(megabytes << 20);
    const CompileRun run = Compile(dir, options);
    if (megabytes >= 10 || run.Succeeded()) {
      EXPECT_TRUE(run.Succeeded()) << run.Text();
      EXPECT_EQ(run.exitStatus, 0) << run.Text();
      EXPECT_TRUE(platform::FileExists(dir.File("PROG.hex")));
      continue;
    }
    // Where the program's image alone does not fit (a build linked with
    // the shared libraries), the system ends it before it runs: nothing is
    // written at all.
    if (run.exitStatus == -1 && run.result.empty() && run.console.empty() &&
        !platform::FileExists(dir.File("PROG.QMR"))) {
      imageTooLarge = true;
      continue;
    }
    ranOut = true;
    EXPECT_EQ(run.exitStatus, 1) << run.Text();
    ASSERT_FALSE(run.result.empty()) << run.Text();
    EXPECT_EQ(run.result.front(), "ERROR");
    EXPECT_TRUE(Holds(run.result, "out of memory")) << run.Text();
    EXPECT_NE(run.console.find("out of memory"), std::string::npos) << run.Text();
    EXPECT_EQ(run.console.find("Internal error"), std::string::npos) << run.Text();
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.hex")));
    EXPECT_FALSE(platform::FileExists(dir.File("PROG.cod")));
  }
  EXPECT_TRUE(ranOut || imageTooLarge) << "no limit was low enough to run out of memory";
}

}  // namespace
