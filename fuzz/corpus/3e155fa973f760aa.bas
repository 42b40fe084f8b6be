DEVICE 16F54
DIM LOWDIR AS TRISLO, HIDIR AS TRISHI
@ clrf FSR
@ movlw 0x21
@ movwf LOWDIR
@ movlw 0x0C
@ movwf HIDIR
stop_here:
@ goto stop_here
