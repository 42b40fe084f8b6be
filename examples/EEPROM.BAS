' EEPROM.BAS: writes to a serial I2C EEPROM (a 24LC02B, 24LC04B, 24LC08B
' or 24LC16B: one address byte) with BUSOUT, reads it back with BUSIN and
' sends what it read on the USART of a 16F877A.
'
' Device and crystal: a 16F877A with a 4 MHz crystal on OSC1 and OSC2.
' Wiring: the EEPROM's SDA (pin 5) to RC4 (pin 23) and its SCL (pin 6) to
' RC3 (pin 18), each line with a 4.7k pull-up resistor to +5 V; its A0 to
' A2 and WP (pins 1 to 3 and 7) and VSS (pin 4) to ground, VCC (pin 8) to
' +5 V. The USART's TX (RC6, pin 25) to the RX line of a USB-serial adapter
' with 5 V logic levels; ground to ground.
' What you should see: a terminal at 9600 baud (8 data bits, no parity,
' 1 stop bit) shows
'   Read back: Hello
'   Squares: 0 1 4 9 16 25 36 49
' and then nothing more: the program ends.
DEVICE 16F877A
DECLARE XTAL 4
DECLARE HSERIAL_BAUD 9600
DECLARE SDA_PIN PORTC.4        ' the bus's data line
DECLARE SCL_PIN PORTC.3        ' and its clock

SYMBOL CHIP = $A0              ' the EEPROM's control byte, A0 to A2 low

DIM TEXT[5] AS BYTE
DIM ADDRESS AS BYTE
DIM VALUE AS BYTE

' Five bytes from address 16 in one write; the EEPROM then takes up to 5 ms
' to store them, and answers nothing until it has.
  BUSOUT CHIP, 16, ["Hello"]
  DELAYMS 10
' A byte at each address from 0 to 7, each followed by its write time. The
' square goes through a BYTE variable: BUSOUT sends each item with the bytes
' of its type, and the product of two bytes is a WORD, two bytes.
  FOR ADDRESS = 0 TO 7
    VALUE = ADDRESS * ADDRESS
    BUSOUT CHIP, ADDRESS, [VALUE]
    DELAYMS 10
  NEXT ADDRESS

' Reading back: BUSOUT with no bytes sets the EEPROM's address, and BUSIN
' without an address reads on from there.
  BUSOUT CHIP, 16, []
  BUSIN CHIP, [STR TEXT]
  HSEROUT ["Read back: ", STR TEXT, 13, 10, "Squares:"]
  BUSOUT CHIP, 0, []
  FOR ADDRESS = 0 TO 7
    BUSIN CHIP, [VALUE]      ' one byte, the address moving on by itself
    HSEROUT [" ", DEC VALUE]
  NEXT ADDRESS
  HSEROUT [13, 10]
  END                          ' a program never runs off its last line
