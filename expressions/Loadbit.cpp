#include "expressions/Loadbit.h"

#include "state/CompilerState.h"
#include "core/Operands.h"
#include "core/Symbols.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/ArrayAccess.h"

namespace {

enum class Kind { Var, Const, Bit };

struct Operand {
  Kind kind;
  std::string text;
  int bit = 0;
};

// The bit area's address into the register a@bit reads, and the bit position
// (offset + index) into W; the carry is bit 8 of the position.
void BaseAndPosition(const std::string& base, int offset, const Operand& index) {
  const std::int32_t address = GetVariableAddress(base);
  const std::string off = std::to_string(offset);
  if (IsCore12()) {
    LoadConstantToByte(std::to_string(address), "ZQ0");
  } else if (IsCore14()) {
    // The literal is the address's low byte; IRP holds its bit 8.
    EmitMovlw(std::to_string(address & 255));
    EmitMovwf("FSR");
    if (Core().IndirectHigh(address)) EmitSetIndirectHigh();
  } else {
    LoadConstantToWord(std::to_string(address), "FSR0L");
  }
  // Without Addlw the sum is made in W by Addwf, and a BIT index chooses
  // between the two positions (no carry out of either).
  const bool addLiteral = Core().Can(Capability::AddSubLiteral);
  if (index.kind == Kind::Var) {
    if (addLiteral) {
      EmitMovf(index.text, 0);
      EmitAddlw(off);
    } else {
      EmitMovlw(off);
      EmitAddwf(index.text, 0);
    }
    return;
  }
  EmitMovlw(off);
  SelectRamBank(index.text);
  if (addLiteral) EmitClrc();
  EmitBtfscNoBank(index.text, index.bit);
  if (addLiteral)
    EmitAddlw("1");
  else
    EmitMovlw(std::to_string(offset + 1));
}

void ValueToCarry(const Operand& value) {
  switch (value.kind) {
  case Kind::Var: EmitRrf(value.text, 0); break;
  case Kind::Const: ParseConstantValue(value.text) != 0 ? EmitSetc() : EmitClrc(); break;
  case Kind::Bit:
    SelectRamBank(value.text);
    EmitClrc();
    EmitBtfscNoBank(value.text, value.bit);
    EmitSetc();
    break;
  }
}

void Loadbit(const Operand& value, const std::string& base, int offset, const Operand& index) {
  RequestBitAccess();
  BaseAndPosition(base, offset, index);
  EmitCall("a@bit");
  // a@bit leaves through the common exit, which clears IRP: a bit area at 256
  // or above needs it again for the write.
  if (Core().IndirectHigh(GetVariableAddress(base))) EmitSetIndirectHigh();
  EmitCallWithCarry("c2@fb", [&value] { ValueToCarry(value); });
}

} // namespace

void EmitLoadbitVarAtVarIndex(const std::string& value, const std::string& base, int offset, const std::string& index) {
  Loadbit({Kind::Var, value}, base, offset, {Kind::Var, index});
}
void EmitLoadbitVarAtBitIndex(const std::string& value, const std::string& base, int offset,
                              const std::string& indexBit, int b) {
  Loadbit({Kind::Var, value}, base, offset, {Kind::Bit, indexBit, b});
}
void EmitLoadbitConstAtVarIndex(const std::string& constText, const std::string& base, int offset,
                                const std::string& index) {
  Loadbit({Kind::Const, constText}, base, offset, {Kind::Var, index});
}
void EmitLoadbitConstAtBitIndex(const std::string& constText, const std::string& base, int offset,
                                const std::string& indexBit, int b) {
  Loadbit({Kind::Const, constText}, base, offset, {Kind::Bit, indexBit, b});
}
void EmitLoadbitBitAtVarIndex(const std::string& valueBit, int vb, const std::string& base, int offset,
                              const std::string& index) {
  Loadbit({Kind::Bit, valueBit, vb}, base, offset, {Kind::Var, index});
}
void EmitLoadbitBitAtBitIndex(const std::string& valueBit, int vb, const std::string& base, int offset,
                              const std::string& indexBit, int b) {
  Loadbit({Kind::Bit, valueBit, vb}, base, offset, {Kind::Bit, indexBit, b});
}
