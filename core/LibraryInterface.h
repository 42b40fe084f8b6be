#pragma once
// The run-time library writer of each core, called by the driver after pass 4
// to write the .QMZ. The 12- and 14-bit writers return the number of program
// words the library takes ahead of the program's start; the 16-bit writer's
// size is not needed. A writer that cannot write its file reports it and adds
// 1 to ErrorCount.
//
// A core whose writer is not built yet writes nothing (core/LibraryPending.cpp
// holds those stand-ins; a writer replaces its own when it lands). While the
// 12-bit writer is pending the driver keeps a .QMZ found beside the source
// for that core, the tests' stand-in; every other core's library is removed
// before its writer runs, so only what the writer wrote is ever assembled.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr bool kLibraryWriterPending12 = true;

std::uint32_t WriteLibrary12Bit();
std::uint32_t WriteLibrary14Bit();

// The names the 14-bit library, as the requests now stand, would refer to
// without a row declaring them. The driver declares the system variables
// among them before RAM is allocated for the last pass, since a routine can
// be requested (#ENABLE, a helper of another routine) without the statement
// that would have declared its variables.
std::vector<std::string> UndeclaredLibraryNames14();
void WriteLibrary16Bit();
