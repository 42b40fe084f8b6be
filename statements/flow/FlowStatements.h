#pragma once
// The flow statements the dispatcher calls.

// Assignment: a variable, an element or a port, "=" and an expression.
void CompileAssignment();
// POKE address, value.
void CompilePoke();
// INC and DEC (INCREMENT, DECREMENT) var.
void CompileInc();
void CompileDec();
// GOTO label, CALL label (pageAware 1) and SCALL label (0), GOSUB label.
void CompileGoto();
void CompileCall(int pageAware);
void CompileGosub();
// SET var, CLEAR var and CLEAR alone.
void CompileSet();
void CompileClear();
// SWAP a, b.
void CompileSwap();
// FOR var = start TO end [STEP [-]step] ... NEXT [var].
void CompileFor();
// BRANCH index, [labels], BRANCHL index, [labels], and ON index GOTO / GOTOL /
// GOSUB labels (the cursor behind ON).
void CompileBranch();
void CompileBranchl();
void CompileOnGotoGosub();
