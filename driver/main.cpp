// Command-line entry of the compiler: tavrin [OPTION]... PROGRAM.BAS
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "driver/StartUp.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/MessagePump.h"
#include "state/CompilerState.h"

// Exit codes: 0 for success, 1 when the asked-for text can't be written or there are no devices to
// list, 2 for a command line that was refused. A compile passes on the status of its run.
int main(int argc, char** argv) {
  platform::KeepStandardDescriptorsTaken();
  platform::PrepareHeapForAShortRun();
  platform::KeepMemoryForTheReport();
  CommandLine command;
  try {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    command = ParseCommandLine(arguments, platform::ExecutableFolder());
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so this handler has to stand before the general one or
    // it would never be reached.
    return ReportOutOfMemory();
  } catch (const std::exception& failure) {
    return ReportUnexpectedFailure(failure.what());
  }
  switch (command.action) {
    case CommandLine::Action::Help:
      std::fputs(UsageText().c_str(), stdout);
      // stdout may hold the text in its buffer, so a failed write can first show at the flush; its
      // result therefore decides the exit code.
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Devices: {
      const std::string devices = DevicesText();
      if (devices.empty()) {
        std::fprintf(stderr, "tavrin: no device descriptions in %s/INC\n", State().CompilerFolder.c_str());
        return 1;
      }
      std::fputs(devices.c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    case CommandLine::Action::Wrong:
      std::fprintf(stderr, "tavrin: %s\n%s", command.problem.c_str(), UsageHint().c_str());
      return 2;
    case CommandLine::Action::Compile:
      break;
  }
  if (command.quiet) SilenceProgress();
  platform::InstallCancelHandler();
  const int status = RunCompilerToTheEnd();
  platform::RemoveCancelHandler();
  // A run that Ctrl-C (or SIGTERM, SIGHUP) cut short ends by that signal
  // once its result is written, so that a shell or make stops as well.
  if (status != 0 && platform::CancelSignal() != 0) return platform::EndBySignal(platform::CancelSignal());
  // A run that finished with 0 keeps that status even when a signal came in late.
  return status;
}
