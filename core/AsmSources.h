#pragma once
// Which BASIC line each line of the .ASM comes from, so that an error the
// assembler reports on a line of the .ASM names the BASIC file and line too.
//
// While the last pass compiles the program's lines, the line sink notes
// where the text of each source line begins (NoteAsmSource). The page
// shaping that follows rewrites some lines into others before the .ASM is
// saved; its result is lined up with the text it was made from, and the
// entries, some of which hold several lines, are counted out into the .ASM's
// own lines.
#include <string>
#include <vector>

#include "state/CompilerState.h"

// Notes the source line of the AsmText entry about to be added (the line
// sink calls it in the last pass).
void NoteAsmSource();

// The source line of each of count AsmText entries, from the marks.
std::vector<SourcePosition> EntryPositions(std::size_t count, const std::vector<AsmSourceMark>& marks);

// The positions of `after`, a text made from `before` by rewriting some of
// its lines into other lines (none, one or several) and keeping the others
// in their order: a kept line has its own position, a written line that of
// the rewritten line it stands in place of (of the first of several in a
// row), or of the line before it.
std::vector<SourcePosition> AlignPositions(const TextList& before, const std::vector<SourcePosition>& positions,
                                           const TextList& after);

// The position of each line of the file the entries make (index 0 for line 1),
// an entry that holds line breaks giving several lines.
std::vector<SourcePosition> FileLinePositions(const TextList& entries, const std::vector<SourcePosition>& positions);

// Sets AsmLineSources for the AsmText about to be saved, made by shaping
// `unshaped`, whose entries the marks describe.
void KeepAsmLineSources(const TextList& unshaped);

// For an error line of the assembler that names a line of the .ASM, the
// BASIC line it comes from: "\tat Line [4]\tIn file [/path/PROG.BAS]";
// empty when the line names another file or no BASIC line.
std::string SourceOfAssemblerError(const std::string& errorLine);
