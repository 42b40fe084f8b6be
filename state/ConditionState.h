#pragma once
// The condition being compiled: written by the condition parser, its operand
// compiler and SELECT CASE (statements/conditions/), read when a relation is
// handed to the comparison dispatcher.
#include <array>
#include <cstdint>
#include <string>

struct ConditionContext {
  std::string CurrentToken;  // the condition scanner's current token
  char Lookahead = ' ';      // the character after it; the cursor stands one past it
  // Slot 1 the left, slot 2 the right operand of the relation being built:
  // a source word, a temporary's name or a decimal constant (slot 0 unused).
  std::array<std::string, 3> OperandTexts{" ", " ", " "};
  std::uint8_t OperandSlot = 1;  // the slot the next operand goes to
  std::string CompareKey;        // relation code + left letter + right letter ("GEBW")
  // Slot 1 the left operand's letter, slot 2 the right one's, slot 3 the
  // relation code (slot 0 unused).
  std::array<std::string, 4> CompareLetters{"", "", "", ""};
  std::uint8_t ParserStep = 0;       // 6: an operand was compiled last
  std::uint32_t TokenMark = 0;       // the cursor just before the last token
  std::uint32_t OperandCount = 0;    // operands of the operand being compiled
  std::uint32_t RelationCount = 0;   // relations compiled in this condition
  std::uint8_t NotFlag = 0;          // NOT or ! seen in this condition
  std::int32_t SavedTemporaryDepth = 0;
  char SignMark = ' ';               // '-' when the last number token began with a minus
  std::uint8_t EvalStackPointer = 7; // next free "SP#P<n>"
  std::uint8_t CastType = 255;       // cast of the next operand, 255 none
  std::string StatementFileName;     // the block statement being compiled
  std::uint32_t StatementLineNumber = 0; // its line, counted from 1
};
