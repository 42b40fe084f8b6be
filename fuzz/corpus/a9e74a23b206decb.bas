DEVICE 18F452
start_here:
PORTB_PULLUPS = ON
ALL_DIGITAL = ON
switched_on:
PORTB_PULLUPS = OFF
ALL_DIGITAL = OFF
switched_off:
@ goto switched_off
