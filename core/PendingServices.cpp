// Stand-ins for services of other subsystems that the driver and the
// dispatcher call and that are not built yet. The owner of each deletes its
// stand-in here when the real one lands.
#include <string>

#include "core/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/PendingServices.h"
#include "core/Scanner.h"

// RAM allocation (its own issue): until it lands, rows keep the addresses
// their declarers gave them.
bool AllocateRam() {
  auto& s = State();
  s.Variables.NextRamAddress =
      static_cast<std::uint32_t>(s.Device.CORE == CORE_16 ? s.Device.BANKA_START : s.Device.BANK0_START);
  return true;
}

// The variable definitions (with RAM allocation): none until they land.
void WriteVariableDefinitions() {}

// The integer constant evaluator (expression compiler): until it lands, one
// literal or constant name, the cursor left one past it as the evaluator does.
std::uint32_t EvaluateConstantExpression() {
  auto& b = State().Statement;
  ReadToken();
  const std::string word = b.wordBuffer;
  ++b.cursor;
  ResolveOperand(false, word);
  return State().Resolved.type == TC_CONST ? ParseConstantValue(State().Resolved.text) : 0;
}
