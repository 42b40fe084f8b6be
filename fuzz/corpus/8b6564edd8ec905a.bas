EL4:- L4:- 
ASM- : ASM-
E
;L4:- 
:: 1 
L1: + #IF =NEXT
E 1@ ASM@ nop

" L3:+ 9L: SWEND 
