#pragma once
// The files assembler text includes, found where gpasm finds them and read
// through the one reader of source text (core/TextFiles.h).
//
// gpasm takes a NUL character in any file it reads for the end of all its
// input, and reports success on what it read before it: a file the program's
// own assembler lines include (ASM ... ENDASM, "@" lines) is therefore read
// and refused, as the loader refuses a BASIC file, before gpasm ever sees it.
// The compiler's own layout of the text (emit/SourceLayout.h) reads the files
// it includes by the same search and the same reader.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SourceLoader.h"

// The most an assembler file may hold, as a program with its INCLUDE files.
inline constexpr std::uintmax_t kMaxAssemblerFileBytes = kMaxSourceBytes;

// Where gpasm looks for the file an #include names, in its order, as the
// compiler runs it: its working folder and first include folder (the INC
// folder), the .ASM's folder, then gputils' device headers. In the folders
// from `retryLowerCase` on, a name not found is tried again in lower case.
struct AssemblerIncludeSearch {
  std::vector<std::string> folders;
  std::size_t retryLowerCase = 0;
};
AssemblerIncludeSearch AssemblerIncludeSearchOfThisCompile();

// The path gpasm opens for `name` (as written between the quotes), or empty
// when it finds no regular file: an absolute name as it stands, a name with
// a folder in the working folder only, a plain name in each folder in turn.
std::string FindAssemblerInclude(const std::string& name, const AssemblerIncludeSearch& search);

// The name an include operand gives: the text between its quotes or angle
// brackets, or the bare word.
std::string IncludeOperandName(std::string_view operand);

// What a line of assembler text does that the compile looks after: include a
// file (its name) or switch the listing on or off (LIST, NOLIST), each
// written first on the line or after a label.
struct AssemblerLineEffect {
  std::optional<std::string> include;
  std::optional<bool> listing;
};
AssemblerLineEffect ReadAssemblerLineEffect(std::string_view line);

// The file an include line of the program names, and every file it includes
// in turn, each found as gpasm finds it and read through the one reader.
struct AssemblerFileCheck {
  std::string problem;          // why one cannot be assembled, naming it; empty when each can
  std::optional<bool> listing;  // the listing on (true) or off (false) after it, where it says
};
// A file gpasm does not find is left to gpasm to report.
AssemblerFileCheck CheckIncludedAssemblerFile(const std::string& name, const AssemblerIncludeSearch& search);
