#pragma once
// The 1-wire bus routines of the three cores' libraries (OREAD, OWRITE):
// ow@out, ow@in, ow@rst1, ow@rst2 and ow@rst (with ow@fin), each when
// requested, in the core's order; their slot timing comes from XTAL.
#include "library/LibraryWriter.h"

void WriteOneWire(LibraryWriter& w);
