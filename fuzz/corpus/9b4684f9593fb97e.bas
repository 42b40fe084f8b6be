ASM
  include "parts.inc"
  movwf 0x30
ENDASM
Here: @ goto Here
