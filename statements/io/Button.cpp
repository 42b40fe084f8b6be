// BUTTON on the three cores. The statement only loads registers: the pin in
// the GEN form, the four byte values into scratch registers, workvar into W;
// but@n does the rest and leaves the new workvar (in W, or in ZQ0 on the
// 12-bit core, whose return leaves W cleared) and the answer in the carry.
#include "statements/io/Button.h"

#include <cstdint>
#include <optional>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"

namespace {

// What differs between the cores: the registers of the four values and the
// texts of two errors.
struct ButtonForm {
  const char* down;
  const char* delay;
  const char* rate;
  const char* action;
  const char* workvarExpression;
  const char* labelExpression;
};

constexpr ButtonForm kButton = {"ZQ6", "ZQ5", "ZQ5H", "ZQ6H", "User variable in BUTTON cannot be an expression",
                                "User LABEL for BUTTON cannot be an expression"};
constexpr ButtonForm kButtonCore12 = {"ZQ3", "ZQ2", "ZQ2H", "ZQ3H",
                                      "User variable in BUTTON command cannot be an expression",
                                      "LABEL in BUTTON command cannot be an expression"};

bool CommaAndValue(const char* reg) { return ExpectComma() && LoadNextOperand(TC_BYTE, reg, 0); }

// workvar: a byte of RAM that the routine reads and the statement writes back
// (a WORD or DWORD by its low byte). A constant, a label or a string names no
// RAM the program owns, so it is refused like a BIT or an array.
bool ReadWorkVariable(const ButtonForm& form, std::string& name) {
  CompilerState& st = State();
  if (RefuseMacroOperand()) return false;
  if (CountExpressionOperands() > 1) {
    ReportError(ERR_TEXT, form.workvarExpression);
    return false;
  }
  const auto token = ReadResolvedOperand();
  if (!token) return false;
  switch (st.Resolved.type) {
  case TC_BYTE:
  case TC_WORD:
  case TC_DWORD: name = st.Resolved.text; return true;
  case TC_NOT_FOUND: return false; // reported by the resolver
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  default: ReportError(ERR_UNSUPPORTED_TYPE, *token); return false;
  }
}

bool ReadLabel(const ButtonForm& form, std::string& label) {
  CompilerState& st = State();
  if (CountExpressionOperands() > 1) {
    ReportError(ERR_TEXT, form.labelExpression);
    return false;
  }
  ReadToken();
  label = st.Statement.wordBuffer;
  if (label.empty()) {
    ReportError(ERR_MISSING, "LABEL");
    return false;
  }
  return FindLabel(true, label) == 1;
}

// How the 14-bit routine reaches a port bit. It takes the port's low byte in
// GEN and finds the direction register by setting bit 7 of it; a port above
// 255 needs IRP as well, which the call sets and the routine's exit clears.
// Where the direction register lies elsewhere (PORTF and PORTG of the
// 16F946, PORTA of the 10F32x), the statement makes the pin an input itself
// and calls the entry that only reads the port.
struct PortReach {
  bool upperHalf = false; // the port lies above 255: IRP
  std::string ownTris;    // the direction register the statement sets, if any
};

std::string TrisOfPort(const std::string& port) {
  return port == "GPIO" ? "TRISIO" : "TRIS" + port.substr(4);
}

PortReach ReachOf(const PortBit& pin) {
  PortReach reach;
  const std::int32_t port = GetVariableAddress(pin.port) + (pin.bit > 7 ? 1 : 0);
  reach.upperHalf = Core().IndirectHigh(port);
  const std::string tris = TrisOfPort(pin.port);
  if (!FindVariable(false, tris)) return reach;
  const std::int32_t direction = GetVariableAddress(tris) + (pin.bit > 7 ? 1 : 0);
  // The routine finds the direction register one bank above the port, at
  // the port's offset.
  const CoreRecord& core = Core();
  if (pin.bit <= 7 && (core.BankOf(port) % 2 != 0 || direction != port + core.BankSize())) reach.ownTris = tris;
  return reach;
}

void CompileButtonForm(const ButtonForm& form) {
  const bool core12 = IsCore12();
  EmitSourceLineLabel();
  // The registers of the statement and of the routines it brings in: the
  // debounce delay counts in ZQ0 to ZQ1H.
  if (Core().ramAddressBytes > 1) EnsureSystemVariable("GENL");
  for (const char* name : {"GEN", "GENH", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2"}) EnsureSystemVariable(name);
  for (const char* name : {form.down, form.delay, form.rate, form.action}) EnsureSystemVariable(name);
  RequestRoutine("but@n");

  std::optional<PortBit> pin;
  if (!LoadGenFormPin(&pin)) return;
  const PortReach reach = IsCore14() && pin ? ReachOf(*pin) : PortReach{};
  if (!CommaAndValue(form.down) || !CommaAndValue(form.delay) || !CommaAndValue(form.rate)) return;
  if (!ExpectComma()) return;
  std::string workvar;
  if (!ReadWorkVariable(form, workvar)) return;
  if (!CommaAndValue(form.action) || !ExpectComma()) return;
  std::string label;
  if (!ReadLabel(form, label)) return;

  const bool ownTris = !reach.ownTris.empty();
  if (ownTris) EmitBsf(reach.ownTris, pin->bit & 7);
  MoveByteToW(workvar);
  if (reach.upperHalf) EmitSetIndirectHigh();
  EmitCall(ownTris ? "but@nd" : "but@n");
  if (core12)
    MoveByteToByte("ZQ0", workvar);
  else
    MoveWToByte(workvar);
  EmitBitTestJump(1, "STATUS", 0, label);
}

} // namespace

void CompileButton() { CompileButtonForm(kButton); }
void CompileButtonCore12() { CompileButtonForm(kButtonCore12); }
