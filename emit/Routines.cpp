#include "emit/Routines.h"

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

void RequestRoutine(std::string_view label) {
  const RequestFlag flag = FindRoutineFlag(label);
  if (flag == nullptr) {
    ReportError(ERR_TEXT, "internal fault: the library has no routine " + std::string(label));
    return;
  }
  State().Requests.*flag = true;
}

void CallRoutine(const std::string& label) {
  RequestRoutine(label);
  EmitCall(label);
}
