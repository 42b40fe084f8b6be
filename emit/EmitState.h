#pragma once
// State of the instruction emitter that lives for one pass.
#include <cstdint>

struct EmitState {
  std::int32_t BankCache = 0; // RAM bank the generated code has selected
};
