#pragma once
// Small value types shared by every stage of the compiler.
#include <cstdint>

// Type byte of symbols and operands.
enum TypeCode : std::uint8_t {
  TC_BYTE = 0,
  TC_WORD = 1,
  TC_LABEL = 3,
  TC_DWORD = 4,
  TC_BIT = 8,
  TC_CONST = 11,
  TC_W = 12,
  TC_FLOAT_CONST = 13,
  TC_NEG_CONST = 14,   // integer constant written with '-'
  TC_COMPL_CONST = 15, // integer constant written with '~'
  TC_BYTE_ARRAY = 20,
  TC_WORD_ARRAY = 21,
  TC_FLOAT = 22,
  TC_STRING_FUNC = 24,
  TC_QUOTED = 25,
  TC_NOT_FOUND = 255,
};

// Core family of the target device; a 16-bit core is stored as 18.
enum CoreKind : std::uint8_t { CORE_12 = 12, CORE_14 = 14, CORE_16 = 18 };
