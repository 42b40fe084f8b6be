#pragma once
#include <optional>
#include <string>

#include "state/TextList.h"
// Running the assembler on the .ASM, reading back its error file and the
// program size from its listing, and the result file (.QMR) the caller reads.
//
// Result file forms (first line): "<device>,<code>,<variables>," on success;
// "ERROR" after errors or Cancel; "ASSEMBLER ERRORS" after assembler errors.

// Runs the assembler and waits for it, bounded by its time limit and Ctrl-C.
// Returns 1 when it made the hex file or explained its failure in its error
// file; 0 when it could not be found, started or finished (after a message),
// or failed without an error line (AssemblerFailure then says what happened).
int RunAssembler();

// 2 when the assembler's error file holds error lines, 0 when it holds none,
// 1 when there is no error file. Leaves the file's lines in FileBuffer.
int ReadAssemblerErrors();

// Sets CodeWordsUsed, the figure of the summary, from the listing (from the
// hex file on the 16-bit core), and ProgramSize and CodeBeyondDevice: the
// code the program takes wherever it lies, past the program memory too. Read
// after assembler errors as well, whose listing still maps the code: a
// program too large for its device runs into the words after the program
// memory, which gpasm reports as overwritten.
void ReadCodeSize();

// The text of an output of the last assembly (".lst", ".hex"), wherever it
// lies now; nothing when there is none. Each is read once after the run; the
// reference holds until the outputs are placed, discarded or removed, or the
// assembler runs again.
const std::optional<std::string>& ReadAssemblerOutput(const char* extension);

// True when the code read by ReadCodeSize fits the device: at most the code
// space less two words (bytes on the 16-bit core), none past its end.
bool CodeFits();

// The error for code that does not fit, with the words used and available.
std::string CodeDoesNotFitMessage();

// The assembler writes into a folder of the run's own; its error file and
// listing are moved beside the source when it ends, its .hex and .cod wait
// there for the compile's outcome. PlaceProgramFiles moves them beside the
// source (the compile succeeded; false with the reason when they cannot be,
// and then neither is left); DiscardAssemblerOutputs drops what waits (every
// other end of a run).
bool PlaceProgramFiles(std::string* reason);
void DiscardAssemblerOutputs();

// The placed .hex and .cod wait dated back to 1970 until the success result
// stands beside them; ConfirmProgramFiles then dates them now. (The result
// written first would stand without its program for a moment: a compile
// ended outright then would leave a success with no program.)
void ConfirmProgramFiles();

// The lock file beside the outputs that keeps two compiles writing them from
// running at once: ".<name>.tavrin-lock" for the outputs <name>.*, or, where
// that name would be too long for the folder, ".tavrin-lock-" and sixteen hex
// digits made from <name>.
std::string OutputLockPath();

// Removes the .hex and .cod beside the source; one that cannot be removed
// is emptied in place, or, failing that, kept in StaleOutputs for the result.
void RemoveProgramFiles();

// Removes what an earlier run of this source left (.hex, .cod, .lst, .err,
// .ASM, .QMZ, .STR), so that none of it stands beside this run's outcome.
void RemoveEarlierOutputs();

// Rewrites the result file in its assembler-error form when the assembler
// failed.
void WriteAssemblerErrorResult();

// Saves the result file; when it cannot be written, says so on standard error
// and removes an earlier run's result if it can. Sets ResultSaved. A failed
// result also names the StaleOutputs, and so does the message when no result
// can be written, with an earlier run's result file that stays.
bool SaveResultFile(const TextList& lines);

// Puts the result that stands while the compile runs in place of an earlier
// run's (or removes that one where it cannot): an "ERROR" that says the
// compile did not finish, which only a compile ended outright leaves. So no
// earlier result, nor a program file, stands without a result of this run.
// Does not set ResultSaved: it is never echoed.
bool SaveUnfinishedResult();

// Writes the result file's lines after the first to standard output, when
// this run saved one. False when they could not all be written (a full
// disk, a closed descriptor), which it says on standard error.
bool EchoResultFile();
