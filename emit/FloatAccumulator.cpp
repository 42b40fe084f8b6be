// The float accumulator: AARG (first operand and result) and BARG (second
// operand) of the float library, the loads that bring any operand into them
// and the stores of the integer result of INT@3232.
//
// INT@3232 leaves its result on the 14-bit core lowest byte in QMZ_AARG, then
// QMZ_AARGHHH, QMZ_AARGHH, QMZ_AARGH; on the other cores lowest byte in W,
// then QMZ_AARGHH, QMZ_AARGH, QMZ_AARG.
#include "state/CompilerState.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "emit/Routines.h"

namespace {

void DeclareBargWithExponent() {
  DeclareFloatAccumulatorVars();
  EnsureSystemVariable("_BEXP");
}

void CopyAargToBarg() { MoveFloatToFloat("QMZ_AARG", "QMZ_BARG"); }

} // namespace

void DeclareAargVars() { EnsureSystemVariables({"QMZ_AARGHHH", "QMZ_AARGHH", "QMZ_AARGH", "QMZ_AARG"}); }
void DeclareBargVars() { EnsureSystemVariables({"QMZ_BARGHHH", "QMZ_BARGHH", "QMZ_BARGH", "QMZ_BARG"}); }

void DeclareFloatAccumulatorVars() {
  EnsureSystemVariables({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP"});
  DeclareAargVars();
  if (IsCore14()) DeclareBargVars();
}

void DeclareFloatToIntegerVars() {
  EnsureSystemVariables({"_SIGN", "_FP_FLAGS", "_AEXP"});
  DeclareAargVars();
  if (IsCore14())
    EnsureSystemVariables({"_AARGB4"});
  else
    EnsureSystemVariables({"ZQZ", "_FP_TEMP"});
}

namespace {

// The arithmetic routines' variables around their core-dependent group.
void DeclareFloatRoutineVars(std::initializer_list<const char*> core14, std::initializer_list<const char*> core16) {
  EnsureSystemVariables({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP"});
  DeclareAargVars();
  if (IsCore14())
    EnsureSystemVariables(core14);
  else
    EnsureSystemVariables(core16);
  EnsureSystemVariable("_BEXP");
  DeclareBargVars();
}

} // namespace

void DeclareFloatAddVars() {
  DeclareFloatRoutineVars({"_AARGB4", "_AARGB5"}, {});
  RequestRoutine("FPA@32");
}

void DeclareFloatSubtractVars() {
  DeclareFloatRoutineVars({"_AARGB4", "_AARGB5"}, {});
  RequestRoutine("FPS@32");
}

void DeclareFloatMultiplyVars() {
  DeclareFloatRoutineVars({"_AARGB4", "_AARGB5"}, {"ZQZ", "ZQZH", "ZQZHH"});
  RequestRoutine("FPM@32");
}

void DeclareFloatDivideVars() {
  DeclareFloatRoutineVars({"_FP_TEMPB1", "_AARGB4", "_AARGB5"}, {"ZQZ", "ZQZH", "ZQZHH"});
  RequestRoutine("FPD@32");
}

void DeclareFloatTrigVars() {
  for (const char* base : {"ZQ0", "ZQ1", "ZQ2"})
    for (const char* suffix : {"", "H", "HH", "HHH"}) EnsureSystemVariable(std::string(base) + suffix);
  DeclareFloatAddVars();
  DeclareFloatSubtractVars();
  DeclareFloatMultiplyVars();
  DeclareFloatDivideVars();
  DeclareFloatToIntegerVars();
  DeclareFloatAccumulatorVars();
}

void DeclareFloatConversionVars() {
  DeclareFloatAccumulatorVars();
  DeclareBargVars();
}

void MoveFloatToAarg(const std::string& src) {
  if (src != "QMZ_AARG") MoveFloatToFloat(src, "QMZ_AARG");
}

void MoveFloatToBarg(const std::string& src) {
  if (src != "QMZ_BARG") MoveFloatToFloat(src, "QMZ_BARG");
}

void MoveByteToAarg(const std::string& src) {
  DeclareFloatAccumulatorVars();
  RequestRoutine("FLO@0832U");
  MoveByteToW(src);
  EmitCall("FLO@0832U");
}

void MoveBitToAarg(const std::string& src, int bit) {
  DeclareFloatAccumulatorVars();
  RequestRoutine("FLO@0832U");
  MoveBitToW(src, bit);
  EmitCall("FLO@0832U");
}

void MoveWordToAarg(const std::string& src) {
  DeclareFloatAccumulatorVars();
  RequestRoutine("FLO@1632U");
  MoveByteToByte(src, "QMZ_AARG");
  MoveByteToByte(src + "H", "QMZ_AARGH");
  EmitCall("FLO@1632U");
}

void MoveDwordToAarg(const std::string& src) {
  DeclareFloatAccumulatorVars();
  RequestRoutine("FLO@3232S");
  if (src != "QMZ_AARG") MoveFloatToFloat(src, "QMZ_AARG");
  EmitCall("FLO@3232S");
}

void MoveByteToBarg(const std::string& src) {
  DeclareBargWithExponent();
  MoveByteToAarg(src);
  CopyAargToBarg();
}

void MoveBitToBarg(const std::string& src, int bit) {
  DeclareBargWithExponent();
  MoveBitToAarg(src, bit);
  CopyAargToBarg();
}

void MoveWordToBarg(const std::string& src) {
  DeclareBargWithExponent();
  MoveWordToAarg(src);
  CopyAargToBarg();
}

void MoveDwordToBarg(const std::string& src) {
  DeclareBargWithExponent();
  MoveDwordToAarg(src);
  CopyAargToBarg();
}

void MoveAargToFloat(const std::string& dst) {
  if (dst != "QMZ_AARG") MoveFloatToFloat("QMZ_AARG", dst);
}

void MoveAargIntegerToW() {
  if (IsCore14()) EmitMovfToW("QMZ_AARG");
}

void MoveAargIntegerToByte(const std::string& dst) {
  if (IsCore14())
    MoveByteToByte("QMZ_AARG", dst);
  else
    MoveWToByte(dst);
}

void MoveAargIntegerToBit(const std::string& dst, int bit) {
  if (IsCore14())
    MoveByteToBit("QMZ_AARG", dst, bit);
  else
    MoveWToBit(dst, bit);
}

void MoveAargIntegerToWord(const std::string& dst) {
  if (IsCore14()) {
    MoveByteToByte("QMZ_AARGHHH", dst + "H");
    MoveByteToByte("QMZ_AARG", dst);
  } else {
    MoveByteToByte("QMZ_AARGHH", dst + "H");
    MoveWToByte(dst);
  }
}

void MoveAargIntegerToDword(const std::string& dst) {
  if (IsCore14()) {
    MoveByteToByte("QMZ_AARGH", dst + "HHH");
    MoveByteToByte("QMZ_AARGHH", dst + "HH");
    MoveByteToByte("QMZ_AARGHHH", dst + "H");
    MoveByteToByte("QMZ_AARG", dst);
    return;
  }
  if (dst == "QMZ_AARG") return;
  MoveByteToByte("QMZ_AARG", dst + "HHH");
  MoveByteToByte("QMZ_AARGH", dst + "HH");
  MoveByteToByte("QMZ_AARGHH", dst + "H");
  MoveWToByte(dst);
}
