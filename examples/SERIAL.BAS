' SERIAL.BAS: text on a serial line from the USART of a 16F877A. The program
' sends "Hello, world!" once, then counts: "Count 1", "Count 2" ... a line
' every half second, each ended with a carriage return and a line feed.
'
' Device and crystal: a 16F877A with a 4 MHz crystal on OSC1 and OSC2.
' Wiring: the USART's transmit pin TX (RC6, pin 25) to the RX line of a
' USB-serial adapter with 5 V logic levels (or to the T1IN input of a MAX232
' whose T1OUT goes to pin 2 of a PC's RS-232 port); ground to ground.
' What you should see: a terminal at 9600 baud, 8 data bits, no parity,
' 1 stop bit shows
'   Hello, world!
'   Count 1
'   Count 2
' and so on, a line every 500 ms.
DEVICE 16F877A
DECLARE XTAL 4
DECLARE HSERIAL_BAUD 9600      ' the USART's bit rate (2400 when not declared)

DIM LINE_NUMBER AS WORD        ' COUNT is a word of the language: no name

  HSEROUT ["Hello, world!", 13, 10]
  LINE_NUMBER = 0
Again:
  LINE_NUMBER = LINE_NUMBER + 1
  HSEROUT ["Count ", DEC LINE_NUMBER, 13, 10]
  DELAYMS 500
  GOTO Again
