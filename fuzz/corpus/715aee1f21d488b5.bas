; FP_DISP.INC: the name the compiler checks for at start-up; the routines
; live in FP_DISPLAY.INC, which the run-time library includes.
	#include "FP_DISPLAY.INC"
