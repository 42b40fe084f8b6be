#pragma once
// Code shared by the statements that jump into a table of entries on the 12-
// and 14-bit cores (BRANCH, BRANCHL, LOOKUP, LOOKDOWN).
#include <string>

// The table's position check for a computed jump over `words` entries.
void Guard(int words);
// STATUS := the page bits of `label` (12-bit core).
void PageBitsOf(const std::string& label);
// The computed jump: W = entry number, added to PCL behind the guard.
void AddToPcl(int words);
