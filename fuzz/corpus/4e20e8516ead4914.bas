DEVICE 12F509
DIM B1 AS BYTE, W1 AS WORD, BUF[4] AS BYTE
DIM DIRS AS TRISIO, DIR3 AS TRISIO.3, LOWDIR AS TRISLO, PINS AS PORTB
@ movlw 0x21
@ movwf DIRS
@ tris PINS
@ bsf DIR3
@ movf LOWDIR,W
@ movwf B1
@ movlw 0x5A
@ movwf BUF#3
@ movwf W1H
stop_here:
@ goto stop_here
