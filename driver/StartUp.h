#pragma once
// Start-up of the compiler: the command line, the file names derived from the
// source path, the pre-checks, the compile and the echo of the result.
#include <string>
#include <vector>

inline constexpr const char* kCompilerTitle = "TAVRIN+ Compiler Ver 2.1.4";

// The folder that holds the compiler's INC folder: beside the executable (a
// build), else <prefix>/share/tavrin for an executable in <prefix>/bin (an
// installation); the INC folders looked at go to searched.
std::string CompilerFolderFor(const std::string& executableFolder, std::vector<std::string>& searched);

// What the command line asks for.
struct CommandLine {
  enum class Action { Compile, Help, Version, Devices, Wrong };
  Action action = Action::Compile;
  bool quiet = false;   // -q: no progress display
  std::string problem;  // Wrong: what is wrong, naming the argument
};

// Reads the arguments (without the program name): options, then one source
// path. For a compile it sets SourcePath and RelativePathFlag and derives
// every file name; executableFolder is the folder of the executable. An
// unknown option, a second path or none is a Wrong command line naming it.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& executableFolder);

// The text of --help, of --version and of --devices (the devices of the INC
// folder, one a line).
std::string UsageText();
std::string VersionText();
std::string DevicesText();
// The short reminder printed after a wrong command line.
std::string UsageHint();

// The six-line comment banner of the .ASM and .QMZ.
std::string MakeBanner();

// True when name exists in the INC folder; otherwise reports it and counts an
// error.
bool CheckIncFile(const std::string& name);

// Takes the lock of the program's outputs (waiting for another compile of
// them), then runs the pre-checks, the compile and the echo. Returns the
// process's exit status: 0 when the program compiled and assembled, 1
// otherwise. A compile refused for want of the lock while another may hold
// it changes no file and says why on standard error.
int RunCompiler();

// RunCompiler, with an exception that would end the compile caught: it is
// reported (ReportUnexpectedFailure) and the status is 1.
int RunCompilerToTheEnd();

// Ends a run that failed in a way no other message covers: says so on
// standard error and in an "ERROR" result file, leaving no program file.
// Returns the exit status, 1.
int ReportUnexpectedFailure(const std::string& what);

// Ends a run that ran out of memory (std::bad_alloc): says so in an "ERROR"
// result file and on standard output ("out of memory"), leaving no program
// file. Returns the exit status, 1.
int ReportOutOfMemory();
