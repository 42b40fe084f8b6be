#pragma once
// What the statement dispatcher and the statement prologue keep between
// statements (driver/Dispatcher.h).
#include <cstdint>
#include <set>
#include <string>

// State the dispatcher and the prologue keep between statements.
struct DispatchState {
  // Prologue.
  bool DebugHookActive = false;          // the ON DEBUG hook precedes statements
  bool OnDebugDeclared = false;          // an ON DEBUG handler was declared (per compile)
  std::string DebugHandlerLabel;         // where the hook jumps
  bool InterruptPollActive = false;      // the poll routine is called before statements
  bool SoftwareInterruptDeclared = false; // a polled handler was declared in this pass
  std::string PollRoutineName = "INT@LBL1";
  std::set<std::size_t> ResumeReturns;   // the AsmText entries of RESUME's Retfie (per pass)

  // Interrupt handlers.
  bool InterruptsOn = false;             // ON_INTERRUPT was given (per compile)
  std::string InterruptHandlerLabel;     // 12/14-bit hardware handler (per pass)
  std::string HighInterruptLabel;        // 16-bit high-priority handler (per compile)
  std::string LowInterruptLabel;         // 16-bit low-priority handler (per compile)

  // Data tables (core/TableRuns.h).
  bool DataTableOpen = false;        // a DATA table stands in this pass: READ and RESTORE work
  std::string DataPointer;           // the WORD index of the next byte READ takes
  std::string DataReaderLabel;       // the routine that returns that byte
  bool TableRunOpen = false;         // code jumps over the tables written since; DataEndLabel follows them
  std::string DataEndLabel;          // where that jump lands
  std::string PendingDataByte;       // 16-bit core: the odd last byte of a DATA statement, held back
                                     // so that the assembler pads nothing inside the table
  bool CdataOddReminderShown = false;
  bool LdataOddReminderShown = false;
  // The HPWM modules and pins whose pin reminder has been given ("1 PORTB.2").
  std::set<std::string> PwmPinsReminded;

  // The exit label of the statement being dispatched (for the compilers that
  // need it: IF, SELECT, BREAK, SBREAK, CASE).
  std::string ExitLabel;

  // Nesting of the running line loops (0: none running).
  std::uint32_t LineLoopDepth = 0;
};
