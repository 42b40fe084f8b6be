// Command-line entry of the compiler: tavrin [-z] <program.bas>
#include <string>
#include <vector>

#include "driver/StartUp.h"
#include "platform/Files.h"
#include "platform/MessagePump.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ParseCommandLine(arguments, platform::ExecutableFolder());
  platform::InstallCancelHandler();
  const int status = RunCompiler();
  platform::RemoveCancelHandler();
  return status;
}
