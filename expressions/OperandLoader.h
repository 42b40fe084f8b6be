#pragma once
// The operand loader: reads one operand of a statement (a constant, a variable
// of any type, a label, an array element, a value function written inline or
// an expression, optionally preceded by '-' or '~') and loads it into a
// destination of the caller's choice.
#include <cstdint>
#include <string>

// kind: the destination's TypeCode (BYTE, WORD, DWORD, BIT, W or FLOAT; any
// other kind reads the operand and loads nothing); name: the destination (empty
// for W); bit: its bit for a BIT. Returns false after reporting an error.
bool LoadNextOperand(std::uint8_t kind, const std::string& name, std::uint8_t bit);

// Runs the move (sign ' '), negate ('-') or complement ('~') routine of a
// source into a destination kind. Source types: BYTE, WORD, DWORD, BIT (with
// its bit), FLOAT, integer constant (its decimal text). Returns false after
// reporting the error the pair gives; a source or destination of another type
// loads nothing.
bool LoadValueInto(char sign, std::uint8_t sourceType, const std::string& source, int sourceBit,
                   std::uint8_t kind, const std::string& name, int bit);
// Negates ('-') or complements ('~') a destination of the kind in place (a W
// destination is W itself); nothing for ' '.
bool ApplySignInPlace(char sign, std::uint8_t kind, const std::string& name, int bit);

// Services of the expression compiler that the loader calls.
bool CompileBuiltinFunction(const std::string& word, std::uint8_t kind, const std::string& name, std::uint8_t bit);
void LoadByteArrayElement(std::uint8_t kind, const std::string& name, std::uint8_t bit);
void LoadWordArrayElement(std::uint8_t kind, const std::string& name, std::uint8_t bit);
// Store a value (its kind, text and bit) into the array element whose name
// the cursor stands on or right behind; the cursor ends after its "]".
void StoreByteArrayElement(std::uint8_t valueKind, const std::string& value, std::uint8_t bit);
void StoreWordArrayElement(std::uint8_t valueKind, const std::string& value, std::uint8_t bit);
