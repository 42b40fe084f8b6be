/*
 * Writes the assembler code for arithmetic with a FLOAT operand or result. A general operation
 * loads two operands into AARG and BARG, calls a library routine and stores AARG by the
 * destination's letter, while a delegated one lets an integer member compute into AARG and then
 * converts it. Two constants are folded while compiling. Multiplying and dividing by a constant
 * hand work to each other where the reciprocal is simpler, and powers of two change the exponent
 * byte alone. That rests on the layout used here: a FLOAT's own name is its exponent byte, and H,
 * HH and HHH hold the sign and mantissa.
 */
#include "operators/Float_forms.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "operators/Generator_names.h"

namespace {

// Matches the routine by its exact name; any other name declares nothing here. FloatForm runs this
// before the operands are loaded and the routine is called.
void DeclareRoutine(std::string_view routine) {
  if (routine == "FPA@32") DeclareFloatAddVars();
  if (routine == "FPS@32") DeclareFloatSubtractVars();
  if (routine == "FPM@32") DeclareFloatMultiplyVars();
  if (routine == "FPD@32") DeclareFloatDivideVars();
}

// One operand into AARG or BARG by its letter.
void Load(char letter, const MemberOperand& op, char half) {
  // Either case of the letter picks the accumulator. Lower case matters only for BYTE, BIT, WORD
  // and DWORD operands, since the FLOAT and constant cases never look at `typed`.
  const bool intoA = half == 'A' || half == 'a';
  const std::string target = intoA ? "QMZ_AARG" : "QMZ_BARG";
  const bool typed = half == 'a' || half == 'b';
  switch (letter) {
  case 'F':
    return intoA ? MoveFloatToAarg(op.text) : MoveFloatToBarg(op.text);
  case 'C':
    return intoA ? LoadFloatConstantToAarg(op.text) : LoadFloatConstantToBarg(op.text);
  case 'B':
    if (typed) return MoveByteToFloat(op.text, target);
    return intoA ? MoveByteToAarg(op.text) : MoveByteToBarg(op.text);
  case 'T':
    if (typed) return MoveBitToFloat(op.text, op.bit, target);
    return intoA ? MoveBitToAarg(op.text, op.bit) : MoveBitToBarg(op.text, op.bit);
  case 'W':
    if (typed) return MoveWordToFloat(op.text, target);
    return intoA ? MoveWordToAarg(op.text) : MoveWordToBarg(op.text);
  // Every letter not handled above is taken as a DWORD, so a wrong letter is not reported here.
  default:
    if (typed) return MoveDwordToFloat(op.text, target);
    return intoA ? MoveDwordToAarg(op.text) : MoveDwordToBarg(op.text);
  }
}

// "x>A": the operand (x or y) and the half.
void LoadStep(std::string_view step, std::string_view letters, const MemberOperand& x, const MemberOperand& y) {
  // The step must have at least three characters: the first picks the operand and its type letter,
  // the third the half. With letters "FBF", "y>b" loads y as a BYTE through MoveByteToFloat into
  // QMZ_BARG. Any first character but 'x' means y.
  const bool first = step[0] == 'x';
  Load(letters[first ? 0 : 1], first ? x : y, step[2]);
}

// Reads the text in double precision; a text with no leading number counts as 0.
double ConstantValue(const MemberOperand& c) { return std::strtod(c.text.c_str(), nullptr); }

// The k of a power of two 2^k from 2 to 2^22, or 0.
int PowerOfTwo(double value) {
  // The loop starts at 1 because callers use 0 as "no": 8 gives 3, while 1, 10, fractions and
  // negative numbers give 0 and need their own path. Both sides are exact doubles, so plain
  // equality is enough.
  for (int k = 1; k <= 22; ++k)
    if (value == std::ldexp(1.0, k)) return k;
  return 0;
}

// Leaves the exponent byte to the caller. Addresses are compared, not names, so two names for the
// same RAM also need no copy.
void CopyMantissa(const MemberOperand& from, const MemberOperand& d) {
  if (GetVariableAddress(from.text) == GetVariableAddress(d.text)) return;
  MoveByteToByte(from.text + "HHH", d.text + "HHH");
  MoveByteToByte(from.text + "HH", d.text + "HH");
  MoveByteToByte(from.text + "H", d.text + "H");
}

// d := y * 2^k. A zero stays zero; an exponent past 255 gives 255 and sets
// bit 1 of _FP_FLAGS.
void AddToExponent(const MemberOperand& y, int k, const MemberOperand& d) {
  // The mantissa is copied before the exponent is touched, so no move comes between the exponent
  // arithmetic in W and the final store. All paths meet at the label with the new exponent in W.
  EnsureSystemVariable("_FP_FLAGS");
  CopyMantissa(y, d);
  LocalLabels labels = MakeLocalLabels(1);
  EmitMovf(y.text, 0);
  // STATUS bit 2 is the zero flag: an exponent of 0 means the value 0, and W, holding that 0, is
  // stored unchanged. Without this jump, 0 times 8 would get exponent 3 and stop being zero.
  EmitBitTestJump(1, "STATUS", 2, labels[0]);
  EmitMovlw(std::to_string(k));
  EmitAddwf(y.text, 0);
  // STATUS bit 0 is the carry. Exponent 130 with k = 3 gives 133 and jumps; 250 with k = 10 wraps
  // to 4 with carry set, so W is replaced by 255.
  EmitBitTestJump(0, "STATUS", 0, labels[0]);
  EmitBsfNoBank("_FP_FLAGS", 1);
  EmitMovlw("255");
  EmitLabelLine(labels[0]);
  EmitMovwf(d.text);
}

// d := x / 2^k. An exponent below k (a zero included) gives 0 and sets bit 2
// of _FP_FLAGS; an exponent equal to k gives 0.
void SubtractFromExponent(const MemberOperand& x, int k, const MemberOperand& d) {
  EnsureSystemVariable("_FP_FLAGS");
  CopyMantissa(x, d);
  LocalLabels labels = MakeLocalLabels(1);
  EmitMovlw(std::to_string(k));
  EmitSubwf(x.text, 0);
  // Subwf leaves carry set when there was no borrow. Exponent 130 with k = 3 stores 127; exponent
  // 2 with k = 3 borrows, sets the flag and stores 0. When the exponent equals k the difference is
  // already 0 and the flag stays untouched.
  EmitBitTestJump(1, "STATUS", 0, labels[0]);
  EmitBsfNoBank("_FP_FLAGS", 2);
  EmitClrw();
  EmitLabelLine(labels[0]);
  EmitMovwf(d.text);
}

// Fifteen significant digits tell neighbouring single-precision values apart; 1/3 in single
// precision becomes 0.333333343267441. Large and small values come out with an exponent, such as
// 1E+20, so the reader of the text must accept that form.
std::string FoldText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15G", value);
  return text;
}

} // namespace

// The third letter is the destination's. 'F' copies AARG straight out; the others first call
// INT@3232, which is why that routine and its variables are requested only for them. 'A' leaves
// the result in W, and a letter other than F, A, B, T or W stores a DWORD. The load order comes
// from the caller and is kept.
void FloatForm(std::string_view routine, std::string_view letters, std::string_view first, std::string_view second,
               const MemberOperand& x, const MemberOperand& y, const MemberOperand& d) {
  const char to = letters[2];
  if (to != 'F') {
    RequestRoutine("INT@3232");
    DeclareFloatToIntegerVars();
  }
  DeclareRoutine(routine);
  LoadStep(first, letters, x, y);
  LoadStep(second, letters, x, y);
  EmitCall(std::string(routine));
  if (to == 'F') return MoveAargToFloat(d.text);
  EmitCall("INT@3232");
  if (to == 'A') return MoveAargIntegerToW();
  if (to == 'B') return MoveAargIntegerToByte(d.text);
  if (to == 'T') return MoveAargIntegerToBit(d.text, d.bit);
  if (to == 'W') return MoveAargIntegerToWord(d.text);
  MoveAargIntegerToDword(d.text);
}

// The last letter of the member's name gives the integer width and so the conversion routine: W
// and D have their own, anything else is treated as a BYTE. The existence test comes first, so a
// missing member is reported before anything is declared, requested or written.
void FloatDelegate(std::string_view integerMember, const MemberOperand& x, const MemberOperand& y,
                   const MemberOperand& d) {
  // MAX and MIN into a FLOAT wait for their integer members.
  if (!OperatorMemberExists(integerMember)) return ReportStatementNotAvailable(std::string(integerMember));
  // The accumulator must be declared before the integer member runs, because that member names
  // QMZ_AARG as its destination.
  DeclareFloatAccumulatorVars();
  const char width = integerMember.back();
  LibraryRequestSet& r = State().Requests;
  const char* conversion = width == 'W' ? "FLO@1632U" : width == 'D' ? "FLO@3232S" : "FLO@0832U";
  r.Request(width == 'W' ? "FLO@1632U" : width == 'D' ? "FLO@3232S" : "FLO@0832U");
  RunOperatorMember(integerMember, x, y, {"QMZ_AARG", 0});
  // A BYTE result is read back into W rather than trusted to be there.
  if (width == 'B') MoveByteToW("QMZ_AARG");
  EmitCall(conversion);
  MoveAargToFloat(d.text);
}

// Sums, differences and quotients are worked out in single precision. A divisor that is zero once
// rounded to single is replaced by 1, so 7 / 0 folds to 7. Any operation other than "prod", "quot"
// and "sum" is a subtraction.
void FloatFold(std::string_view op, const MemberOperand& x, const MemberOperand& y, const MemberOperand& d) {
  const double a = ConstantValue(x), b = ConstantValue(y);
  const float fa = static_cast<float>(a), fb = static_cast<float>(b);
  double value;
  if (op == "prod")
    value = a * b; // in double precision, not rounded to single
  else if (op == "quot")
    value = fa / (fb == 0.0f ? 1.0f : fb);
  else
    value = op == "sum" ? fa + fb : fa - fb;
  LoadFloatConstantToFloat(FoldText(value), d.text);
}

// The factors 0.25 and 0.5 become divisions by 4 and 2, which end as exponent subtractions of 2
// and 1 and never come back here. A factor of 1 is a plain copy, or no code at all when y and d
// share an address. A factor of 8 adds 3 to the exponent. The rest, such as 10, 0.125, 0 or -2,
// call FPM@32.
void MultiplyFloatByConstant(const MemberOperand& constant, const MemberOperand& y, const MemberOperand& d) {
  const double value = ConstantValue(constant);
  if (value == 0.25) return DivideFloatByConstant(y, {"4", 0}, d);
  if (value == 0.5) return DivideFloatByConstant(y, {"2", 0}, d);
  if (value == 1) {
    if (GetVariableAddress(y.text) != GetVariableAddress(d.text)) MoveFloatToFloat(y.text, d.text);
    return;
  }
  if (int k = PowerOfTwo(value)) return AddToExponent(y, k, d);
  DeclareFloatMultiplyVars();
  LoadFloatConstantToAarg(constant.text);
  MoveFloatToBarg(y.text);
  EmitCall("FPM@32");
  MoveAargToFloat(d.text);
}

void DivideFloatByConstant(const MemberOperand& x, const MemberOperand& constant, const MemberOperand& d) {
  const double value = ConstantValue(constant);
  if (value == 0) return LoadConstantToFloat("0", d.text);
  if (value == 0.5) return MultiplyFloatByConstant({"2", 0}, x, d);
  if (int k = PowerOfTwo(value)) return SubtractFromExponent(x, k, d);
  DeclareFloatDivideVars();
  LoadFloatConstantToBarg(constant.text);
  MoveFloatToAarg(x.text);
  EmitCall("FPD@32");
  MoveAargToFloat(d.text);
}
