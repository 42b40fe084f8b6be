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

// The system byte whose bit 0 holds the upper-bank bit (IRP) of the RAM text
// that STR$ writes through ch@snd, and the byte holding the low byte of the
// next element's address: the pointer lives in RAM, not in FSR, because the
// value being converted may itself be read through FSR, and the division
// routines leave through i@nt, which clears IRP.
inline constexpr const char* kStrPointer = "STR#PTR";
inline constexpr const char* kStrPointerBank = "STR#PTRH";
