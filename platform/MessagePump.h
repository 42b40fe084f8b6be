#pragma once
// Ctrl-C as the Cancel button, and the message pump that the loading and
// compiling loops call once per line.
//
// The SIGINT handler does nothing but set a flag. PumpMessages, called from
// the compiler's own thread, turns a set flag into the cancel action the
// caller hands in, and keeps the progress view up to date.
#include <functional>

#include "platform/ProgressView.h"

namespace platform {

// Makes Ctrl-C (SIGINT), SIGTERM and SIGHUP request a cancel instead of
// ending the program, and makes a write past the file-size limit fail
// (SIGXFSZ ignored) instead of ending it. Returns false when a handler cannot
// be installed.
bool InstallCancelHandler();

// Puts back the default actions of those signals.
void RemoveCancelHandler();

// What the handler does: mark a cancel request (tests call it directly).
void RequestCancel();

// True when a cancel was requested and not yet taken; taking it clears it.
bool TakeCancelRequest();

// True when a cancel was requested and not yet taken; leaves it pending.
bool CancelRequested();

// The signal that last requested a cancel (0: none did), kept after the
// request is taken.
int CancelSignal();

// Ends the process by the signal that cancelled the run, with the signal's
// default action, as a shell expects of a program stopped by Ctrl-C (it then
// reports status 128 + the signal's number). Returns only when the signal
// does not end the process (a caller that ignores it); the caller then exits
// with that status itself.
int EndBySignal(int signal);

// One turn of the message pump: a pending cancel request runs cancelAction
// once (on the caller's thread), then the view is redrawn if it changed.
void PumpMessages(ProgressView& view, const std::function<void()>& cancelAction);

} // namespace platform
