#include "driver/StartUp.h"

#include <cctype>
#include <cstdio>
#include <exception>

#include "core/AssemblerRun.h"
#include "driver/CompileDriver.h"
#include "state/CompilerState.h"
#include "core/Progress.h"
#include "platform/Files.h"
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
    ShowMessageBox("No BASIC File Loaded");
    return false;
  }
  if (!platform::FileExists(s.SourcePath)) {
    ShowMessageBox("File " + s.SourcePath + " cannot be found");
    return false;
  }
  if (Upper(platform::ExtensionOf(s.SourcePath)) != ".BAS") {
    ShowMessageBox("Incorrect file type for compiler");
    std::printf("Incorrect file type for compiler\n");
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

void ParseCommandLine(const std::vector<std::string>& arguments, const std::string& executableFolder) {
  auto& s = State();
  s.RelativePathFlag = false;
  for (const auto& argument : arguments) {
    if (argument.empty()) continue;
    if (argument[0] != '-') {
      s.SourcePath = argument;
    } else if (argument.size() > 1 && (argument[1] == 'z' || argument[1] == 'Z')) {
      s.RelativePathFlag = true;
    }
  }
  // -z: a path relative to the current folder; one that is absolute already
  // stays as it is.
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
}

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

int RunCompiler() {
  auto& s = State();
  s.Banner = MakeBanner();

  // Two compiles of one source at once would write the same outputs: the
  // later one waits for the earlier (the lock is on the source itself, so
  // it leaves no file behind). Ctrl-C ends the wait.
  platform::FileLock lock;
  const bool isSource = !s.SourcePath.empty() && Upper(platform::ExtensionOf(s.SourcePath)) == ".BAS";
  if (isSource && platform::FileExists(s.SourcePath) && !lock.Acquire(s.SourcePath, platform::CancelRequested)) {
    if (platform::CancelRequested()) {
      ShowMessageBox("Compilation Cancelled while another compile of " + s.SourcePath + " was running");
      ShowTitle("ERROR!");
      return 1;
    }
    // A source that cannot be locked (a file system without locks) is
    // compiled all the same.
  }

  // What an earlier run of this source left must not pass for this run's:
  // its result, and the program files a Makefile or a programmer would take
  // as built from this source.
  if (isSource) {
    platform::DeleteFile(s.ResultPath);
    RemoveEarlierOutputs();
  }

  if (!PreChecksPass()) {
    ShowTitle("ERROR!");
    return 1;
  }
  const int compiled = CompileProgram();
  DiscardAssemblerOutputs();
  if (compiled == 0) WriteAssemblerErrorResult();
  EchoResultFile();
  return compiled == 1 && s.ResultSaved ? 0 : 1;
}

int RunCompilerToTheEnd() {
  try {
    return RunCompiler();
  } catch (const std::exception& failure) {
    return ReportUnexpectedFailure(failure.what());
  } catch (...) {
    return ReportUnexpectedFailure("an unknown exception");
  }
}

int ReportUnexpectedFailure(const std::string& what) {
  auto& s = State();
  DiscardAssemblerOutputs();
  RemoveProgramFiles();
  const std::string message = "\t*** Internal error: the compile ended with " + what + " ***";
  std::fprintf(stderr, "%s\n", message.c_str() + 1);
  if (!s.ResultPath.empty() && Upper(platform::ExtensionOf(s.SourcePath)) == ".BAS") SaveResultFile({"ERROR", message});
  return 1;
}
