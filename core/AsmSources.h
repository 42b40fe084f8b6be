#pragma once
// Which BASIC line each line of the .ASM comes from, so that an error the
// assembler reports on a line of the .ASM names the BASIC file and line too.
//
// While the last pass compiles the program's lines, the line sink notes
// where the text of each source line begins (NoteAsmSource). The page
// shaping that follows rewrites some entries into others before the .ASM is
// saved, and tells for each entry it writes the entry it stands in place of;
// the entries, some of which hold several lines, are counted out into the
// .ASM's own lines.
#include <string>
#include <vector>

#include "state/CompilerState.h"

// Notes the source line of the AsmText entry about to be added (the line
// sink calls it in the last pass).
void NoteAsmSource();

// The source line of each of count AsmText entries, from the marks.
std::vector<SourcePosition> EntryPositions(std::size_t count, const std::vector<AsmSourceMark>& marks);

// The position of each line of the file the entries make (index 0 for line 1),
// an entry that holds line breaks giving several lines.
std::vector<SourcePosition> FileLinePositions(const TextList& entries, const std::vector<SourcePosition>& positions);

// Sets AsmLineSources for the AsmText about to be saved, made by shaping the
// `unshaped` entries the marks describe: its entry k stands in place of
// entry origins[k] of those (from 1; 0: of none).
void KeepAsmLineSources(std::size_t unshaped, const std::vector<std::uint32_t>& origins);

// For an error line of the assembler that names a line of the .ASM, the
// BASIC line it comes from: "\tat Line [4]\tIn file [/path/PROG.BAS]";
// empty when the line names another file or no BASIC line.
std::string SourceOfAssemblerError(const std::string& errorLine);
