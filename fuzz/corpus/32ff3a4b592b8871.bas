DEVICE 18F452
DIM STORE AS BYTE
@ movlw 42
@ movwf STORE
stop_here:
@ goto stop_here
