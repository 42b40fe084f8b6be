#pragma once
// One expression step as it travels from the grammar to the operator
// dispatcher: operand 1, operand 2 and the destination, each a text (a
// variable's assembler name or a constant's decimal text) with its type and bit
// number, the operator, and the one-letter classes that form the key of the
// operator member ("BCB": BYTE operand, constant operand, BYTE destination).
#include <cstdint>
#include <string>

enum OperatorCode : std::uint32_t {
  OP_ADD = 0, OP_SUB = 1, OP_DIV = 2, OP_MOD = 3, OP_MUL = 4, OP_MULHIGH = 5, OP_MULMID = 6,
  OP_AND = 7, OP_OR = 8, OP_XOR = 9, OP_SHL = 10, OP_SHR = 11,
  OP_MAX = 15, OP_MIN = 16, OP_REV = 17, OP_DIG = 18,
};

struct StepSlot {
  std::string text;
  std::uint32_t type = 0;
  std::uint32_t bit = 0;
  std::string letter;
};

struct ExpressionTriple {
  StepSlot operand1, operand2, destination;
  std::string targetName;       // the expression's target, the last step's destination
  std::string shortName;        // the operator's short name for the remark line
  std::string key;              // operand 1, operand 2 and destination letters
  std::uint32_t op = OP_ADD;
};

// The one-letter class of a type: B BYTE (and a BYTE array element), W WORD
// (and a WORD array element), D DWORD, F FLOAT, C constant, S constant written
// with "-", N constant written with "~", T BIT, A W as a destination. Any other
// type gives the letter of the call before it.
std::string TypeLetterOf(std::uint32_t typeCode);

// "Add", "Sub" ... by operator; empty for the codes no operator uses.
std::string OperatorMemberPrefix(std::uint32_t op);
// "a", "s", "d" ... by operator (the remark line's short name).
std::string OperatorShortName(std::uint32_t op);
