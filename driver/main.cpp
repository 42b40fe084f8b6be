// Command-line entry of the compiler: tavrin [-z] <program.bas>
#include <exception>
#include <string>
#include <vector>

#include "driver/StartUp.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/MessagePump.h"

int main(int argc, char** argv) {
  platform::PrepareHeapForAShortRun();
  try {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ParseCommandLine(arguments, platform::ExecutableFolder());
  } catch (const std::exception& failure) {
    return ReportUnexpectedFailure(failure.what());
  }
  platform::InstallCancelHandler();
  const int status = RunCompilerToTheEnd();
  platform::RemoveCancelHandler();
  return status;
}
