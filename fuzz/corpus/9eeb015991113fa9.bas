DEVICE 16F877A
ASM-
 bsf STATUS,5
ENDASM-
Plus:+
Two::
Minus:-
One: @ nop
