#pragma once
// The progress display of one compilation: the fields the user watches (name,
// device, code and variables used, phase text, gauge) and the message pump
// that the loading and compiling loops call once per line, through which
// Ctrl-C arrives as Cancel.
#include <string>

enum class PhaseColour { Blue, Red };
enum class GaugeColour { Lime, Red, Yellow };

void ShowTitle(const std::string& text);
void ShowProgramName(const std::string& text);
void ShowDevice(const std::string& text);
void ShowCodeUsed(const std::string& text);
void ShowVariablesUsed(const std::string& text);
void ShowPhase(const std::string& text);
void ShowPhaseColour(PhaseColour colour);
// The phase while the assembler runs, with the whole seconds it has run so far.
void ShowAssemblerPhase(long seconds);
void SetGaugeMaximum(long maximum);
void SetGaugeProgress(long progress);
void SetGaugeColour(GaugeColour colour);

// A message box of the original design: a line (or lines) on standard error.
void ShowMessageBox(const std::string& text);

// The view erased and stopped: the result is written in its place and stays
// the last thing on the screen.
void FinishProgress();

// No progress view for this run (-q): only message boxes and the result.
void SilenceProgress();

// One turn of the message pump: a pending Ctrl-C runs CancelClick.
void PumpMessages();

// What Cancel does: every running line loop ends at its next test, the
// assembler text is dropped and the driver reports the cancelled result.
void CancelClick();

// The phase text shown last (tests).
const std::string& CurrentPhase();
