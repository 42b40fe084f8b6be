#pragma once
// The serial output routines of RSOUT and DEBUG (rsout, sr@dly) and of the
// hardware USARTs (hrsout, hs@par and the second USART's hrsout@2, hs@par2).
#include "library/LibraryWriter.h"

// The 14-bit library writes the software serial routines (rsout, rsin2,
// rsin, rsin@st, sr@dly) in one block and the first USART's (hrsin2, hrsin,
// h@rsin, hrsout, hs@par) in another; the 16-bit library writes each
// routine at its own place.
void WriteSoftSerial14(LibraryWriter& w);
void WriteHardwareSerial14(LibraryWriter& w);
void WriteSoftSerialOutput16(LibraryWriter& w);
void WriteSoftSerialInput16(LibraryWriter& w);
void WriteBitDelay16(LibraryWriter& w);
void WriteUsartInput16(LibraryWriter& w);
void WriteUsart2Input16(LibraryWriter& w);
void WriteHardwareSerialOutput16(LibraryWriter& w);
void WriteHardwareSerial2Output16(LibraryWriter& w);
void WriteParity16(LibraryWriter& w);
void WriteParity2_16(LibraryWriter& w);
// The senders of a 0-ended text in code memory (quoted text of six or more
// characters on the 16-bit core): rsout@mstr, hrsout@mstr, hrsout2@mstr.
void WriteRsoutText16(LibraryWriter& w);
void WriteHrsoutText16(LibraryWriter& w);
void WriteHrsout2Text16(LibraryWriter& w);
// CSTR and ESTR: c@strout, c@stroutW and e@strout (e@stroutW on the 16-bit
// core with more than 256 bytes of EEPROM).
void WriteTextSenders14(LibraryWriter& w);
void WriteEepromText16(LibraryWriter& w);
void WriteCodeText16(LibraryWriter& w);
// The 12-bit core: rsout with rsoutd and rsoutb, rsin2, rsin and rsin@st,
// sr@dly.
void WriteSoftSerialOutput12(LibraryWriter& w);
void WriteSoftSerialInput12(LibraryWriter& w);
void WriteBitDelay12(LibraryWriter& w);
