#pragma once
// The run-time library writer for 16-bit core devices.
#include "library/LibraryContext.h"

// Writes the .QMZ from the compiler state after the last pass; false when the
// file could not be created (reported as an error).
bool WriteLibrary16Bit(LibraryContext& context);
