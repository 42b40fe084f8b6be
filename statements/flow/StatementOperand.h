#pragma once
// The operand of a statement read as one token (with dots, for bit numbers)
// and resolved with reporting on, into State().Resolved.
#include <cstdint>
#include <optional>
#include <string>

// The token, or nothing after error 15 ("Variable or Value is Missing") for
// an empty one.
std::optional<std::string> ReadResolvedOperand();

// The register a constant names where a statement writes a variable (POKE's
// address, SWAP, SET and CLEAR): the register at that address, its name the
// address in decimal; nothing after the error of an address beyond the
// device's data memory.
std::optional<std::string> ConstantRegister(const struct ResolvedOperand& constant);

// The right side of an assignment up to its first token: "=" (else an error),
// an optional sign ('-' or '~', else ' '), and the first token peeked and
// resolved without reporting. False after the error of a missing "=" or
// value, a quoted string or a reserved word.
bool ReadAssignmentRightSide(char& sign, std::string& value);

// Whether the value function `value` at the cursor (behind the sign an
// assignment read) is an operand of the expression there, not the whole
// value: one followed by more of it (R = ABS(A - B) * 2), or a table function
// after a sign (R = -LOOKUP I, [1, 2]), which gives 0 where its table finds
// nothing, so that the sign never falls on what the destination held.
bool IsFunctionOperand(const std::string& value, char sign);

// The index or search value of a short table statement (BRANCH, BRANCHL, ON
// ... GOTO / GOSUB, LOOKUP, LOOKDOWN) as read.
struct TableOperand {
  std::uint8_t type = 0;  // TC_BYTE, TC_WORD, TC_DWORD, TC_BIT or TC_CONST
  std::string name;       // a variable's or temporary's name, or a constant's value in decimal
  int bit = 0;
  bool inW = false;       // a computed value is in W (and the name empty)
};

// What a statement accepts and where a computed value goes.
struct TableOperandRules {
  const char* statement;          // named by the error of a FLOAT operand
  bool computedIntoW = false;     // a value function or element is left in W, not in a BYTE temporary
  bool wholeWordElement = false;  // a WORD array element is read whole (else its low byte)
  bool refuseDwordAndBit = false; // a DWORD or BIT variable is refused
};

// Reads it at the cursor: a value function or an array element computed into
// a byte, an expression of several operands computed whole into a WORD or
// DWORD temporary (the whole value is tested against the table, so it is not
// cut to a byte), a constant, or a variable. False after an error.
bool ReadTableOperand(const TableOperandRules& rules, TableOperand& out);
