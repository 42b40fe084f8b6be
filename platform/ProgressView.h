#pragma once
// The compiler's progress display: the program's name, the device, the code and
// variables used (each line left out until it is known), a phase text and a
// percentage bar, drawn on standard error
// and redrawn in place. It is drawn only when standard error is a terminal
// that can move its cursor (not TERM=dumb); otherwise nothing but message
// boxes is written, so a run from a script or a test stays quiet. NO_COLOR
// (set and not empty) draws it without colours. Finish erases it and stops
// it, so that the messages and the result written after it stand alone.
#include <chrono>
#include <string>

namespace platform {

enum class ProgressColour { Plain, Blue, Lime, Red, Yellow };

class ProgressView {
public:
  // Draws on file descriptor fd (standard error by default) when it is a
  // terminal; forceDrawing draws whatever fd is (tests).
  // On a terminal the counters (code, variables, gauge) are redrawn at most
  // once per minimumInterval; a phase or a name is drawn at once.
  explicit ProgressView(int fd = 2, bool forceDrawing = false);
  ProgressView(int fd, bool forceDrawing, std::chrono::milliseconds minimumInterval);
  ~ProgressView();
  ProgressView(const ProgressView&) = delete;
  ProgressView& operator=(const ProgressView&) = delete;

  bool Drawing() const { return drawing_; }
  // Never draws from now on (a quiet run); message boxes are still written.
  void Silence() { drawing_ = false; }

  void SetTitle(const std::string& text);
  void SetProgramName(const std::string& text);
  void SetDevice(const std::string& text);
  void SetCodeUsed(const std::string& text);
  void SetVariablesUsed(const std::string& text);
  void SetPhase(const std::string& text);
  void SetPhaseColour(ProgressColour colour);
  void SetGaugeMaximum(long maximum);
  void SetGaugeProgress(long progress);
  void SetGaugeColour(ProgressColour colour);

  const std::string& Phase() const { return phase_; }
  long GaugeProgress() const { return gaugeProgress_; }
  long GaugeMaximum() const { return gaugeMaximum_; }
  int Percent() const;

  // Draws what has changed since the last drawing, unless that was drawn
  // less than the minimum interval ago. Called for every source line: when
  // nothing changed it costs a flag test.
  void Refresh();
  // Draws what has changed now.
  void Flush();
  // Erases the view from the screen and draws nothing more: what is written
  // after it (the compiler's result) is never drawn over.
  void Finish();

  // A message box of the original design: its text (whose "\r\n" and "\n\r"
  // line breaks become plain line feeds) on standard error whether or not it
  // is a terminal; a drawn view is drawn afresh beneath it.
  void ShowMessage(const std::string& text);

private:
  std::string Render() const;
  void Write(const std::string& text) const;
  void Changed(bool now);

  int fd_;
  bool drawing_;
  bool colour_; // colour and bold escapes (not with NO_COLOR or TERM=dumb)
  std::string title_ = "TAVRIN+ Compiler Ver 2.1.4";
  std::string programName_, device_, codeUsed_, variablesUsed_;
  std::string phase_ = "LOADING PROGRAM FILE";
  ProgressColour phaseColour_ = ProgressColour::Blue;
  ProgressColour gaugeColour_ = ProgressColour::Lime;
  long gaugeMaximum_ = 100;
  long gaugeProgress_ = 0;
  std::string shown_; // what is on screen now
  int shownLines_ = 0;
  bool pending_ = true; // a change not drawn yet (the first view)
  std::chrono::milliseconds minimumInterval_{0};
  std::chrono::steady_clock::time_point lastDrawn_{};
};

// A message box when no progress view exists: the text on standard error.
void ShowMessageBox(const std::string& text);

// The text of a message box as lines for a terminal: "\r\n", "\n\r", "\r" and
// "\n" each become one line feed, and the text ends in one.
std::string MessageBoxText(const std::string& text);

} // namespace platform
