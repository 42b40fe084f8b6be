' BUTTON.BAS: a push button that toggles an LED, one change a press however
' the contacts bounce, with BUTTON.
'
' Device and crystal: a 16F628A with a 4 MHz crystal on RA6 and RA7.
' Wiring: a push button from RB0 (pin 6) to ground, with a 10k pull-up
' resistor from RB0 to +5 V (the pin reads 1 released, 0 pressed); an LED
' with a 330 ohm resistor from RB1 (pin 7) to ground.
' What you should see: each press turns the LED on or off, once, about 50 ms
' after the button closes; holding the button changes nothing more.
DEVICE 16F628A
DECLARE XTAL 4
DECLARE BUTTON_DELAY 50        ' the debounce wait, in milliseconds

DIM BUTTON_STATE AS BYTE       ' BUTTON's own byte: 0 before the first BUTTON
DIM PRESSES AS BYTE            ' the presses taken

  BUTTON_STATE = 0
  PRESSES = 0
  LOW PORTB.1                  ' the LED off
Again:
' pin, pressed level 0, delay 255 (debounce, no auto-repeat), rate 0 (not
' used without auto-repeat), BUTTON's byte, action 1 (jump when pressed), label
  BUTTON PORTB.0, 0, 255, 0, BUTTON_STATE, 1, Pressed
  DELAYMS 10                   ' one pass of the loop: longer than a release's bounce
  GOTO Again

Pressed:
  TOGGLE PORTB.1
  PRESSES = PRESSES + 1
  GOTO Again
