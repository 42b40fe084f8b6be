DEVICE 16F877A
DIM B1 AS BYTE, W1 AS WORD
DIM BUF[8] AS BYTE, WARR[3] AS WORD
DIM FLAG0 AS BIT, FLAG1 AS BIT
DIM FIX AS BYTE AT 96
DIM SPEED AS W1, B9 AS W1.9, LOW1 AS W1.LOWBYTE
DIM LIMIT AS 300
DIM D1 AS DWORD, F1 AS FLOAT
DIM HI AS D1.BYTE2, RATIO AS 2.5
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
@ movlw 161
@ movwf D1
@ movlw 162
@ movwf D1H
@ movlw 163
@ movwf HI
@ movlw 164
@ movwf D1HHH
@ movlw 177
@ movwf F1
@ movlw 178
@ movwf F1H
@ movlw 179
@ movwf F1HH
@ movlw 180
@ movwf F1HHH
@ movlw RATIOH
@ movwf FIX
@ bsf FLAG1
@ bsf B9
stop_here:
@ goto stop_here
