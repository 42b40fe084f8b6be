#pragma once
// The X-10 blocks of the 14- and 16-bit libraries (XIN, XOUT): the receiver
// x@in/x@in2, the transmitter x@out/x@out2, the translation x@otlt and the
// zero-crossing wait x@zn, each when needed, or the #DISABLE lines.
#include "library/LibraryWriter.h"

void WriteX10(LibraryWriter& w);
