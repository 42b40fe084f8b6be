#pragma once
// Code shared by the statements that jump into a table of entries (BRANCH,
// BRANCHL, ON ... GOTO, LOOKUP, LOOKDOWN and their long forms). What differs
// between the cores is read from the core record: where a computed jump
// lands in its code page, the page register, and whether the core has Sublw.
#include <string>
#include <string_view>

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

// The label where a computed jump into a table lands with entry number 0,
// placed right before the table's first entry: the entries WriteTableEntry
// writes after it are recorded for the program's flow (State().JumpTables).
void EmitTableLabel(const std::string& label);

// The values a table entry's form names (ListStatementRow::entry).
struct TableEntry {
  std::string v;           // a byte's value
  std::string lo, hi, d;   // a long entry's bytes and descriptor
  std::string L;           // a label
};

// Writes one entry in the form `form` (a row's entry column for the core):
// Retlw, Goto, Bra and DB lines, PageBits (the label's page bits set ahead of
// its Goto) and InPage (an assembler check that the label lies in the
// table's code page, which `statement`'s message names, on a device of more
// than one page). Where it follows the label of a table (EmitTableLabel) or
// the entry before it, the table's record takes its start, and each of its
// Retlw lines, as places the computed jump may land.
void WriteTableEntry(std::string_view form, const TableEntry& entry, const std::string& statement);

// The fault of an entry form on a core: an empty form, a line whose word
// WriteTableEntry does not know, or page bits on a core without code pages.
// Empty when the form is sound (the rows' test reads every row on every core).
std::string TableEntryFault(std::string_view form, const struct CoreRecord& core);
