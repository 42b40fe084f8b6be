@ nop
  ENDM
@ nop
