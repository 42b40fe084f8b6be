One: ASM
 nop
ENDASM
Two:- ASM-
 nop
ENDASM-
