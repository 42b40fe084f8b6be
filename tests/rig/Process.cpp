/*
 * Starts child processes with posix_spawnp and waits for them by polling. The stream helpers only
 * describe what a descriptor should become; StartProcess turns the descriptions into file actions
 * that the child carries out in order. The returned pid then goes to one of the waits, whose
 * status ExitStatusOf decodes.
 */
#include "tests/rig/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace rig {

ChildStream ReadFrom(const std::string& path) { return {ChildStream::Kind::Open, path, O_RDONLY}; }
ChildStream WriteTo(const std::string& path) { return {ChildStream::Kind::Open, path, O_WRONLY | O_CREAT | O_TRUNC}; }
ChildStream Closed() { return {ChildStream::Kind::Close, {}, 0}; }
ChildStream AsStandardOutput() { return {ChildStream::Kind::AsStandardOutput, {}, 0}; }

pid_t StartProcess(const std::vector<std::string>& command, const ChildStreams& streams) {
  // argv points into these copies, so they must stay unchanged until the spawn returns.
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const ChildStream* each[] = {&streams.in, &streams.out, &streams.err};
  // Descriptors are handled in the order 0, 1, 2, so standard error joined to standard output
  // follows its redirection.
  for (int fd = 0; fd < 3; ++fd) {
    const ChildStream& stream = *each[fd];
    switch (stream.kind) {
    case ChildStream::Kind::Inherit: break;
    case ChildStream::Kind::Open:
      posix_spawn_file_actions_addopen(&actions, fd, stream.path.c_str(), stream.flags, 0644);
      break;
    case ChildStream::Kind::Close: posix_spawn_file_actions_addclose(&actions, fd); break;
    case ChildStream::Kind::AsStandardOutput: posix_spawn_file_actions_adddup2(&actions, 1, fd); break;
    }
  }
  // Added after the opens, so relative stream paths are resolved in the test's own folder, not in
  // this one.
  if (!streams.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, streams.folder.c_str());
  pid_t pid = -1;
  if (argv[0] == nullptr || posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::optional<int> WaitAtMost(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // Polls at least once, even with a limit of zero. A returned status means the process is reaped
  // and its pid must not be waited for again.
  do {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

std::optional<int> WaitOrKill(pid_t pid, std::chrono::milliseconds limit) {
  const std::optional<int> status = WaitAtMost(pid, limit);
  if (status) return status;
  kill(pid, SIGKILL);
  // Reaps the killed process so that no zombie stays behind.
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

int ExitStatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

}  // namespace rig
