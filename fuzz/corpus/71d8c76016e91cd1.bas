DEVICE 12F509
DIM B1 AS BYTE, W1 AS WORD
DIM BUF[8] AS BYTE, WARR[2] AS WORD
DIM FLAG0 AS BIT, FLAG1 AS BIT
DIM FIX AS BYTE AT 30
DIM SPEED AS W1, B9 AS W1.9, LOW1 AS W1.LOWBYTE
DIM LIMIT AS 300
@ movlw 11
@ movwf B1
@ movlw 52
@ movwf LOW1
@ movlw 16
@ movwf SPEEDH
@ movlw 119
@ movwf BUF#7
@ movlw 112
@ movwf BUF#0
@ movlw 68
@ movwf WARR#1
@ movlw 85
@ movwf WARR#1H
@ movlw 102
@ movwf WARR#0
@ movlw LIMITH
@ movwf FIX
@ bsf FLAG1
@ bsf B9
stop_here:
@ goto stop_here
