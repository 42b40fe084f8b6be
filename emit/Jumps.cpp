// Jumps, calls and code pages. The transfers whose form depends on where the
// code lies are written as marks (F@Call, F@Jump, set@page on 12- and 14-bit
// devices with more than one code page; F@Call, F@Jump and Go@to on the
// 16-bit core), which take their forms once the program is assembled
// (emit/PageSelection.h): no generator decides them. Every jump and call
// returns the RAM bank to 0 first, so code at every label is entered in
// bank 0.
#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

namespace {

// The bit test that skips the jump: Btfsc when jumping on a set bit.
void BitTest(int jumpIfSet, const std::string& name, int bit) {
  if (jumpIfSet)
    EmitBtfscNoBank(name, bit);
  else
    EmitBtfssNoBank(name, bit);
}

void MacroLine(const char* macro, const std::string& label) {
  EmitLine(std::string("\t") + macro + " " + label);
}

} // namespace

void EmitJump(const std::string& label) {
  ResetRamBank();
  EmitPagedJump(label);
}

void EmitPagedJump(const std::string& label) {
  if (TransfersMarked())
    MacroLine("F@Jump", label);
  else
    EmitGoto(label);
}

void EmitCall(const std::string& label) {
  ResetRamBank();
  if (TransfersMarked())
    MacroLine("F@Call", label);
  else
    EmitRaw("Call", label);
}

void EmitCallWithCarry(const std::string& label, const std::function<void()>& setCarry) {
  if (!IsCore12()) {
    ResetRamBank();
    setCarry();
    EmitCall(label);
    return;
  }
  // The 12-bit page selection may clear STATUS, carry included: the page is
  // selected first, the carry set after it, and the call made without a macro.
  MacroLine("set@page", label);
  setCarry();
  ResetRamBank();
  EmitRaw("Call", label);
}

void EmitBitTestJump(int jumpIfSet, const std::string& name, int bit, const std::string& label) {
  const DeviceInfo& device = State().Device;
  if (!TransfersMarked() && IsUnbankedRegister(name)) {
    ResetRamBank();
    BitTest(jumpIfSet, name, bit);
    EmitGoto(label);
    return;
  }
  std::int32_t address = GetVariableAddress(name);

  if (IsCore16()) {
    EmitClrwdt();  // a wait loop may spin on the test
    bool banked = address > device.BANKA_END && address < 0xF80;
    if (banked && !State().Declare.OPTIMISE_BIT_TEST) {
      // The result travels across the bank reset in STATUS bit 3.
      EmitBcfNoBank("STATUS", 3);
      SelectRamBank(name);
      BitTest(jumpIfSet, name, bit);
      EmitBsfNoBank("STATUS", 3);
      ResetRamBank();
      EmitBtfscNoBank("STATUS", 3);
    } else if (banked) {
      SelectRamBank(name);
      BitTest(jumpIfSet, name, bit);
    } else {
      ResetRamBank();
      BitTest(jumpIfSet, name, bit);
    }
    MacroLine("Go@to", label);
    return;
  }

  // 12- and 14-bit cores: a register outside bank 0 is tested in its own bank
  // and the result carried across the bank reset in the digit-carry flag. The
  // 14-bit core has no optimised form: testing after the reset would read the
  // register at the same offset in bank 0.
  bool outsideBankZero = Core().BankOf(address) != 0;
  if (IsCore12() || TransfersMarked()) MacroLine("set@page", label);
  if (outsideBankZero) {
    SelectRamBank(name);
    EmitClrdc();
    BitTest(jumpIfSet, name, bit);
    EmitSetdc();
    ResetRamBank();
    EmitSkpndc();
  } else {
    ResetRamBank();
    BitTest(jumpIfSet, name, bit);
  }
  EmitGoto(label);
}

void EmitOnDebugHook(const std::string& handlerLabel) {
  std::string label = "db@lb" + std::to_string(++State().Labelno.general);
  EmitMovlw(label + " & 255");
  EmitMovwf("DBG#ADDR");
  EmitMovlw(label + " >> 8");
  EmitMovwf("DBG#ADDRH");
  EmitJump(handlerLabel);
  EmitLine(label);
}

void EmitDebugHook() {
  const DispatchState& d = State().Dispatch;
  if (d.DebugHookActive) EmitOnDebugHook(d.DebugHandlerLabel);
}

void EmitStatementPrologue() {
  const DispatchState& d = State().Dispatch;
  EmitDebugHook();
  if (Core().Can(Capability::Interrupts) && d.InterruptPollActive) EmitCall(d.PollRoutineName);
}

std::string PlaceUniqueLabel() {
  EmitState& e = State().Emit;
  e.UniqueLabel = "Pb@lb" + std::to_string(++State().Labelno.general);
  EmitLabelLine(e.UniqueLabel);
  return e.UniqueLabel;
}

void EmitPageCrossingGuard(const std::string& sizeText) {
  std::string label = "so@lb" + std::to_string(State().Labelno.general++);
  if (IsCore16()) return;
  EmitLine("\tif($ >> 8) != (($ + " + sizeText + ") >> 8)");
  EmitGoto(label);
  EmitLine("\tOrg (($ + 255) & 65280)");
  EmitLine(label);
  EmitLine("\tendif");
}

void EmitAlignTo512Words() {
  const CoreRecord& core = Core();
  EmitLine("\tif(($ & " + std::to_string(core.callableWords) + ") != 0)");
  EmitLine("\tOrg (($ + " + std::to_string(core.pageWords - 1) + ") & " + std::to_string(0x10000 - core.pageWords) +
           ")");
  EmitLine("\tendif");
}

// The marks the page plan reads (emit/PageSelection.h); they write nothing
// where the selection is not needed.
void BeginOwnPageBlock() {
  if (SelectsCodePages()) EmitLine("\town@page");
}

void EndOwnPageBlock() {
  if (SelectsCodePages()) EmitLine("\town@end");
}

std::string NewPageLoopLabel() { return "P@LB" + std::to_string(State().Labelno.comparisons++); }
