// The float accumulator: AARG (first operand and result) and BARG (second
// operand) of the float library, the loads that bring any operand into them
// and the stores of the integer result of INT@3232.
//
// Where INT@3232 leaves its result, and the work bytes each routine takes,
// are the core record's (CoreRecord::floatLibrary): the 14-bit library gives
// the integer lowest byte in QMZ_AARG, then QMZ_AARGHHH, QMZ_AARGHH,
// QMZ_AARGH; the others lowest byte in W, then QMZ_AARGHH, QMZ_AARGH,
// QMZ_AARG.
#include <span>
#include <string_view>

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

const FloatLibraryRecord& FloatLibrary() { return Core().floatLibrary; }

void DeclareBytes(std::span<const std::string_view> names) {
  for (std::string_view name : names) EnsureSystemVariable(std::string(name));
}

bool InW(std::string_view resultByte) { return resultByte == "W"; }

// Byte `n` of INT@3232's result (0 the lowest) into W, or into dst.
void ResultByteToW(int n) {
  const std::string_view from = FloatLibrary().integerResult[n];
  if (!InW(from)) EmitMovfToW(std::string(from));
}

void ResultByteTo(int n, const std::string& dst) {
  const std::string_view from = FloatLibrary().integerResult[n];
  if (InW(from))
    MoveWToByte(dst);
  else
    MoveByteToByte(std::string(from), dst);
}

} // namespace

void DeclareAargVars() { EnsureSystemVariables({"QMZ_AARGHHH", "QMZ_AARGHH", "QMZ_AARGH", "QMZ_AARG"}); }
void DeclareBargVars() { EnsureSystemVariables({"QMZ_BARGHHH", "QMZ_BARGHH", "QMZ_BARGH", "QMZ_BARG"}); }

void DeclareFloatAccumulatorVars() {
  EnsureSystemVariables({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP"});
  DeclareAargVars();
  if (FloatLibrary().aargWithBarg) DeclareBargVars();
}

void DeclareFloatToIntegerVars() {
  EnsureSystemVariables({"_SIGN", "_FP_FLAGS", "_AEXP"});
  DeclareAargVars();
  DeclareBytes(FloatLibrary().toIntegerBytes);
}

namespace {

// The arithmetic routines' variables around the routine's own work bytes.
void DeclareFloatRoutineVars(std::span<const std::string_view> workBytes) {
  EnsureSystemVariables({"_SIGN", "_FP_FLAGS", "_FP_TEMP", "_AEXP"});
  DeclareAargVars();
  DeclareBytes(workBytes);
  EnsureSystemVariable("_BEXP");
  DeclareBargVars();
}

} // namespace

void DeclareFloatAddVars() {
  DeclareFloatRoutineVars(FloatLibrary().addBytes);
  RequestRoutine("FPA@32");
}

void DeclareFloatSubtractVars() {
  DeclareFloatRoutineVars(FloatLibrary().addBytes);
  RequestRoutine("FPS@32");
}

void DeclareFloatMultiplyVars() {
  DeclareFloatRoutineVars(FloatLibrary().multiplyBytes);
  RequestRoutine("FPM@32");
}

void DeclareFloatDivideVars() {
  DeclareFloatRoutineVars(FloatLibrary().divideBytes);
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

void MoveAargIntegerToW() { ResultByteToW(0); }

void MoveAargIntegerToByte(const std::string& dst) { ResultByteTo(0, dst); }

void MoveAargIntegerToBit(const std::string& dst, int bit) {
  const std::string_view from = FloatLibrary().integerResult[0];
  if (InW(from))
    MoveWToBit(dst, bit);
  else
    MoveByteToBit(std::string(from), dst, bit);
}

// The bytes from the top down: the low byte, which may be in W, comes last.
void MoveAargIntegerToWord(const std::string& dst) {
  ResultByteTo(1, dst + "H");
  ResultByteTo(0, dst);
}

void MoveAargIntegerToDword(const std::string& dst) {
  if (dst == "QMZ_AARG" && FloatLibrary().integerStaysInAarg) return;
  ResultByteTo(3, dst + "HHH");
  ResultByteTo(2, dst + "HH");
  ResultByteTo(1, dst + "H");
  ResultByteTo(0, dst);
}
