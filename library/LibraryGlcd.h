#pragma once
// The graphic LCD driver's blocks (library/LibraryBlocksGlcd.cpp) written
// with the lines of the declared pins, for the 14- and 16-bit cores.
#include <string_view>

#include "library/LibraryWriter.h"

// Writes the named graphic LCD block by the block protocol.
void WriteGlcdBlock(LibraryWriter& w, std::string_view label);
