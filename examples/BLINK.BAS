' BLINK.BAS: a first program in BASIC. An LED blinks three times quickly,
' then stays on for a second, over and over.
'
' Device and crystal: a 16F628A with a 4 MHz crystal on RA6 and RA7. The
' device file's default fuses suit it: a crystal oscillator, the watchdog and
' low-voltage programming off.
' Wiring: an LED with a 330 ohm resistor from RB0 (pin 6) to ground.
' What you should see: three quick flashes (100 ms on, 100 ms off), then the
' LED on for a second and off for half a second, and again.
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
