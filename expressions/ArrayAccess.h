#pragma once
// What the element loads, the element stores and LOADBIT share: the array an
// element belongs to, the form of its index, the test whether the array lies
// in one RAM bank, the scratch variables and requests of the run-time
// routines, and the code that points the indirect register at an element.
//
// An element is reached by "pointer access" (FSR/INDF, FSR0/INDF0 on the
// 16-bit core) when its array lies in one RAM bank, and on the 14-bit core by
// "run-time access" through the library's put@array, get@array, put@warray and
// get@warray otherwise, which map the element's address across the gaps
// between banks. A constant index names the element's own symbol,
// <array>#<k>, and needs no pointer.
#include <cstdint>
#include <string>
#include <vector>

// The array of an element, as the resolver finds it.
struct ArrayRef {
  std::string name;          // assembler name
  std::int32_t address = 0;  // RAM address of element 0
  std::uint32_t count = 0;   // elements
  bool word = false;         // WORD array (else BYTE)
};

// The array the word names; false (nothing reported) when it is none. The
// ResolvedOperand is kept.
bool FindArray(const std::string& word, ArrayRef& array);

enum class IndexForm { W, Var, Const, Bit, WordVar, None };

// The index of an element as the index parser left it.
struct ElementIndex {
  IndexForm form = IndexForm::Var;
  std::string name = "ZQ0"; // a variable, a constant's text, or WREG
  std::uint8_t bit = 0;
};
// The index the parser left in State().ArrayIndex.
ElementIndex ParsedElementIndex();
// Name of the form in member names ("W", "Var", "Const", "Bit", "WordVar").
const char* IndexFormWord(IndexForm form);

// True when the whole array lies inside one RAM bank (always on the 16-bit
// core). Reads only the array's own row.
bool ArrayFitsInOneBank(const ArrayRef& array);

// The element symbol of a constant index; a constant beyond the array's last
// element is an error (reported; false).
bool ConstantElementName(const ArrayRef& array, const std::string& indexText, std::string& element);

void DeclarePutArrayVars();
void DeclareGetArrayVars();
void DeclarePutWordArrayVars();
void DeclareGetWordArrayVars();
void RequestPutArray();
void RequestGetArray();
void RequestPutWordArray();
void RequestGetWordArray();
void RequestBitAccess();

// Points the indirect register at the element of a pointer-access array
// (W, Var, Bit and WordVar forms; the index value in W for the W form). On the
// 14-bit core an array at 256 or above also sets IRP: EndPointerAccess clears
// it again.
void PointAtElement(const ArrayRef& array, const ElementIndex& index);
// The lines of the pointer shapes whose first word is no instruction they can
// write (checked when the shapes are first used; a fault refuses the access).
std::vector<std::string> ArrayShapeFaults();
void EndPointerAccess(const ArrayRef& array);

// 14-bit run-time access: the element index into the register the routine
// reads (W for the W form: already there), the array's address into base.
void LoadRunTimeIndex(const ElementIndex& index, const std::string& reg);
void LoadRunTimeBase(const ArrayRef& array, const std::string& base);
// The call of a run-time routine; an array at 256 or above enters it with IRP
// set, which tells the address mapping that the array starts in bank 2 or 3.
void CallArrayRoutine(const ArrayRef& array, const std::string& routine);

// 12-bit run-time access, for an array that spans RAM banks (its elements run
// on across the gaps between the banks' 16-byte windows). The index goes
// into ZQ4 first (LoadRunTimeIndex; from W for the W form); FindElement12
// then calls the library's find@address (find@addressw for a WORD array),
// which leaves FSR and ZQ4 at the element (a WORD element's low byte). The
// bank bits in FSR are then the element's, so nothing may be read directly
// until ForceResetRamBank.
void FindElement12(const ArrayRef& array);
// FSR from a WORD element's low byte on to its high byte, across a bank gap.
void StepToHighByte12();
// Writes a variable's byte to the element FSR points at (the variable may lie
// in any bank): ZQ4, which every bank reaches, carries it past the bank
// selection.
void WriteElementFromVariable12(const std::string& source);
