#include "platform/ProgressView.h"

#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

const char* ColourCode(ProgressColour colour) {
  switch (colour) {
  case ProgressColour::Blue: return "\x1b[1;34m";
  case ProgressColour::Lime: return "\x1b[1;32m";
  case ProgressColour::Red: return "\x1b[1;31m";
  case ProgressColour::Yellow: return "\x1b[1;33m";
  case ProgressColour::Plain: break;
  }
  return "\x1b[1m";
}
const char* const kResetColour = "\x1b[0m";

bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string(term) == "dumb";
}

bool ColourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return (noColour == nullptr || *noColour == '\0') && !DumbTerminal();
}

int TerminalWidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Cuts a plain line so that it never wraps: a wrapped line would spoil the
// count of lines to step back over when redrawing.
std::string Fit(const std::string& text, int width) {
  std::size_t room = static_cast<std::size_t>(std::max(width - 1, 10));
  return text.size() > room ? text.substr(0, room) : text;
}


} // namespace

// A terminal is redrawn at most 20 times a second: drawing it for every
// source line would cost more than compiling the line.
constexpr std::chrono::milliseconds kTerminalInterval{50};

ProgressView::ProgressView(int fd, bool forceDrawing)
    : ProgressView(fd, forceDrawing, isatty(fd) == 1 ? kTerminalInterval : std::chrono::milliseconds{0}) {}

ProgressView::ProgressView(int fd, bool forceDrawing, std::chrono::milliseconds minimumInterval)
    : fd_(fd), drawing_(forceDrawing || (isatty(fd) == 1 && !DumbTerminal())), colour_(ColourWanted()),
      minimumInterval_(minimumInterval) {}

// A view never finished (a run that ended early) stays as it was last drawn.
ProgressView::~ProgressView() { Flush(); }

// Setters draw only when what is shown changes: the compiler calls them
// several times per source line.
namespace {
template <typename T> bool Assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
} // namespace

void ProgressView::Changed(bool now) {
  pending_ = true;
  if (now) Flush();
  else Refresh();
}

void ProgressView::SetTitle(const std::string& text) { if (Assign(title_, text)) Changed(true); }
void ProgressView::SetProgramName(const std::string& text) { if (Assign(programName_, text)) Changed(true); }
void ProgressView::SetDevice(const std::string& text) { if (Assign(device_, text)) Changed(true); }
void ProgressView::SetCodeUsed(const std::string& text) { if (Assign(codeUsed_, text)) Changed(false); }
void ProgressView::SetVariablesUsed(const std::string& text) { if (Assign(variablesUsed_, text)) Changed(false); }
// A phase may be followed by a long wait (the assembler): it is drawn at once.
void ProgressView::SetPhase(const std::string& text) { if (Assign(phase_, text)) Changed(true); }
void ProgressView::SetPhaseColour(ProgressColour colour) { if (Assign(phaseColour_, colour)) Changed(true); }
void ProgressView::SetGaugeColour(ProgressColour colour) { if (Assign(gaugeColour_, colour)) Changed(true); }

// The gauge shows whole percents: a step that leaves the percent as it was
// draws nothing.
void ProgressView::SetGaugeMaximum(long maximum) {
  int before = Percent();
  gaugeMaximum_ = maximum;
  if (Percent() != before) Changed(false);
}
void ProgressView::SetGaugeProgress(long progress) {
  int before = Percent();
  gaugeProgress_ = progress;
  if (Percent() != before) Changed(false);
}

int ProgressView::Percent() const {
  if (gaugeMaximum_ <= 0) return 0;
  long progress = std::clamp(gaugeProgress_, 0L, gaugeMaximum_);
  return static_cast<int>(progress * 100 / gaugeMaximum_);
}

std::string ProgressView::Render() const {
  int width = TerminalWidth(fd_);
  const int barWidth = 30;
  int percent = Percent();
  int filled = percent * barWidth / 100;
  std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                    std::string(static_cast<std::size_t>(barWidth - filled), '.');
  std::string percentText = std::to_string(percent) + "%";

  std::string text;
  auto line = [&](const std::string& content) { text += "\r\x1b[K" + content + "\n"; };
  auto in = [&](const char* code, const std::string& content) {
    return colour_ ? code + content + kResetColour : content;
  };
  line(in("\x1b[1m", Fit(title_, width)));
  line(Fit("  Name:           " + programName_, width));
  line(Fit("  Device Used:    " + (device_.empty() ? std::string("Unknown") : device_), width));
  // The counts are shown once known (RAM once placed, code once assembled).
  if (!codeUsed_.empty()) line(Fit("  Code Used:      " + codeUsed_, width));
  if (!variablesUsed_.empty()) line(Fit("  Variables Used: " + variablesUsed_, width));
  line(in(ColourCode(phaseColour_), Fit("  " + phase_, width)));
  line("  [" + in(ColourCode(gaugeColour_), bar) + "] " + percentText);
  return text;
}

void ProgressView::Write(const std::string& text) const { WriteAllTo(fd_, text); }

void ProgressView::Refresh() {
  if (!pending_ || !drawing_) return;
  if (minimumInterval_.count() > 0 && std::chrono::steady_clock::now() - lastDrawn_ < minimumInterval_) return;
  Flush();
}

void ProgressView::Flush() {
  if (!pending_ || !drawing_) return;
  pending_ = false;
  lastDrawn_ = std::chrono::steady_clock::now();
  std::string now = Render();
  if (now == shown_) return;
  std::string out;
  if (shownLines_ > 0) out = "\x1b[" + std::to_string(shownLines_) + "A";
  out += now;
  Write(out);
  shown_ = now;
  shownLines_ = static_cast<int>(std::count(now.begin(), now.end(), '\n'));
}

void ProgressView::Finish() {
  if (drawing_ && shownLines_ > 0) {
    // Up to the view's first line, then clear from there to the end of the screen.
    Write("\x1b[" + std::to_string(shownLines_) + "A\r\x1b[J");
    shown_.clear();
    shownLines_ = 0;
  }
  drawing_ = false;
}

void ProgressView::ShowMessage(const std::string& text) {
  if (!drawing_) {
    Write(MessageBoxText(text));
    return;
  }
  // The message goes below the view; the view starts again beneath it.
  Write(MessageBoxText(text));
  shown_.clear();
  shownLines_ = 0;
  pending_ = true;
  Flush();
}

std::string MessageBoxText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if ((next == '\r' || next == '\n') && next != c) ++i;
      out += '\n';
    } else {
      out += c;
    }
  }
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

void ShowMessageBox(const std::string& text) { WriteAllTo(2, MessageBoxText(text)); }

} // namespace platform
