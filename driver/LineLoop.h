#pragma once
// The line loops: CompileLines walks SourceList lines and compiles them (for
// the whole program and for every block body), CompileLineStatements splits
// one line at ':' into statements, ScanStatementStart reads a statement's
// first word and deals with labels, macro heads and EDATA labels before it.
#include <cstdint>
#include <string>

// How deep block bodies (FOR, IF, WHILE, REPEAT, SELECT, MACRO) may nest.
// Each level costs the compiler stack: the limit keeps the deepest nesting
// far inside the stack of every build, sanitizer builds included.
inline constexpr std::uint32_t kMaxBlockNesting = 256;

// The error naming the block whose body went past kMaxBlockNesting ("" while
// none has): the line loop that meets it ends the pass as a Cancel does, and
// the driver ends the compile with this message alone.
const std::string& NestingTooDeepMessage();
void ClearNestingTooDeep();

// While set, the line loops stop at the first error recorded: a pass 3 run
// without pass 2's lines (driver/PassCarry.h) is run again after one.
void StopLinesAtFirstError(bool stop);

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
