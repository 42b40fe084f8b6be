// SET loads a variable with the largest value of its type, CLEAR with zero;
// CLEAR alone clears the device's general-purpose RAM at run time.
#include <iterator>
#include <set>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "statements/flow/FlowStatements.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/OperandLoader.h"
#include "statements/flow/StatementOperand.h"

namespace {

struct Fill {
  const char* byteValue;
  const char* wordValue;
  const char* dwordValue; // also the FLOAT's value
  const char* bitValue;
};

constexpr Fill kSetValues{"255", "65535", "2147483647", "1"};
constexpr Fill kClearValues{"0", "0", "0", "0"};

void FillOperand(const Fill& fill) {
  CompilerState& st = State();
  const std::optional<std::string> operand = ReadResolvedOperand();
  if (!operand) return;
  const ResolvedOperand r = st.Resolved;
  switch (r.type) {
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return;
  case TC_CONST:
    if (const std::optional<std::string> address = ConstantRegister(r)) LoadConstantToByte(fill.byteValue, *address);
    break;
  case TC_BYTE: LoadConstantToByte(fill.byteValue, r.text); break;
  case TC_WORD: LoadConstantToWord(fill.wordValue, r.text); break;
  case TC_DWORD: LoadConstantToDword(fill.dwordValue, r.text); break;
  case TC_FLOAT: LoadConstantToFloat(fill.dwordValue, r.text); break;
  case TC_BIT: LoadConstantToBit(fill.bitValue, r.text, static_cast<int>(r.size)); break;
  case TC_BYTE_ARRAY:
    EnsureSystemVariable("ZQ0");
    LoadConstantToByte(fill.byteValue, "ZQ0");
    st.Statement.wordBuffer = *operand;
    StoreByteArrayElement(TC_BYTE, "ZQ0", 0);
    break;
  case TC_WORD_ARRAY:
    EnsureSystemVariable("ZQ0");
    EnsureSystemVariable("ZQ0H");
    LoadConstantToWord(fill.wordValue, "ZQ0");
    st.Statement.wordBuffer = *operand;
    StoreWordArrayElement(TC_WORD, "ZQ0", 0);
    break;
  case TC_NOT_FOUND: return; // reported by the resolver
  default:
    ReportError(ERR_TEXT, "A variable is required at this position");
    return;
  }
  CheckEndOfStatement();
}

bool RefuseMacro() {
  StatementBuffer& sb = State().Statement;
  PeekToken();
  if (sb.wordBuffer.empty() || FindMacro(false, sb.wordBuffer) != 1) return false;
  ReportError(ERR_MACRO_CALL_POSITION, sb.wordBuffer);
  return true;
}

// The 16-bit core clears from the top of RAM down to address 0 inline.
void ClearAllRamCore16() {
  const DeviceInfo& device = State().Device;
  EmitLfsr("0", std::to_string(device.ramTop));
  EmitClrf("POSTDEC0");
  EmitMovfToW("FSR0L");
  EmitIorwfToW("FSR0H");
  EmitBnz("$ - 6");
  EmitClrf("INDF0");
}

// Each bank's general-purpose bytes through the library's cl@r: FSR = first
// address, W = count; banks 2 and 3 through cl@rh, which sets IRP.
void ClearAllRamCore14() {
  RequestRoutine("cl@r");
  const DeviceInfo& device = State().Device;
  for (int bank = 0; bank < device.RAM_BANKS && bank < 4; ++bank) {
    const std::int32_t start = BankStart(device, bank);
    const std::int32_t count = BankEnd(device, bank) - start + 1;
    if (count <= 0) continue;
    EmitMovlw(std::to_string(start & 255));
    EmitMovwf("FSR");
    EmitMovlw(std::to_string(count & 255));
    EmitCall(bank < 2 ? "cl@r" : "cl@rh");
  }
}

// The bytes the 12-bit library keeps for the program's whole run: the copies
// of the port directions and OPTION (the core cannot read those registers
// back) and the software return stack, which a CLEAR inside a GOSUB leaves
// for its RETURN.
std::set<std::int32_t> KeptBytes12() {
  std::set<std::int32_t> kept;
  const VariableTable& variables = State().Variables;
  for (const char* name : {"TRISA", "TRISB", "TRISC", "OPTION_REG", "S@ST", "S@ST1", "S@ST2", "S@ST3", "S@STP"}) {
    const int row = variables.Find(name);
    if (State().UnusedSystemRows.count(name)) continue;  // no byte of its own
    if (row >= 0 && (variables[row].kind == SK_SYSTEM || variables[row].kind == SK_SYSTEM_FIXED))
      kept.insert(variables[row].value);
  }
  return kept;
}

// cl@r clears a bank's 16 banked bytes from the address in W up to the end of
// the bank's window (bit 4 set). The bytes below 16 that every bank shares,
// and the window's bytes up to its last kept byte, are cleared one by one.
void ClearAllRamCore12() {
  RequestRoutine("cl@r");
  const DeviceInfo& device = State().Device;
  const std::set<std::int32_t> kept = KeptBytes12();
  for (std::int32_t address = device.BANK0_START; address < 16; ++address)
    if (!kept.count(address)) EmitClrf(std::to_string(address));
  for (int bank = 0; bank < device.RAM_BANKS && bank < 4; ++bank) {
    std::int32_t start = 16 + 32 * bank;
    const auto last = kept.upper_bound(start + 15);
    if (last != kept.begin() && *std::prev(last) >= start) {
      const std::int32_t lastKept = *std::prev(last);
      for (std::int32_t address = start; address < lastKept; ++address)
        if (!kept.count(address)) EmitClrf(std::to_string(address));
      start = lastKept + 1;
      if (start > 32 * bank + 31) continue;
    }
    EmitMovlw(std::to_string(start));
    EmitCall("cl@r");
  }
}

} // namespace

void CompileSet() {
  EmitSourceLineLabel();
  if (RefuseMacro()) return;
  FillOperand(kSetValues);
}

void CompileClear() {
  EmitSourceLineLabel();
  if (RefuseMacro()) return;
  if (IsStatementEnd(SkipBlanksPeekChar())) {
    constexpr ByCore<void (*)()> kClearAllRam{ClearAllRamCore12, ClearAllRamCore14, ClearAllRamCore16};
    kClearAllRam.On(Core())();
    return;
  }
  FillOperand(kClearValues);
}
