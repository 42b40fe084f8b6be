DIM X
@ nop
