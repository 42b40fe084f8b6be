#pragma once
// Processes a test starts on its own (the compiler, to signal it, run it
// beside another or give it streams of its choice), and the wait for them.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rig {

// What one standard stream of a started process is.
struct ChildStream {
  enum class Kind { Inherit, Open, Close, AsStandardOutput };
  Kind kind = Kind::Inherit;
  std::string path;  // Open: the file opened
  int flags = 0;     // Open: its open flags
};
ChildStream ReadFrom(const std::string& path);
ChildStream WriteTo(const std::string& path);  // created or emptied
ChildStream Closed();
ChildStream AsStandardOutput();  // standard error: where standard output goes

struct ChildStreams {
  ChildStream in, out, err;
  std::string folder;  // the working folder; empty: the test's own
};

// Starts command (its program found on PATH); -1 when it cannot start.
pid_t StartProcess(const std::vector<std::string>& command, const ChildStreams& streams);

// The wait status once the process has ended, waiting at most the limit;
// nothing when it is still running then.
std::optional<int> WaitAtMost(pid_t pid, std::chrono::milliseconds limit);

// As WaitAtMost; a process still running at the limit is killed.
std::optional<int> WaitOrKill(pid_t pid, std::chrono::milliseconds limit);

// The exit status of a wait status; -1 for a signal.
int ExitStatusOf(int waitStatus);

}  // namespace rig
