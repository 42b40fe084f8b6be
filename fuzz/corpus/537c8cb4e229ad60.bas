DEVICE 16F505
DECLARE BANK0_START = 16
DIM LOWDIR AS TRISLO, HIDIR AS TRISHI
@ clrf FSR
@ movlw 0x21
@ movwf LOWDIR
@ movlw 0x0C
@ movwf HIDIR
stop_here:
@ goto stop_here
