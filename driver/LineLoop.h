#pragma once
// The line loops: CompileLines walks SourceList lines and compiles them (for
// the whole program and for every block body), CompileLineStatements splits
// one line at ':' into statements, ScanStatementStart reads a statement's
// first word and deals with labels, macro heads and EDATA labels before it.
#include <cstdint>
#include <string>

// Returns 1, or 0 when the whole-program loop stopped in pass 3 at a closing
// word outside every block (MisplacedCloserFlag is then set). LineIndex is
// left on the line that stopped it (not consumed) or at LineCount.
int CompileLines(const std::string& exitLabel);

// Compiles the statements of the buffered line from the cursor on.
void CompileLineStatements(const std::string& exitLabel);

// ':' with the cursor on it when the next non-blank character is a colon;
// otherwise the cursor goes to the end of the line and the result is 0.
char SkipToNextStatement();

// Reads the first word of the statement at position into statementKeyword.
void ScanStatementStart(std::uint32_t position);

// The word sets of the loops (exposed for tests).
bool IsLoopStopWord(const std::string& word);
bool IsLineStopWord(const std::string& word);
bool IsMisplacedWord(const std::string& word);
bool IsNeverLabelWord(const std::string& word);
