// Small adapters over the core's symbol table and literal converters.
#include "state/CompilerState.h"
#include "core/Operands.h"
#include "emit/Services.h"

// Both functions answer from the shared compiler state; a negative lookup result counts as no such
// variable.
bool VariableExists(const std::string& name) { return State().Variables.Find(name) >= 0; }

std::array<std::uint8_t, 4> FloatConstantBytesOf(const std::string& text) {
  // The converter leaves its bytes in that state, so it must run before they are read.
  ConvertFloatConstant(text);
  const auto& bytes = State().Literals.floatBytes;
  return {static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
          static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3])};
}
