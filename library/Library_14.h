#pragma once
// The run-time library writer for 14-bit core devices.
#include <cstdint>

#include "library/LibraryContext.h"

// Writes the .QMZ from the compiler state after the last pass; returns the
// library's words up to and including the float library (0 when the file
// could not be written or LIBRARY_CORE is off, 10 when a USB file is missing).
std::uint32_t WriteLibrary14Bit();

// The same from a gathered record (the driver's entry uses it; tests call it
// directly).
std::uint32_t WriteLibrary14Bit(LibraryContext& context);
