#pragma once
// The float constant evaluator: the value of a constant expression holding a
// float literal or float constant, in the device's 32-bit float layout (each
// operation rounded to it, to the layout's largest value of about 6.8E38). Only + - * / // are supported; every other operator is refused.
// Reads one character ahead like the integer evaluator. On return the
// ResolvedOperand's text holds the result as float constant text.
#include <string>

double EvaluateFloatConstantExpression();

// A float constant as it travels between routines: rounded to 7 significant
// digits, general format with a point (3.5, 0.3333333, 1.234568E7, 1E-5).
std::string FloatConstantText(double value);
