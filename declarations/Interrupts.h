#pragma once
// Interrupt handlers, CONTEXT SAVE/RESTORE and ON DEBUG.
//
// A hardware handler (ON_INTERRUPT; ON_LOW_INTERRUPT on the 16-bit core) is a
// label the library's interrupt vector jumps to; CONTEXT RESTORE ends it. A
// software handler (ON_SOFTWARE_INTERRUPT) is reached between statements
// through a poll routine that the statement prologue calls. ON DEBUG names a
// handler the prologue jumps to before every statement. The state lives in
// State().Dispatch.
#include <string>

void CompileOnInterrupt();          // ON_INTERRUPT [GOTO] label
void CompileOnLowInterrupt();       // ON_LOW_INTERRUPT [GOTO] label
void CompileOnSoftwareInterrupt();  // ON_SOFTWARE_INTERRUPT [GOTO] label
void CompileOnDebug();              // ON DEBUG [GOTO] label
void CompileContext();              // CONTEXT SAVE | RESTORE

// The line loop places a hardware handler's label: the CONTEXT statements
// that follow belong to that handler (on the 16-bit core the low-priority
// handler keeps its own copies). Forgotten at the start of every pass; the
// CONTEXT SAVEs of the pass before are kept, so that a CONTEXT RESTORE with
// no CONTEXT SAVE of its handler anywhere in the program gets a warning.
void EnterInterruptHandler(const std::string& label);
void ForgetInterruptHandler();
