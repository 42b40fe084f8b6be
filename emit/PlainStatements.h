#pragma once
// Statements that compile to a fixed instruction sequence: RETURN, JUMP,
// SET_BANK, RESET_BANK and the macro-parameter statements (NUM_WREG ...
// RETURN_FLOAT) written through to assembler macros inside macro bodies.
// Each reads the rest of its statement from the scanner.
#include <string>

void CompileReturn();

// The 12-bit core's software return stack. GOSUB pushes the number of its
// entry in the library's return-jump table (1 and up); a CALL pushes 0 around
// its hardware call, so that a RETURN reached from a CALL leaves by the
// hardware stack and one reached from a GOSUB by the table.
void DeclareSoftwareStack12();
void PushCallMarker12(); // keeps W; leaves FSR and the RAM bank at 0
void PopCallMarker12();
void CompileJump();
void CompileSetBankStatement(); // SET_BANK
void CompileResetBank();        // RESET_BANK

// True for the 47 macro-parameter keywords.
bool IsMacroParameterKeyword(const std::string& keyword);
// The statement of that keyword, its core gate included (error 11 or 28).
void CompileMacroParameterStatement(const std::string& keyword);
