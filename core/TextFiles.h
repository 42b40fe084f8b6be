#pragma once
// The one reader of the text a compile is made of: the program, its INCLUDE
// files, and the assembler files that the program's own assembler lines (and
// the library) include. What the loader refuses as a program is refused as
// an assembler file too, by the same check: gpasm would take a NUL character
// for the end of all its input and report success on what it read before it.
#include <cstdint>
#include <string>

enum class TextRefusal {
  None,
  CannotRead,    // missing, a folder, no permission
  TooLarge,      // more than the limit (a file of /proc, a sparse file, a device)
  Unsteady,      // changed at every read
  BeingWritten,  // another program kept it open for writing for as long as the read waited
  NotText,       // UTF-16 or binary: a NUL character (line and why say where)
};

struct TextFileRead {
  std::string text;  // the file's bytes; empty unless refusal is None
  TextRefusal refusal = TextRefusal::None;
  std::size_t line = 0;  // NotText: the line (from 0) that shows it
  std::string why;       // NotText: what that line shows
};

// Reads the file at path, no more than limit bytes, as one whole version of
// it (platform::ReadSteadyFile: a file an editor is saving is waited for,
// a moment), and checks that it is text. With `steady` false the file is
// read once as it stands (the compiler's own outputs of this run, files it
// has checked already): the check is the same.
TextFileRead ReadTextFile(const std::string& path, std::uintmax_t limit, bool steady = true);

// The loader's message for a file refused as Unsteady, BeingWritten or
// NotText, naming it `shown`: "\tFile A.BAS is being written ..." or
// "Error at Line [3]\tIn file [A.BAS]\t*** The line holds a NUL character ...! ***".
// Empty for the other refusals, which each caller words itself.
std::string TextRefusalMessage(const TextFileRead& read, const std::string& shown);

// What a refusal says of the file, to follow its name in a message: "is
// being written by another program", "line 3: The line holds a NUL
// character: the file is not plain text (UTF-16 or binary)".
std::string TextRefusalReason(const TextFileRead& read, std::uintmax_t limit);
