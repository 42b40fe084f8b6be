' A first program: counts on the eight pins of PORTB, one step every 100 ms.
DEVICE 16F84
DECLARE XTAL 4

DIM COUNT_VALUE AS BYTE

TRISB = 0
COUNT_VALUE = 0
Again:
  PORTB = COUNT_VALUE
  COUNT_VALUE = COUNT_VALUE + 1
  DELAYMS 100
  GOTO Again
