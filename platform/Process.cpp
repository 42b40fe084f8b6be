#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <climits>
#include <optional>
#include <string_view>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/Sanitized.h"

extern char** environ;

namespace platform {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string MakeAbsolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return path;
  return std::string(buffer) + "/" + path;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// What the child reports through the status pipe when it fails before exec.
struct ChildFailure {
  int stage; // 1 changing folder, 2 redirecting, 3 exec
  int error;
};

std::string DescribeFailure(const ChildFailure& failure, const ProcessRequest& request) {
  std::string text = std::strerror(failure.error);
  switch (failure.stage) {
  case 1: return "cannot enter folder " + request.workingDirectory + ": " + text;
  case 2: return "cannot redirect output: " + text;
  default: return text;
  }
}

// Reaps the child, retrying a wait that a signal (Ctrl-C's handler, for one)
// interrupted.
int ReapChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// True once the child has ended, leaving it unreaped: its process number,
// and so its group's, cannot be given to another process meanwhile.
bool ChildEnded(pid_t pid, bool wait) {
  siginfo_t info {};
  for (;;) {
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | (wait ? 0 : WNOHANG)) == 0)
      return info.si_pid == pid;
    if (errno != EINTR) return true; // nothing to wait for: reaping tells the rest
  }
}

// Reaps the ended child after killing what it left running in its group
// (a helper it started in the background must not outlive the run).
int FinishChild(pid_t pid) {
  kill(-pid, SIGKILL);
  return ReapChild(pid);
}

// Waits for the child to end by itself, then finishes it.
int WaitForChild(pid_t pid) {
  ChildEnded(pid, true);
  return FinishChild(pid);
}

using Clock = std::chrono::steady_clock;

// The child's status once it has ended by itself (what it left running in its
// group ended too), or nothing.
std::optional<int> PollChild(pid_t pid) {
  if (!ChildEnded(pid, false)) return std::nullopt;
  return FinishChild(pid);
}

// Ends the child's process group: a request first, then a kill.
int EndChildGroup(pid_t pid) {
  kill(-pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < deadline) {
    if (std::optional<int> status = PollChild(pid)) return *status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-pid, SIGKILL);
  return ReapChild(pid);
}

// Waits for the child, watching the time limit and the stop test. The wait
// sleeps until the child ends, a signal arrives (Ctrl-C's handler interrupts
// it) or a second has passed: a long assembly costs the caller a wake-up a
// second, not fifty. Where the kernel cannot watch a process through a file
// descriptor, short naps at first, so that a quick program costs the caller
// no noticeable wait.
int WatchChild(pid_t pid, const ProcessRequest& request, ProcessOutcome& ended) {
  if (request.timeLimitSeconds <= 0 && !request.shouldStop) return WaitForChild(pid);
  const auto start = Clock::now();
  const auto limit = std::chrono::duration<double>(request.timeLimitSeconds);
  const int watch = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  auto nap = std::chrono::microseconds(200);
  int status = 0;
  for (;;) {
    if (std::optional<int> done = PollChild(pid)) {
      status = *done;
      break;
    }
    if (request.shouldStop && request.shouldStop()) {
      ended = ProcessOutcome::Stopped;
      status = EndChildGroup(pid);
      break;
    }
    const auto spent = Clock::now() - start;
    if (request.timeLimitSeconds > 0 && spent >= limit) {
      ended = ProcessOutcome::TimedOut;
      status = EndChildGroup(pid);
      break;
    }
    if (watch >= 0) {
      long wait = 1000;
      if (request.timeLimitSeconds > 0)
        wait = std::clamp<long>(
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(limit - spent).count()) + 1, 1,
            1000);
      pollfd child{watch, POLLIN, 0};
      poll(&child, 1, static_cast<int>(wait)); // an interrupted wait is checked again above
      continue;
    }
    std::this_thread::sleep_for(nap);
    nap = std::min(nap * 2, std::chrono::microseconds(20000));
  }
  if (watch >= 0) close(watch);
  return status;
}

// The caller's environment with the request's entries put in.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    const bool replaced = std::any_of(additions.begin(), additions.end(), [&](const std::string& added) {
      return added.size() > name.size() && added.compare(0, name.size(), name) == 0 && added[name.size()] == '=';
    });
    if (!replaced) entries.emplace_back(text);
  }
  entries.insert(entries.end(), additions.begin(), additions.end());
  return entries;
}

// What the child needs, prepared before it starts.
struct ChildStart {
  const char* path;
  char* const* argv;
  char* const* envp;
  const char* folder; // null: the caller's
  int input, output, statusWrite;
  pid_t parent;
};

// Starts the child; returns its process number to the caller (-1 when it
// could not be made). The child reports a failure before exec through the
// status pipe.
pid_t StartChild(const ChildStart& start) {
#ifdef TAVRIN_SANITIZED
  const pid_t pid = fork();
#else
  // The child borrows the caller's memory until it execs: nothing is copied
  // and the caller's pages are not made copy-on-write (after a fork every
  // later write to one of them faults). The child below makes system calls
  // only, and the caller waits meanwhile.
  const pid_t pid = vfork();
#endif
  if (pid != 0) return pid;
  ChildFailure failure{0, 0};
  setpgid(0, 0);
  // A program left running when the caller dies would run on unwatched.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != start.parent) _exit(127);
  // A signal the caller ignores for itself (the file-size signal, whose
  // write errors it reports) acts as usual on the program: it ends a
  // program that would otherwise go on with short writes it never checks.
  signal(SIGXFSZ, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  if (start.folder != nullptr && chdir(start.folder) != 0) {
    failure = {1, errno};
  } else if (dup2(start.input, 0) < 0 || dup2(start.output, 1) < 0 || dup2(start.output, 2) < 0) {
    failure = {2, errno};
  } else {
    execve(start.path, start.argv, start.envp);
    failure = {3, errno};
  }
  ssize_t ignored = write(start.statusWrite, &failure, sizeof failure);
  (void)ignored;
  _exit(127);
}

ssize_t ReadFully(int fd, void* buffer, size_t size) {
  ssize_t got;
  do {
    got = read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

// The first file of the program's name on PATH that is there but may not be
// run (no execute permission for this user): what the shell reports as
// "Permission denied" when no folder of PATH holds one that runs.
std::string FindUnrunnableProgram(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return MakeAbsolute(candidate);
    start = end + 1;
  }
  return {};
}

} // namespace

std::string FindProgram(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return Exists(program) ? MakeAbsolute(program) : std::string();
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + program;
    // A relative folder ("", ".", "bin") is taken from the current folder
    // now: the program may start in another one.
    if (IsExecutableFile(candidate)) return MakeAbsolute(candidate);
    start = end + 1;
  }
  return {};
}

ProcessResult RunProcess(const ProcessRequest& request) {
  ProcessResult result;
  result.resolvedPath = FindProgram(request.program);
  if (result.resolvedPath.empty()) {
    // A file of that name that may not be run is no missing program: the
    // message names it and why.
    const std::string unrunnable = FindUnrunnableProgram(request.program);
    result.outcome = unrunnable.empty() ? ProcessOutcome::NotFound : ProcessOutcome::CouldNotStart;
    result.error = unrunnable.empty() ? "not found" : unrunnable + ": not executable";
    result.resolvedPath = unrunnable;
    return result;
  }
  result.outcome = ProcessOutcome::CouldNotStart;

  // Everything the child needs is prepared before it starts: it may only make
  // system calls.
  std::vector<std::string> words;
  words.reserve(request.arguments.size() + 1);
  words.push_back(request.program);
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environmentEntries;
  std::vector<char*> envp;
  if (!request.environment.empty()) {
    environmentEntries = ChildEnvironment(request.environment);
    for (std::string& entry : environmentEntries) envp.push_back(entry.data());
    envp.push_back(nullptr);
  }

  int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int output = request.outputFile.empty()
                   ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                   : open(request.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int statusPipe[2] = {-1, -1};
  if (input < 0 || output < 0 || pipe2(statusPipe, O_CLOEXEC) != 0) {
    result.error = std::string("cannot prepare the process: ") + std::strerror(errno);
    if (input >= 0) close(input);
    if (output >= 0) close(output);
    return result;
  }

  const ChildStart start{result.resolvedPath.c_str(),
                         argv.data(),
                         envp.empty() ? environ : envp.data(),
                         request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str(),
                         input,
                         output,
                         statusPipe[1],
                         getpid()};
  const pid_t pid = StartChild(start);
  close(input);
  close(output);
  close(statusPipe[1]);
  if (pid > 0) setpgid(pid, pid); // both sides set it: whichever runs first wins the race
  if (pid < 0) {
    result.error = std::string("cannot create a process: ") + std::strerror(errno);
    close(statusPipe[0]);
    return result;
  }

  // The pipe closes unread on a successful exec; a failure record means the
  // program never ran.
  ChildFailure failure{0, 0};
  ssize_t got = ReadFully(statusPipe[0], &failure, sizeof failure);
  close(statusPipe[0]);
  ProcessOutcome ended = ProcessOutcome::Exited;
  int status = got == static_cast<ssize_t>(sizeof failure) ? ReapChild(pid) : WatchChild(pid, request, ended);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    result.error = DescribeFailure(failure, request);
    return result;
  }
  if (status < 0) {
    result.error = "lost track of the process";
    return result;
  }
  if (ended != ProcessOutcome::Exited) {
    result.outcome = ended;
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  } else if (WIFEXITED(status)) {
    result.outcome = ProcessOutcome::Exited;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.outcome = ProcessOutcome::Signalled;
    result.signal = WTERMSIG(status);
  }
  return result;
}

} // namespace platform
