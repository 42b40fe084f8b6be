DEVICE 12F675
DIM DIRS AS TRISIO, LOWDIR AS TRISLO
@ bsf STATUS,RP0
@ movlw 0x15
@ movwf DIRS
@ bsf LOWDIR,5
@ bcf STATUS,RP0
stop_here:
@ goto stop_here
