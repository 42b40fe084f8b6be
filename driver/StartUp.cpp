#include "driver/StartUp.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <string_view>

#include "core/AssemblerRun.h"
#include "core/DeviceNames.h"
#include "driver/CompileDriver.h"
#include "state/CompilerState.h"
#include "core/Progress.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/MessagePump.h"

namespace {

std::string Upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// One framed banner line: ";*", the text centred in 53 columns, "*".
std::string FramedLine(const std::string& text) {
  const std::size_t width = 53;
  const std::size_t left = (width - text.size()) / 2;
  return ";*" + std::string(left, ' ') + text + std::string(width - left - text.size(), ' ') + "*";
}

// The library sources the generated code may include; the first one missing
// stops the run.
constexpr const char* kLibrarySources[] = {"REG_LD14.INC", "REG_LD16.INC", "DV32_SRC.INC",
                                           "FP_DISP.INC",  "FL14SC.INC",   "FL_SRC.INC",
                                           "FL_TRIG.INC"};

// The pre-checks; false after reporting the first that fails.
bool PreChecksPass() {
  auto& s = State();
  if (s.SourcePath.empty()) {
    ShowMessageBox("No BASIC File Loaded\n" + UsageHint());
    return false;
  }
  if (!platform::FileExists(s.SourcePath)) {
    ShowMessageBox("File " + s.SourcePath + " cannot be found");
    return false;
  }
  if (Upper(platform::ExtensionOf(s.SourcePath)) != ".BAS") {
    const std::string message = "Incorrect file type for compiler: " + s.SourcePath +
                                " is not a BASIC program; the compiler takes a .BAS file";
    ShowMessageBox(message);
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    return false;
  }
  for (const char* name : kLibrarySources)
    if (!CheckIncFile(name)) return false;
  // The generated code names its library and string files by their full path
  // in a quoted #include line, which a line break or a quote would cut.
  if (s.AsmPath.find_first_of("\r\n\"") != std::string::npos) {
    ShowMessageBox("The path of the BASIC file holds a line break or a double quote, which the "
                   "assembler's #include lines cannot take.\nRename the folder or the file.");
    return false;
  }
  return true;
}

}  // namespace

std::string CompilerFolderFor(const std::string& executableFolder, std::vector<std::string>& searched) {
  // Beside the binary (the build folder), then where an installation puts it
  // (<prefix>/bin/tavrin and <prefix>/share/tavrin/INC).
  const std::string candidates[] = {executableFolder, platform::FolderOf(executableFolder) + "/share/tavrin"};
  searched.clear();
  for (const std::string& folder : candidates) searched.push_back(folder + "/INC");
  for (const std::string& folder : candidates)
    if (platform::FolderExists(folder + "/INC")) return folder;
  return candidates[0];
}

namespace {

// One command-line argument that begins with a minus sign; false with the
// problem when it is no option of this program.
bool ReadOption(const std::string& argument, CommandLine& command, std::string& problem) {
  if (argument == "--help") {
    command.action = CommandLine::Action::Help;
    return true;
  }
  if (argument == "--version") {
    command.action = CommandLine::Action::Version;
    return true;
  }
  if (argument == "--devices") {
    command.action = CommandLine::Action::Devices;
    return true;
  }
  if (argument == "--quiet") {
    command.quiet = true;
    return true;
  }
  if (argument.size() < 2 || argument[1] == '-') {
    problem = "unknown option '" + argument + "'";
    return false;
  }
  // Single letters, which may be written together (-qz).
  for (std::size_t i = 1; i < argument.size(); ++i) {
    switch (argument[i]) {
      case 'h': command.action = CommandLine::Action::Help; break;
      case 'V': command.action = CommandLine::Action::Version; break;
      case 'q': command.quiet = true; break;
      case 'z':
      case 'Z': State().RelativePathFlag = true; break;
      case 'o':
        problem = "unknown option '-o': the outputs are written beside the program, named like it";
        return false;
      default:
        problem = "unknown option '-" + std::string(1, argument[i]) + "'";
        if (argument.size() > 2) problem += " in '" + argument + "'";
        return false;
    }
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& executableFolder) {
  auto& s = State();
  s.RelativePathFlag = false;
  CommandLine command;
  std::string problem, path;
  bool optionsEnded = false;
  for (const auto& argument : arguments) {
    if (argument.empty()) continue;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string wrong;
    if (optionsEnded || argument[0] != '-') {
      if (path.empty()) path = argument;
      else wrong = "one program at a time: '" + path + "' and '" + argument + "' were both given";
    } else {
      ReadOption(argument, command, wrong);
    }
    if (problem.empty()) problem = wrong;
  }
  // --help, --version and --devices answer whatever else the line holds.
  if (command.action != CommandLine::Action::Compile) {
    s.CompilerFolder = CompilerFolderFor(executableFolder, s.IncFoldersSearched);
    return command;
  }
  // A compile with no program named is a wrong command line too.
  if (problem.empty() && path.empty()) problem = "No BASIC File Loaded";
  if (!problem.empty()) {
    command.action = CommandLine::Action::Wrong;
    command.problem = problem;
    return command;
  }
  s.SourcePath = path;
  // -z: a path relative to the current folder, named in full in the
  // messages; one that is absolute already stays as it is.
  if (s.RelativePathFlag && !s.SourcePath.empty() && s.SourcePath[0] != '/')
    s.SourcePath = platform::CurrentFolder() + "/" + s.SourcePath;

  s.CompilerFolder = CompilerFolderFor(executableFolder, s.IncFoldersSearched);
  s.DefaultsFolder = s.CompilerFolder + "/INC/DEFAULTS/";
  // The assembler runs in the INC folder: the files it reads and writes are
  // named by absolute paths.
  const std::string source = s.SourcePath.empty() ? s.SourcePath : platform::AbsolutePath(s.SourcePath);
  s.ResultPath = platform::ChangeExtension(source, ".QMR");
  s.AsmPath = platform::ChangeExtension(source, ".ASM");
  s.LibraryPath = platform::ChangeExtension(source, ".QMZ");
  // Paths of any length reach the assembler unchanged: no short names.
  s.ShortPathFlag = false;
  s.AssemblerSourcePath = s.AsmPath;
  s.ShortSourceFolder = platform::FolderOf(source) + "/";
  return command;
}

std::string UsageText() {
  return "Usage: tavrin [OPTION]... PROGRAM.BAS\n"
         "Compiles a BASIC program for a PIC microcontroller into assembler source and\n"
         "its run-time library, and assembles them with gpasm into a .hex file.\n"
         "\n"
         "  -q, --quiet    no progress display: only the messages and the result\n"
         "  -z             name the program by its full path in the messages (a relative\n"
         "                 path is taken from the current folder in any case)\n"
         "  --devices      list the devices the compiler knows and exit\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "  --             the end of the options (for a file name that begins with -)\n"
         "\n"
         "The outputs lie beside the program, named like it: .ASM (assembler source),\n"
         ".QMZ (run-time library), .STR (string constants), .QMR (the result) and\n"
         "gpasm's .hex, .lst, .cod and .err. The result file's first line is the\n"
         "outcome; its other lines are the messages, also printed on standard output.\n"
         "\n"
         "Exit status: 0 when the program compiled and assembled, 1 when it did not,\n"
         "2 for a wrong command line. Ctrl-C cancels the compile, which then ends by\n"
         "that signal (status 130 in the shell).\n";
}

std::string VersionText() { return "tavrin 2.1.4 (" + std::string(kCompilerTitle) + ")\n"; }

std::string DevicesText() {
  std::string text;
  for (const std::string& name : KnownDeviceNames()) text += name + "\n";
  return text;
}

std::string UsageHint() { return "Usage: tavrin [OPTION]... PROGRAM.BAS\nTry 'tavrin --help' for more information.\n"; }

std::string MakeBanner() {
  const std::string rule = ";" + std::string(55, '*');
  std::string banner;
  for (const std::string& line :
       {rule, std::string(";*                 Code Produced by the                *"),
        std::string(";*             TAVRIN+ Compiler. Version 2.1.4         *"),
        FramedLine("Assembler source for gpasm"), FramedLine("Do not edit: compile the BASIC source"),
        rule})
    banner += line + "\n";
  return banner;
}

bool CheckIncFile(const std::string& name) {
  auto& s = State();
  if (platform::FindFileNoCase(s.CompilerFolder + "/INC", name)) return true;
  std::string searched;
  for (const std::string& folder : s.IncFoldersSearched) searched += (searched.empty() ? "" : ", ") + folder;
  if (searched.empty()) searched = s.CompilerFolder + "/INC";
  ShowMessageBox("Cannot find file '" + name + "'. \n\rMake sure it is present in the compiler's INC folder." +
                 "\n\rFolders searched: " + searched);
  ++s.ErrorCount;
  return false;
}

namespace {

// The compile proper, once it may change the program's files: with the lock,
// or where no compile can hold one. unlocked is why it runs without the lock
// it should have, which refuses it after what an earlier run left is gone.
int CompileWithTheOutputs(bool isSource, const std::string& unlocked) {
  auto& s = State();
  // What an earlier run of this source left must not pass for this run's:
  // its result, which the result of an unfinished run replaces, and the
  // program files a Makefile or a programmer would take as built from this
  // source.
  if (isSource) {
    SaveUnfinishedResult();
    RemoveEarlierOutputs();
    // And what compiles killed outright could not take away.
    platform::RemoveAbandonedWorkFiles(platform::FolderOf(s.AsmPath));
  }

  if (!PreChecksPass()) {
    // A pre-check that fails leaves no result.
    if (isSource) platform::DeleteFile(s.ResultPath);
    ShowTitle("ERROR!");
    return 1;
  }
  if (!unlocked.empty()) {
    SaveResultFile({"ERROR", "\t*** " + unlocked + " ***"});
    EchoResultFile();
    return 1;
  }
  const int compiled = CompileProgram();
  DiscardAssemblerOutputs();
  if (compiled == 0) WriteAssemblerErrorResult();
  if (compiled == 1 && s.ResultSaved) ConfirmProgramFiles();
  // Messages that could not be written fail the run, as they would any tool.
  const bool echoed = EchoResultFile();
  return compiled == 1 && s.ResultSaved && echoed ? 0 : 1;
}

// Runs `compile`; an exception that ends it is reported as the compile's
// result.
template <class Compile>
int ReportingFailures(Compile&& compile) {
  try {
    return compile();
  } catch (const std::bad_alloc&) {
    return ReportOutOfMemory();
  } catch (const std::exception& failure) {
    return ReportUnexpectedFailure(failure.what());
  } catch (...) {
    return ReportUnexpectedFailure("an unknown exception");
  }
}

}  // namespace

int RunCompiler() {
  auto& s = State();
  s.Banner = MakeBanner();

  // Two compiles that write the same outputs must not run at once: the later
  // one waits for the earlier, and reads the source only once it is its
  // turn. The lock belongs to the output names, not to the source file,
  // which an editor's save replaces by a new one mid-compile. Ctrl-C ends
  // the wait.
  platform::FileLock lock;
  const bool isSource = !s.SourcePath.empty() && Upper(platform::ExtensionOf(s.SourcePath)) == ".BAS";
  std::string unlocked;
  const std::string lockPath = isSource ? OutputLockPath() : std::string();
  if (isSource && !lock.Acquire(lockPath, platform::CancelRequested, &unlocked)) {
    if (platform::CancelRequested()) {
      ShowMessageBox("Compilation Cancelled while another compile of " + s.SourcePath + " was running");
      ShowTitle("ERROR!");
      return 1;
    }
    // A folder that takes no new file takes no output either, nor a lock
    // file: where there is none, no compile holds the lock, and this one
    // goes on to report what it cannot write.
    const int error = lock.FailureError();
    std::error_code ignored;
    const bool lockFileThere = std::filesystem::exists(std::filesystem::symlink_status(lockPath, ignored));
    if ((error == EACCES || error == EROFS) && !lockFileThere &&
        !platform::FolderTakesNewFiles(platform::FolderOf(lockPath))) {
      unlocked.clear();
    } else {
      unlocked = "Unable to take the lock " + lockPath + " that keeps other compiles of this program out: " + unlocked;
      // Anywhere else a compile without the lock is refused. While another
      // compile may hold it (a lock file of another user's this one may not
      // open, a failure of the system), that compile's files are its own:
      // this one changes none of them, its result file neither, and says why
      // on its screen output. Only where something other than a file stands
      // in the lock file's place, which no compile can hold, does it take
      // away what an earlier run left and report in the result file.
      if (!lock.NoFileInItsPlace()) {
        ShowMessageBox(unlocked + "\nThe compile is refused: every file of the program is left as it was.");
        ShowTitle("ERROR!");
        return 1;
      }
    }
  }
  // An exception that ends the compile is reported while the lock is still
  // held: the report removes the program files and writes the result.
  return ReportingFailures([&] { return CompileWithTheOutputs(isSource, unlocked); });
}

int RunCompilerToTheEnd() { return ReportingFailures(RunCompiler); }

int ReportUnexpectedFailure(const std::string& what) {
  auto& s = State();
  DiscardAssemblerOutputs();
  RemoveProgramFiles();
  const std::string message = "\t*** Internal error: the compile ended with " + what + " ***";
  std::fprintf(stderr, "%s\n", message.c_str() + 1);
  if (!s.ResultPath.empty() && Upper(platform::ExtensionOf(s.SourcePath)) == ".BAS") SaveResultFile({"ERROR", message});
  return 1;
}

int ReportOutOfMemory() {
  // What was kept for this report is let go first, and the compile's
  // largest texts with it.
  platform::ReleaseMemoryKeptForTheReport();
  static constexpr std::string_view kMessage =
      "\t*** The compile ran out of memory: the system gave it no more (is its memory limited, ulimit -v?). "
      "Nothing was built ***";
  try {
    auto& s = State();
    TextList().swap(s.SourceList);
    TextList().swap(s.AsmText);
    TextList().swap(s.FileBuffer);
    DiscardAssemblerOutputs();
    RemoveProgramFiles();
    if (!s.ResultPath.empty() && Upper(platform::ExtensionOf(s.SourcePath)) == ".BAS")
      SaveResultFile({"ERROR", std::string(kMessage)});
    if (s.ResultSaved) {
      EchoResultFile();
      return 1;
    }
  } catch (const std::bad_alloc&) {
  }
  // No result file could say it: the message alone.
  std::fflush(stdout);
  platform::WriteAllTo(1, kMessage.substr(1));
  platform::WriteAllTo(1, "\n");
  return 1;
}
