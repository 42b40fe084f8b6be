#pragma once
// Names the assembler reads as instructions. A program's variable, constant,
// alias, label or macro is written into the assembler source under its own
// name, so a name that the device's assembler takes for an instruction (or
// one of its pseudo-instructions, such as SKPC, or a macro of the device's
// include, such as MOVFW on the 16-bit core) would not assemble:
// it is refused where it is declared, as a reserved word is.
#include <string_view>

// True when the word (upper or lower case) is an instruction, a
// pseudo-instruction or an include's instruction macro of the current
// device's core.
bool IsInstructionName(std::string_view word);

// True when the name may not be declared: a reserved word of the compiler,
// a directive of the assembler or an instruction of the core. Nothing is
// reported.
bool IsProtectedName(std::string_view name);
