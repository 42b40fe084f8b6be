@   movlw 1 ; indented after the @
ASM
		movwf 0x20   

; a comment line
ENDASM
ORG 128 + 2
Here: @ goto Here
