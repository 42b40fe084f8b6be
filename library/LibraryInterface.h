#pragma once
// The run-time library writer of each core, called by the driver after pass 4
// to write the .QMZ. The 12- and 14-bit writers return the number of program
// words the library takes ahead of the program's start; the 16-bit writer's
// size is not needed. A writer that cannot write its file reports it and adds
// 1 to ErrorCount.
//
// The driver removes a .QMZ found beside the source before the writer runs,
// so only what the writer wrote is ever assembled.
#include <cstdint>
#include <string>
#include <vector>

std::uint32_t WriteLibrary12Bit();
// The message that refuses a 12-bit library of this many words (it must stay
// in the first 256 words, where calls reach); empty when it fits.
std::string Library12Refusal(std::uint32_t words);
std::uint32_t WriteLibrary14Bit();

// The names the 14-bit library, as the requests now stand, would refer to
// without a row declaring them. The driver declares the system variables
// among them before RAM is allocated for the last pass, since a routine can
// be requested (#ENABLE, a helper of another routine) without the statement
// that would have declared its variables.
std::vector<std::string> UndeclaredLibraryNames14();
void WriteLibrary16Bit();
