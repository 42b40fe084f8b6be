#pragma once
// Starts another program with an argument vector (never through a shell) and
// waits for it to end.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class ProcessOutcome {
  Exited,        // the program ran and ended; exitCode holds its status
  Signalled,     // the program was ended by a signal; signal holds it
  NotFound,      // no program of that name exists (on PATH or at the path given)
  CouldNotStart, // it exists but could not be started (permissions, bad folder ...)
  TimedOut,      // it ran past its time limit and was ended
  Stopped,       // the caller's stop test asked for it to be ended (Ctrl-C)
};

struct ProcessRequest {
  std::string program;                // a bare name is looked up on PATH
  std::vector<std::string> arguments; // without the program name itself
  std::string workingDirectory;       // empty: the caller's current folder
  std::string outputFile;             // stdout and stderr go here; empty: discarded
  double timeLimitSeconds = 0;        // above 0: the program is ended after this long
  std::function<bool()> shouldStop{}; // asked while waiting; true ends the program
  // "NAME=value" entries the program gets on top of the caller's environment
  // (an entry replaces the caller's of the same name).
  std::vector<std::string> environment{};
};

struct ProcessResult {
  ProcessOutcome outcome = ProcessOutcome::NotFound;
  int exitCode = -1;
  int signal = 0;
  std::string resolvedPath; // where the program was found
  std::string error;        // why it could not start, for messages

  bool ExitedWith(int code) const {
    return outcome == ProcessOutcome::Exited && exitCode == code;
  }
};

// Finds a program the way the shell would: a name holding '/' is taken as a
// path, any other name is searched in the folders of PATH (an empty entry is
// the current folder). The path returned is absolute, so that the program can
// start in another folder. Returns an empty text when no executable file of
// that name exists.
std::string FindProgram(const std::string& program);

// Runs the program to its end. Standard input is always the null device, so a
// program that waits for input cannot hang the caller. The program runs in a
// process group of its own (a terminal's Ctrl-C reaches only the caller, who
// decides) and dies with the caller; when it ends, whatever it left running in
// its group is ended too. Signals the caller ignores (the file-size signal)
// take their usual action in the program. At the time limit, or when shouldStop
// says so, the whole group is ended: asked to terminate, then killed when it
// has not gone within two seconds.
ProcessResult RunProcess(const ProcessRequest& request);

} // namespace platform
