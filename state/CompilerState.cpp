#include "state/CompilerState.h"

#include <memory>

#include "state/LibraryFlags.h"

CompilerState::CompilerState()
    : flagSets_(std::make_unique<LibraryFlagSets>()), Requests(flagSets_->requests), Disables(flagSets_->disables) {}

CompilerState::~CompilerState() = default;

namespace {
std::unique_ptr<CompilerState> g_state = std::make_unique<CompilerState>();
}

CompilerState& State() { return *g_state; }

void ResetCompilerState() { g_state = std::make_unique<CompilerState>(); }

bool IsCore12() { return g_state->Device.CORE == CORE_12; }
bool IsCore14() { return g_state->Device.CORE == CORE_14; }
bool IsCore16() { return g_state->Device.CORE == CORE_16; }
