// HIGH, LOW, INPUT, OUTPUT and TOGGLE, and the loaders through which pin
// statements hand a pin to the run-time library.
//
// A port bit (PORTB.3) is settled at compile time: one bit instruction on the
// port and one on its direction register (on the 12-bit core the TRIS copy and
// the Tris instruction). A pin number in a variable goes to the library in W,
// which finds the port and mask when the program runs. A constant pin number
// takes the same ports the library takes for that number (0-7 the low pin
// port, 8-15 the high one), so HIGH 9 and HIGH X with X = 9 drive one pin.
#include <cstdint>
#include <optional>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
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
#include "statements/io/IoOperands.h"
#include "statements/io/IoStatements.h"

namespace {

// The routine of a statement that takes its pin number in W, with its flags.
struct PinRoutine {
  const char* routine;
  std::string_view flag;
};

void CallWithPinNumber(const PinRoutine& r, std::uint8_t type) {
  CompilerState& st = State();
  RequestRoutine("c@pin");
  st.Requests.Request(r.flag);
  type == TC_WORD ? MoveWordToW(st.Resolved.text) : MoveByteToW(st.Resolved.text);
  EmitCall(r.routine);
}

// A whole port by name (PORTH and PORTJ are pin number variables).
bool IsWholePort(const std::string& name) {
  static const char* const kPorts[] = {"GPIO", "PORTA", "PORTB", "PORTC", "PORTD", "PORTE", "PORTF", "PORTG"};
  for (const char* port : kPorts)
    if (name == port) return true;
  return false;
}

struct PortBit {
  std::string port;
  int bit = 0;
};

// A constant pin number as its port and bit; nothing after an error: a
// number above 15 names no pin, and a port the device lacks none either.
std::optional<PortBit> ConstantPin(const std::string& text) {
  const DeviceInfo& d = State().Device;
  const std::uint32_t n = ParseConstantValue(text);
  if (n > 15) {
    ReportErrorCode(ERR_BIT_RANGE);
    return std::nullopt;
  }
  PortBit pin{n < 8 ? d.portLoName : d.portHiName, static_cast<int>(n & 7)};
  if (!FindVariable(false, pin.port)) {
    ReportErrorCode(ERR_INVALID_PORT);
    return std::nullopt;
  }
  return pin;
}

// The pin's direction bit: 0 output, 1 input.
void WriteDirectionBit(const PortBit& pin, int input) {
  if (Core().Can(Capability::TrisInstruction))
    WriteTrisBit(input ? "1" : "0", pin.port, pin.bit);
  else
    LoadConstantToBit(input ? "1" : "0", PortToTris(pin.port), pin.bit);
}

// The whole port's direction register: 0 all outputs, 255 all inputs.
void WriteDirectionByte(const std::string& port, bool input) {
  if (Core().Can(Capability::TrisInstruction))
    WriteTrisConstant(input ? "255" : "0", port);
  else if (input)
    LoadConstantToByte("255", PortToTris(port));
  else
    EmitClrf(PortToTris(port));
}

// The operand of a pin statement after its macro and expression tests; false
// after an error.
bool ReadPinOperand() {
  const auto token = ReadResolvedOperand();
  if (!token) return false;
  const std::uint8_t type = State().Resolved.type;
  if (type == TC_LABEL || type == TC_BYTE_ARRAY || type == TC_WORD_ARRAY || type == TC_QUOTED) {
    ReportErrorCode(ERR_PIN_DECLARATION);
    return false;
  }
  // A DWORD, a FLOAT or a number with a fraction names no pin: refused, as
  // TOGGLE refuses it, not compiled to nothing.
  if (type == TC_DWORD || type == TC_FLOAT || type == TC_FLOAT_CONST) {
    ReportError(ERR_UNSUPPORTED_TYPE, *token);
    return false;
  }
  return type != TC_NOT_FOUND;
}

// HIGH (level 1) and LOW (level 0).
void DrivePin(int level, const PinRoutine& routine) {
  CompilerState& st = State();
  EmitSourceLineLabel();
  if (RefuseMacroOperand()) return;
  if (CountExpressionOperands() > 1) {
    RequestRoutine("c@pin");
    st.Requests.Request(routine.flag);
    CompileExpression(TC_W, "WREG", 0);
    EmitCall(routine.routine);
    CheckEndOfStatement();
    return;
  }
  if (!ReadPinOperand()) return;
  const ResolvedOperand r = st.Resolved;
  const char* value = level ? "1" : "0";
  switch (r.type) {
  case TC_BIT:
    LoadConstantToBit(value, r.text, static_cast<int>(r.size));
    WriteDirectionBit({r.text, static_cast<int>(r.size)}, 0);
    break;
  case TC_CONST:
    if (const auto pin = ConstantPin(r.text)) {
      LoadConstantToBit(value, pin->port, pin->bit);
      WriteDirectionBit(*pin, 0);
    } else {
      return;
    }
    break;
  case TC_BYTE:
    if (IsWholePort(r.text)) {
      LoadConstantToByte(level ? "255" : "0", r.text);
      WriteDirectionByte(r.text, false);
      break;
    }
    [[fallthrough]];
  case TC_WORD:
    CallWithPinNumber(routine, r.type);
    break;
  default: break; // refused by ReadPinOperand
  }
  CheckEndOfStatement();
}

// INPUT (input 1) and OUTPUT (input 0).
void SetDirection(int input, const PinRoutine& routine) {
  CompilerState& st = State();
  EmitSourceLineLabel();
  if (RefuseMacroOperand()) return;
  if (CountExpressionOperands() > 1) {
    ReportErrorCode(ERR_EXPRESSION_HERE);
    return;
  }
  if (!ReadPinOperand()) return;
  const ResolvedOperand r = st.Resolved;
  switch (r.type) {
  case TC_BIT: WriteDirectionBit({r.text, static_cast<int>(r.size)}, input); break;
  case TC_CONST:
    if (const auto pin = ConstantPin(r.text))
      WriteDirectionBit(*pin, input);
    else
      return;
    break;
  case TC_BYTE:
    if (IsWholePort(r.text)) {
      WriteDirectionByte(r.text, input != 0);
      break;
    }
    [[fallthrough]];
  case TC_WORD: CallWithPinNumber(routine, r.type); break;
  default: break;
  }
  CheckEndOfStatement();
}

} // namespace

void LoadBitMaskIntoW(int bit) { EmitMovlw(std::to_string(1 << (bit & 7))); }

void LoadPinAddressToFsr(const std::string& name, int bit) {
  const std::int32_t address = GetVariableAddress(name) + (bit > 7 ? 1 : 0);
  EmitMovlw(std::to_string(address & 255));
  EmitMovwf("FSR");
  // FSR holds the low eight bits of the address; a port in bank 2 or 3 needs
  // IRP as well (IRP is clear between statements, and the routines that take
  // a pin in FSR clear it again through the common exit).
  if (Core().IndirectHigh(address)) EmitSetIndirectHigh();
  LoadBitMaskIntoW(bit);
}

void LoadPinToGen(const std::string& name, int bit) {
  // GEN holds the low byte of a 14-bit port address; the routine's caller
  // selects the upper half of RAM (IRP) for a port above 255.
  const std::string address = bit > 7 ? name + " + 1" : name;
  EmitMovlw(Core().IndirectHigh(GetVariableAddress(name) + (bit > 7 ? 1 : 0)) ? "(" + address + ") & 255" : address);
  EmitMovwf("GEN");
  if (Core().ramAddressBytes > 1) {
    EmitMovlw(std::to_string(GetVariableAddress(name) >> 8));
    EmitMovwf("GENL");
  }
  LoadBitMaskIntoW(bit);
  EmitMovwf("GENH");
}

void LoadPinToGen2(const std::string& name, int bit) {
  const bool core12 = IsCore12();
  if (core12) {
    EnsureSystemVariable("ZQ2");
    EnsureSystemVariable("ZQ2H");
  }
  EmitMovlw(bit > 7 ? name + "+ 1" : name);
  EmitMovwf(core12 ? "ZQ2" : "GEN2");
  if (Core().ramAddressBytes > 1) {
    EmitMovlw(std::to_string(GetVariableAddress(name) >> 8));
    EmitMovwf("GEN2L");
  }
  LoadBitMaskIntoW(bit);
  EmitMovwf(core12 ? "ZQ2H" : "GEN2H");
}

void ToggleBitOfVariable(const std::string& name, int bit) {
  const std::string reg = bit > 7 ? name + "H" : name;
  if (IsCore16()) {
    EmitBtg(reg, bit & 7);
    return;
  }
  LoadBitMaskIntoW(bit);
  EmitXorwfToF(reg);
}

void CompileHigh() { DrivePin(1, {"high@n", "high@n"}); }
void CompileLow() { DrivePin(0, {"low@n", "low@n"}); }
void CompileInput() { SetDirection(1, {"input", "input"}); }
void CompileOutput() { SetDirection(0, {"output", "output"}); }

void CompileToggle() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  EnsureSystemVariable("ZQ4");
  if (RefuseMacroOperand()) return;
  const auto token = ReadResolvedOperand();
  if (!token) return;
  const ResolvedOperand r = st.Resolved;
  switch (r.type) {
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return;
  case TC_BYTE:
  case TC_WORD:
    RequestRoutine("t@gl");
    r.type == TC_WORD ? MoveWordToW(r.text) : MoveByteToW(r.text);
    EmitCall("t@gl");
    break;
  case TC_BIT:
    ToggleBitOfVariable(r.text, static_cast<int>(r.size));
    WriteDirectionBit({r.text, static_cast<int>(r.size)}, 0);
    break;
  case TC_CONST:
    if (const auto pin = ConstantPin(r.text)) {
      ToggleBitOfVariable(pin->port, pin->bit);
      WriteDirectionBit(*pin, 0);
    } else {
      return;
    }
    break;
  case TC_DWORD:
  case TC_FLOAT_CONST:
  case TC_FLOAT: ReportError(ERR_UNSUPPORTED_TYPE, *token); return;
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: ReportError(ERR_ARRAY_NOT_SUPPORTED, "TOGGLE"); return;
  default: break;
  }
  CheckEndOfStatement();
}
