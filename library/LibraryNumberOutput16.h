#pragma once
// The 16-bit library's number and string output routines and the character
// sender ch@snd they all send through (rows in LibraryBlocksOutput.cpp).
// Each writer looks at its requests itself.
#include "library/LibraryWriter.h"

// out@sbin32 to out@sign32: binary, hexadecimal, decimal, float and the sign
// routines, in their file order.
void WriteNumberOutput16(LibraryWriter& w);
// sb@strout, rep and print@mstr.
void WriteStringOutput16(LibraryWriter& w);
// ch@snd: one branch per device the program sends to, chosen by BPFH.
void WriteCharSend16(LibraryWriter& w);
