' LCD.BAS: text on an HD44780 character display (2 lines of 16) from a
' 16F628A. Line 1 shows "Hello, world!"; line 2 counts the seconds since
' the program started: "Seconds 0", "Seconds 1" ...
'
' Device and crystal: a 16F628A with a 4 MHz crystal on RA6 and RA7.
' Wiring: a 4-bit bus on the compiler's default pins, declared here to show
' them: the display's D4 to D7 (pins 11 to 14) to RB4 to RB7, its RS
' (pin 4) to RB3, its E (pin 6) to RB2, its R/W (pin 5) to ground; VSS to
' ground, VDD to +5 V, and VO (pin 3, the contrast) to the wiper of a 10k
' potentiometer between +5 V and ground. D0 to D3 stay unconnected.
' What you should see: "Hello, world!" on the first line and the count on
' the second, one step a second. Turn the potentiometer if the display
' shows nothing or a row of blocks.
DEVICE 16F628A
DECLARE XTAL 4
DECLARE LCD_INTERFACE 4        ' four data lines
DECLARE LCD_DTPIN PORTB.4      ' D4 on RB4, D5 to D7 on the pins above it
DECLARE LCD_RSPIN PORTB.3
DECLARE LCD_ENPIN PORTB.2
DECLARE LCD_LINES 2

DIM SECONDS AS WORD

  SECONDS = 0
  CLS                          ' clears the display and sets it up
  PRINT "Hello, world!"
Again:
  PRINT AT 2, 1, "Seconds ", DEC SECONDS
  DELAYMS 1000
  SECONDS = SECONDS + 1
  GOTO Again
