#pragma once
// The 14-bit library's number output (BIN, HEX, DEC and their signed, byte,
// 32-bit and FLOAT forms), its string and REP output, and the character
// sender ch@snd they all send through. Each writer looks at its requests
// itself; Library_14.cpp places them in file order.
#include "library/LibraryWriter.h"

void WriteBinHexOutput14(LibraryWriter& w);
void WriteDecimalOutput14(LibraryWriter& w);
void WriteFloatAndDec32Output14(LibraryWriter& w);
void WriteStringOutput14(LibraryWriter& w);
void WriteCharSend14(LibraryWriter& w);
