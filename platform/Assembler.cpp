#include "platform/Assembler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"

namespace platform {

namespace {

std::uintmax_t FileSize(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// A note for an assembler that crashed while its memory was limited: gpasm
// does not check what it allocates, and a crash is how it runs out of memory.
std::string AddressSpaceNote() {
  rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
  return " (its memory is limited to " + std::to_string(limit.rlim_cur >> 20) +
         " MB, ulimit -v: it may have run out of memory)";
}

const char* const kInstallHint =
    "Make sure the assembler is installed (Debian package gputils) and on the PATH";
} // namespace

std::vector<std::string> AssemblerHeaderFolders(const std::string& program) {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("GPUTILS_HEADER_PATH"); path && *path) {
    const std::string list = path;
    for (std::size_t start = 0; start <= list.size();) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    return folders;
  }
  const std::string found = FindProgram(program);
  if (found.empty()) return folders;
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(found, error);
  if (error) return folders;
  folders.push_back((real.parent_path().parent_path() / "share" / "gputils" / "header").string());
  return folders;
}

std::vector<std::string> AssemblerArguments(const std::string& asmPath, const std::string& incFolder) {
  return {
      "-k",           // write the error file
      "-w", "2",      // report errors only
      "-i",           // symbols without regard to case
      "-e", "OFF",    // no macro expansion in the listing
      "-r", "dec",    // plain numbers are decimal
      "-I", incFolder, // include path: the INC folder
      "-I", FolderOf(asmPath), // then the .ASM's folder, where its library and string files lie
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

double AssemblerTimeLimit(std::uintmax_t inputBytes) {
  return 120.0 + static_cast<double>(inputBytes) / 4096.0;
}

AssemblerRun RunAssemblerProgram(const std::string& asmPath, const std::string& incFolder,
                                 const std::string& program, const AssemblerWatch& watch,
                                 const std::string& outputFolder) {
  AssemblerRun run;
  run.asmPath = AbsolutePath(asmPath);
  std::string includeFolder = AbsolutePath(incFolder);
  run.outputStem = outputFolder.empty()
                       ? run.asmPath
                       : AbsolutePath(outputFolder) + "/" + FileNameOf(run.asmPath);
  const std::string hexPath = AssemblerOutputPath(run.outputStem, ".hex");
  for (const char* extension : {".err", ".lst", ".cod", ".hex"})
    DeleteFile(AssemblerOutputPath(run.outputStem, extension));

  ProcessRequest request;
  request.program = program;
  request.arguments = AssemblerArguments(run.asmPath, includeFolder);
  if (!outputFolder.empty()) {
    // Every output goes by the hex file's name into the folder given.
    request.arguments.insert(request.arguments.end() - 1, {"-o", hexPath});
  }
  request.workingDirectory = includeFolder;
  // gpasm makes many small allocations; huge pages for its heap save most of
  // its page faults.
  if (const char* tuning = ChildAllocatorTuning(); *tuning != '\0') request.environment.push_back(tuning);
  request.timeLimitSeconds = watch.timeLimitSeconds > 0
                                 ? watch.timeLimitSeconds
                                 : AssemblerTimeLimit(FileSize(run.asmPath) +
                                                      FileSize(ChangeExtension(run.asmPath, ".QMZ")));
  request.shouldStop = watch.shouldStop;
  // Its screen output is kept aside: it is the only word from an assembler
  // that fails without writing its error file. It goes to a folder of this
  // run's own (the temporary folder the environment names may be missing).
  PrivateFolder consoleFolder;
  const bool consoleKept = !outputFolder.empty() || consoleFolder.Make(FolderOf(run.asmPath));
  const std::string console =
      !consoleKept ? std::string()
                   : (outputFolder.empty() ? consoleFolder.Path() : AbsolutePath(outputFolder)) + "/console.txt";
  request.outputFile = console;
  ProcessResult result = RunProcess(request);
  if (consoleKept) {
    bool cut = false;
    run.console = ReadFileUpTo(console, kConsoleKept, &cut).value_or("");
    if (cut) run.consoleCut = FileSize(console) - std::min<std::uintmax_t>(FileSize(console), run.console.size());
  }
  if (!console.empty()) DeleteFile(console);
  consoleFolder.Remove();
  run.hexWritten = FileExists(hexPath);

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
    run.message = "The assembler " + program + " was ended by signal " + std::to_string(result.signal) +
                  " (" + strsignal(result.signal) + ") before it finished" + AddressSpaceNote();
    break;
  case ProcessOutcome::TimedOut: {
    run.outcome = AssemblerOutcome::TimedOut;
    const long limit = std::max(1L, static_cast<long>(request.timeLimitSeconds));
    run.message = "The assembler " + program + " was stopped: it ran longer than its limit of " +
                  std::to_string(limit) + (limit == 1 ? " second" : " seconds");
    break;
  }
  case ProcessOutcome::Stopped:
    run.outcome = AssemblerOutcome::Stopped;
    run.message = "The assembler " + program + " was stopped by Cancel before it finished";
    break;
  }
  return run;
}

} // namespace platform
