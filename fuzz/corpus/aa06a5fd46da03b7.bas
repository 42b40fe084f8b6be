DEVICE = 18F452
' the program
; comments of both kinds
Begin:
INCLUDE "PARTS.INC"
Three:- @ movwf 0x30
ASM
  nop
ENDASM
Finish: @ goto Finish
