#pragma once
// Compiler system variables and expression temporaries.
//
// Generated code and the run-time library share byte variables that the
// compiler owns; a generator declares each one when it first uses it.
// Expression temporaries QMZ#VAR0, QMZ#VAR1 ... are allocated and released
// strictly nested on State().TemporaryDepth.
#include <cstdint>
#include <initializer_list>
#include <set>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

// True for the fixed system-variable names (GEN, ZQ0..ZQ12HHH, QMZ#VAR0..6HHH,
// the float accumulator ...).
bool IsSystemVariableName(const std::string& name);

// The packed decimal digits of a FLOAT's integer part (the float printers),
// lowest first: two digits a byte, room for the 39 of the largest float.
// The names sort in byte order, so the bytes lie next to each other.
inline constexpr int kFloatDigitBytes = 20;
std::string FloatDigitByteName(int index);

// The system variables with one role in every program:
// - the library's flag byte (cleared by the start-up code): bit 0 a text LCD
//   command pending, bit 1 the display initialised, bit 2 the graphic LCD's
//   drawing mode (set draws, clear erases), bit 3 the number printers'
//   leading-zero flag, and the I2C routines' bus state between the calls of
//   one transfer;
// - the device code that tells the shared output routines where characters go;
// - the code of the source the shared input routine ch@rcv reads.
inline constexpr const char* kLibraryFlags = "BPF";
inline constexpr const char* kPrintDeviceCode = "BPFH";
inline constexpr const char* kReceiveDeviceCode = "RPFH";

// The pointer of the RAM text that STR$ writes through ch@snd: the low byte
// of the next element's address, and the byte whose bit 0 holds its
// upper-bank bit (IRP). It lives in RAM, not in FSR, because the value being
// converted may itself be read through FSR, and the division routines leave
// through i@nt, which clears IRP.
inline constexpr const char* kStrPointer = "STR#PTR";
inline constexpr const char* kStrPointerBank = "STR#PTRH";

// The words of an assembler line outside its comment, upper case, each with
// the place it begins at.
struct AsmWord {
  std::size_t at;
  std::string word;
};
std::vector<AsmWord> AsmLineWords(std::string_view line);
// The same into `words`, whose rows (and their text) are used again: for a
// reader of many lines.
void AsmLineWords(std::string_view line, std::vector<AsmWord>& words);
// The variable a system row belongs to, upper case: the byte rows ZQ3H and
// zq3h are ZQ3's, QMZ#HLD0H is QMZ#HLD0's.
std::string SystemRowFamily(std::string_view name);
// Adds to `names` the names an assembler line refers to, upper case: its
// words outside the comment, less the name an equate (NAME = ...) defines.
void AddReferredNames(std::string_view line, std::set<std::string>& names);
void AddReferredNames(std::string_view line, std::unordered_set<std::string>& names);

// Declares a BYTE system variable unless it exists.
void EnsureSystemVariable(const std::string& name);
// The same for each of the names.
void EnsureSystemVariables(std::initializer_list<const char*> names);
// Declares a system variable of the type with its byte rows unless it exists.
void DeclareVariableWithParts(std::uint8_t typeCode, const std::string& name);

// Declares again, with their types, system rows that a later pass of this
// compile declared first (State().CarriedSystemRows): the pass that lays out
// RAM for the last pass then gives every one of them an address.
void DeclareCarriedSystemRows();
// True for a row kind that DeclareCarriedSystemRows can declare again.
bool IsCarriedSystemKind(std::uint8_t kind);

// Makes the next temporary "QMZ#VAR" + depth of the type and returns its name
// (also left in State().TemporaryName).
std::string AllocTemporary(std::uint8_t typeCode);
// Releases the innermost temporary.
void ReleaseTemporary();
// A value a statement keeps while other statements run (a FOR's end value, a
// SELECT's operand): those statements may call a subroutine anywhere in the
// program, whose expressions use the temporaries from depth 0, so the value
// gets a row of its own, "QMZ#HLD" + the number of such values before it in
// the program, outside the temporaries' stack.
std::string AllocHeldTemporary(std::uint8_t typeCode);
// Gives back the held row made last, when the value it was made for was not
// compiled after all.
void ReleaseHeldTemporary();
