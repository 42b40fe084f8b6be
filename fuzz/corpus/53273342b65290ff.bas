
L2:: EDATA 		 ; 
L3:+X L4:- L4:- 1 


UNTIL:: MACRO+L4:- 
SET_OSCCAL "A":" WEND 
DEVICE L1: :: @ nop 

