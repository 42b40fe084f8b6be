// The exit test at a FOR loop's top: the bytes of the two operands compared
// from the most significant down, each deciding when it differs. A byte pair
// of two constants is decided while compiling.
#include <algorithm>
#include <string>

#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "state/CompilerState.h"
#include "statements/flow/Loops.h"

namespace {

constexpr int kCarry = 0;
constexpr int kZero = 2;

int Width(const LoopOperand& o) {
  switch (o.type) {
  case TC_BYTE: return 1;
  case TC_WORD: return 2;
  case TC_DWORD: return 4;
  default: return o.value < 256 ? 1 : o.value < 65536 ? 2 : 4;
  }
}

// Byte i of an operand: a register, or a literal (a constant's byte, or 0
// above a variable's width).
struct OperandByte {
  bool literal;
  std::string name;
  unsigned value;
};

OperandByte ByteAt(const LoopOperand& o, int i) {
  if (o.type == TC_CONST) return {true, "", (o.value >> (8 * i)) & 255u};
  if (i >= Width(o)) return {true, "", 0};
  return {false, o.name + std::string(i, 'H'), 0};
}

void LoadW(const OperandByte& b) {
  if (b.literal)
    EmitMovlw(std::to_string(b.value));
  else
    EmitMovfToW(b.name);
}

std::string NewLabel() { return "cp@lb" + std::to_string(++State().Labelno.comparisons); }

void JumpOnStatus(bool set, int bit, const std::string& label) { EmitBitTestJump(set ? 1 : 0, "STATUS", bit, label); }

// The lowest byte decides alone: a jump when x > y, with one subtraction.
void LastByteGreater(const OperandByte& x, const OperandByte& y, const std::string& label) {
  if (!x.literal && y.literal) {
    if (y.value == 255) return; // never greater
    EmitMovlw(std::to_string(y.value + 1));
    EmitSubwf(x.name, 0); // x - (y + 1): no borrow when x > y
    JumpOnStatus(true, kCarry, label);
    return;
  }
  if (x.literal && x.value == 0) return; // 0 is never greater
  LoadW(x);
  EmitSubwf(y.name, 0); // y - x: a borrow when x > y
  JumpOnStatus(false, kCarry, label);
}

// A higher byte: leaves Z (equal) and C; returns true when C set means x > y
// (the flags of x - y), false when they are those of y - x.
bool CompareByte(const OperandByte& x, const OperandByte& y, bool signedByte) {
  if (signedByte) {
    // Two's complement order is the unsigned order with the sign bits flipped.
    EnsureSystemVariable("ZQ4");
    LoadW(x);
    EmitXorlw("128");
    EmitMovwf("ZQ4");
    LoadW(y);
    EmitXorlw("128");
    EmitSubwf("ZQ4", 0);
    return true;
  }
  if (!x.literal) {
    LoadW(y);
    EmitSubwf(x.name, 0);
    return true;
  }
  LoadW(x);
  EmitSubwf(y.name, 0);
  return false;
}

// A jump to the label when x > y; falls through otherwise.
void JumpIfGreater(const LoopOperand& x, const LoopOperand& y, bool isSigned, const std::string& label) {
  const int width = std::max(Width(x), Width(y));
  std::string notGreater;
  auto notGreaterLabel = [&notGreater]() -> const std::string& {
    if (notGreater.empty()) notGreater = NewLabel();
    return notGreater;
  };
  EmitClrwdt();
  for (int i = width - 1; i >= 0; --i) {
    const OperandByte a = ByteAt(x, i), b = ByteAt(y, i);
    const bool signedByte = isSigned && i == width - 1;
    if (a.literal && b.literal) {
      const unsigned flip = signedByte ? 128u : 0u;
      if ((a.value ^ flip) == (b.value ^ flip)) continue;
      if ((a.value ^ flip) > (b.value ^ flip)) EmitJump(label);
      break;
    }
    if (i == 0 && !signedByte) {
      LastByteGreater(a, b, label);
      break;
    }
    const bool greaterOnCarry = CompareByte(a, b, signedByte);
    const std::string next = NewLabel();
    JumpOnStatus(true, kZero, next);
    JumpOnStatus(greaterOnCarry, kCarry, label);
    EmitJump(notGreaterLabel());
    EmitLabelLine(next);
  }
  if (!notGreater.empty()) EmitLabelLine(notGreater);
}

} // namespace

void EmitLoopExitTest(bool up, const LoopOperand& variable, const LoopOperand& end, const std::string& exitLabel) {
  const bool isSigned = variable.type == TC_DWORD || end.type == TC_DWORD;
  if (up)
    JumpIfGreater(variable, end, isSigned, exitLabel);
  else
    JumpIfGreater(end, variable, isSigned, exitLabel);
}
