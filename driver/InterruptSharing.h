#pragma once
// A hardware interrupt handler written in BASIC runs between any two
// instructions of the code it interrupts, and saves only the processor
// registers (CONTEXT SAVE and RESTORE). The compiler's own bytes (scratch,
// expression temporaries, flags) and the run-time library's routines are
// the same for both: a handler statement that uses one the interrupted code
// also uses may change that code's result.
//
// After the library is written (it is read back from its file): the handler's code is what its label reaches
// (the subroutines it calls included), the interrupted code what the
// program's start reaches; each statement of the handler gets a warning
// naming the system bytes and routines it shares with the other, the
// routines' bytes read from the library text (routines::RoutineGraph).
// Polled handlers run between statements and get none.
#include "state/TextList.h"

// Whether the program has a hardware interrupt handler (on a core that has
// interrupts).
bool HasHardwareInterruptHandler();
// asmText: the program's text as the last pass wrote it.
void WarnOfInterruptSharing(const TextList& asmText);
