#include "platform/ProgressView.h"

#include <algorithm>
#include <cerrno>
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

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

} // namespace

ProgressView::ProgressView(int fd, bool forceDrawing)
    : fd_(fd), drawing_(forceDrawing || isatty(fd) == 1) {}

// Setters redraw only when what is shown changes: the compiler calls them
// several times per source line, and a redraw costs a terminal query.
namespace {
template <typename T> bool Assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
} // namespace

void ProgressView::SetTitle(const std::string& text) { if (Assign(title_, text)) Refresh(); }
void ProgressView::SetProgramName(const std::string& text) { if (Assign(programName_, text)) Refresh(); }
void ProgressView::SetDevice(const std::string& text) { if (Assign(device_, text)) Refresh(); }
void ProgressView::SetCodeUsed(const std::string& text) { if (Assign(codeUsed_, text)) Refresh(); }
void ProgressView::SetVariablesUsed(const std::string& text) { if (Assign(variablesUsed_, text)) Refresh(); }
void ProgressView::SetPhase(const std::string& text) { if (Assign(phase_, text)) Refresh(); }
void ProgressView::SetPhaseColour(ProgressColour colour) { if (Assign(phaseColour_, colour)) Refresh(); }
void ProgressView::SetGaugeColour(ProgressColour colour) { if (Assign(gaugeColour_, colour)) Refresh(); }

// The gauge shows whole percents: a step that leaves the percent as it was
// draws nothing.
void ProgressView::SetGaugeMaximum(long maximum) {
  int before = Percent();
  gaugeMaximum_ = maximum;
  if (Percent() != before) Refresh();
}
void ProgressView::SetGaugeProgress(long progress) {
  int before = Percent();
  gaugeProgress_ = progress;
  if (Percent() != before) Refresh();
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
  line(std::string("\x1b[1m") + Fit(title_, width) + kResetColour);
  line(Fit("  Name:           " + programName_, width));
  line(Fit("  Device Used:    " + (device_.empty() ? std::string("Unknown") : device_), width));
  line(Fit("  Code Used:      " + codeUsed_, width));
  line(Fit("  Variables Used: " + variablesUsed_, width));
  line(std::string(ColourCode(phaseColour_)) + Fit("  " + phase_, width) + kResetColour);
  line("  [" + std::string(ColourCode(gaugeColour_)) + bar + kResetColour + "] " + percentText);
  return text;
}

void ProgressView::Write(const std::string& text) const { WriteAll(fd_, text); }

void ProgressView::Refresh() {
  if (!drawing_) return;
  std::string now = Render();
  if (now == shown_) return;
  std::string out;
  if (shownLines_ > 0) out = "\x1b[" + std::to_string(shownLines_) + "A";
  out += now;
  Write(out);
  shown_ = now;
  shownLines_ = static_cast<int>(std::count(now.begin(), now.end(), '\n'));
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
  Refresh();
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

void ShowMessageBox(const std::string& text) { WriteAll(2, MessageBoxText(text)); }

} // namespace platform
