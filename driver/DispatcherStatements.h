#pragma once
// Statements so short that the dispatcher compiles them itself: the switches
// of the debug hook and the software-interrupt poll, RESUME, the two-word block
// closers, END and STOP, BREAK and SBREAK, LET, PORTB_PULLUPS, ALL_DIGITAL,
// EXIT_DEBUG, the I2C bus primitives, the USBINIT checks and comments.
#include <cstdint>

void CompileEnableDisable(bool enable);  // ENABLE/DISABLE [DEBUG|INTERRUPT|INTERRUPTS]
void CompileResume();                    // return from a software interrupt
void CompileElse();                      // ELSE IF becomes ELSEIF
void CompileEnd();                       // END, END IF, END SELECT
void CompileStop();
void CompileBreak(bool shortBranch);     // BREAK (false), SBREAK (true)
void CompileLet();
void CompilePortbPullups();
void CompileAllDigital();
void CompileExitDebug();
// BSTART, BRESTART, BSTOP, BUSACK, HBSTART, HBRESTART, HBSTOP, HBUSACK by token.
void CompileBusPrimitive(std::int32_t token);
void CompileUsbinit();
void CompileRem();  // REM and ' begin a comment, which compiles to nothing
