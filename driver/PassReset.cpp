/*
 * Starts a pass by clearing positions, emitted text, counters and statement state, while leaving
 * alone what earlier passes learnt, such as the macros and the interrupt handler labels.
 * CarryRequestsOver is shared with the code that predicts the next pass's start, so both must keep
 * the same requests.
 */
#include "driver/PassReset.h"

#include "state/CompilerState.h"
#include "driver/Dispatcher.h"
#include "state/LibraryFlags.h"
#include "declarations/Interrupts.h"

void CarryRequestsOver(LibraryRequestSet& requests) {
  // Three requests stay set once made, whatever the pass (and the two that
  // ClearForPass keeps).
  const bool frOut1 = requests.Requested("fr@out1"), asin = requests.Requested("FP@ASIN"),
             acos = requests.Requested("FP@ACOS");
  // The three flags have to be read before this call, which may clear them; Set then writes each
  // back, true or false.
  requests.ClearForPass();
  requests.Set("fr@out1", frOut1);
  requests.Set("FP@ASIN", asin);
  requests.Set("FP@ACOS", acos);
}

void ResetPassState() {
  auto& s = State();
  auto& b = s.Statement;

  // Position in the source.
  s.LineIndex = 0;
  b.cursor = 0;
  b.lineHasError = false;
  s.ErrorLines.clear();
  s.ErrorsNotRecorded = 0;
  s.LastErrorNotRecordedAt = {~0u, ~0u};
  b.quotedLength = 0;
  b.lastWasQuoted = false;

  // Only the last pass's text reaches the files.
  s.AsmText.clear();
  s.AsmSourceMarks.clear();
  s.TablePool.units.clear();
  s.TablePool.pooledLines.clear();
  s.TablePool.open = false;
  s.TablePool.startSeen = false;
  s.JumpTables.clear();
  s.ReturnTableEntries12 = 0;
  s.AsmLineSources.clear();
  s.StringDataText.clear();
  s.StringConstantsFlag = false;

  // Counters.
  s.UserRamBytes = 0;
  s.RamBytesRefused = 0;
  s.EdataCount = 0;
  s.EdataItemList.clear();
  s.TemporaryDepth = 0;
  s.HeldTemporaryCount = 0;
  s.Emit.BankCache = 0;
  s.Emit.UniqueLabel.clear();
  // Replacing the whole value restarts every internal label counter, so the passes number their
  // labels alike.
  s.Labelno = InternalLabelCounters{};

  s.CurrentFileName = s.SourcePath;

  CarryRequestsOver(s.Requests);
  ForgetStatementsInPass();
  s.Disables.Clear();

  // DECLARE settings (MACRO_PARAMS among them), from the core loaded last.
  s.Declare.SetPassDefaults(s.Device.CORE);

  // Per-pass statement state.
  auto& d = s.Dispatch;
  // Cleared field by field: a fresh DispatchState would also lose InterruptsOn and the handler
  // labels, which are carried over.
  d.SoftwareInterruptDeclared = false;
  d.InterruptPollActive = false;
  d.ResumeReturns.clear();
  d.InterruptHandlerLabel.clear();
  ForgetInterruptHandler();
  d.DataTableOpen = false;
  d.DataPointer.clear();
  d.DataReaderLabel.clear();
  d.TableRunOpen = false;
  d.DataEndLabel.clear();
  d.PendingDataByte.clear();
  d.CdataOddReminderShown = false;
  d.LdataOddReminderShown = false;
  d.PwmPinsReminded.clear();
  s.Directives = DeviceDirectiveState{};
  s.Expr.Scan = ExpressionScan{};
  s.Dim = DimState{};

  if (!s.DeviceChosen && s.CompilePass > 1) {
    // From pass 2 on, a program that chose no device gets this one. Pass 1 leaves the choice open,
    // and setting DeviceChosen keeps later passes from coming here again.
    s.DeviceName = "16F84";
    s.DeviceChosen = true;
  }
}
