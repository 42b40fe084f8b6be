#include "platform/MessagePump.h"

#include <csignal>

namespace platform {

namespace {

// The one piece of state a signal handler may touch.
volatile std::sig_atomic_t g_cancelRequested = 0;

void OnInterrupt(int) { g_cancelRequested = 1; }

} // namespace

bool InstallCancelHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no SA_RESTART: a blocking wait returns and is retried by its loop
  return sigaction(SIGINT, &action, nullptr) == 0;
}

void RemoveCancelHandler() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

void RequestCancel() { g_cancelRequested = 1; }

bool TakeCancelRequest() {
  if (g_cancelRequested == 0) return false;
  g_cancelRequested = 0;
  return true;
}

bool CancelRequested() { return g_cancelRequested != 0; }

void PumpMessages(ProgressView& view, const std::function<void()>& cancelAction) {
  if (TakeCancelRequest() && cancelAction) cancelAction();
  view.Refresh();
}

} // namespace platform
