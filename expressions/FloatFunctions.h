#pragma once
// The trigonometric, logarithmic and power functions. On the 16-bit core
// SIN, COS, TAN, ATAN, ASIN, ACOS, EXP, LOG, LOG10, SQR and POW are computed
// on FLOATs by the floating-point library (argument and result in the float
// accumulator); SIN and COS also have an integer form (a byte angle of 256
// to the turn, a signed byte result) from the library's sine table, and SQR
// an integer square root. The QUIRN_COMPATIBLE settings choose the form; off
// the 16-bit core the integer form is the only one. Every generator takes the
// destination contract of the value functions (TypeCode, name, bit).
#include <cstdint>
#include <string>

// SIN, COS and SQR: the integer or the float form, by their setting.
void CompileSin(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileCos(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileSqr(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileSinInteger(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileCosInteger(std::uint8_t kind, const std::string& name, std::uint8_t bit);

// The float-only functions: refused off the 16-bit core.
void CompileTan(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileAtan(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileAsin(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileAcos(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileExp(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileLog(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileLog10(std::uint8_t kind, const std::string& name, std::uint8_t bit);
// POW(x, y): x to the power y.
void CompilePow(std::uint8_t kind, const std::string& name, std::uint8_t bit);
