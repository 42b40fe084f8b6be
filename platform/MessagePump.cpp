#include "platform/MessagePump.h"

#include <csignal>

namespace platform {

namespace {

// The one piece of state a signal handler may touch.
volatile std::sig_atomic_t g_cancelRequested = 0;
volatile std::sig_atomic_t g_cancelSignal = 0;

void OnInterrupt(int signal) {
  g_cancelSignal = signal;
  g_cancelRequested = 1;
}

} // namespace

// Ctrl-C, and the requests to end that a terminal closing or a process
// manager sends: each cancels the compile, which then ends with its result.
constexpr int kCancelSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool InstallCancelHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no SA_RESTART: a blocking wait returns and is retried by its loop
  bool installed = true;
  for (const int signal : kCancelSignals) installed = sigaction(signal, &action, nullptr) == 0 && installed;
  // Past a file-size limit a write fails (and is reported) instead of the
  // signal ending the compiler between its files.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
  return installed;
}

void RemoveCancelHandler() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : kCancelSignals) sigaction(signal, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
}

void RequestCancel() { g_cancelRequested = 1; }

bool TakeCancelRequest() {
  if (g_cancelRequested == 0) return false;
  g_cancelRequested = 0;
  return true;
}

bool CancelRequested() { return g_cancelRequested != 0; }

int CancelSignal() { return g_cancelSignal; }

int EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  return 128 + signal;
}

void PumpMessages(ProgressView& view, const std::function<void()>& cancelAction) {
  if (TakeCancelRequest() && cancelAction) cancelAction();
  view.Refresh();
}

} // namespace platform
