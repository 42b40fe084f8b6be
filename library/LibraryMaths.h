#pragma once
// The arithmetic blocks that are more than their rows
// (LibraryBlocksMaths.cpp): the sine table's words, the cosine's jump into a
// sine of the program's own, the 32-bit divisions, the square root's
// watchdog line and the maximum's link to the minimum.
#include "library/LibraryWriter.h"

void WriteCosine(LibraryWriter& w);
// The 12- and 14-bit sine, whose table of 65 retlw words the writer counts.
void WriteSineTable(LibraryWriter& w);
void WriteSine16(LibraryWriter& w);
void WriteMax12(LibraryWriter& w);
void WriteMax14(LibraryWriter& w);
void WriteMax16(LibraryWriter& w);
void WriteSquareRootWord12(LibraryWriter& w);
void WriteLongDivide14(LibraryWriter& w);
void WriteLongDivide16(LibraryWriter& w);
void WriteDivide32Word14(LibraryWriter& w);
void WriteDivide32Word16(LibraryWriter& w);
