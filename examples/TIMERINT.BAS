' TIMERINT.BAS: a timer interrupt on a 16F877A. Timer 0 overflows every
' 65,536 us; the interrupt handler counts the overflows and, at every
' eighth (about half a second), sets a flag. The main loop waits for the
' flag, clears it, toggles an LED and sends the count of ticks on the USART.
' The handler does as little as it can: a handler that printed or
' multiplied would share the compiler's work registers with the code it
' interrupts. Set a flag there and do the work in the main loop.
'
' Device and crystal: a 16F877A with a 4 MHz crystal on OSC1 and OSC2.
' Wiring: an LED with a 330 ohm resistor from RB0 (pin 33) to ground; the
' USART's TX (RC6, pin 25) to the RX line of a USB-serial adapter with 5 V
' logic levels; ground to ground.
' What you should see: the LED changes every 524 ms (on for about half a
' second, off for as long), and a terminal at 9600 baud shows "Tick 1",
' "Tick 2" ... a line at each change.
DEVICE 16F877A
DECLARE XTAL 4
DECLARE HSERIAL_BAUD 9600

DIM OVERFLOWS AS BYTE          ' counted by the handler, 0 to 7
DIM HALF_SECOND AS BIT         ' set by the handler, cleared by the main loop
DIM TICKS AS WORD              ' the flags the main loop has taken

  ON_INTERRUPT GOTO TimerTick  ' the handler for every hardware interrupt
  GOTO Start                   ' the handler runs only when called by one

' The handler. On this 14-bit device the interrupt vector saves W, STATUS
' and PCLATH before it jumps here; CONTEXT RESTORE puts them back and
' returns to the interrupted code (RETFIE). Every way out of a handler must
' pass a CONTEXT RESTORE.
TimerTick:
  INTCON.2 = 0                 ' T0IF cleared, or the interrupt comes back at once
  OVERFLOWS = OVERFLOWS + 1
  IF OVERFLOWS = 8 THEN
    OVERFLOWS = 0
    HALF_SECOND = 1
  ENDIF
  CONTEXT RESTORE

Start:
  OVERFLOWS = 0
  HALF_SECOND = 0
  TICKS = 0
  LOW PORTB.0                  ' the LED's pin an output, the LED off
  OPTION_REG = %10000111       ' timer 0 on the instruction clock, 1:256 prescaler
  TMR0 = 0
  INTCON = %10100000           ' GIE and T0IE: timer 0's interrupt on
Again:
  IF HALF_SECOND = 1 THEN
    HALF_SECOND = 0
    TOGGLE PORTB.0
    TICKS = TICKS + 1
    HSEROUT ["Tick ", DEC TICKS, 13, 10]
  ENDIF
  GOTO Again
