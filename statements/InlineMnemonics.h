#pragma once
// PIC instructions and assembler pseudo-instructions written as BASIC
// statements (MOVLW 5, BTFSC STATUS,Z, SKPNZ ...), with BASIC operands: names
// become their assembler names and constant expressions are folded. The lines
// are written as they stand, without RAM bank or code-page selection, except
// where an emitter that selects them is used.
#include <string>

// Operand kinds of CompileMnemonicOperand.
enum MnemonicOperandKind : int {
  kLiteralOperand = 0,   // 8-bit literal: constant expression, label, HIGH/LOW
  kRegisterOperand = 1,  // file register; a following comma is consumed
  kBitOperand = 2,       // register,bit
  kWideLiteralOperand = 3,  // a literal of more than 8 bits (LFSR's address)
};

// Reads the operand of an inline mnemonic at the cursor and leaves its
// assembler text in wordBuffer; reports its own errors.
void CompileMnemonicOperand(int kind);

// The inline mnemonic statement whose first word is the given one (the
// dispatcher calls it for the words of its inline-mnemonic list).
void CompileInlineMnemonic(const std::string& word);

// DJNZ, IJNZ, DJZ, IJZ, DJNC, IJNC, DJC, IJC variable, label.
void CompileDecrementJump(const std::string& word);

// PUSH and POP (16-bit core): the bare instruction; operands are refused.
void CompilePush();
void CompilePop();
