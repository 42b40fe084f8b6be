/*
 * Emits the PIC instructions that load a negated or complemented operand, with one routine for
 * each pairing of operator, source type and destination type, so the caller chooses by type and
 * passes just names, bit numbers or constant text. The complement routines invert a variable with
 * COMF, mostly through W, while a constant is inverted during compilation. Bytes above the lowest
 * are reached by adding H, HH and HHH to a name. Complements of WORD and DWORD sources bound for a
 * FLOAT pass through QMZ_AARG, and those of variables and bits bound for Aarg pass through ZQ0, so
 * both are overwritten.
 */
#pragma once
// Negate and complement: an operand written with a leading '-' or '~' loaded
// into a destination of any type. Named CompileNegate or CompileComplement,
// the source, To and the destination. Arguments: the source (a constant's
// decimal text without its sign, a variable's name, or a BIT's name and bit),
// then the destination (nothing for W and Aarg, the name, or name and bit).
#include <string>

// Operand and result are both in W. The value is parked in ZQ4 on the way, so whatever ZQ4 held is
// lost.
void CompileComplementWToW();
void CompileNegateWToW();


// The source counts as widened with zeros, so the upper bytes of a wider integer result are all
// ones: 5 gives 250 in a BYTE and 65530 in a WORD.
void CompileComplementByteToW(const std::string& x);
void CompileComplementByteToByte(const std::string& x, const std::string& d);
void CompileComplementByteToBit(const std::string& x, const std::string& d, int bitd);
void CompileComplementByteToWord(const std::string& x, const std::string& d);
void CompileComplementByteToDword(const std::string& x, const std::string& d);
// The inversion is done on eight bits before the conversion, so a source of 5 is handed on as 250.
void CompileComplementByteToFloat(const std::string& x, const std::string& d);
void CompileComplementByteToAarg(const std::string& x);

void CompileComplementConstToW(const std::string& x);
void CompileComplementConstToByte(const std::string& x, const std::string& d);
// The lowest bit of the constant alone decides: an odd constant clears the destination bit and an
// even one sets it.
void CompileComplementConstToBit(const std::string& x, const std::string& d, int bitd);
void CompileComplementConstToWord(const std::string& x, const std::string& d);
void CompileComplementConstToDword(const std::string& x, const std::string& d);
void CompileComplementConstToFloat(const std::string& x, const std::string& d);
void CompileComplementConstToAarg(const std::string& x);

// A bit counts as the number 0 or 1, so its complement in W is 255 or 254, not 1 or 0.
void CompileComplementBitToW(const std::string& x, int bitx);
void CompileComplementBitToByte(const std::string& x, int bitx, const std::string& d);
// Here the result is a plain inversion of one bit. The source is read before the destination is
// written, so both may name the same bit.
void CompileComplementBitToBit(const std::string& x, int bitx, const std::string& d, int bitd);
void CompileComplementBitToWord(const std::string& x, int bitx, const std::string& d);
void CompileComplementBitToDword(const std::string& x, int bitx, const std::string& d);
void CompileComplementBitToFloat(const std::string& x, int bitx, const std::string& d);
void CompileComplementBitToAarg(const std::string& x, int bitx);

// x names the low byte and x with H the high byte. The W, BYTE and BIT destinations use the low
// byte alone.
void CompileComplementWordToW(const std::string& x);
void CompileComplementWordToByte(const std::string& x, const std::string& d);
void CompileComplementWordToBit(const std::string& x, const std::string& d, int bitd);
void CompileComplementWordToWord(const std::string& x, const std::string& d);
void CompileComplementWordToDword(const std::string& x, const std::string& d);
void CompileComplementWordToFloat(const std::string& x, const std::string& d);
void CompileComplementWordToAarg(const std::string& x);

void CompileComplementDwordToW(const std::string& x);
void CompileComplementDwordToByte(const std::string& x, const std::string& d);
void CompileComplementDwordToBit(const std::string& x, const std::string& d, int bitd);
// Reads just the two low bytes of x; the upper half has no effect on the result.
void CompileComplementDwordToWord(const std::string& x, const std::string& d);
void CompileComplementDwordToDword(const std::string& x, const std::string& d);
void CompileComplementDwordToFloat(const std::string& x, const std::string& d);
// Needs four scratch bytes, ZQ0 to ZQ0HHH, and overwrites them all; x itself keeps its value.
void CompileComplementDwordToAarg(const std::string& x);

void CompileNegateByteToW(const std::string& x);
void CompileNegateByteToByte(const std::string& x, const std::string& d);
void CompileNegateByteToBit(const std::string& x, const std::string& d, int bitd);
void CompileNegateByteToWord(const std::string& x, const std::string& d);
void CompileNegateByteToDword(const std::string& x, const std::string& d);
void CompileNegateByteToFloat(const std::string& x, const std::string& d);
void CompileNegateByteToAarg(const std::string& x);

void CompileNegateConstToW(const std::string& x);
void CompileNegateConstToByte(const std::string& x, const std::string& d);
void CompileNegateConstToBit(const std::string& x, const std::string& d, int bitd);
void CompileNegateConstToWord(const std::string& x, const std::string& d);
void CompileNegateConstToDword(const std::string& x, const std::string& d);
void CompileNegateConstToFloat(const std::string& x, const std::string& d);
void CompileNegateConstToAarg(const std::string& x);

void CompileNegateBitToW(const std::string& x, int bitx);
void CompileNegateBitToByte(const std::string& x, int bitx, const std::string& d);
// The order is source, source bit, destination, destination bit. Names are plain strings and bits
// plain integers, so swapped operands still compile.
void CompileNegateBitToBit(const std::string& x, int bitx, const std::string& d, int bitd);
void CompileNegateBitToWord(const std::string& x, int bitx, const std::string& d);
void CompileNegateBitToDword(const std::string& x, int bitx, const std::string& d);
void CompileNegateBitToFloat(const std::string& x, int bitx, const std::string& d);
void CompileNegateBitToAarg(const std::string& x, int bitx);

void CompileNegateWordToW(const std::string& x);
void CompileNegateWordToByte(const std::string& x, const std::string& d);
void CompileNegateWordToBit(const std::string& x, const std::string& d, int bitd);
void CompileNegateWordToWord(const std::string& x, const std::string& d);
void CompileNegateWordToDword(const std::string& x, const std::string& d);
void CompileNegateWordToFloat(const std::string& x, const std::string& d);
void CompileNegateWordToAarg(const std::string& x);

void CompileNegateDwordToW(const std::string& x);
void CompileNegateDwordToByte(const std::string& x, const std::string& d);
void CompileNegateDwordToBit(const std::string& x, const std::string& d, int bitd);
void CompileNegateDwordToWord(const std::string& x, const std::string& d);
void CompileNegateDwordToDword(const std::string& x, const std::string& d);
void CompileNegateDwordToFloat(const std::string& x, const std::string& d);
void CompileNegateDwordToAarg(const std::string& x);

// The complement of a FLOAT is refused (error 61), whatever the destination.
void CompileComplementFloat();
// A FLOAT source can be negated though not complemented, so this operator has a routine for each
// destination from W to FLOAT.
void CompileNegateFloatToW(const std::string& x);
void CompileNegateFloatToByte(const std::string& x, const std::string& d);
void CompileNegateFloatToBit(const std::string& x, const std::string& d, int bitd);
void CompileNegateFloatToWord(const std::string& x, const std::string& d);
void CompileNegateFloatToDword(const std::string& x, const std::string& d);
void CompileNegateFloatToFloat(const std::string& x, const std::string& d);
