#pragma once
// Test support for the 12-bit library writer: a writer record for a device
// laid out as the compiler lays it out, a program around the written library,
// and a batch of routine checks that the program itself counts in gpsim.
#include <cstdint>
#include <string>
#include <vector>

#include "library/LibraryContext.h"
#include "tests/rig/Rig.h"

namespace lib12 {

// The record for a device of the built INC folder: its registers from the
// device file, the TRIS and OPTION copies and the system variables from the
// first address of bank 0 in the compiler's order (the GOSUB stack only with
// `gosubStack`), then the test's own bytes CASENO, ERRS and LAST. The library
// is dir/PROG.QMZ.
LibraryContext Context(const rig::TempDir& dir, const std::string& device, bool gosubStack = false);

// Writes the library and assembles PROG.ASM: the library, then `program`.
struct Built {
  std::uint32_t words = 0; // what the writer returned
  rig::Assembly assembly;
};
Built Build(const rig::TempDir& dir, LibraryContext& ctx, const std::string& program);

// One case: lines that load and call (one instruction or label per line,
// tabs added), then the checks on what the call left.
struct Check {
  std::string what; // a RAM name ("ZQ0"), or "Z" for the zero flag
  int value;
};
struct Case {
  std::string lines;
  std::vector<Check> checks;
};

// A program that runs the cases one after another. The number of failed
// checks ends in ERRS (which stops at 255: no number of failures reads as
// none) and the number of the last failing case in LAST; FSR
// bits 5 and 6 are checked clear after each case as well.
// The FSR check covers the bank bits the device has (the others read as 1).
std::string CaseProgram(const std::vector<Case>& cases, const LibraryContext& ctx, const std::string& extra = "");

// Runs to the end of a case program; ERRS and LAST for failure messages.
struct Outcome {
  bool finished = false;
  int errors = -1, last = -1;
  std::string output;
};
Outcome RunCases(const Built& built, std::uint64_t maxCycles = 5'000'000, const std::vector<std::string>& queries = {},
                 rig::SimResult* result = nullptr);

} // namespace lib12
