#pragma once
// The float constant evaluator: the value of a constant expression holding a
// float literal or float constant, in single precision (each operation
// rounded). Only + - * / // are supported; every other operator is refused.
// Reads one character ahead like the integer evaluator. On return the
// ResolvedOperand's text holds the result as float constant text.
#include <string>

float EvaluateFloatConstantExpression();

// A float constant as it travels between routines: rounded to 7 significant
// digits, general format with a point (3.5, 0.3333333, 1.234568E7, 1E-5).
std::string FloatConstantText(float value);
