#pragma once
// The run-time library writer of each core, called by the driver after pass 4
// to write the .QMZ. The 12- and 14-bit writers return the number of program
// words the library takes ahead of the program's start; the 16-bit writer's
// size is not needed. A writer that cannot write its file reports it and adds
// 1 to ErrorCount.
//
// A core whose writer is not built yet writes nothing (library/LibraryPending.cpp
// holds those stand-ins; a writer replaces its own when it lands). While the
// 12-bit writer is pending the driver keeps a .QMZ found beside the source
// for that core, the tests' stand-in; every other core's library is removed
// before its writer runs, so only what the writer wrote is ever assembled.
#include <cstdint>

inline constexpr bool kLibraryWriterPending12 = true;

std::uint32_t WriteLibrary12Bit();
std::uint32_t WriteLibrary14Bit();
void WriteLibrary16Bit();
