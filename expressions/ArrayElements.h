#pragma once
// Element loads and stores of BYTE and WORD arrays.
//
// Members are named Load<Byte|Word>ArrayAt<Form>To<Dest> (Dest W, Byte, Word,
// Dword, Bit) and Store<Value>To<Byte|Word>ArrayAt<Form> (Value Byte, Word,
// Const, Bit), Form the index form (W, Var, Const, Bit, WordVar). Each member
// is a row of ArrayElements.cpp found by its name; one interpreter writes it.
// A WORD element read into a BYTE, a BIT or W gives its low byte; a DWORD or
// WORD value stored into a BYTE element its low byte, into a WORD element its
// low word.
#include <cstdint>
#include <string>

#include "expressions/ArrayAccess.h"

// Runs the load member for the index form and the destination kind (TC_W,
// TC_BYTE, TC_WORD, TC_DWORD, TC_BIT with its bit). False, emitting nothing,
// when no member serves the pair.
bool LoadArrayElement(const ArrayRef& array, const ElementIndex& index, std::uint8_t destKind,
                      const std::string& dest, std::uint8_t destBit);
// Runs the store member for the value kind (TC_CONST with its decimal text,
// TC_BYTE, TC_WORD, TC_DWORD, TC_BIT with its bit) and the index form.
bool StoreArrayElement(const ArrayRef& array, const ElementIndex& index, std::uint8_t valueKind,
                       const std::string& value, std::uint8_t valueBit);

// The member names, for tests: every load and store member built.
bool ArrayMemberExists(const std::string& name);
