@ nop
ASM
 nop
