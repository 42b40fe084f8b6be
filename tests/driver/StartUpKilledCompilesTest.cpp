// A compile can be ended outright at any moment (SIGKILL: no handler of its
// own runs). Whatever the moment, what it leaves never passes for a build:
// a success result stands only beside a whole program file, and a program
// file only beside a result; one it leaves unconfirmed is dated so that make
// builds it again. What it leaves in the folder of its own (new files half
// written, private folders) goes with the next compile there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/rig/Rig.h"

extern char** environ;

namespace {

// True for a system call that makes, removes or renames a folder entry, or
// dates or cuts a file: the steps by which a compile changes what the folder
// holds.
bool ChangesFiles(const __ptrace_syscall_info& call) {
  const auto number = static_cast<long>(call.entry.nr);
  const auto creates = [](unsigned long long flags) { return (flags & O_CREAT) != 0; };
#ifdef SYS_open
  if (number == SYS_open) return creates(call.entry.args[1]);
#endif
  if (number == SYS_openat) return creates(call.entry.args[2]);
  for (const long changing : {
#ifdef SYS_creat
           long{SYS_creat},
#endif
#ifdef SYS_mkdir
           long{SYS_mkdir},
#endif
#ifdef SYS_rename
           long{SYS_rename},
#endif
#ifdef SYS_renameat
           long{SYS_renameat},
#endif
#ifdef SYS_unlink
           long{SYS_unlink},
#endif
#ifdef SYS_rmdir
           long{SYS_rmdir},
#endif
#ifdef SYS_link
           long{SYS_link},
#endif
           long{SYS_mkdirat}, long{SYS_renameat2}, long{SYS_unlinkat}, long{SYS_linkat}, long{SYS_utimensat},
           long{SYS_ftruncate}, long{SYS_truncate}})
    if (number == changing) return true;
  return false;
}

struct TracedRun {
  bool traced = false;  // it ran under the trace (false: the system allows none)
  bool killed = false;  // it was killed at the step asked for (false: it ended first)
  int steps = 0;        // the steps that change files it made
};

// Runs the command (its program a path) with the test's environment, its
// screen output discarded, and kills it right after the step-th system call
// that changes files has taken effect.
TracedRun RunKilledAfterStep(const std::vector<std::string>& command, int step) {
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  TracedRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only system calls between fork and exec.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    raise(SIGSTOP);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return run;
  run.traced = true;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
  bool changing = false;
  long pass = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(pass)) != 0) break;
    pass = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) return run;
    if (!WIFSTOPPED(status)) continue;
    const int stop = WSTOPSIG(status);
    if (stop == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info call{};
      if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof call), &call) <= 0) continue;
      if (call.op == PTRACE_SYSCALL_INFO_ENTRY) {
        changing = ChangesFiles(call);
      } else if (call.op == PTRACE_SYSCALL_INFO_EXIT && changing) {
        changing = false;
        if (++run.steps == step) {
          kill(pid, SIGKILL);
          waitpid(pid, &status, 0);
          run.killed = true;
          return run;
        }
      }
      continue;
    }
    // The exec's own stop is no signal to pass on; any other signal is.
    if (stop == SIGTRAP && (status >> 16) == PTRACE_EVENT_EXEC) continue;
    pass = stop;
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return run;
}

std::string Program(int mark) {
  return "DEVICE 16F628A\nDIM A AS BYTE\nA = " + std::to_string(mark) + "\nLoop1: GOTO Loop1\n";
}

const char* const kOutputs[] = {"P.QMR", "P.hex", "P.cod", "P.lst", "P.err", "P.ASM", "P.QMZ"};

bool IsSuccess(const std::string& result) { return result.rfind("16F628A,", 0) == 0; }

std::optional<std::string> Read(const std::string& path) { return platform::ReadWholeFile(path); }

// The modification time of a file, in seconds (-1 when there is none).
long long ModifiedAt(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtime) : -1;
}

// Why what a compile left is no state a reader may trust (empty when it is
// one): oldHex and newHex are the program files of the earlier source and of
// this one.
std::string Problem(const rig::TempDir& dir, const std::string& oldHex, const std::string& newHex) {
  const std::optional<std::string> result = Read(dir.File("P.QMR"));
  const std::optional<std::string> hex = Read(dir.File("P.hex"));
  if (result && IsSuccess(*result)) {
    if (!hex) return "a success result without a .hex";
    if (*hex != oldHex && *hex != newHex) return "a success result beside a .hex of no whole build";
    return {};
  }
  if (!hex) return {};
  if (!result) return "a .hex without a result";
  // Beside a result that is no success, make must not take the .hex as built.
  if (ModifiedAt(dir.File("P.hex")) >= ModifiedAt(dir.File("P.BAS")))
    return "a .hex make takes as built beside the result " + result->substr(0, result->find('\r'));
  return {};
}

// Whatever step of a compile a kill comes after, the outputs agree with one
// another, and the next compile leaves no entry of the compiler's own.
TEST(KilledCompiles, AKillAtAnyStepLeavesNothingThatPassesForABuild) {
  rig::TempDir built;
  // The earlier build, and the program files of both sources.
  built.Write("P.BAS", Program(8));
  ASSERT_TRUE(rig::CompileBasic(built, "P.BAS", Program(8)).Succeeded());
  const std::string newHex = Read(built.File("P.hex")).value_or("");
  ASSERT_TRUE(rig::CompileBasic(built, "P.BAS", Program(7)).Succeeded());
  const std::string oldHex = Read(built.File("P.hex")).value_or("");
  ASSERT_NE(oldHex, newHex);

  int steps = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    rig::TempDir dir;
    // The earlier build's files, dated as long ago, beside the new source.
    for (const char* name : kOutputs) {
      std::error_code missing;
      if (!std::filesystem::copy_file(built.File(name), dir.File(name), missing)) continue;
      const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      utimensat(AT_FDCWD, dir.File(name).c_str(), old, 0);
    }
    dir.Write("P.BAS", Program(8));
    const TracedRun run = RunKilledAfterStep({rig::CompilerPath(), "-q", dir.File("P.BAS")}, step);
    if (!run.traced) GTEST_SKIP() << "the system lets no process trace another here";
    if (!run.killed) {
      // The compile ended before this step: every step has been tried.
      steps = run.steps;
      EXPECT_EQ(Problem(dir, oldHex, newHex), "");
      EXPECT_TRUE(IsSuccess(Read(dir.File("P.QMR")).value_or("")));
      break;
    }
    EXPECT_EQ(Problem(dir, oldHex, newHex), "");

    // The next compile takes away what the killed one left.
    const rig::Compilation next = rig::CompileBasic(dir, "P.BAS", Program(8));
    EXPECT_TRUE(next.Succeeded()) << next.ResultText();
    EXPECT_EQ(Read(dir.File("P.hex")).value_or(""), newHex);
    EXPECT_GE(ModifiedAt(dir.File("P.hex")), ModifiedAt(dir.File("P.BAS")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_EQ(entry.path().filename().string().find(".tavrin"), std::string::npos) << entry.path();
    if (HasFailure()) break;
  }
  // A compile makes a few dozen such steps; far fewer would mean the trace
  // saw nothing.
  EXPECT_GT(steps, 10);
}

}  // namespace
