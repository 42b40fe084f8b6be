// The step code at a NEXT: the step added to (or subtracted from) the loop
// variable, and a jump back to the loop top while the result stays in the
// variable's range. Leaving the range ends the loop even where the exit test
// could not see it (FOR B = 0 TO 255 ends on the carry out of B).
//
// One generator per direction, loop variable type and step kind, found by its
// name (NextUp_BC: BYTE variable up by a constant).
#include <string>
#include <string_view>

#include "core/Operands.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "operators/Members.h"
#include "state/CompilerState.h"
#include "statements/flow/Loops.h"

namespace {

constexpr int kCarry = 0;
constexpr int kZero = 2;

struct Step {
  const std::string& v; // the loop variable
  const LoopOperand& s; // the step
  const std::string& top;
};

std::string High(const std::string& name, int bytes) { return name + std::string(bytes, 'H'); }

void JumpOnStatus(bool set, int bit, const std::string& label) { EmitBitTestJump(set ? 1 : 0, "STATUS", bit, label); }

std::string NewLocalLabel() { return "n@lb" + std::to_string(++State().Labelno.negation); }

int StepBytes(const LoopOperand& s) { return s.type == TC_WORD ? 2 : s.type == TC_DWORD ? 4 : 1; }

// A jump to the label when a step byte from `from` up is not zero: the step
// alone leaves the loop variable's range.
void JumpIfStepAbove(const LoopOperand& s, int from, const std::string& label) {
  if (StepBytes(s) <= from) return;
  MoveByteToW(High(s.name, from));
  for (int i = from + 1; i < StepBytes(s); ++i) EmitIorwfToW(High(s.name, i));
  JumpOnStatus(false, kZero, label);
}

// The byte incremented, and back to the top unless it wrapped to 0. With one
// code page and the byte in bank 0 a skip over a plain Goto does it.
void IncrementAndBack(const std::string& name, const std::string& top) {
  SelectRamBank(name);
  if (State().Device.PIC_PAGES < 2 && State().Emit.BankCache == 0) {
    EmitIncfszToF(name);
    EmitGoto(top);
    return;
  }
  EmitIncf(name, 1);
  JumpOnStatus(false, kZero, top);
}

// ------------------------------------------------------------- BYTE variable

void ByteUpByte(const Step& a) {
  MoveByteToW(a.s.name);
  EmitAddwfToF(a.v);
  JumpOnStatus(false, kCarry, a.top);
}

void ByteUpConstant(const Step& a) {
  const std::uint32_t k = a.s.value;
  if (k > 255) return; // one step leaves the byte's range
  if (k == 0) return EmitJump(a.top);
  if (k == 1) return IncrementAndBack(a.v, a.top);
  EmitMovlw(std::to_string(k));
  EmitAddwfToF(a.v);
  JumpOnStatus(false, kCarry, a.top);
}

void ByteUpWide(const Step& a) {
  const std::string out = NewLocalLabel();
  MoveByteToW(a.s.name);
  EmitAddwfToF(a.v);
  JumpIfStepAbove(a.s, 1, out);
  JumpOnStatus(false, kCarry, a.top);
  EmitLabelLine(out);
}

void ByteDownByte(const Step& a) {
  MoveByteToW(a.s.name);
  EmitSubwf(a.v, 1);
  JumpOnStatus(true, kCarry, a.top);
}

void ByteDownConstant(const Step& a) {
  const std::uint32_t k = a.s.value;
  if (k > 255) return;
  if (k == 0) return EmitJump(a.top);
  LoadConstantToW(std::to_string(k));
  EmitSubwf(a.v, 1);
  JumpOnStatus(true, kCarry, a.top);
}

void ByteDownWide(const Step& a) {
  const std::string out = NewLocalLabel();
  MoveByteToW(a.s.name);
  EmitSubwf(a.v, 1);
  JumpIfStepAbove(a.s, 1, out);
  JumpOnStatus(true, kCarry, a.top);
  EmitLabelLine(out);
}

// ------------------------------------------------------------- WORD variable

void WordUpByte(const Step& a) {
  MoveByteToW(a.s.name);
  EmitAddwfToF(a.v);
  JumpOnStatus(false, kCarry, a.top);
  IncrementAndBack(High(a.v, 1), a.top);
}

// W := the high byte's step h, plus 1 when the low bytes carried (up) or
// borrowed (down); h is a constant, so the sum is worked out while compiling.
// A step of 256 more than 255 leaves the range at once: to the exit.
void HighStepToW(std::uint32_t h, bool up, const std::string& out) {
  if (h == 255) {
    JumpOnStatus(up, kCarry, out);
    EmitMovlw("255");
    return;
  }
  EmitMovlw(std::to_string(h));
  up ? EmitSkpnc() : EmitSkpc();
  EmitMovlw(std::to_string(h + 1));
}

void WordUpConstant(const Step& a) {
  const std::uint32_t k = a.s.value;
  if (k > 65535) return;
  if (k == 0) return EmitJump(a.top);
  const std::string vh = High(a.v, 1);
  if (k == 1) {
    EmitIncf(a.v, 1);
    SelectRamBank(vh); // no bank switch between the skip and its line
    EmitSkpnz();
    IncrementAndBack(vh, a.top);
    return;
  }
  if (k < 256) {
    LoadConstantToW(std::to_string(k));
    EmitAddwfToF(a.v);
    JumpOnStatus(false, kCarry, a.top);
    IncrementAndBack(vh, a.top);
    return;
  }
  const std::string out = NewLocalLabel();
  EmitMovlw(std::to_string(k & 255));
  EmitAddwfToF(a.v);
  HighStepToW(k >> 8, true, out);
  EmitAddwfToF(vh);
  JumpOnStatus(false, kCarry, a.top);
  EmitLabelLine(out);
}

void WordUpWide(const Step& a) {
  const std::string out = NewLocalLabel();
  const std::string vh = High(a.v, 1);
  JumpIfStepAbove(a.s, 2, out);
  EmitMovfToW(a.s.name);
  EmitAddwfToF(a.v);
  if (IsCore12()) {
    // No Addlw: the carry goes into the high byte first.
    const std::string noCarry = NewLocalLabel();
    JumpOnStatus(false, kCarry, noCarry);
    EmitIncf(vh, 1);
    JumpOnStatus(true, kZero, out);
    EmitLabelLine(noCarry);
    EmitMovfToW(High(a.s.name, 1));
  } else {
    EmitMovfToW(High(a.s.name, 1));
    EmitSkpnc();
    EmitAddlw("1");
    JumpOnStatus(true, kCarry, out);
  }
  EmitAddwfToF(vh);
  JumpOnStatus(false, kCarry, a.top);
  EmitLabelLine(out);
}

void WordDownByte(const Step& a) {
  const std::string vh = High(a.v, 1);
  MoveByteToW(a.s.name);
  EmitSubwf(a.v, 1);
  EmitMovlw("1");
  SelectRamBank(vh);
  EmitSkpc();
  EmitSubwf(vh, 1);
  JumpOnStatus(true, kCarry, a.top);
}

void WordDownConstant(const Step& a) {
  const std::uint32_t k = a.s.value;
  if (k > 65535) return;
  if (k == 0) return EmitJump(a.top);
  const std::string vh = High(a.v, 1);
  const std::string out = NewLocalLabel();
  const std::uint32_t h = k >> 8;
  EmitMovlw(std::to_string(k & 255));
  EmitSubwf(a.v, 1);
  HighStepToW(h, false, out);
  EmitSubwf(vh, 1);
  JumpOnStatus(true, kCarry, a.top);
  EmitLabelLine(out);
}

void WordDownWide(const Step& a) {
  const std::string out = NewLocalLabel();
  const std::string vh = High(a.v, 1);
  JumpIfStepAbove(a.s, 2, out);
  EmitMovfToW(a.s.name);
  EmitSubwf(a.v, 1);
  if (IsCore12()) {
    const std::string noBorrow = NewLocalLabel();
    JumpOnStatus(true, kCarry, noBorrow);
    EmitMovlw("1");
    EmitSubwf(vh, 1);
    JumpOnStatus(false, kCarry, out);
    EmitLabelLine(noBorrow);
    EmitMovfToW(High(a.s.name, 1));
  } else {
    const std::string subtract = NewLocalLabel();
    EmitMovfToW(High(a.s.name, 1));
    JumpOnStatus(true, kCarry, subtract);
    EmitAddlw("1");
    JumpOnStatus(true, kCarry, out);
    EmitLabelLine(subtract);
  }
  EmitSubwf(vh, 1);
  JumpOnStatus(true, kCarry, a.top);
  EmitLabelLine(out);
}

// ------------------------------------------------------------ DWORD variable

// A DWORD counts as a signed number (as the exit test compares it): the loop
// goes on unless the sum or difference overflowed, which is when the sign
// changed and the operands' signs made that impossible without overflow.
void DwordStep(const Step& a, bool up) {
  const LoopOperand& s = a.s;
  if (s.type == TC_CONST && s.value == 0) return EmitJump(a.top);
  const std::string top3 = High(a.v, 3);
  EnsureSystemVariable("ZQ4");
  MoveByteToByte(top3, "ZQ4");
  const char stepLetter = s.type == TC_BYTE ? 'B' : s.type == TC_WORD ? 'W' : s.type == TC_DWORD ? 'D' : 'C';
  const std::string member = std::string(up ? "Add_D" : "Sub_D") + stepLetter + "D";
  const MemberOperand v{a.v, 0};
  RunOperatorMember(member, v, {s.type == TC_CONST ? ConstantText(s.value) : s.name, 0}, v);
  EmitMovfToW(top3);
  EmitXorwfToF("ZQ4");
  EmitBitTestJump(0, "ZQ4", 7, a.top); // the sign stayed: no overflow
  // The sign changed: up, an overflow when the new sign differs from the
  // step's; down, when it equals it.
  if (s.type == TC_DWORD) {
    EmitMovfToW(top3);
    EmitXorwfToW(High(s.name, 3));
    EmitMovwf("ZQ4");
    EmitBitTestJump(up ? 0 : 1, "ZQ4", 7, a.top);
    return;
  }
  const bool stepNegative = s.type == TC_CONST && (s.value & 0x80000000u) != 0;
  EmitBitTestJump(up == stepNegative ? 1 : 0, top3, 7, a.top);
}

void DwordUp(const Step& a) { DwordStep(a, true); }
void DwordDown(const Step& a) { DwordStep(a, false); }

struct NextRow {
  const char* name;
  void (*generate)(const Step&);
};

constexpr NextRow kNextRows[] = {
    {"NextUp_BB", ByteUpByte},         {"NextUp_BC", ByteUpConstant},     {"NextUp_BW", ByteUpWide},
    {"NextUp_BD", ByteUpWide},         {"NextUp_WB", WordUpByte},         {"NextUp_WC", WordUpConstant},
    {"NextUp_WW", WordUpWide},         {"NextUp_WD", WordUpWide},         {"NextUp_DB", DwordUp},
    {"NextUp_DC", DwordUp},            {"NextUp_DW", DwordUp},            {"NextUp_DD", DwordUp},
    {"NextDown_BB", ByteDownByte},     {"NextDown_BC", ByteDownConstant}, {"NextDown_BW", ByteDownWide},
    {"NextDown_BD", ByteDownWide},     {"NextDown_WB", WordDownByte},     {"NextDown_WC", WordDownConstant},
    {"NextDown_WW", WordDownWide},     {"NextDown_WD", WordDownWide},     {"NextDown_DB", DwordDown},
    {"NextDown_DC", DwordDown},        {"NextDown_DW", DwordDown},        {"NextDown_DD", DwordDown},
};

char Letter(std::uint8_t type) { return type == TC_BYTE ? 'B' : type == TC_WORD ? 'W' : type == TC_DWORD ? 'D' : 'C'; }

} // namespace

void EmitNextStep(bool up, const LoopOperand& variable, const LoopOperand& step, const std::string& topLabel) {
  const std::string name = std::string(up ? "NextUp_" : "NextDown_") + Letter(variable.type) + Letter(step.type);
  for (const NextRow& row : kNextRows)
    if (name == row.name) return row.generate({variable.name, step, topLabel});
}
