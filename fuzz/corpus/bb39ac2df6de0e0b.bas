DEVICE 16F628A
DIM A AS BYTE
@ movlw 5
@ movwf _A
Done: @ goto Done
