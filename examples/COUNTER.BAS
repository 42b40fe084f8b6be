' COUNTER.BAS: a first program. It counts in binary on the eight pins of
' PORTB (eight LEDs show it), one step about every 100 ms with a 4 MHz
' crystal: 100236 instruction cycles of 1 us each.
'
' It is written with PIC instructions as BASIC statements: their operands are
' the program's variables and constants, and DECFSZ (decrement, skip when
' zero) with GOTO builds the delay loops.
'
' Device and crystal: a 16F628A with a 4 MHz crystal on RA6 and RA7.
' Wiring: eight LEDs, each with a 330 ohm resistor to ground, on RB0 to RB7
' (pins 6 to 13).
' What you should see: the LEDs count up in binary, RB0 the lowest bit, a
' step about every 100 ms.
DEVICE 16F628A
DECLARE XTAL 4
CONFIG XT_OSC, WDT_OFF, PWRTE_ON, LVP_OFF

DIM COUNT_VALUE AS BYTE        ' the count shown on PORTB
DIM OUTER_COUNT AS BYTE        ' the two counters of the delay
DIM INNER_COUNT AS BYTE

' Every pin of PORTB an output. TRISB lies in RAM bank 1; the instructions
' select no bank of their own, SET_BANK and RESET_BANK do.
SET_BANK TRISB
  CLRF TRISB
RESET_BANK
  CLRF COUNT_VALUE

NextStep:
  MOVF COUNT_VALUE, W          ' show the count
  MOVWF PORTB
  INCF COUNT_VALUE

' The delay: 130 passes of the outer loop, each running the inner loop 256
' times (3 cycles a pass): 130 * 771 cycles, less 1 for the last skip.
  MOVLW 130
  MOVWF OUTER_COUNT
OuterLoop:
  CLRF INNER_COUNT
InnerLoop:
  DECFSZ INNER_COUNT, F
  GOTO InnerLoop
  DECFSZ OUTER_COUNT, F
  GOTO OuterLoop

  JUMP NextStep
