/*
 * Records which library routines the generated code needs and emits calls to them.
 */
#include "emit/Routines.h"

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

void RequestRoutine(std::string_view label) {
  // A negative result returns early, so an unknown label never reaches Request.
  if (FindRequestKey(label) < 0) {
    ReportError(ERR_TEXT, "internal fault: the library has no routine " + std::string(label));
    return;
  }
  State().Requests.Request(label);
}

void CallRoutine(const std::string& label) {
  RequestRoutine(label);
  EmitCall(label);
}
