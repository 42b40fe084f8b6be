#include "declarations/Interrupts.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"

namespace {

constexpr char kPollRoutine[] = "INT@LBL1";
constexpr char kPollSkip[] = "INT@LBL2";


// The handler label after an optional GOTO; empty (after error 17) when
// missing.
std::string ReadHandlerLabel() {
  StatementBuffer& sb = State().Statement;
  ReadToken();
  if (sb.wordBuffer == "GOTO") ReadToken();
  if (sb.wordBuffer.empty()) ReportError(ERR_MISSING, "LABEL");
  return sb.wordBuffer;
}

// The handler label, which must be a label of the program (from pass 2 on).
bool ReadKnownLabel(std::string& label) {
  label = ReadHandlerLabel();
  return !label.empty() && FindLabel(true, label) == 1;
}

void Movff(const char* from, const char* to) { EmitMovff(from, to); }

// 16-bit core: the bytes that keep the interrupted code's registers. A
// high-priority interrupt may arrive while the low-priority handler runs,
// after that handler saved its copies, so each handler has its own.
struct SaveBytes16 {
  const char *bsr, *status, *w, *fsr0, *fsr0h, *fsr2, *fsr2h;
};
constexpr SaveBytes16 kHighSave = {"BSRSAVE", "SSAVE", "WSAVE", "FSR0SAVE", "FSR0SAVEH", "FSR2SAVE", "FSR2SAVEH"};
constexpr SaveBytes16 kLowSave = {"BSRSAVE#L", "SSAVE#L",   "WSAVE#L",  "FSR0SAVE#L",
                                  "FSR0SAVE#LH", "FSR2SAVE#L", "FSR2SAVE#LH"};

// The handler label the line loop placed last in this pass.
std::string lastHandlerLabel;

// 16-bit core: the save sets (high, low priority) a CONTEXT SAVE wrote in
// this pass and in the pass before, so that a CONTEXT RESTORE is checked
// against every save of the program, wherever it stands.
struct SavedSets {
  bool high = false, low = false;
};
SavedSets savedThisPass, savedLastPass;

constexpr char kRestoreWithoutSave[] =
    "CONTEXT RESTORE without a CONTEXT SAVE: on 16-bit core devices the handler begins with CONTEXT SAVE, or this "
    "restores W, STATUS and BSR from bytes never written";

// The copies of the handler whose code this is: the low-priority handler's
// from its label to the next handler label.
const SaveBytes16& Save16() {
  const std::string& low = State().Dispatch.LowInterruptLabel;
  return !low.empty() && lastHandlerLabel == low ? kLowSave : kHighSave;
}

// 16-bit core: the FSR0 (and with a software stack FSR2) copies, when
// FSR_CONTEXT_SAVE is on; save copies the registers out, restore back.
void FsrCopies16(bool save) {
  const DeclareSettings& d = State().Declare;
  const SaveBytes16& b = Save16();
  if (!d.FSR_CONTEXT_SAVE) return;
  EnsureSystemVariables({b.fsr0, b.fsr0h});
  save ? (Movff("FSR0L", b.fsr0), Movff("FSR0H", b.fsr0h))
       : (Movff(b.fsr0, "FSR0L"), Movff(b.fsr0h, "FSR0H"));
  if (!d.StackReserved) return;
  EnsureSystemVariables({b.fsr2, b.fsr2h});
  save ? (Movff("FSR2L", b.fsr2), Movff("FSR2H", b.fsr2h))
       : (Movff(b.fsr2, "FSR2L"), Movff(b.fsr2h, "FSR2H"));
}

// The low-priority handler's copies may lie outside the access bank, so it
// copies W with MOVFF, which needs no bank.
void ContextSave16() {
  const SaveBytes16& b = Save16();
  (&b == &kLowSave ? savedThisPass.low : savedThisPass.high) = true;
  EnsureSystemVariables({b.bsr, b.status, b.w});
  Movff("STATUS", b.status);
  if (&b == &kLowSave) EmitRaw("Movff", std::string("WREG,") + b.w);
  else EmitMovwf(b.w);
  Movff("BSR", b.bsr);
  FsrCopies16(true);
}

void ContextRestore16() {
  const SaveBytes16& b = Save16();
  const bool saved = &b == &kLowSave ? savedThisPass.low || savedLastPass.low
                                     : savedThisPass.high || savedLastPass.high;
  if (State().CompilePass >= 3 && !saved) ReportWarning(ERR_TEXT, kRestoreWithoutSave);
  EnsureSystemVariables({b.bsr, b.status, b.w});
  FsrCopies16(false);
  Movff(b.bsr, "BSR");
  if (&b == &kLowSave) Movff(b.w, "WREG");
  else EmitMovfToW(b.w);
  Movff(b.status, "STATUS");
}

// 14-bit core. W was saved by the vector in whatever bank the interrupted code
// had selected; once STATUS is restored that bank is selected again, so W is
// swapped back without any bank selection (which would both change the
// restored bank bits and read another byte).
void ContextRestore14() {
  const DeclareSettings& s = State().Declare;
  const std::int32_t pages = State().Device.PIC_PAGES;
  if (pages >= 2) {
    EmitMovfToW("PSAVE");
    EmitMovwf("PCLATH");
  }
  if (s.FSR_CONTEXT_SAVE) {
    EmitMovfToW("FSRSAVE");
    EmitMovwf("FSR");
  }
  EmitMovfToW("SSAVE");
  EmitMovwf("STATUS");
  EmitRaw("Swapf", "WSAVE,F");
  EmitRaw("Swapf", "WSAVE,W");
}

// 14-bit core with the debugger: the copies lie in the slots below
// BANK0_START, addressed by number, all in bank 0 (the vector leaves the
// interrupted bank before it stores W, and keeps that bank's bits in the
// STATUS copy). W can only be fetched from bank 0 after the flags are back, so
// the interrupted bank is chosen first, while jumps are still free to change
// PCLATH, and each of the four ends restores the registers with the flags and
// bank 0, fetches W and then sets its own bank bits (bit operations and swapf
// leave W and the flags alone). The last end falls into the Retfie that
// follows.
void ContextRestoreIcd14() {
  CompilerState& st = State();
  const CoreRecord& core = Core();
  const std::int32_t b = st.Device.BANK0_START;
  const bool paged = st.Device.PIC_PAGES >= 2;
  // The two bank bits in STATUS (RP0, RP1), and the copy's bits without them.
  const int rp0 = core.bankBit, rp1 = core.bankBit + 1;
  const std::string flagsAndIrp = std::to_string(0xFF & ~(3 << rp0));
  const std::int32_t top = paged ? b - 1 : b;  // the slot above FSR's
  const std::string status = std::to_string(top - 2), w = std::to_string(top - 3);
  ResetRamBank();
  std::string ends[4];
  for (int bank = 1; bank < 4; ++bank) ends[bank] = "cr@lb" + std::to_string(st.Labelno.general++);
  auto jumpIfSet = [&](int bit, const std::string& label) {
    if (paged) EmitRaw("set@page", label);
    EmitRaw("Btfsc", status + "," + std::to_string(bit));
    EmitRaw("Goto", label);
  };
  auto end = [&](int bank) {
    if (paged) {
      EmitRaw("Movfw", std::to_string(b - 1));
      EmitRaw("Movwf", "PCLATH");
    }
    if (st.Declare.FSR_CONTEXT_SAVE) {
      EmitRaw("Movfw", std::to_string(top - 1));
      EmitRaw("Movwf", "FSR");
    }
    EmitRaw("Swapf", w + ",f");
    EmitRaw("Movfw", status);
    EmitRaw("Andlw", flagsAndIrp);  // bank 0
    EmitRaw("Movwf", "STATUS");
    EmitRaw("Swapf", w + ",w");
    if (bank & 1) EmitRaw("Bsf", std::string(core.bankRegister) + "," + std::to_string(rp0));
    if (bank & 2) EmitRaw("Bsf", std::string(core.bankRegister) + "," + std::to_string(rp1));
    if (bank != 3) EmitRaw("Retfie");
  };
  jumpIfSet(rp1, ends[2]);
  jumpIfSet(rp0, ends[1]);
  end(0);
  EmitLabel(ends[1]);
  end(1);
  EmitLabel(ends[2]);
  jumpIfSet(rp0, ends[3]);
  end(2);
  EmitLabel(ends[3]);
  end(3);
}

}  // namespace

void EnterInterruptHandler(const std::string& label) { lastHandlerLabel = label; }

void ForgetInterruptHandler() {
  lastHandlerLabel.clear();
  savedLastPass = savedThisPass;
  savedThisPass = {};
}

void CompileOnInterrupt() {
  CompilerState& st = State();
  if (RefusedOnCore("INTERRUPTS", Capability::Interrupts)) return;
  const std::string label = ReadHandlerLabel();
  if (label.empty()) return;
  DispatchState& d = st.Dispatch;
  d.InterruptHandlerLabel = label;
  if (Core().Can(Capability::InterruptPriorities)) d.HighInterruptLabel = label;
  d.InterruptsOn = true;
}

void CompileOnLowInterrupt() {
  if (RefusedOnCore("LOW PRIORITY INTERRUPTS", Capability::Interrupts)) return;
  if (!Core().Can(Capability::InterruptPriorities)) {
    ReportError(ERR_TEXT, "LOW PRIORITY INTERRUPTS not supported on " + std::to_string(Core().kind) + "-bit core devices");
    return;
  }
  std::string label;
  if (!ReadKnownLabel(label)) return;
  State().Dispatch.LowInterruptLabel = label;
}

void CompileOnSoftwareInterrupt() {
  CompilerState& st = State();
  DispatchState& d = st.Dispatch;
  if (RefusedOnCore("INTERRUPTS", Capability::Interrupts)) return;
  if (st.Device.ONBOARD_USB == 1) {
    ReportError(ERR_TEXT, "BASIC interrupts cannot be implemented with USB");
    return;
  }
  if (d.SoftwareInterruptDeclared) return;
  std::string label;
  if (!ReadKnownLabel(label)) return;
  d.SoftwareInterruptDeclared = true;
  d.InterruptPollActive = true;

  EmitBsfNoBank("INTCON", 7);
  Core().Can(Capability::Branches) ? EmitBra(kPollSkip) : EmitJump(kPollSkip);
  EmitLabel(kPollRoutine);
  EmitBtfscNoBank("INTCON", 7);
  EmitRaw("Return");
  EmitJump(label);
  EmitLabel(kPollSkip);
  d.PollRoutineName = kPollRoutine;
}

void CompileOnDebug() {
  std::string label;
  if (!ReadKnownLabel(label)) return;
  DispatchState& d = State().Dispatch;
  d.DebugHookActive = true;
  d.OnDebugDeclared = true;
  d.DebugHandlerLabel = label;
  EnsureSystemVariables({"DBG#ADDR", "DBG#ADDRH"});
}

void CompileContext() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  ReadToken();
  const std::string word = sb.wordBuffer;
  if (word.empty()) {
    ReportError(ERR_MISSING, "SAVE or RESTORE");
    return;
  }
  if (!st.Dispatch.InterruptsOn && st.Dispatch.LowInterruptLabel.empty()) {
    ReportReminder(ERR_TEXT, "Context Save/Restore ignored because interrupts have not been initialised");
    return;
  }
  const bool byProgram = Core().Can(Capability::ProgramContextSave);
  if (word == "SAVE") {
    if (byProgram) {
      ContextSave16();
    } else {
      // The interrupt's entry in the library saves the registers before it
      // jumps to the handler; CONTEXT RESTORE is still the handler's return.
      std::vector<std::string> names = {"W", "STATUS"};
      if (st.Declare.FSR_CONTEXT_SAVE) names.emplace_back("FSR");
      if (st.Device.PIC_PAGES >= 2) names.emplace_back("PCLATH");
      std::string saved = names[0];
      for (std::size_t n = 1; n < names.size(); ++n) saved += (n + 1 == names.size() ? " and " : ", ") + names[n];
      ReportReminder(ERR_TEXT, "CONTEXT saving is automatic on " + std::to_string(Core().kind) +
                                   "-bit core devices. Command ignored (the interrupt's entry saves " + saved +
                                   " before the handler runs; end the handler with CONTEXT RESTORE, which puts "
                                   "them back and returns)");
    }
    return;
  }
  if (byProgram) ContextRestore16();
  else if (st.Declare.ICD_REQ) ContextRestoreIcd14();
  else ContextRestore14();
  EmitRaw("Retfie");
}
