#pragma once
// 12-bit core: a table reached through a computed jump (a write of PCL, which
// lands in the first 256 words of a code page) must lie in the first half of
// a page. Where it stands with its statement, it lies where the code before
// it ends; once that half is full, the table would go to the next page
// start, past the end of a device whose last page it is. Such a table is a
// unit: the compile driver, seeing from the layout that it could not stay
// with its statement, has the next round of the last passes write it at the
// start of the program instead, in the first half of page 0 behind a jump
// over the tables there, as long as that half has room for it.
//
// The state lives in State().TablePool.
#include <cstddef>
#include <string>
#include <vector>

// True when the next `count` units the last pass opens go to the start of
// the program: the code before them then needs no jump over them.
bool NextTableUnitsPooled(std::size_t count = 1);

// Opens a unit (12-bit core, last pass; nothing elsewhere): the lines written
// from here to CloseTableUnit form one table whose entries start at the
// label `entries` (a unit open already takes them in). The table's code is
// entered by a jump or call alone and ends with returns or jumps, so it may
// stand anywhere.
// `reach`: the labels its entries jump to without selecting their page, and
// `statement` the statement that names them, for messages.
void OpenTableUnit(const std::string& entries, const std::vector<std::string>& reach = {},
                   const std::string& statement = {});

// The computed jump of a BRANCH or BRANCHL table (12-bit core), with W
// holding the entry's offset and STATUS the table's page bits: the unit
// opens here, and a pooled one is reached by a jump, which keeps both.
void OpenComputedJumpUnit(const std::string& entries, const std::vector<std::string>& reach,
                          const std::string& statement = {});
void CloseTableUnit();

// A label of the open unit that stands at a page start where its alignment
// or guard moves it there: a unit found there may have left words empty
// before it, which the pool would give back.
void NoteTableHead(const std::string& label);

// The program's first file marker: the pool goes in front of what follows.
// The marker's symbol ("F1_SOF"), or kProgramStartSymbol where remarks are
// not written, gives the address.
void NoteProgramStart();
inline constexpr const char* kProgramStartSymbol = "tp@start";

// After the last pass: moves the pooled units to the program's start,
// behind a jump over them, keeping each line's BASIC source.
void PlaceTablePool();

// The words a run of assembler lines takes on the 12-bit core (every
// instruction one word, a page-selected jump or call counted at its longest);
// 0 when a line's size is not known.
std::size_t WordsOfLines12(std::size_t first, std::size_t end);
