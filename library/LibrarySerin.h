#pragma once
// SERIN and SEROUT's routines (serin, srin@t, srin@s, srin@b, serout, sro@x,
// sro@b and the bit delays srin@d and srin@h) for the 14- and 16-bit
// libraries.
#include "library/LibraryWriter.h"

void WriteSerinSerout14(LibraryWriter& w);
void WriteSerinSerout16(LibraryWriter& w);
