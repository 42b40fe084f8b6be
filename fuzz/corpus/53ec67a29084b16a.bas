DEVICE 12F675
CONFIG INTRC_OSC_NOCLKOUT, WDT_OFF
SET_OSCCAL
stop_here:
@ goto stop_here
ASM
here@ = $
  org 1023
  retlw 92
  org here@
ENDASM
