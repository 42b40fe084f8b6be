#pragma once
// Operations on the symbol tables (state/SymbolTables.h).
//
// Every VariableTable insert and lookup first mangles the name: a one-letter
// name that is not a label, and any name whose second character is '#', get a
// leading '_' (so A becomes _A and B#0 becomes _B#0). Names are compared
// exactly; they arrive upper-cased from the scanner.
#include <cstdint>
#include <string>
#include <string_view>

// Adds the leading '_' where the name needs it; a mangled name stays as it is.
void MangleName(std::string& name);

// Appends a row from the pending declaration (ResolvedOperand type, size and
// text; NextRamAddress or PendingFixedValue). allocate: the row takes the next
// RAM byte (the caller advances NextRamAddress). Refused, with an error, when
// the device's RAM is used up (from pass 3 on) or the table is full.
void AddVariable(bool allocate, std::string name, std::uint8_t kind, std::uint8_t flag);
// Appends a row at once, name = text, at NextRamAddress (registers, fixed
// system variables); no mangling, no bank gap, no RAM count.
void AddFixedRow(const std::string& name, std::uint8_t kind);
// Moves NextRamAddress and PendingFixedValue past the gaps between banks 0-3.
void SkipBankGap();

// A plain name (no sign, modifier or bit number) looked up once for both of
// its meanings: a label (as FindLabel finds one; never in pass 1), else the
// row FindVariable would find for it after mangling, or -1.
struct NameLookup {
  bool label = false;
  int row = -1;
};
NameLookup LookUpName(std::string_view name);
// Loads the ResolvedOperand (and the pending fixed value) from a row found,
// as FindVariable does.
void LoadFoundRow(int row);

// Looks the name up (mangling it in place); found: loads the ResolvedOperand.
// report: a missing name is an error.
bool FindVariable(bool report, std::string& name);
bool FindVariable(bool report, const std::string& name);
// True, after reporting it, when the name is already a variable.
bool CheckDuplicateVariable(const std::string& name);
// The name (mangled) is one the assembler already knows: a directive (error
// 14) or a bit name of the device. Reports it; true when it is.
bool CheckNameNotAssemblers(const std::string& name);
// True, after reporting it, when the name is already a label.
bool CheckNameNotLabel(std::string& name);

// Pass 1 collects the label (a repeat records its line as a duplicate); later
// passes check it against the variables and its length.
void AddLabel(const std::string& name);
// 1 when the name is a label, -1 otherwise (always -1 in pass 1).
int FindLabel(bool report, const std::string& name);
// Pass 1 collects the macro name; later passes check it against the variables.
void AddMacroName(const std::string& name);
// 1 when the name is a macro (CurrentMacroType then holds its return type),
// 0 otherwise (always 0 in pass 1).
int FindMacro(bool report, const std::string& name);

// The value the resolver finds for the name (RAM or register address, or a
// named constant's value); 0 when it finds none. The ResolvedOperand's type,
// value, size and text are kept.
std::int32_t GetVariableAddress(const std::string& name);
// The address of a file-register operand: a name's (GetVariableAddress), or
// a decimal number's own value, where a constant names the register at that
// address (POKE $1A5, ..., SWAP B, 300).
std::int32_t FileRegisterAddress(const std::string& name);
// True when both names lie in the same general-purpose RAM bank.
bool IsSameRamBank(const std::string& name1, const std::string& name2);

// Consumes an optional '-' or '~' at the next non-blank character; returns the
// character seen.
char SkipSign();
