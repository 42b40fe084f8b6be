#include "platform/Assembler.h"

#include <cctype>

#include "platform/Files.h"
#include "platform/Process.h"

namespace platform {

namespace {
const char* const kInstallHint =
    "Make sure the assembler is installed (Debian package gputils) and on the PATH";
} // namespace

std::vector<std::string> AssemblerArguments(const std::string& asmPath, const std::string& incFolder) {
  return {
      "-k",           // write the error file
      "-w", "2",      // report errors only
      "-i",           // symbols without regard to case
      "-e", "OFF",    // no macro expansion in the listing
      "-r", "dec",    // plain numbers are decimal
      "-I", incFolder, // include path: the INC folder
      asmPath,
  };
}

std::string AssemblerOutputPath(const std::string& asmPath, const std::string& extension) {
  std::string lower = extension;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ChangeExtension(asmPath, lower);
}

int CountAssemblerErrorLines(const std::vector<std::string>& errorFileLines) {
  int count = 0;
  for (const std::string& line : errorFileLines) {
    if (line.compare(0, 2, "Er") == 0) ++count;
  }
  return count;
}

AssemblerRun RunAssemblerProgram(const std::string& asmPath, const std::string& incFolder,
                                 const std::string& program) {
  AssemblerRun run;
  run.asmPath = AbsolutePath(asmPath);
  std::string includeFolder = AbsolutePath(incFolder);
  DeleteFile(AssemblerOutputPath(run.asmPath, ".err"));
  DeleteFile(AssemblerOutputPath(run.asmPath, ".lst"));

  ProcessRequest request;
  request.program = program;
  request.arguments = AssemblerArguments(run.asmPath, includeFolder);
  request.workingDirectory = includeFolder;
  ProcessResult result = RunProcess(request);

  switch (result.outcome) {
  case ProcessOutcome::NotFound:
    run.outcome = AssemblerOutcome::NotFound;
    run.message = "Unable to Find " + program + "\n" + kInstallHint;
    break;
  case ProcessOutcome::CouldNotStart:
    run.outcome = AssemblerOutcome::CouldNotStart;
    run.message = "Unable to Run " + program + " (" + result.error + ")\n" + kInstallHint;
    break;
  case ProcessOutcome::Exited:
    run.outcome = AssemblerOutcome::Finished;
    run.exitStatus = result.exitCode;
    break;
  case ProcessOutcome::Signalled:
    run.outcome = AssemblerOutcome::Interrupted;
    run.exitStatus = 128 + result.signal;
    run.message = "The assembler " + program + " was stopped before it finished";
    break;
  }
  return run;
}

} // namespace platform
