DEVICE 16F877A
DECLARE BOOTLOADER ON
@ nop
@ nop
@ nop
@ nop
@ nop
@ nop
@ nop
@ nop
@ nop
@ nop
