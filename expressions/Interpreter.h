#pragma once
// The integer constant evaluator: the value of an integer expression written in
// the statement, in unsigned 32-bit arithmetic modulo 2^32.
//
// Reads numbers, the names of integer constants (their value) and of variables
// (their RAM address), unary - and ~, parentheses and the operators
// << >> + - ^ | MAX MIN & * */ ** / //. It reads one character ahead: on
// return the cursor stands one past the first character that does not belong
// to the expression, so a caller that goes on reading steps it back by one.
// A lone "<" or ">" ends the expression (CurrentChar becomes ",").
#include <cstdint>
#include <string>

std::uint32_t EvaluateConstantExpression();

// The same expression's value as the program writes it, beside the 32-bit
// pattern EvaluateConstantExpression gives (the same messages too): + - *
// and the signs exact, so 2147483647 + 1 is 2147483648 and 0 - 5 is -5; the
// other operators work on the patterns, and their result is the pattern,
// read as signed when an operand was negative (-1 & 255 is 255, -4 << 1 is
// -8). A named integer constant is its own such value, a float constant its
// whole part. Held within +-2^62.
struct ExactConstant {
  std::uint32_t pattern = 0;
  std::int64_t value = 0;
};
ExactConstant EvaluateExactConstantExpression();

// The same for a DWORD destination, as its run-time steps work: MAX and MIN
// on signed 32-bit values, and with signedDivision (SIGNED_DWORD_TERMS) / and
// // too (toward zero, the remainder with the dividend's sign).
std::uint32_t EvaluateDwordConstantExpression(bool signedDivision);

// The same expression for a FLOAT destination, whose value is never cut to 32
// bits: + - * and negation exact, the other operators on 32-bit patterns.
// Returns the value as decimal text.
std::string EvaluateWideConstantExpression();

// Reports a constant wider than the 16-bit operands of ** or */.
void ReportMultiplyHighConstant(const char* op, const std::string& constant);
