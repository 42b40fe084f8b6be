#pragma once
// LOADBIT's run-time writes: the bit at position offset + index of the bit
// area that starts at a variable takes a new value. The library's a@bit finds
// the byte holding the bit and its mask, c2@fb copies the carry into it.
//
// New value: a variable (bit 0 of its low byte), a constant (non-zero writes
// 1) or a BIT. Index: a variable (its low byte) or a BIT (0 or 1).
#include <string>

void EmitLoadbitVarAtVarIndex(const std::string& value, const std::string& base, int offset, const std::string& index);
void EmitLoadbitVarAtBitIndex(const std::string& value, const std::string& base, int offset,
                              const std::string& indexBit, int b);
void EmitLoadbitConstAtVarIndex(const std::string& constText, const std::string& base, int offset,
                                const std::string& index);
void EmitLoadbitConstAtBitIndex(const std::string& constText, const std::string& base, int offset,
                                const std::string& indexBit, int b);
void EmitLoadbitBitAtVarIndex(const std::string& valueBit, int vb, const std::string& base, int offset,
                              const std::string& index);
void EmitLoadbitBitAtBitIndex(const std::string& valueBit, int vb, const std::string& base, int offset,
                              const std::string& indexBit, int b);
