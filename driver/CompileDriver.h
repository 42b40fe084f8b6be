#pragma once
// The compile driver: loads the source, runs the four passes, checks what
// only the end can tell, writes the .ASM, .STR and .QMZ, runs the assembler
// and saves the result file.

#include <cstddef>
#include <string>

// Returns 1 when the program compiled and assembled without error, 0 after
// errors, assembler errors or Cancel. Every outcome leaves a result file.
int CompileProgram();

// The misplaced-closer message's opener for a closing word ("IF" for ENDIF).
const char* OpenerOfCloser(const std::string& closer);

// The 12-bit core's rounds of the last passes choose the sharing of system
// rows in the round that finds the unused ones (on unless a test compares
// compiles with and without it); how many compiles the next round confirmed.
void SetEarlySharing(bool on);
std::size_t EarlySharingConfirmed();

// The layouts of the text as the forms of the jumps and calls settle: each
// after the first is laid again from its first changed line (on unless a
// test compares with every layout laid whole); how many were laid so.
void SetLayoutResume(bool on);
std::size_t LayoutsResumed();
