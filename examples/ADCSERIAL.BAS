' ADCSERIAL.BAS: reads the voltage on AN0 of a 16F877A with its 10-bit A/D
' converter and sends it on the USART, twice a second: the reading (0 to
' 1023) and the millivolts it stands for, with the 5 V supply as reference.
'
' Device and crystal: a 16F877A with a 4 MHz crystal on OSC1 and OSC2.
' Wiring: the voltage to measure, 0 to 5 V, on AN0 (RA0, pin 2), for a
' start the wiper of a 10k potentiometer between +5 V and ground. The
' USART's TX (RC6, pin 25) to the RX line of a USB-serial adapter with 5 V
' logic levels; ground to ground.
' What you should see: a terminal at 9600 baud (8 data bits, no parity,
' 1 stop bit) shows a line every 500 ms, such as "AN0 = 409 (1998 mV)" at
' 2.0 V, changing as you turn the potentiometer.
DEVICE 16F877A
DECLARE XTAL 4
DECLARE HSERIAL_BAUD 9600
DECLARE ADIN_RES 10            ' the converter's 10 bits
DECLARE ADIN_TAD FRC           ' its own RC clock
DECLARE ADIN_STIME 50          ' microseconds to settle on the channel

DIM READING AS WORD            ' 0 to 1023
DIM MILLIVOLTS AS WORD

' ADFM (bit 7 of ADCON1) set: the 10-bit result is right-justified, ADRESH
' holding its top two bits and ADRESL the low eight, so READING gets 0 to
' 1023. Its low bits (0000) make AN0 to AN7 analogue inputs.
  ADCON1 = %10000000
Again:
  READING = ADIN 0
  MILLIVOLTS = READING */ 1251 ' READING * 1251 / 256: 1023 gives 4999
  HSEROUT ["AN0 = ", DEC READING, " (", DEC MILLIVOLTS, " mV)", 13, 10]
  DELAYMS 500
  GOTO Again
