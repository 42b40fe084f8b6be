#pragma once
// The flow statements the dispatcher calls.
#include <cstdint>
#include <string>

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
// LOOKUP index, [entries], var and LOOKDOWN value, [entries], var (form 0),
// or as value functions into the destination named (any other form).
void CompileLookup(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileLookdown(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileLookupl(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
void CompileLookdownl(int form, std::uint8_t type, const std::string& name, std::uint8_t bit);
