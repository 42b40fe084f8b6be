#pragma once
// The shared steps of the float member families (Float_addition.cpp,
// Float_multiply.cpp, Float_results.cpp): the member interpreter's words
// Float, ToFloat, FloatFold, MulPow2 and DivPow2 run them with the member's
// own letters and operands.
#include <string_view>

#include "operators/Members.h"

// A call of a float routine (FPA@32 ...): the routine's variables declared,
// the two operands loaded in the order `first`, `second` ("x>A" operand 1
// into AARG, "y>B" operand 2 into BARG; a lower-case half converts an
// integer with the typed move into that half), the call, and the result
// into the destination by its letter (INT@3232 first for an integer one).
void FloatForm(std::string_view routine, std::string_view letters, std::string_view first, std::string_view second,
               const MemberOperand& x, const MemberOperand& y, const MemberOperand& d);

// The accumulator delegate: the integer member computes into QMZ_AARG at
// the width of its destination letter, the conversion routine of that width
// makes it a float, which is copied into d.
void FloatDelegate(std::string_view integerMember, const MemberOperand& x, const MemberOperand& y,
                   const MemberOperand& d);

// Two constants folded at compile time (sum, diff, prod, quot) into d.
void FloatFold(std::string_view op, const MemberOperand& x, const MemberOperand& y, const MemberOperand& d);

// The constant times, or the FLOAT divided by, a power of two, as arithmetic
// on the exponent byte; other constants through FPM@32 or FPD@32.
void MultiplyFloatByConstant(const MemberOperand& constant, const MemberOperand& y, const MemberOperand& d);
void DivideFloatByConstant(const MemberOperand& x, const MemberOperand& constant, const MemberOperand& d);
