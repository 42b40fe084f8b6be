// Stand-ins for services of other subsystems that the driver and the
// dispatcher call and that are not built yet. The owner of each deletes its
// stand-in here when the real one lands.
#include <string>

#include "core/CompilerState.h"
#include "core/PendingServices.h"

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
