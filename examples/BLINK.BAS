' BLINK.BAS: a first program in BASIC. The LED on PORTB.0 of a 16F628A
' blinks three times quickly, then stays on for a second, over and over
' (a 4 MHz crystal). The device file's default fuses suit it: a crystal
' oscillator, the watchdog and low-voltage programming off.
DEVICE 16F628A
DECLARE XTAL 4

DIM FLASHES AS BYTE            ' counts the quick flashes

Again:
  FOR FLASHES = 1 TO 3
    HIGH PORTB.0               ' HIGH makes the pin an output and drives it high
    DELAYMS 100
    LOW PORTB.0
    DELAYMS 100
  NEXT FLASHES
  HIGH PORTB.0
  DELAYMS 1000
  LOW PORTB.0
  DELAYMS 500
  GOTO Again
