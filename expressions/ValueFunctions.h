#pragma once
// The value functions of integer arithmetic and RAM access: each reads its
// argument(s) from behind its keyword, computes the function at run time
// (through its library routine) and stores the result into the destination
// its caller names (TypeCode, name, bit). RANDOM also has a statement form
// (mode 0) that stores into the variable written after it; SEED is a
// statement.
#include <cstdint>
#include <string>

// The forms a function with a statement of its own (RANDOM, ADIN, PULSIN,
// RCIN, POT, COUNTER) is compiled in: the statement, which names no
// destination, or the value function, whose caller names the destination.
inline constexpr int kStatementForm = 0;
inline constexpr int kValueForm = 1;

void CompileAbs(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileNcd(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileDcd(std::uint8_t kind, const std::string& name, std::uint8_t bit);
// The integer square root (CompileSqr in FloatFunctions.h chooses it).
void CompileSqrInteger(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileDig(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileDiv32(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompilePeek(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileVarptr(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileRandom(int form, std::uint8_t kind, const std::string& name, std::uint8_t bit);
void CompileSeed();
// VAL (array, DEC | HEX | BIN) on the 14- and 16-bit cores.
void CompileVal(std::uint8_t kind, const std::string& name, std::uint8_t bit);
