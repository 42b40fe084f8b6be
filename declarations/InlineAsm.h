#pragma once
// Assembler text copied into the output: one "@" line, or an ASM ... ENDASM
// block. Only the RAM bank bookkeeping at a block's edges is the compiler's.
#include <cstdint>

// "@ text": the rest of the statement, its "@" made a blank.
void CompileSAsm();

// ASM (or ASM-) ... ENDASM (or ENDASM-), starting at the ASM line.
void CompileAsmBlock(std::uint32_t asmLineNumber);
