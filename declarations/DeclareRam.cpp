// DECLARE STACK_SIZE and RESERVE_RAM: RAM kept from the top of the 16-bit
// core's RAM for a stack and for the program's own use.
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "declarations/DeclareRules.h"
#include "emit/Mnemonics.h"

namespace declare {

// Both rules lower AVAILABLE_RAM from ramTop and leave ramTop as it is, so a repeat is worked out
// afresh instead of adding up. StackSize also records its size and emits the FSR2 load; ReserveRam
// reads that size to place its block below the stack. Both return false on every path, so repeats
// are judged by StackReserved and RamReserved, not by a declared flag.
bool StackSize(const Row&) {
  CompilerState& st = State();
  DeclareSettings& d = st.Declare;
  if (!IsCore16()) {
    ReportError(ERR_TEXT, "STACK_SIZE can only be implemented on 16-bit core devices");
    return false;
  }
  const std::uint32_t size = ReadNumber();
  const std::uint32_t top = static_cast<std::uint32_t>(st.Device.ramTop);
  const std::uint32_t available = static_cast<std::uint32_t>(st.Device.AVAILABLE_RAM);
  // A repeat may keep or enlarge the stack, not shrink it: with top 1536 and 64 reserved, 32 gives
  // 1504 > 1472 and is ignored.
  if (top - size > available && d.StackReserved) {
    ReportWarning(ERR_TEXT, "Unwise to reserve less STACK RAM than earlier declared. This "
                            "DECLARE will be ignored");
    return false;
  }
  // A size equal to top is refused too, since it would leave no RAM for variables.
  if (size >= top) {
    ReportError(ERR_TEXT, "PICmicro does not contain enough RAM to reserve " +
                              std::to_string(size) + " bytes for a STACK");
    return false;
  }
  st.Device.AVAILABLE_RAM = static_cast<std::int32_t>(top - size);
  d.StackSize = size;
  ReportReminder(ERR_TEXT,
                 "Reserving " + std::to_string(size) + " bytes at the top of RAM for a STACK");
  if (d.REMARKS) EmitLine("; Point FSR2L/H to start of stack RAM");
  // With top 1536 and size 64, AVAILABLE_RAM is 1472 and FSR2 is loaded with 1473.
  EmitLfsr("2", std::to_string(top - size + 1));
  d.StackReserved = true;
  return false;
}

bool ReserveRam(const Row&) {
  CompilerState& st = State();
  DeclareSettings& d = st.Declare;
  if (!IsCore16()) {
    ReportError(ERR_TEXT, "RAM can only be reserved on 16-bit core devices");
    return false;
  }
  const std::uint32_t size = ReadNumber();
  // Zero until a stack has been accepted, so the whole of RAM then counts.
  const std::uint32_t stack = d.StackReserved ? d.StackSize : 0;
  const std::uint32_t top = static_cast<std::uint32_t>(st.Device.ramTop);
  const std::uint32_t available = static_cast<std::uint32_t>(st.Device.AVAILABLE_RAM);
  if (top - stack - size > available && d.RamReserved) {
    ReportWarning(ERR_TEXT, "Unwise to reserve less RAM than earlier declared. This DECLARE "
                            "will be ignored");
    return false;
  }
  if (size >= top - stack) {
    ReportError(ERR_TEXT, "PICmicro does not contain enough RAM to reserve " +
                              std::to_string(size) + " bytes");
    return false;
  }
  // The stack is subtracted again because the sum restarts from top: 1536 - 64 - 100 leaves 1372.
  st.Device.AVAILABLE_RAM = static_cast<std::int32_t>(top - stack - size);
  ReportReminder(ERR_TEXT, "Reserving " + std::to_string(size) + " bytes at the top of RAM");
  d.RamReserved = true;
  return false;
}

} // namespace declare
