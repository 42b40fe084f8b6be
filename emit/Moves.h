#pragma once
// Typed moves between W, BIT, BYTE, WORD, DWORD and FLOAT, the split-value
// stores and loads, the constant loads and the float accumulator.
//
// Names are assembler names; the bytes of a WORD, DWORD or FLOAT are the name
// with "", "H", "HH", "HHH" appended, lowest first.
#include <cstdint>
#include <string>

// ------------------------------------------------------------------ typed moves
void MoveWToByte(const std::string& dst);
void MoveWToBit(const std::string& dst, int bit);
void MoveWToWord(const std::string& dst);
void MoveWToDword(const std::string& dst);
void MoveWToFloat(const std::string& dst);

void MoveBitToW(const std::string& src, int bit);
void MoveBitToByte(const std::string& src, int bit, const std::string& dst);
void MoveBitToBit(const std::string& src, int bit, const std::string& dst, int bit2);
void MoveBitToWord(const std::string& src, int bit, const std::string& dst);
void MoveBitToDword(const std::string& src, int bit, const std::string& dst);
void MoveBitToFloat(const std::string& src, int bit, const std::string& dst);

void MoveByteToW(const std::string& src);
void MoveByteToByte(const std::string& src, const std::string& dst);
void MoveByteToBit(const std::string& src, const std::string& dst, int bit);
void MoveByteToWord(const std::string& src, const std::string& dst);
void MoveByteToDword(const std::string& src, const std::string& dst);
void MoveByteToFloat(const std::string& src, const std::string& dst);

void MoveWordToW(const std::string& src);
void MoveWordToByte(const std::string& src, const std::string& dst);
void MoveWordToBit(const std::string& src, const std::string& dst, int bit);
void MoveWordToWord(const std::string& src, const std::string& dst);
void MoveWordToDword(const std::string& src, const std::string& dst);
void MoveWordToFloat(const std::string& src, const std::string& dst);

void MoveDwordToW(const std::string& src);
void MoveDwordToByte(const std::string& src, const std::string& dst);
void MoveDwordToBit(const std::string& src, const std::string& dst, int bit);
void MoveDwordToWord(const std::string& src, const std::string& dst);
void MoveDwordToDword(const std::string& src, const std::string& dst);
void MoveDwordToFloat(const std::string& src, const std::string& dst);

void MoveFloatToW(const std::string& src);
void MoveFloatToByte(const std::string& src, const std::string& dst);
void MoveFloatToBit(const std::string& src, const std::string& dst, int bit);
void MoveFloatToWord(const std::string& src, const std::string& dst);
void MoveFloatToDword(const std::string& src, const std::string& dst);
void MoveFloatToFloat(const std::string& src, const std::string& dst);

// A WORD or DWORD held as W (low byte) and the upper bytes RH, RHH, RHHH of a
// working register R.
void StoreWordResult(const std::string& reg, const std::string& dst);
void StoreWordResultToDword(const std::string& reg, const std::string& dst);
void StoreDwordResult(const std::string& reg, const std::string& dst);
void LoadWordToWAndHigh(const std::string& src, const std::string& reg);
void LoadDwordToWAndHigh(const std::string& src, const std::string& reg);

// True when both names resolve to one RAM address.
bool IsSameRegister(const std::string& a, const std::string& b);

// --------------------------------------------------------------- constant loads
void LoadConstantToW(const std::string& text);
void LoadConstantToByte(const std::string& text, const std::string& dst);
void LoadConstantToBit(const std::string& text, const std::string& dst, int bit);
void LoadConstantToWord(const std::string& text, const std::string& dst);
void LoadConstantToDword(const std::string& text, const std::string& dst);
void LoadConstantToFloat(const std::string& text, const std::string& dst);
void LoadFloatConstantToW(const std::string& text);
void LoadFloatConstantToByte(const std::string& text, const std::string& dst);
void LoadFloatConstantToBit(const std::string& text, const std::string& dst, int bit);
void LoadFloatConstantToWord(const std::string& text, const std::string& dst);
void LoadFloatConstantToDword(const std::string& text, const std::string& dst);
void LoadFloatConstantToFloat(const std::string& text, const std::string& dst);

// --------------------------------------------------------- float accumulator
// The variables of the conversions into FLOAT: the accumulator, then BARG.
void DeclareFloatConversionVars();
void DeclareAargVars();
void DeclareBargVars();
void DeclareFloatAccumulatorVars();
void DeclareFloatToIntegerVars();
// The variables of the four float routines, each also requesting its routine
// (FPA@32, FPS@32, FPM@32, FPD@32).
void DeclareFloatAddVars();
void DeclareFloatSubtractVars();
void DeclareFloatMultiplyVars();
void DeclareFloatDivideVars();
// ZQ0..ZQ2HHH and the variables of the four arithmetic routines, of INT@3232
// and of the accumulator: SIN, COS and TAN.
void DeclareFloatTrigVars();

void MoveFloatToAarg(const std::string& src);
void MoveFloatToBarg(const std::string& src);
void MoveByteToAarg(const std::string& src);
void MoveBitToAarg(const std::string& src, int bit);
void MoveWordToAarg(const std::string& src);
void MoveDwordToAarg(const std::string& src);
void MoveByteToBarg(const std::string& src);
void MoveBitToBarg(const std::string& src, int bit);
void MoveWordToBarg(const std::string& src);
void MoveDwordToBarg(const std::string& src);
void LoadFloatConstantToAarg(const std::string& text);
void LoadFloatConstantToBarg(const std::string& text);

void MoveAargToFloat(const std::string& dst);
void MoveAargIntegerToW();
void MoveAargIntegerToByte(const std::string& dst);
void MoveAargIntegerToBit(const std::string& dst, int bit);
void MoveAargIntegerToWord(const std::string& dst);
void MoveAargIntegerToDword(const std::string& dst);

// Load a label's address into a variable: its low byte (BYTE, BIT), both
// bytes (WORD), or both bytes with cleared upper bytes (DWORD).
void LoadLabelAddressByte(const std::string& label, const std::string& dest);
void LoadLabelAddressWord(const std::string& label, const std::string& dest);
void LoadLabelAddressDword(const std::string& label, const std::string& dest);
void LoadLabelAddressBit(const std::string& label, const std::string& dest, std::uint8_t bit);
