#pragma once
// The compile driver: loads the source, runs the four passes, checks what
// only the end can tell, writes the .ASM, .STR and .QMZ, runs the assembler
// and saves the result file.

#include <string>

// Returns 1 when the program compiled and assembled without error, 0 after
// errors, assembler errors or Cancel. Every outcome leaves a result file.
int CompileProgram();

// The misplaced-closer message's opener for a closing word ("IF" for ENDIF).
const char* OpenerOfCloser(const std::string& closer);
