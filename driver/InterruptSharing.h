#pragma once
// A hardware interrupt handler written in BASIC runs between any two
// instructions of the code it interrupts, and saves only the processor
// registers (CONTEXT SAVE and RESTORE: STATUS, W, BSR and FSR0; the 14-bit
// library's vector likewise). The compiler's own bytes (scratch, expression
// temporaries, flags), the work registers its code uses besides those (the
// product, the table pointer and latch, FSR1 and FSR2, the PC latch:
// emit/WorkRegisters.h) and the run-time library's routines are the same
// for both: a handler statement that uses one the interrupted code also
// uses may change that code's result.
//
// After the library is written (it is read back from its file): the
// handler's code is what its label reaches (the subroutines it calls
// included), the interrupted code what the program's start reaches, and
// for the high-priority handler of the 16-bit core the low-priority
// handler's code as well, which it may interrupt; each statement of a
// handler gets a warning naming the system bytes, work registers and
// routines it shares with the code it interrupts. The lines' registers are
// their operands' and their instructions' (the program's text read by
// ProgramFlow); the routines' bytes are read from the library text
// (routines::RoutineGraph), their work registers are those their rows
// declare (LibraryBlockRow::registers). Polled handlers run between
// statements and get none.
//
// A handler whose code reaches no Retfie at its own level (CONTEXT RESTORE,
// a RESUME that writes one, the program's own RETFIE; what the subroutines
// it calls hold does not count) never returns from the interrupt: it loops
// there or runs on into other code, and the interrupted code never runs
// again. Its label gets a warning saying so. A RESUME's Retfie (written only
// in a program with a polled handler) that a hardware handler reaches
// returns without putting back the registers saved on entry: the RESUME
// gets a warning.
#include "state/TextList.h"

// Whether the program has a hardware interrupt handler (on a core that has
// interrupts).
bool HasHardwareInterruptHandler();
// asmText: the program's text as the last pass wrote it.
void WarnOfInterruptHandlers(const TextList& asmText);
