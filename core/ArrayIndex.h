#pragma once
// The index of an array element, name[index]: a constant, a variable, a bit,
// or an expression of two or three operands computed into W. The parser
// leaves the index's name, kind and bit number in State().ArrayIndex for the
// array code generators.
#include <cstdint>
#include <string>

// Modes of ParseArrayIndex.
inline constexpr std::uint8_t kIndexStepOver = 0; // an index expression is stepped over
inline constexpr std::uint8_t kIndexCompile = 2;  // an index expression is compiled into W now

// Reads "[index]" at the cursor (which ends behind the "]"); returns the
// index name. The ResolvedOperand's type and text and the word buffer are kept.
std::string ParseArrayIndex(std::uint8_t mode);
// As ParseArrayIndex in the step-over mode; the cursor is put back.
std::string PeekArrayIndex();
