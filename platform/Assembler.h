#pragma once
// Runs the PIC assembler (gpasm, from gputils) on a generated .ASM file.
//
// gpasm works with the INC folder as its current folder and include path,
// then the .ASM's own folder (the .ASM includes its library and string files
// by name, and the library the INC folder's files: the outputs hold no path
// of this machine), writes an error file, a listing (no cross reference),
// reports errors only,
// matches symbols without regard to case, leaves macro expansions out of the
// listing and reads plain numbers as decimal. Its own screen output is
// discarded; it is never made quiet with -q, which would empty the error file.
//
// Its outputs lie beside the .ASM and carry lower-case extensions:
// PROG.ASM gives PROG.err, PROG.lst, PROG.cod and, without errors, PROG.hex.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kAssemblerProgram = "gpasm";

// The most of the assembler's screen output kept for the messages: far more
// than any sound run prints, which is little besides its errors.
inline constexpr std::size_t kConsoleKept = 64 << 10;

enum class AssemblerOutcome {
  Finished,      // the assembler ran and ended (its error file tells how it went)
  NotFound,      // no assembler program found
  CouldNotStart, // found but it did not run
  Interrupted,   // it was stopped by a signal before it finished; its files are not to be trusted
  TimedOut,      // it ran past its time limit and was ended
  Stopped,       // it was ended on request (Ctrl-C)
};

struct AssemblerRun {
  AssemblerOutcome outcome = AssemblerOutcome::NotFound;
  int exitStatus = -1;    // gpasm's own status: 0 clean, 1 errors
  std::string asmPath;    // the absolute path gpasm was given
  std::string outputStem; // its outputs' path without extension (AssemblerOutputPath names them)
  std::string message;    // what to tell the user when it did not run or finish
  std::string console;    // what it printed on its standard output and error: the first kConsoleKept bytes
  std::uintmax_t consoleCut = 0; // the bytes it printed after those
  bool hexWritten = false; // it left a .hex (an old one is removed before the start)
};

// How long the assembler may run on inputs (.ASM and .QMZ) of this many
// bytes: generous, since a 50,000-line program takes gpasm well over a
// minute, and growing with the size.
double AssemblerTimeLimit(std::uintmax_t inputBytes);

// What watches a run: the time limit (0: AssemblerTimeLimit of the .ASM and
// the .QMZ beside it) and a stop test asked while it runs (Ctrl-C).
struct AssemblerWatch {
  double timeLimitSeconds = 0;
  std::function<bool()> shouldStop;
};

// The folders of gputils' device headers, where the assembler looks last for
// a file an #include names: those of GPUTILS_HEADER_PATH when it is set, else
// the share folder beside the assembler's program (<prefix>/share/gputils/
// header for <prefix>/bin/gpasm); none when the program is not found.
std::vector<std::string> AssemblerHeaderFolders(const std::string& program = kAssemblerProgram);

// The argument vector for one run (without the program name).
std::vector<std::string> AssemblerArguments(const std::string& asmPath, const std::string& incFolder);

// Assembles asmPath (made absolute first, since the assembler runs in the INC
// folder; a relative incFolder is made absolute too). Its outputs go beside
// the .ASM, or, with outputFolder, into that folder under the .ASM's name
// (a folder of the caller's own, from which it moves what it keeps). Stale
// .err, .lst, .cod and .hex files there are removed before the start, so that
// what is there afterwards is this run's. The assembler runs in its own process group
// under the watch: at the limit or on request it is ended, with all it
// started. When the program is
// missing, cannot be started or is stopped, the outcome says so and message
// names the program looked for; the caller shows it (ProgressView::ShowMessage
// or ShowMessageBox). program is the assembler to run (tests put a missing one
// in).
AssemblerRun RunAssemblerProgram(const std::string& asmPath, const std::string& incFolder,
                                 const std::string& program = kAssemblerProgram,
                                 const AssemblerWatch& watch = {}, const std::string& outputFolder = "");

// The path of one of the assembler's outputs for asmPath, given its extension
// in any case (".ERR", ".lst" ...): the .ASM's path with that extension in
// lower case, as gpasm names it.
std::string AssemblerOutputPath(const std::string& asmPath, const std::string& extension);

// Counts the error lines of an error file's lines: those beginning "Er".
int CountAssemblerErrorLines(const std::vector<std::string>& errorFileLines);

} // namespace platform
