#pragma once
// Code shared by the statements that jump into a table of entries (BRANCH,
// BRANCHL, ON ... GOTO, LOOKUP, LOOKDOWN and their long forms). What differs
// between the cores is read from the core record: where a computed jump
// lands in its code page, the page register, and whether the core has Sublw.
#include <string>

// True on a core whose computed jump (a write of PCL) and Call reach only the
// first half of a code page (the 12-bit core): a table there lies in that
// half, aligned to a page's start or pooled at the program's start, a routine
// beside it is reached through v@g, and an entry's number stays in one byte.
bool JumpsInHalfPage();

// The table's position check for a computed jump over `words` entries.
void Guard(int words);
// The page-select bits of `label` in their places in the page register
// (STATUS on the 12-bit core), as an assembler expression; and written there.
std::string PageBitsText(const std::string& label);
void PageBitsOf(const std::string& label);
// The code moved on to the next page's start unless it stands at one.
void AlignToPageStart();
// The page register pointed at the table `label` for a computed jump into
// it: its page bits where the jump lands in the first half of a page, else
// the label's whole high byte (PCLATH: the 256-word block too).
void SelectTablePage(const std::string& label);
// The computed jump: W = entry number, added to PCL behind the guard.
void AddToPcl(int words);

// Out to `exit` when the entry number in the register `reg` is `count` or
// more. W is the number after it where the core has Sublw; on one without,
// the check adds 256 - count to it and W is lost.
void ExitIfEntryPast(const std::string& reg, int count, const std::string& exit);
