@ nop
