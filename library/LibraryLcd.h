#pragma once
// The text LCD and keypad routines of the 14- and 16-bit libraries
// (LibraryLcd.cpp), put in place by the block order.
#include "library/LibraryWriter.h"

// print: the HD44780 driver for the declared bus, pins and crystal.
void WriteTextLcd(LibraryWriter& w);
// lcd@cls (cls) and lcd@cur (cursor) for the declared number of lines.
void WriteLcdClearAndCursor(LibraryWriter& w);
// inkey and scan@row on KEYPAD_PORT.
void WriteKeypad(LibraryWriter& w);

// The 12-bit core's print (with the printd entry of pr@dec) and inkey (key
// number in ZQ0).
void WriteTextLcd12(LibraryWriter& w);
void WriteKeypad12(LibraryWriter& w);
