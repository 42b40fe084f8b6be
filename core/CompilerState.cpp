/*
 * Holds the single state the compiler shares.
 */
#include "core/CompilerState.h"

#include <memory>

namespace {
std::unique_ptr<CompilerState> g_state = std::make_unique<CompilerState>();
}

CompilerState& State() { return *g_state; }

// References taken from State() earlier dangle afterwards.
void ResetCompilerState() { g_state = std::make_unique<CompilerState>(); }
