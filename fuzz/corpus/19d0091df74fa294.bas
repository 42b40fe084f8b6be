DEVICE 16F877A
DIM PAD[95] AS BYTE, X AS WORD, Y AS BYTE
stop_here:
@ goto stop_here
