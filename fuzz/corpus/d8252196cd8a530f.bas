; DV32_SRC.INC: the name the compiler checks for at start-up; the routines
; live in DIV32_SRC.INC, which the run-time library includes.
	#include "DIV32_SRC.INC"
