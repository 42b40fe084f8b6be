@ nop
ENDIF
@ nop
