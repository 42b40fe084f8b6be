#pragma once
// 12-bit core: scratch rows of the run-time library that its routines never
// use at once share bytes.
//
// The library the last round wrote is read as its routines' call graph
// (routines::RoutineGraph). A row may share when only the library refers to
// it (the program's code names it nowhere), its address is never taken, and
// no routine takes a value in it from the code that ran before (it reads
// it only after writing it, so it carries nothing from one call to the next:
// no input, no state such as a seed or a direction copy), declares it as an
// output, or reaches code outside the library while using it. Two such rows
// share when no routine's own code uses both; and each share is made only
// where the library call check over the library written with the shared
// layout finds no call that overwrites a byte its caller holds across it
// (two routines nested, one holding its row across the call of the other).
#include <map>
#include <string>

// Adds to `shared` (row -> the row whose byte it takes) the library's
// scratch rows that may share, each proved by the call check; rows already
// in `shared` are left alone.
void ShareLibraryScratch(std::map<std::string, std::string>& shared);

// True when the library scratch shares of `shared` (only those: its other
// entries are not the library's) still hold over the code of the last
// round and the library it wrote.
bool LibraryScratchHolds(const std::map<std::string, std::string>& shared);

// The rows the library names are counted before its routines are read: where
// fewer than two could share, the reading is skipped. With false (for the
// tests, which compare the two) the library is read every time.
void CountScratchNamesFirst(bool first);
