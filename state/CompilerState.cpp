/*
 * Owns the one compilation state and replaces it whole on a reset, so references into it from
 * before the reset dangle.
 */
#include "state/CompilerState.h"

#include <memory>

#include "state/LibraryFlags.h"

CompilerState::CompilerState()
    : flagSets_(std::make_unique<LibraryFlagSets>()), Requests(flagSets_->requests), Disables(flagSets_->disables) {
  Labels.ShareIndex(Variables.Index());
}

CompilerState::~CompilerState() = default;

namespace {
std::unique_ptr<CompilerState> g_state = std::make_unique<CompilerState>();
}

CompilerState* compiler_state_detail::current = g_state.get();

void ResetCompilerState() {
  g_state = std::make_unique<CompilerState>();
  // The assignment above destroyed the old state, so State() would read freed memory until this
  // follows.
  compiler_state_detail::current = g_state.get();
}

bool TransfersMarked() { return g_state->Device.PIC_PAGES > 1 || Core().Can(Capability::Branches); }

bool SelectsCodePages() { return Core().pageWords != 0 && g_state->Device.PIC_PAGES > 1; }

int PageBitsToSelect() {
  const DeviceInfo& d = g_state->Device;
  // Without the clamp a negative code space would become a huge unsigned count.
  return Core().PageBits(static_cast<std::uint32_t>(d.codeSpace > 0 ? d.codeSpace : 0), d.PIC_PAGES);
}
