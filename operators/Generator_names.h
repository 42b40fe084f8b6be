#pragma once
// What the operator members, the expression compiler and the other generators
// share to handle multi-byte values: the names of upper bytes, the two parts
// of a 16-bit constant, the scratch bytes ZQ2.. and fresh local labels.
//
// A WORD, DWORD or FLOAT is known to the assembler only as the byte registers
// of its name and of its name with "H", "HH" and "HHH" added, lowest first.
#include <array>
#include <cstdint>
#include <string>

// The name of byte 1 of a variable (the name with "H"). The A form names the
// destination's high byte, the B form an operand's; both give the same text.
std::string MakeHighNameA(const std::string& name);
std::string MakeHighNameB(const std::string& name);

// The names of bytes 1, 2 and 3 of a variable.
struct UpperByteNames {
  std::string H, HH, HHH;
};
UpperByteNames MakeByteNames(const std::string& name);

// The name of byte `index` (0 to 3) of a variable.
std::string ByteName(const std::string& name, int index);

// A constant's decimal text read as a 32-bit value (a leading minus gives the
// two's complement, a float text its integral digits): the value shifted
// right by 8 (not masked) and its low byte, as numbers and decimal texts.
struct SplitConstant {
  std::uint32_t highValue = 0;
  std::uint32_t lowValue = 0;
  std::string highText, lowText;
};
SplitConstant SplitConstantBytes(const std::string& text);

// The 32-bit pattern of a constant's decimal text, as SplitConstantBytes reads it.
std::uint32_t ConstantPattern(const std::string& text);

// Declares the scratch system variables ZQ2, ZQ2H (and ZQ2HH, ZQ2HHH).
void EnsureZQ2Word();
void EnsureZQ2Dword();

// The running number behind the generators' local labels ("E@LB", "D@LB",
// "M@LB", "Sl@lb", "Sr@lb" ...); it restarts at 1 in every pass, so every
// pass makes the same labels.
std::uint32_t& GeneratorLabelCounter();

// n fresh labels "E@LB<k>" (n from 0 to 6) in the first n places; the places
// beyond n hold "E@LB" alone. The counter goes up by one per label.
using LocalLabels = std::array<std::string, 6>;
LocalLabels MakeLocalLabels(int n);
