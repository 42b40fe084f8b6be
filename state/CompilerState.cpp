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

const CoreRecord& Core() { return CoreRecordOfDevice(g_state->Device.CORE); }

bool IsCore12() { return Core().Is12(); }
bool IsCore14() { return Core().Is14(); }
bool IsCore16() { return Core().Is16(); }
