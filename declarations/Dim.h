#pragma once
// DIM: the program's variables, arrays, aliases and constants.
//
//   DIM item {, item}
//   item: name ["[" count "]"] AS BYTE|WORD|DWORD|FLOAT|BIT|BOOLEAN [option]
//         name AS STRING * n               (refused: not in this version)
//         name AS variable                 alias (also of a label)
//         name AS variable.modifier        alias of a byte or word of it
//         name AS variable.n               alias of one bit
//         name AS constant expression      integer or float constant
//   option: AT address [NON_BANKED] | NO_LIST | SYSTEM | SHARED
//
// The declarers add VariableTable rows at provisional addresses; RAM
// allocation (core/RamAllocation.h) gives the final ones before pass 4. They
// also serve the legacy VAR and CON forms (declarations/VarCon.h). Names
// arrive mangled (core/Symbols.h). DIM writes no code.
#include <cstdint>
#include <optional>
#include <string>

// The DIM statement, cursor after the keyword.
void CompileDim();

// Scalar declarers; each reads its own option after the type.
void DeclareByteVariable(const std::string& name);
void DeclareWordVariable(const std::string& name);
void DeclareDwordVariable(const std::string& name);
void DeclareFloatVariable(const std::string& name);
void DeclareBitVariable(const std::string& name);
// Arrays of count elements (the caller has checked the count's limits).
void DeclareByteArray(const std::string& name, std::uint32_t count);
void DeclareWordArray(const std::string& name, std::uint32_t count);
// A STRING of length characters.
void DeclareStringVariable(const std::string& name, std::uint32_t length);

// name AS target: a variable, a constant that is no integer, or a label.
void DeclareAlias(const std::string& name, const std::string& target);
// name AS variable.n
void DeclareBitAlias(const std::string& name, const std::string& variable, const std::string& bitText);
// name AS variable.modifier (WORD, LOWBYTE, BYTE2, HIGHWORD ... or a named bit number)
void DeclareModifierAlias(const std::string& name, const std::string& variable, const std::string& modifier);
// A constant of the value text; the ResolvedOperand's type tells an integer
// (TC_CONST) from a float constant (TC_FLOAT_CONST). An integer's value as
// written (`exact`: its text holds the 32-bit pattern) is kept with it.
// Called with the cursor one past the constant expression, as the evaluators
// leave it.
void DeclareConstant(const std::string& name, const std::string& valueText,
                     std::optional<std::int64_t> exact = std::nullopt);
