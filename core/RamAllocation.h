#pragma once
// RAM allocation: gives every variable row of the VariableTable its address.
//
// Declarations give rows provisional addresses while a pass runs; before
// passes 2, 3 and 4 the driver calls AllocateRam, which rebuilds the table in
// a fixed order of kinds and places the rows bank by bank:
//
//   kind 1             device registers, kept
//   kind 3             fixed system variables, from the first RAM address,
//                      sorted by name (12-bit core: table order)
//   kind 4             other system variables, right after them
//   kinds 2 8 9 10 16 17 32
//                      user variables and arrays, in declaration order, bank
//                      gaps skipped; an array head shares its first element's
//                      address. On the 12- and 14-bit cores an array that a
//                      bank holds whole is placed inside one bank rather than
//                      across a gap (the next bank with room, or ahead of the
//                      variables declared before it), and the variables after
//                      it fill the bytes it left
//   kinds 19 21 22 23 29 30
//                      variables at declared addresses
//   kinds 59 60        context-save and USB rows, kept
//   kinds 5 33 6       constants, aliases and BIT variables, kept; an alias
//                      or BIT variable takes the final address of the row
//                      its text names
//
// It leaves in the CompilerState:
//   SystemRamBytes       bytes placed or counted (the "Variables used" figure,
//                        and a term of AddVariable's RAM limit)
//   SystemVariableCount  kind-3 rows placed (the library's
//                        _SYSTEM_VARIABLE_COUNT)
//   SystemBytesNeeded    system bytes, when they do not fit the first bank
//   FitsInFirstBank      every variable reachable without bank selection
//   Variables.NextRamAddress  back at the first RAM address
// The call of pass 4 fixes the final addresses and warns of WORD, DWORD and
// FLOAT variables that cross a bank boundary; no row may be added after it.
#include <cstdint>
#include <string>

// Returns true when the system variables (kinds 3 and 4) fit the first bank
// (the access bank on the 16-bit core); the allocation is complete either way.
bool AllocateRam();

// What the compiler itself keeps at a data address whatever the program
// declares (the interrupt's context save and its mirrors, the USB firmware's
// bytes), named for a message; empty for any other address. Final from pass 3
// on, where the context-save rows are placed.
std::string ReservedByteOwner(std::uint32_t address);

// The data addresses the device's bank selection reaches: its banks (every
// bank of the 16-bit core) of 32, 128 or 256 addresses. The assembler would
// cut an address from this one on to another register.
std::uint32_t DataAddressLimit();

// False, after the error naming the device's range, for an address beyond
// its data memory.
bool DataAddressWithinDevice(std::int64_t address);

// First general-purpose RAM address: the access bank's start on the 16-bit
// core, bank 0's start on the others.
std::uint32_t FirstRamAddress();

// Adds a warning without a position straight to the MessageList (for the
// checks that run in pass 4, where ReportWarning no longer records); nothing
// while WARNINGS is off.
void AddPositionFreeWarning(const std::string& text);
