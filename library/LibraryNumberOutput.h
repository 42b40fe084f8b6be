#pragma once
// The 14-bit library's number output (BIN, HEX, DEC and their signed, byte,
// 32-bit and FLOAT forms), its string and REP output, and the character
// sender ch@snd they all send through. Each writer looks at its requests
// itself; Library_14.cpp places them in file order.
#include "library/LibraryWriter.h"

#include <cstdint>

// The address of the first of the float printers' packed decimal digit bytes
// (FloatDigitByteName), which must follow each other in one 256-byte page
// of RAM; a library that cannot have them so fails. In a trial run it asks
// for every byte, so that the driver declares them. Shared by both writers.
std::uint32_t FloatDigitBytes(LibraryWriter& w);

void WriteBinHexOutput14(LibraryWriter& w);
void WriteDecimalOutput14(LibraryWriter& w);
void WriteFloatAndDec32Output14(LibraryWriter& w);
void WriteStringOutput14(LibraryWriter& w);
void WriteCharSend14(LibraryWriter& w);
