#pragma once
// Tables in code memory (DATA, LDATA, CDATA) stand where their statements
// stand, in the middle of the program's code. Execution must never run into
// one, so a run of table statements that code could reach by falling through
// is jumped over: the run opens with a jump to a "Dat@end" label, and that
// label is placed before the first statement after the run that writes code,
// or at the end of the program. The first DATA statement opens its run with
// its own jump (over the reader routine and the table).
//
// The state lives in State().Dispatch.
#include <string>

// True for the statements a run of tables goes on across: the tables
// themselves and the statements that write no code.
bool KeepsTableRunOpen(const std::string& word);

// Opens a run unless one is open: jumps to a new end label.
void OpenTableRun();

// Places the open run's end label (after any byte held back); nothing when
// no run is open.
void CloseTableRun();

// Writes the byte a 16-bit DATA statement held back, alone on a "DB" line.
void FlushPendingDataByte();

// A label about to be placed before a table statement (tableWord): the jump
// over the run must come before it, so that the label names the table's
// first byte. The first DATA statement's label stays before its own jump.
// True when the label then stands inside the run.
bool PrepareLabelBeforeTable(const std::string& tableWord);

// Called before a label is placed, with the word of the statement after it
// on its line (empty when the label stands alone: the next source line's
// statement is looked at). Closes or prepares the run around the label;
// true when a table follows, whose label must then take no bank reset.
bool BeforeLabel(std::string nextWord);

// True for DATA, LDATA and CDATA.
bool IsCodeTableWord(const std::string& word);
