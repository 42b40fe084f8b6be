#pragma once
// SELECT [CASE] operand ... CASE values ... [CASE ELSE ...] ENDSELECT.
//
// The operand is evaluated once, into itself or a temporary kept to the
// ENDSELECT. A CASE line holds a list of items separated by commas, each a
// value with an optional relation (=, <>, !=, <, >, <=, =<, >=, =>) or a range
// "low TO high"; the body runs when any item holds. CASE ELSE holds always.
// TCASE in place of CASE lets the body before it run on into its tests.
//
// A constant written with a minus sign compares with the negative number,
// taken in the operand's width: CASE -3 matches a BYTE holding 253, a WORD
// holding 65533 and a DWORD holding -3; against a BYTE, WORD or BIT operand,
// which compare unsigned, an ordering with a negative constant is an error.
// A constant written with "~" is its complement in the operand's width.
#include <cstdint>
#include <string>

void CompileSelect(std::uint32_t lineNumber, const std::string& fileName, const std::string& exitLabel);
