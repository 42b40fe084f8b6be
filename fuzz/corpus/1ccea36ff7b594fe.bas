Limit EQU 42
loadit macro reg_
	movlw LIMIT
	movwf reg_
	endm
