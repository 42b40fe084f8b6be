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

void WriteLibrary16Bit();

// The names each core's library, as the requests now stand, would refer to
// without a row declaring them (a trial run of the writer that writes
// nothing). The driver declares the system variables among them before RAM
// is allocated for the last pass, since a routine can be requested (#ENABLE,
// a helper of another routine, a statement whose code names only some of
// the routine's scratch) without a statement declaring all it uses. What the
// real run still finds undeclared is an internal error.
std::vector<std::string> UndeclaredLibraryNames12();
std::vector<std::string> UndeclaredLibraryNames14();
std::vector<std::string> UndeclaredLibraryNames16();
// Every RAM name the 12-bit library, as the requests now stand, refers to
// (a trial run of the writer), upper case.
std::vector<std::string> LibraryNamesUsed12();
// The 12-bit trial runs are kept for the rest of a compile; a compile
// starts without them (the INC files may have changed).
void ForgetTrialLibraries12();
