#pragma once
// The block statements that test a condition: IF ... ELSEIF ... ELSE ...
// ENDIF (block and single-line forms), WHILE ... WEND and REPEAT ... UNTIL.
// Each gets the 1-based line number and the file name of its own statement,
// where a block left open is reported.
#include <cstdint>
#include <string>

void CompileIf(std::uint32_t lineNumber, const std::string& fileName, const std::string& exitLabel);
void CompileWhile(std::uint32_t lineNumber, const std::string& fileName);
void CompileRepeat(std::uint32_t lineNumber, const std::string& fileName);

// Shared by the block statements (BlockBodies.cpp).

// True for the words at which the line loops stop (ELSE, ENDIF, ELSEIF, WEND,
// CASE, TCASE, NEXT, UNTIL, ENDSELECT, ENDM).
bool IsBlockCloser(const std::string& word);

// True when nothing but blanks or a comment is left on the line.
bool RestOfLineEmpty();

// Compiles a body that begins at the cursor: the statements left on the
// current line (a leading ':' passed over), then, unless a closing word
// stopped them, the lines that follow up to a closing word. The closing word,
// or nothing at the end of the source, is left in the statement keyword.
void CompileBlockBody(const std::string& exitLabel);

// After the closing word of a block: the statements that follow it on its
// line are compiled by the line loop that compiled the block's opening.
void ContinueAfterCloser(const char* openingWord);
