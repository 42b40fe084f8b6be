; first include
One::
  include "more.inc"
  @ movlw 0x29
