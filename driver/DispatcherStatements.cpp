/*
 * Turns short BASIC statements into a few assembler lines or a change of dispatcher state. A
 * compiler here starts with the cursor behind the statement word, reads what operands it takes
 * from the shared statement buffer, and then writes its label, prologue and code. The two-word
 * closers instead rewrite statementKeyword, so that later steps see the one-word spelling. ENABLE,
 * DISABLE and RESUME work on the flags in State().Dispatch, and BREAK depends on the exit label
 * the dispatcher stored there beforehand.
 */
#include "driver/DispatcherStatements.h"

#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "driver/Dispatcher.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "driver/StatementCompilers.h"
#include "core/Symbols.h"
#include "core/Tokens.h"
#include "declarations/Declare.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"

namespace {


StatementBuffer& Buffer() { return State().Statement; }

// Returns a copy, so the word survives a later read: CompileEnd still compares it after ReadToken
// has moved on.
std::string PeekedWord() {
  PeekToken();
  return Buffer().wordBuffer;
}

// "[=] value" of the switch statements: the value word, empty (after error
// 15) when it is missing. The source-line label comes between the two.
std::string SwitchValue() {
  StatementBuffer& sb = Buffer();
  if (SkipBlanksPeekChar() == '=') ++sb.cursor;
  EmitSourceLineLabel();
  return ReadRequiredToken(false).value_or("");
}

// IsOn and IsOff can both be false for the same word, so a caller must test both before it takes a
// value as off.
bool IsOn(std::string_view v) { return v == "ON" || v == "TRUE" || v == "1"; }
bool IsOff(std::string_view v) { return v == "OFF" || v == "FALSE" || v == "0"; }

bool Exists(const std::string& name) { return FindVariable(false, name); }

// Lets one sequence serve devices with different registers: a register the device does not declare
// is passed over, as with CMCON and CMCON0 in CompileAllDigital.
void LoadIfPresent(const char* name, const char* value) {
  if (Exists(name)) LoadConstantToByte(value, name);
}

// The devices whose analogue switches ALL_DIGITAL sets by name.
bool OneOf(const std::string& device, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (device == name) return true;
  return false;
}

// One row per bus statement. Unused places in flags stay empty and are skipped when the flags are
// requested.
struct BusPrimitive {
  std::int32_t token;
  bool hardware;   // needs an MSSP module that can be master
  bool prologue;
  const char* routine;
  std::string_view flags[3];
};

const BusPrimitive kBusPrimitives[] = {
    {TK_BSTART, false, true, "bus@strt", {"bus@strt", "busout"}},
    {TK_BRESTART, false, false, "bus@strt", {"bus@strt", "busout"}},
    {TK_BSTOP, false, false, "bus@stp", {"busout"}},
    {TK_BUSACK, false, false, "bus@ack", {"busout", "busin"}},
    {TK_HBSTART, true, true, "Hbus@strt", {"hbusout", "MsspInit"}},
    {TK_HBRESTART, true, false, "Hbus@restrt", {"hbus@restrt", "hbusout", "MsspInit"}},
    {TK_HBSTOP, true, false, "Hbus@stp", {"hbusout", "MsspInit"}},
    {TK_HBUSACK, true, false, "Hbus@ack", {"hbusout", "MsspInit", "hbusin"}},
};

}  // namespace

void CompileEnableDisable(bool enable) {
  DispatchState& d = State().Dispatch;
  EmitSourceLineLabel();
  ReadTokenWithDots();
  const std::string word = Buffer().wordBuffer;
  // A bare ENABLE or DISABLE is valid and acts on the interrupt poll, like the INTERRUPT
  // spellings.
  if (!word.empty() && word != "DEBUG" && word != "INTERRUPT" && word != "INTERRUPTS") {
    ReportLateError(enable ? "Unknown ENABLE request" : "Unknown DISABLE request");
    return;
  }
  if (word == "DEBUG") {
    // The request is stored first and taken back below if no ON DEBUG was declared, so the hook
    // can't stay active without a handler.
    d.DebugHookActive = enable;
    if (!d.OnDebugDeclared) {
      ReportLateError("ON DEBUG directive not issued in the BASIC program");
      d.DebugHookActive = false;
    }
    return;
  }
  if (!d.SoftwareInterruptDeclared) return;
  d.InterruptPollActive = enable;
  if (RefusedOnCore("Interrupts", Capability::Interrupts)) d.InterruptPollActive = false;
}

void CompileResume() {
  DispatchState& d = State().Dispatch;
  if (!d.SoftwareInterruptDeclared) return;
  if (RefusedOnCore("Interrupts", Capability::Interrupts)) {
    d.InterruptPollActive = false;
    return;
  }
  EmitSourceLineLabel();
  ResetRamBank();
  // AsmText.size() is the index the next line will get: with 120 lines written, the Retfie becomes
  // entry 120. It must be taken after ResetRamBank, which may add lines, because
  // WarnOfResumeInHardwareHandlers looks the return up by this index.
  d.ResumeReturns.insert(State().AsmText.size());
  EmitRetfie();
}

void CompileElse() {
  // A plain ELSE keeps its keyword and leaves the peeked word unread.
  if (PeekedWord() != "IF") return;
  ReadToken();
  Buffer().statementKeyword = "ELSEIF";
}

void CompileEnd() {
  StatementBuffer& sb = Buffer();
  EmitSourceLineLabel();
  const std::string next = PeekedWord();
  if (next == "IF" || next == "SELECT") {
    ReadToken();
    sb.statementKeyword = next == "IF" ? "ENDIF" : "ENDSELECT";
    return;
  }
  // The label stands before the prologue, so a device that wakes from Sleep runs the prologue
  // again, clears the watchdog and goes back to sleep.
  const std::string label = PlaceUniqueLabel();
  EmitStatementPrologue();
  EmitClrwdt();
  EmitRaw("Sleep");
  EmitJump(label);
}

void CompileStop() {
  CheckEndOfStatement();
  EmitSourceLineLabel();
  // Loops like END but without Sleep: the processor keeps running, and the watchdog is cleared on
  // every turn.
  const std::string label = PlaceUniqueLabel();
  EmitClrwdt();
  EmitStatementPrologue();
  EmitJump(label);
}

void CompileBreak(bool shortBranch) {
  const std::string& exit = State().Dispatch.ExitLabel;
  if (exit.empty()) {
    ReportError(ERR_MISPLACED, shortBranch ? "SBREAK" : "BREAK");
    return;
  }
  EmitSourceLineLabel();
  // SBREAK is BREAK: the jump returns to bank 0 first, as every jump to a
  // block's label does, and is a Bra wherever the exit lies in its reach
  // (on the 16-bit core), the long jump beyond it.
  EmitJump(exit);
}

void CompileLet() {
  StatementBuffer& sb = Buffer();
  EmitSourceLineLabel();
  ReadToken();
  // CompileAssignment expects its target in statementKeyword and the cursor behind it. For LET A =
  // 5 the keyword becomes A and the cursor stops at the equals sign, just as if LET had not been
  // written.
  sb.statementKeyword = sb.wordBuffer;
  SkipBlanksPeekChar();
  EmitStatementPrologue();
  CompileAssignment();
}

void CompilePortbPullups() {
  const std::string value = SwitchValue();
  if (value.empty()) return;
  const bool on = IsOn(value);
  if (!on && !IsOff(value)) return;
  if (on) EmitStatementPrologue();
  // The pull-ups are enabled by a clear bit.
  if (IsCore12()) {
    // On this core the pull-up bit is bit 6 of the option register, not bit 7 as on the 14-bit
    // core.
    if (State().Device.portCount == 1) {
      LoadConstantToBit(on ? "0" : "1", "OPTION_REG", 6);
    } else {
      ReportWarning(ERR_TEXT, "No internal pullup resistors on this device. Command will be ignored");
    }
  } else if (IsCore16()) {
    on ? EmitBcf("INTCON2", 7) : EmitBsf("INTCON2", 7);
  } else {
    on ? EmitBcf("OPTION_REG", 7) : EmitBsf("OPTION_REG", 7);
  }
}

void CompileAllDigital() {
  constexpr char kNoAnalogue[] = "No analogue ports on this device. ALL_DIGITAL Command ignored";
  if (IsCore12()) {
    ReportWarning(ERR_TEXT, kNoAnalogue);
    // The value goes with the statement it belongs to, unread.
    if (SkipBlanksPeekChar() == '=') ++Buffer().cursor;
    ReadToken();
    return;
  }
  const std::string value = SwitchValue();
  if (value.empty()) return;
  EmitStatementPrologue();
  const bool on = ParseSwitchValue(value) == 1;
  const std::string& device = State().DeviceName;
  // On these devices a clear ANSEL bit makes a pin digital, and 7 in the comparator register
  // switches the comparators off.
  if (OneOf(device, {"12F675", "12F629", "12F683", "16F630", "16F676"})) {
    LoadIfPresent("ANSEL", on ? "0" : "255");
    LoadIfPresent("CMCON", on ? "7" : "0");
    LoadIfPresent("CMCON0", on ? "7" : "0");
    return;
  }
  // Here set bits in ADCON1 select digital pins, the reverse of ANSEL, so ON writes 255.
  if (OneOf(device, {"18F1220", "18F1320", "18F2220", "18F2320"})) {
    LoadIfPresent("ADCON1", on ? "255" : "0");
    return;
  }
  // ADCON1 is preferred; CMCON is the target only on devices without it.
  const char* target = Exists("ADCON1") ? "ADCON1" : Exists("CMCON") ? "CMCON" : nullptr;
  if (target == nullptr) {
    ReportWarning(ERR_TEXT, kNoAnalogue);
    return;
  }
  if (!on) {
    LoadConstantToByte("0", target);
    return;
  }
  LoadIfPresent("ANSEL", "0");
  // An ONBOARD_ADC of 8 still gives 7, while 9 gives 15.
  LoadConstantToByte(State().Device.ONBOARD_ADC > 8 ? "15" : "7", target);
}

void CompileExitDebug() {
  CheckEndOfStatement();
  if (RefusedOnCore("EXIT_DEBUG", kNot12)) return;
  if (!Exists("DBG#ADDR")) return;
  EmitSourceLineLabel();
  // PCLATH has to be loaded first: writing PCL makes the jump at once and takes the upper address
  // bits from PCLATH.
  MoveByteToByte("DBG#ADDRH", "PCLATH");
  MoveByteToByte("DBG#ADDR", "PCL");
}

void CompileBusPrimitive(std::int32_t token) {
  CompilerState& st = State();
  CheckEndOfStatement();
  for (const BusPrimitive& p : kBusPrimitives) {
    if (p.token != token) continue;
    // Type 0 has no module and type 1 can only be a slave; the hardware statements need a type
    // above 1.
    if (p.hardware && st.Device.MSSP_TYPE <= 1) {
      ReportErrorCode(st.Device.MSSP_TYPE == 0 ? ERR_NO_MSSP : ERR_I2C_SLAVE_ONLY);
      return;
    }
    for (std::string_view flag : p.flags)
      if (!flag.empty()) st.Requests.Request(flag);
    EmitSourceLineLabel();
    if (p.prologue) EmitStatementPrologue();
    EmitCall(p.routine);
    return;
  }
}

void CompileUsbinit() {
  const CompilerState& st = State();
  if (st.Device.ONBOARD_USB != 1) {
    ReportErrorCode(ERR_NO_USB);
    return;
  }
  if (!UsbStatementsAvailable()) return;
  if (!st.Declare.declared.USB_DESCRIPTOR) {
    ReportError(ERR_FREE_TEXT, "USB DECRIPTOR FILE has not been specified");
    return;
  }
  // A missing class file only warns and compilation goes on, whereas a missing descriptor ends the
  // statement above.
  if (!st.Declare.declared.USB_CLASS_FILE)
    ReportWarning(ERR_FREE_TEXT, "Defaulting to HIDCLASS.ASM for USB CLASS File");
  // Only the debug hook is written here, not the full prologue, so no software-interrupt poll
  // precedes the USB start-up.
  EmitDebugHook();
  EmitSourceLineLabel();
  EmitUsbInit();
}

void CompileRem() {
  // The rest of the line is the comment's text.
  StatementBuffer& sb = Buffer();
  // Moving to the line's end keeps a statement separator inside the comment from starting a new
  // statement.
  sb.cursor = sb.lineLength;
}
