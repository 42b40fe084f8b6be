/*
 * Passes progress texts, gauge values and message boxes on to one platform view, held in
 * State().Progress and created on first use. PumpMessages gives the platform that view together
 * with CancelClick, which stops the work by changing the shared line position, cancel flag and
 * assembler text.
 */
#include "core/Progress.h"

#include "state/CompilerState.h"
#include "platform/MessagePump.h"
#include "platform/ProgressView.h"

namespace {

platform::ProgressView& View() {
  auto& view = State().Progress;
  if (!view) view = std::make_shared<platform::ProgressView>();
  return *view;
}

platform::ProgressColour ToPlatform(GaugeColour colour) {
  switch (colour) {
    case GaugeColour::Red: return platform::ProgressColour::Red;
    case GaugeColour::Yellow: return platform::ProgressColour::Yellow;
    default: return platform::ProgressColour::Lime;
  }
}

}  // namespace

void ShowTitle(const std::string& text) { View().SetTitle(text); }
void ShowProgramName(const std::string& text) { View().SetProgramName(text); }
void ShowDevice(const std::string& text) { View().SetDevice(text); }
void ShowCodeUsed(const std::string& text) { View().SetCodeUsed(text); }
void ShowVariablesUsed(const std::string& text) { View().SetVariablesUsed(text); }
void ShowPhase(const std::string& text) { View().SetPhase(text); }

void ShowAssemblerPhase(long seconds) {
  // Zero seconds marks the start of assembling, so the gauge is reset then and left alone by the
  // later calls that only update the time.
  if (seconds == 0) SetGaugeProgress(0);
  ShowPhase(seconds == 0 ? std::string("ASSEMBLING WITH GPASM")
                         : "ASSEMBLING WITH GPASM (" + std::to_string(seconds) + " s)");
}

void ShowPhaseColour(PhaseColour colour) {
  View().SetPhaseColour(colour == PhaseColour::Red ? platform::ProgressColour::Red
                                                   : platform::ProgressColour::Blue);
}

void SetGaugeMaximum(long maximum) { View().SetGaugeMaximum(maximum); }
void SetGaugeProgress(long progress) { View().SetGaugeProgress(progress); }
void SetGaugeColour(GaugeColour colour) { View().SetGaugeColour(ToPlatform(colour)); }

void ShowMessageBox(const std::string& text) { View().ShowMessage(text); }

void FinishProgress() {
  // Tested directly instead of through View(), which would create a view merely to finish it.
  if (State().Progress) State().Progress->Finish();
}

void SilenceProgress() { View().Silence(); }

void PumpMessages() { platform::PumpMessages(View(), CancelClick); }

void CancelClick() {
  auto& s = State();
  // Moving the index to the count ends any loop that runs while the index is below it.
  s.LineIndex = s.LineCount;
  s.CancelFlag = true;
  s.AsmText.clear();
}

const std::string& CurrentPhase() { return View().Phase(); }
