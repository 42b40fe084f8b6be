#pragma once
// The pulse, PWM and counting blocks of the three libraries: each writes
// nothing unless its routine is requested, and a #DISABLE form writes the
// request symbol the program's own routine answers to.
#include "library/LibraryWriter.h"

// PWM, PULSOUT, PULSIN, POT, RCIN and their shared edge counter fl@st, in
// each core's order.
void WritePulses14(LibraryWriter& w);
void WritePulses16(LibraryWriter& w);
// fl@st, the edge wait PULSIN and RCIN share; its limit by PULSIN_MAXIMUM.
void WriteEdgeCounter(LibraryWriter& w);
// HPWM (h@pwm).
void WriteHpwm(LibraryWriter& w);
// COUNTER (c@ntn, c@nt) of the 14- and 16-bit cores.
void WriteCounter(LibraryWriter& w);
// c@nt of the 12-bit library (which has no #DISABLE forms).
void WriteCounter12(LibraryWriter& w);
