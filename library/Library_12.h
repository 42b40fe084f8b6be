#pragma once
// The run-time library writer for 12-bit core devices.
#include <cstdint>
#include <set>
#include <string>

#include "library/LibraryContext.h"

// Writes the .QMZ from the compiler state after the last pass; returns the
// library's words ahead of Start@ (0 when the file could not be written).
std::uint32_t WriteLibrary12Bit();

// The same from a gathered record (the driver's entry uses it; tests call it
// directly).
std::uint32_t WriteLibrary12Bit(LibraryContext& context);

// The record's trial run (nothing written; `trialText`, `usedNames` and
// `unknownNames` hold what the writer found), as the writer left it. The
// last few are kept for the rest of the compile and given again for the
// same record (ForgetTrialLibraries12 drops them); the reference holds
// until the next trial.
const LibraryContext& TrialLibrary12(LibraryContext record);
// Every name the lines of a trial run's text refer to (AddReferredNames);
// the last text's are kept, and each line's names for the texts that
// follow. LibraryTextNamesAnew reads the text anew, line by line.
const std::set<std::string>& LibraryTextNames(const std::string& text);
std::set<std::string> LibraryTextNamesAnew(const std::string& text);
