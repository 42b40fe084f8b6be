#include "emit/RamBank.h"

#include <string>

#include "core/CompilerState.h"
#include "core/Diagnostics.h"

void ResetRamBank() {
  CompilerState& st = State();
  const std::int32_t bank = st.Emit.BankCache;
  if (st.Device.CORE == CORE_16) {
    if (bank != 0) EmitLine("\tMovlb 0");
  } else {
    // The bank bits live in FSR on the 12-bit core and in STATUS on the 14-bit core.
    const std::string reg = st.Device.CORE == CORE_12 ? "FSR" : "STATUS";
    if (bank & 1) EmitLine("\tBcf " + reg + ",5");
    if (st.Device.ACTUAL_BANKS > 1 && (bank & 2)) EmitLine("\tBcf " + reg + ",6");
  }
  st.Emit.BankCache = 0;
  if (bank != 0) EmitLine("ram_bank = 0");
}
