// Typed moves between W, BIT, BYTE, WORD, DWORD and FLOAT, and the split-value
// stores and loads built from them.
#include <initializer_list>
#include <utility>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "emit/Routines.h"

namespace {

using BytePair = std::pair<std::string, std::string>;

// Byte copies in the order given.
void CopyBytes(std::initializer_list<BytePair> pairs) {
  for (const BytePair& pair : pairs) MoveByteToByte(pair.first, pair.second);
}

std::int32_t BankGroup(const std::string& name) { return Core().BankOf(GetVariableAddress(name)); }

// WREG is a register the file instructions take (Movwf from it, Btfsc on it).
bool WregIsFile() { return Core().Can(Capability::WregFile); }

bool InAccessBank(const std::string& name) {
  std::int32_t address = GetVariableAddress(name);
  return address <= State().Device.BANKA_END || address >= 0xF80;
}

// Copies the tested bit into dst.bit with the bank already selected. Both
// values are written only under the test, so the destination never shows a
// wrong value for an instant and a bit copied onto itself keeps its value.
void TestBothCopy(const std::string& src, int bit, const std::string& dst, int bit2) {
  EmitBtfscNoBank(src, bit);
  EmitBsfNoBank(dst, bit2);
  EmitBtfssNoBank(src, bit);
  EmitBcfNoBank(dst, bit2);
}

// A copy of src.bit into dst.bit where both can be reached with one bank
// selected; returns false when they cannot.
bool CopyBitInOneBank(const std::string& src, int bit, const std::string& dst, int bit2) {
  if (BankGroup(src) == BankGroup(dst))
    SelectRamBank(dst);
  else if (IsCore16() && InAccessBank(src))
    SelectRamBank(dst);
  else if (IsCore16() && InAccessBank(dst))
    SelectRamBank(src);
  else
    return false;
  TestBothCopy(src, bit, dst, bit2);
  return true;
}

// True when src is one of the upper bytes of dst (for instance X = X.HIGHBYTE):
// then the low byte must be copied before the upper bytes are cleared.
bool SourceInUpperBytes(const std::string& src, const std::string& dst, int bytes) {
  static const char* const kSuffix[] = {"H", "HH", "HHH"};
  for (int i = 0; i < bytes - 1; ++i)
    if (IsSameRegister(src, dst + kSuffix[i])) return true;
  return false;
}

void ClearUpperBytes(const std::string& dst, int bytes) {
  if (bytes == 4) {
    EmitClrf(dst + "HHH");
    EmitClrf(dst + "HH");
  }
  EmitClrf(dst + "H");
}

// The byte into the low byte of a wider destination (without clearing).
void CopyLowByte(const std::string& src, const std::string& dst) {
  if (WregIsFile() && src == "WREG")
    EmitMovwf(dst);
  else if (Core().Can(Capability::FileToFile))
    EmitMovff(src, dst);
  else {
    EmitMovfToW(src);
    EmitMovwf(dst);
  }
}

// A value already in the AARG bytes converted by `routine` and copied out.
void ConvertAargToFloat(const char* routine, const std::string& dst) {
  EmitCall(routine);
  MoveFloatToFloat("QMZ_AARG", dst);
}

void FloatToIntegerSetUp(const std::string& src) {
  DeclareFloatToIntegerVars();
  RequestRoutine("INT@3232");
  MoveFloatToAarg(src);
  EmitCall("INT@3232");
}

} // namespace

bool IsSameRegister(const std::string& a, const std::string& b) {
  return FileRegisterAddress(a) == FileRegisterAddress(b);
}

// ------------------------------------------------------------------- from W
void MoveWToByte(const std::string& dst) {
  EmitMovwf(dst);
  EmitTrisShadowStep(dst, false);
}

void MoveWToBit(const std::string& dst, int bit) {
  SelectRamBank(dst);
  if (WregIsFile()) {
    EmitBtfscNoBank("WREG", 0);
    EmitBsfNoBank(dst, bit);
    EmitBtfssNoBank("WREG", 0);
    EmitBcfNoBank(dst, bit);
    return;
  }
  EmitAndlw("1");
  EmitSkpnz();
  EmitBcfNoBank(dst, bit);
  EmitSkpz();
  EmitBsfNoBank(dst, bit);
  EmitTrisShadowStep(dst, true);
}

void MoveWToWord(const std::string& dst) {
  ClearUpperBytes(dst, 2);
  EmitMovwf(dst);
}

void MoveWToDword(const std::string& dst) {
  ClearUpperBytes(dst, 4);
  EmitMovwf(dst);
}

void MoveWToFloat(const std::string& dst) {
  DeclareFloatConversionVars();
  RequestRoutine("FLO@0832U");
  ConvertAargToFloat("FLO@0832U", dst);
}

// ----------------------------------------------------------------- from BIT
void MoveBitToW(const std::string& src, int bit) {
  if (src == "STATUS" && bit == 2) {
    // Clrw would change the zero flag before it is read (on the 16-bit core
    // too, where Clrw is a Clrf of WREG).
    EmitBtfscNoBank("STATUS", 2);
    EmitMovlw("1");
    EmitBtfssNoBank("STATUS", 2);
    EmitClrw();
    return;
  }
  EmitClrw();
  EmitBtfsc(src, bit);
  EmitMovlw("1");
}

void MoveBitToByte(const std::string& src, int bit, const std::string& dst) {
  MoveBitToW(src, bit);
  MoveWToByte(dst); // a TRIS or OPTION copy must reach the real register
}

void MoveBitToBit(const std::string& src, int bit, const std::string& dst, int bit2) {
  EmitLine("; Bit_Bit " + src + "," + std::to_string(bit) + "," + dst + "," + std::to_string(bit2));
  if (!CopyBitInOneBank(src, bit, dst, bit2)) {
    // The bit crosses the bank switch in the digit-carry flag.
    // The 16-bit core writes the flag operations as bit instructions.
    bool bits = IsCore16();
    SelectRamBank(src);
    bits ? EmitBcfNoBank("STATUS", 1) : EmitClrdc();
    EmitBtfscNoBank(src, bit);
    bits ? EmitBsfNoBank("STATUS", 1) : EmitSetdc();
    SelectRamBank(dst);
    bits ? EmitBtfscNoBank("STATUS", 1) : EmitSkpndc();
    EmitBsfNoBank(dst, bit2);
    bits ? EmitBtfssNoBank("STATUS", 1) : EmitSkpdc();
    EmitBcfNoBank(dst, bit2);
  }
  EmitTrisShadowStep(dst, true);
}

void MoveBitToWord(const std::string& src, int bit, const std::string& dst) {
  MoveBitToW(src, bit);
  MoveWToWord(dst);
}

void MoveBitToDword(const std::string& src, int bit, const std::string& dst) {
  MoveBitToW(src, bit);
  MoveWToDword(dst);
}

void MoveBitToFloat(const std::string& src, int bit, const std::string& dst) {
  DeclareFloatConversionVars();
  RequestRoutine("FLO@0832U");
  MoveBitToByte(src, bit, "QMZ_AARG");
  ConvertAargToFloat("FLO@0832U", dst);
}

// ---------------------------------------------------------------- from BYTE
void MoveByteToW(const std::string& src) {
  if (!IsCore12() && src == "WREG") return;
  EmitMovfToW(src);
}

void MoveByteToByte(const std::string& src, const std::string& dst) {
  if (IsSameRegister(src, dst)) {
    EmitMovfToF(src);
    return;
  }
  if (Core().Can(Capability::FileToFile)) {
    if (src == "WREG")
      EmitMovwf(dst);
    else if (dst == "WREG")
      EmitMovfToW(src);
    else
      EmitMovff(src, dst);
    return;
  }
  EmitMovfToW(src);
  EmitMovwf(dst);
  EmitTrisShadowStep(dst, false);
}

void MoveByteToBit(const std::string& src, const std::string& dst, int bit) {
  if (!CopyBitInOneBank(src, 0, dst, bit)) {
    // Bit 0 crosses the bank switch in the carry flag.
    EmitRrf(src, 0);
    SelectRamBank(dst);
    EmitSkpnc();
    EmitBsfNoBank(dst, bit);
    EmitSkpc();
    EmitBcfNoBank(dst, bit);
  }
  EmitTrisShadowStep(dst, true);
}

void MoveByteToWord(const std::string& src, const std::string& dst) {
  bool copyFirst = SourceInUpperBytes(src, dst, 2);
  if (!copyFirst) ClearUpperBytes(dst, 2);
  CopyLowByte(src, dst);
  if (copyFirst) ClearUpperBytes(dst, 2);
}

void MoveByteToDword(const std::string& src, const std::string& dst) {
  bool copyFirst = SourceInUpperBytes(src, dst, 4);
  if (!copyFirst) ClearUpperBytes(dst, 4);
  if (WregIsFile() && src == "WREG")
    MoveWToByte(dst);
  else
    MoveByteToByte(src, dst);
  if (copyFirst) ClearUpperBytes(dst, 4);
}

void MoveByteToFloat(const std::string& src, const std::string& dst) {
  DeclareFloatConversionVars();
  RequestRoutine("FLO@0832U");
  MoveByteToW(src);
  ConvertAargToFloat("FLO@0832U", dst);
}

// ---------------------------------------------------------------- from WORD
void MoveWordToW(const std::string& src) { EmitMovfToW(src); }
void MoveWordToByte(const std::string& src, const std::string& dst) { MoveByteToByte(src, dst); }
void MoveWordToBit(const std::string& src, const std::string& dst, int bit) { MoveByteToBit(src, dst, bit); }

void MoveWordToWord(const std::string& src, const std::string& dst) {
  if (IsSameRegister(src, dst)) return;
  CopyBytes({{src + "H", dst + "H"}, {src, dst}});
}

void MoveWordToDword(const std::string& src, const std::string& dst) {
  if (SourceInUpperBytes(src, dst, 4)) {
    // The source is part of the destination's upper word: move it down, low
    // byte first, before clearing.
    CopyBytes({{src, dst}, {src + "H", dst + "H"}});
    EmitClrf(dst + "HHH");
    EmitClrf(dst + "HH");
    return;
  }
  EmitClrf(dst + "HHH");
  EmitClrf(dst + "HH");
  CopyBytes({{src + "H", dst + "H"}, {src, dst}});
}

void MoveWordToFloat(const std::string& src, const std::string& dst) {
  DeclareFloatConversionVars();
  RequestRoutine("FLO@1632U");
  CopyBytes({{src + "H", "QMZ_AARGH"}, {src, "QMZ_AARG"}});
  ConvertAargToFloat("FLO@1632U", dst);
}

// --------------------------------------------------------------- from DWORD
void MoveDwordToW(const std::string& src) { EmitMovfToW(src); }
void MoveDwordToByte(const std::string& src, const std::string& dst) { MoveByteToByte(src, dst); }
void MoveDwordToBit(const std::string& src, const std::string& dst, int bit) { MoveByteToBit(src, dst, bit); }

void MoveDwordToWord(const std::string& src, const std::string& dst) {
  CopyBytes({{src + "H", dst + "H"}, {src, dst}});
}

void MoveDwordToDword(const std::string& src, const std::string& dst) {
  if (IsSameRegister(src, dst)) return;
  CopyBytes({{src + "HHH", dst + "HHH"}, {src + "HH", dst + "HH"}, {src + "H", dst + "H"}, {src, dst}});
}

void MoveDwordToFloat(const std::string& src, const std::string& dst) {
  DeclareFloatConversionVars();
  RequestRoutine("FLO@3232S");
  CopyBytes({{src, "QMZ_AARG"}, {src + "H", "QMZ_AARGH"}, {src + "HH", "QMZ_AARGHH"}, {src + "HHH", "QMZ_AARGHHH"}});
  ConvertAargToFloat("FLO@3232S", dst);
}

// --------------------------------------------------------------- from FLOAT
void MoveFloatToW(const std::string& src) {
  FloatToIntegerSetUp(src);
  MoveAargIntegerToW();
}
void MoveFloatToByte(const std::string& src, const std::string& dst) {
  FloatToIntegerSetUp(src);
  MoveAargIntegerToByte(dst);
}
void MoveFloatToBit(const std::string& src, const std::string& dst, int bit) {
  FloatToIntegerSetUp(src);
  MoveAargIntegerToBit(dst, bit);
}
void MoveFloatToWord(const std::string& src, const std::string& dst) {
  FloatToIntegerSetUp(src);
  MoveAargIntegerToWord(dst);
}
void MoveFloatToDword(const std::string& src, const std::string& dst) {
  FloatToIntegerSetUp(src);
  MoveAargIntegerToDword(dst);
}

void MoveFloatToFloat(const std::string& src, const std::string& dst) {
  if (IsSameRegister(src, dst)) return;
  CopyBytes({{src + "HHH", dst + "HHH"}, {src + "HH", dst + "HH"}, {src + "H", dst + "H"}, {src, dst}});
}

// ------------------------------------------------------------- split values
void StoreWordResult(const std::string& reg, const std::string& dst) {
  MoveWToByte(dst);
  MoveByteToByte(reg + "H", dst + "H");
}

void StoreWordResultToDword(const std::string& reg, const std::string& dst) {
  StoreWordResult(reg, dst);
  LoadConstantToByte("0", dst + "HH");
  LoadConstantToByte("0", dst + "HHH");
}

void StoreDwordResult(const std::string& reg, const std::string& dst) {
  MoveWToByte(dst);
  CopyBytes({{reg + "H", dst + "H"}, {reg + "HH", dst + "HH"}, {reg + "HHH", dst + "HHH"}});
}

void LoadWordToWAndHigh(const std::string& src, const std::string& reg) {
  MoveByteToByte(src + "H", reg + "H");
  MoveByteToW(src);
}

void LoadDwordToWAndHigh(const std::string& src, const std::string& reg) {
  CopyBytes({{src + "HHH", reg + "HHH"}, {src + "HH", reg + "HH"}, {src + "H", reg + "H"}});
  MoveByteToW(src);
}
