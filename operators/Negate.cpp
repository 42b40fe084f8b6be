// Negate ('-'): the two's complement formed at 16 bits for BIT, BYTE and WORD
// sources and at 32 bits for a DWORD, cut to a narrower destination and
// extended into a DWORD by the top bit of its second byte. A FLOAT negates by
// its sign bit.
#include <cstdint>
#include <cstdlib>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "operators/Negate.h"

namespace {

const char* const kUpper[] = {"H", "HH", "HHH"};

// W := -x for a byte x (the low byte of any integer).
void NegateByteIntoW(const std::string& x) {
  if (IsCore16()) {
    EmitMovfToW(x);
    CompileNegateWToW();
  } else if (IsCore14()) {
    EmitComf(x, 0);
    EmitAddlw("1");
  } else {
    EnsureSystemVariable("ZQ4");
    EmitComf(x, 0);
    MoveWToByte("ZQ4");
    EmitIncf("ZQ4", 0);
  }
}

// d := -x for the low byte, not in place. On the 12-bit core the negation is
// finished in d, and only then does a TRIS or OPTION copy reach its register.
void NegateLowByteInto(const std::string& x, const std::string& d) {
  EmitComf(x, 0);
  if (IsCore12()) {
    EmitMovwf(d);
    EmitIncf(d, 1);
    EmitTrisShadowStep(d, true);
  } else {
    EmitAddlw("1");
    MoveWToByte(d);
  }
}

// A raw increment of the byte when the zero flag is set, its bank selected
// ahead of the skip: the carry of a multi-byte increment.
void CarryIncrement(const std::string& name) {
  SelectRamBank(name);
  EmitBtfscNoBank("STATUS", 2);
  EmitRaw("Incf", name + ",F");
}

// dHH and dHHH := 0 or 255 by bit 7 of dH.
void SignExtendUpperWord(const std::string& d) {
  EmitMovlw("0");
  EmitBtfscNoBank(d + "H", 7);
  EmitMovlw("255");
  EmitMovwf(d + "HH");
  EmitMovwf(d + "HHH");
}

// d (low and high bytes already the complement of the source) incremented as
// a WORD, then sign-extended into the upper word.
void IncrementWordAndExtend(const std::string& d) {
  EmitIncf(d, 1);
  SelectRamBank(d + "H");
  EmitBtfscNoBank("STATUS", 2);
  EmitIncf(d + "H", 1);
  SignExtendUpperWord(d);
}

// W := 0 or 255 by the bit.
void NegateBitIntoW(const std::string& x, int bitx) {
  EmitClrw();
  EmitBtfsc(x, bitx);
  EmitMovlw("255");
}

void FloatNegatedToInteger(const std::string& x) {
  DeclareFloatToIntegerVars();
  State().Requests.NeedINT_3232 = true;
  MoveFloatToAarg(x);
  EmitMovlw("128");
  EmitXorwf("QMZ_AARGH", 1);
  EmitCall("INT@3232");
}

std::uint64_t ConstantValue(const std::string& text) {
  return std::strtoull(text.c_str(), nullptr, 10) & 0xFFFFFFFFu;
}

// The negated constant as signed decimal text ("-5").
std::string NegatedText(const std::string& text) {
  return std::to_string(-static_cast<std::int64_t>(ConstantValue(text)));
}

std::string NegatedLowByte(const std::string& text) { return std::to_string((256 - ConstantValue(text) % 256) % 256); }

void DeclareScratch(int bytes) {
  const char* names[] = {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH"};
  for (int i = 0; i < bytes; ++i) EnsureSystemVariable(names[i]);
}

} // namespace

void CompileNegateWToW() {
  if (IsCore16()) {
    EmitRaw("Negf", "WREG");
  } else if (IsCore14()) {
    EmitSublw("0");
  } else {
    EnsureSystemVariable("ZQ4");
    MoveWToByte("ZQ4");
    EmitComf("ZQ4", 1);
    EmitIncf("ZQ4", 0);
  }
}

// ---------------------------------------------------------------------- Byte
void CompileNegateByteToW(const std::string& x) { NegateByteIntoW(x); }
void CompileNegateByteToByte(const std::string& x, const std::string& d) {
  if (!IsSameRegister(x, d)) {
    NegateLowByteInto(x, d);
  } else if (IsCore16()) {
    SelectRamBank(d); // Negf is assembled banked outside the access bank
    EmitRaw("Negf", d);
  } else {
    EmitComf(d, 1);
    EmitIncf(d, 1);
    EmitTrisShadowStep(d, true);
  }
}
void CompileNegateByteToBit(const std::string& x, const std::string& d, int bitd) { MoveByteToBit(x, d, bitd); }
void CompileNegateByteToWord(const std::string& x, const std::string& d) {
  EmitComf(x, 0);
  if (IsCore12()) {
    // The zero flag of the increment tells the high byte, whose bank is
    // selected ahead of the skip (the two bytes may lie in different banks).
    MoveWToWord(d);
    EmitIncf(d, 1);
    SelectRamBank(d + "H");
    EmitBtfssNoBank("STATUS", 2);
    EmitDecf(d + "H", 1);
    return;
  }
  EmitAddlw("1");
  MoveWToWord(d);
  SelectRamBank(d + "H");
  EmitBtfssNoBank("STATUS", 0);
  EmitDecf(d + "H", 1);
}
void CompileNegateByteToDword(const std::string& x, const std::string& d) {
  EmitMovfToW(x);
  EmitMovwf(d);
  EmitClrf(d + "H");
  EmitComf(d, 1);
  EmitComf(d + "H", 1);
  IncrementWordAndExtend(d);
}
void CompileNegateByteToFloat(const std::string& x, const std::string& d) {
  MoveByteToFloat(x, d);
  CompileNegateFloatToFloat(d, d);
}
void CompileNegateByteToAarg(const std::string& x) {
  DeclareScratch(1);
  CompileNegateByteToByte(x, "ZQ0");
  MoveByteToAarg("ZQ0");
}

// --------------------------------------------------------------------- Const
void CompileNegateConstToW(const std::string& x) { EmitMovlw(NegatedLowByte(x)); }
void CompileNegateConstToByte(const std::string& x, const std::string& d) {
  EmitMovlw(NegatedLowByte(x));
  MoveWToByte(d);
}
void CompileNegateConstToBit(const std::string& x, const std::string& d, int bitd) {
  (ConstantValue(x) & 1) ? EmitBsf(d, bitd) : EmitBcf(d, bitd);
  EmitTrisShadowStep(d, true);
}
void CompileNegateConstToWord(const std::string& x, const std::string& d) { LoadConstantToWord(NegatedText(x), d); }
void CompileNegateConstToDword(const std::string& x, const std::string& d) { LoadConstantToDword(NegatedText(x), d); }
void CompileNegateConstToFloat(const std::string& x, const std::string& d) { LoadConstantToFloat(NegatedText(x), d); }
void CompileNegateConstToAarg(const std::string& x) { LoadFloatConstantToAarg("-" + x); }

// ----------------------------------------------------------------------- Bit
void CompileNegateBitToW(const std::string& x, int bitx) { NegateBitIntoW(x, bitx); }
void CompileNegateBitToByte(const std::string& x, int bitx, const std::string& d) {
  NegateBitIntoW(x, bitx);
  MoveWToByte(d);
}
void CompileNegateBitToBit(const std::string& x, int bitx, const std::string& d, int bitd) {
  MoveBitToBit(x, bitx, d, bitd);
}
void CompileNegateBitToWord(const std::string& x, int bitx, const std::string& d) {
  CompileNegateBitToByte(x, bitx, d);
  EmitMovwf(d + "H");
}
void CompileNegateBitToDword(const std::string& x, int bitx, const std::string& d) {
  CompileNegateBitToWord(x, bitx, d);
  EmitMovwf(d + "HH");
  EmitMovwf(d + "HHH");
}
void CompileNegateBitToFloat(const std::string& x, int bitx, const std::string& d) {
  MoveBitToFloat(x, bitx, d);
  CompileNegateFloatToFloat(d, d);
}
void CompileNegateBitToAarg(const std::string& x, int bitx) {
  DeclareScratch(1);
  CompileNegateBitToByte(x, bitx, "ZQ0");
  MoveByteToAarg("ZQ0");
}

// ---------------------------------------------------------------------- Word
void CompileNegateWordToW(const std::string& x) {
  if (IsCore12()) {
    NegateByteIntoW(x);
    return;
  }
  EmitComf(x, 0);
  EmitAddlw("1");
}
void CompileNegateWordToByte(const std::string& x, const std::string& d) { NegateLowByteInto(x, d); }
void CompileNegateWordToBit(const std::string& x, const std::string& d, int bitd) { MoveWordToBit(x, d, bitd); }
void CompileNegateWordToWord(const std::string& x, const std::string& d) {
  if (IsSameRegister(x, d)) {
    EmitComf(d + "H", 1);
    EmitComf(d, 1);
    EmitIncf(d, 1);
    CarryIncrement(d + "H");
  } else if (IsCore12()) {
    EmitComf(x, 0);
    MoveWToByte(d);
    EmitComf(x + "H", 0);
    MoveWToByte(d + "H");
    EmitIncf(d, 1);
    CarryIncrement(d + "H");
  } else {
    EmitComf(x, 0);
    EmitAddlw("1");
    MoveWToByte(d);
    EmitComf(x + "H", 0);
    EmitBtfscNoBank("STATUS", 0);
    EmitAddlw("1");
    MoveWToByte(d + "H");
  }
}
void CompileNegateWordToDword(const std::string& x, const std::string& d) {
  EmitComf(x, 0);
  EmitMovwf(d);
  EmitComf(x + "H", 0);
  EmitMovwf(d + "H");
  IncrementWordAndExtend(d);
}
void CompileNegateWordToFloat(const std::string& x, const std::string& d) {
  MoveWordToFloat(x, d);
  CompileNegateFloatToFloat(d, d);
}
void CompileNegateWordToAarg(const std::string& x) {
  DeclareScratch(2);
  CompileNegateWordToWord(x, "ZQ0");
  MoveWordToAarg("ZQ0");
}

// --------------------------------------------------------------------- Dword
void CompileNegateDwordToW(const std::string& x) { CompileNegateWordToW(x); }
void CompileNegateDwordToByte(const std::string& x, const std::string& d) { CompileNegateWordToByte(x, d); }
void CompileNegateDwordToBit(const std::string& x, const std::string& d, int bitd) { CompileNegateWordToBit(x, d, bitd); }
void CompileNegateDwordToWord(const std::string& x, const std::string& d) { CompileNegateWordToWord(x, d); }
void CompileNegateDwordToDword(const std::string& x, const std::string& d) {
  if (IsSameRegister(x, d) || IsCore12()) {
    // Complement every byte, then increment with the zero flag carrying.
    CompileComplementDwordToDword(x, d);
    EmitIncf(d, 1);
    for (const char* suffix : kUpper) CarryIncrement(d + suffix);
    return;
  }
  EmitComf(x, 0);
  EmitAddlw("1");
  MoveWToByte(d);
  for (const char* suffix : kUpper) {
    EmitComf(x + suffix, 0);
    EmitBtfscNoBank("STATUS", 0);
    EmitAddlw("1");
    MoveWToByte(d + suffix);
  }
}
void CompileNegateDwordToFloat(const std::string& x, const std::string& d) {
  MoveDwordToFloat(x, d);
  CompileNegateFloatToFloat(d, d);
}
void CompileNegateDwordToAarg(const std::string& x) {
  DeclareScratch(4);
  CompileNegateDwordToDword(x, "ZQ0");
  MoveDwordToAarg("ZQ0");
}

// --------------------------------------------------------------------- Float
void CompileNegateFloatToFloat(const std::string& x, const std::string& d) {
  if (IsSameRegister(x, d)) {
    EmitMovlw("128");
    EmitXorwf(d + "H", 1);
    return;
  }
  MoveByteToByte(x + "HHH", d + "HHH");
  MoveByteToByte(x + "HH", d + "HH");
  MoveByteToByte(x + "H", d + "H");
  EmitMovlw("128");
  EmitXorwf(d + "H", 1);
  MoveByteToByte(x, d);
}
void CompileNegateFloatToW(const std::string& x) {
  FloatNegatedToInteger(x);
  MoveAargIntegerToW();
}
void CompileNegateFloatToByte(const std::string& x, const std::string& d) {
  FloatNegatedToInteger(x);
  MoveAargIntegerToByte(d);
}
void CompileNegateFloatToBit(const std::string& x, const std::string& d, int bitd) {
  FloatNegatedToInteger(x);
  MoveAargIntegerToBit(d, bitd);
}
void CompileNegateFloatToWord(const std::string& x, const std::string& d) {
  FloatNegatedToInteger(x);
  MoveAargIntegerToWord(d);
}
void CompileNegateFloatToDword(const std::string& x, const std::string& d) {
  FloatNegatedToInteger(x);
  MoveAargIntegerToDword(d);
}
