#pragma once
// The statement dispatcher: decides what one statement is by its first word
// and hands it to its compiler, with the statement prologue (the ON DEBUG
// hook and the software-interrupt poll) before most statements.
#include <string>

// Compiles one statement whose first word is in statementKeyword, the cursor
// just behind it. exitLabel: the innermost loop's or SELECT's exit label.
void DispatchStatement(const std::string& exitLabel);

// Whether the crystal of this pass (pass 1: the one noted aside) was declared
// by its first statement, DEVICE aside; what the statements learn of it
// before then is not known (driver/PassCarry.h). Cleared at each pass's start.
bool CrystalDeclaredFirst();
void ForgetStatementsInPass();

// True when the word is one of the inline mnemonics the dispatcher routes to
// CompileInlineMnemonic.
bool IsInlineMnemonic(const std::string& word);
