#include "emit/Routines.h"

#include <cctype>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

void RequestRoutine(std::string_view label) {
  std::string name = "Need";
  for (std::size_t i = 0; i < label.size(); ++i)
    name += i == 0 ? static_cast<char>(std::toupper(static_cast<unsigned char>(label[i]))) : label[i] == '@' ? '_' : label[i];
  const RequestFlag flag = FindRequestFlag(name);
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
