#pragma once
// Statements that compile to a fixed instruction sequence: RETURN, JUMP,
// SET_BANK, RESET_BANK and the macro-parameter statements (NUM_WREG ...
// RETURN_FLOAT) written through to assembler macros inside macro bodies.
// Each reads the rest of its statement from the scanner.
#include <string>

void CompileReturn();
void CompileJump();
void CompileSetBankStatement(); // SET_BANK
void CompileResetBank();        // RESET_BANK

// True for the 47 macro-parameter keywords.
bool IsMacroParameterKeyword(const std::string& keyword);
// The statement of that keyword, its core gate included (error 11 or 28).
void CompileMacroParameterStatement(const std::string& keyword);
