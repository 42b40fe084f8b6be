DEVICE 16F877A
' a comment
L1: ; c
@ nop
