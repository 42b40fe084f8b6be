// SETBIT, CLEARBIT and GETBIT with a bit number known only at run time: a
// rotate loop builds a one-bit mask, or rotates a copy of the variable until
// the wanted bit falls into the carry.
//
// The count is in GEN on the 12- and 14-bit cores and in W on the 16-bit core.
#include <array>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

namespace {

const std::array<std::string, 4> kScratch = {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH"};
const std::array<std::string, 4> kSuffix = {"", "H", "HH", "HHH"};

// Backward branch over a loop of `bytes` rotates and the count decrement.
std::string LoopBack(int bytes) {
  const int words = bytes == 1 ? 2 : bytes == 2 ? 3 : 5;
  return "$ - " + std::to_string(words * Core().addressUnit);
}

const char* Counter() { return Core().Can(Capability::WregFile) ? "WREG" : "GEN"; }

// Rotates the scratch bytes, low first for a mask (left), high first to read
// a bit (right), under a loop on the counter. The loop is entered with the
// counter already holding its number of rounds.
void RotateLoop(int bytes, bool left, const std::string& pagedLabel) {
  const bool paged = SelectsCodePages();
  if (paged) {
    // Both ways into the label (falling in and jumping back) arrive in bank 0.
    ResetRamBank();
    EmitLine(pagedLabel);
  }
  for (int i = 0; i < bytes; ++i) {
    const std::string& name = left ? kScratch[i] : kScratch[bytes - 1 - i];
    left ? EmitRlf(name, 1) : EmitRrf(name, 1);
  }
  if (paged) {
    EmitDecfJumpIfNotZero(Counter(), pagedLabel, 1);
    return;
  }
  EmitDecfsz(Counter(), 1);
  if (Core().Can(Capability::Branches))
    EmitBra(LoopBack(bytes));
  else
    EmitGoto(LoopBack(bytes));
}

void BuildBitMask(int bytes) {
  EnsureSystemVariable("GEN");
  for (int i = 0; i < bytes; ++i) EnsureSystemVariable(kScratch[i]);
  const bool paged = SelectsCodePages();
  std::string label = paged ? NewPageLoopLabel() : std::string();
  for (int i = 0; i < bytes; ++i) EmitClrf(kScratch[i]);
  EmitIncf(Counter(), 1);
  EmitSetc();
  RotateLoop(bytes, true, label);
}

// Combines the mask with the variable, highest byte first.
void ApplyMask(const std::string& name, int bytes, bool set) {
  for (int i = bytes - 1; i >= 0; --i) {
    EmitMovfToW(kScratch[i]);
    if (set) {
      EmitIorwfToF(name + kSuffix[i]);
    } else {
      EmitXorlw("255");
      EmitAndwf(name + kSuffix[i], 1);
    }
  }
}

void GetVariableBit(int bytes, int indexKind) {
  const bool paged = SelectsCodePages();
  std::string label;
  if (paged) label = "GB@LB" + std::to_string(State().Labelno.operators++);
  if (indexKind != TC_CONST) EmitIncf(Counter(), 1);
  RotateLoop(bytes, false, label);
  EmitMovlw("1");
  EmitBtfssNoBank("STATUS", 0);
  EmitClrw();
}

} // namespace

void BuildBitMaskByte() { BuildBitMask(1); }
void BuildBitMaskWord() { BuildBitMask(2); }
void BuildBitMaskDword() { BuildBitMask(4); }

void SetVariableBitByte(const std::string& name) { BuildBitMaskByte(), ApplyMask(name, 1, true); }
void SetVariableBitWord(const std::string& name) { BuildBitMaskWord(), ApplyMask(name, 2, true); }
void SetVariableBitDword(const std::string& name) { BuildBitMaskDword(), ApplyMask(name, 4, true); }
void ClearVariableBitByte(const std::string& name) { BuildBitMaskByte(), ApplyMask(name, 1, false); }
void ClearVariableBitWord(const std::string& name) { BuildBitMaskWord(), ApplyMask(name, 2, false); }
void ClearVariableBitDword(const std::string& name) { BuildBitMaskDword(), ApplyMask(name, 4, false); }

void GetVariableBitByte(int indexKind) { GetVariableBit(1, indexKind); }
void GetVariableBitWord(int indexKind) { GetVariableBit(2, indexKind); }
void GetVariableBitDword(int indexKind) { GetVariableBit(4, indexKind); }
