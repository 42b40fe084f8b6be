// SWAP a, b: the values of two variables exchanged in place, without a
// temporary. In a mixed pair the narrower operand takes the low part of the
// wider one and the wider takes the narrower value zero-extended, whichever
// way round the pair is written. An integer constant names the register at
// that address.
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "statements/flow/FlowStatements.h"
#include "core/Symbols.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "statements/flow/StatementOperand.h"

namespace {

struct SwapOperand {
  std::string name;
  char letter = 0; // B W D T F
  int bit = 0;
};

std::string High(const std::string& name, int bytes) { return name + std::string(bytes, 'H'); }

// a := b and b := a through W = b - a, a += W, b -= W.
void ExchangeBytes(const std::string& a, const std::string& b) {
  MoveByteToW(a);
  EmitSubwf(b, 0);
  EmitAddwfToF(a);
  EmitSubwf(b, 1);
}

// One byte with itself exchanges its nibbles.
void SwapBytes(const std::string& a, const std::string& b) {
  if (FileRegisterAddress(a) == FileRegisterAddress(b))
    EmitSwapf(a, 1);
  else
    ExchangeBytes(a, b);
}

void ClearUpperBytes(const std::string& name, int from, int to) {
  for (int i = from; i < to; ++i) EmitClrf(High(name, i));
}

// y := the bit (0 or 1) and the bit := bit 0 of the old y, by three XORs with
// W; a wider y has its upper bytes cleared.
void SwapBitWithBytes(const SwapOperand& x, const SwapOperand& y, int bytes) {
  MoveBitToW(x.name, x.bit);
  EmitXorwfToF(y.name);
  EmitXorwfToW(y.name);
  EmitXorwfToF(y.name);
  ClearUpperBytes(y.name, 1, bytes);
  MoveWToBit(x.name, x.bit);
}

// Two bits through the digit carry (and the carry when they lie in different
// banks), so no bank switch falls between a skip and its instruction. In one
// bank the second bit's test selects the bank the first bit is written in.
void SwapBitWithBit(const SwapOperand& x, const SwapOperand& z) {
  const bool sameBank = Core().BankOf(GetVariableAddress(x.name)) == Core().BankOf(GetVariableAddress(z.name));
  EmitClrdc();
  EmitBtfsc(x.name, x.bit);
  EmitSetdc();
  if (sameBank) {
    EmitBtfsc(z.name, z.bit);
    EmitBsfNoBank(x.name, x.bit);
    EmitBtfss(z.name, z.bit);
    EmitBcfNoBank(x.name, x.bit);
    EmitSkpndc();
    EmitBsfNoBank(z.name, z.bit);
    EmitSkpdc();
    EmitBcfNoBank(z.name, z.bit);
    return;
  }
  EmitClrc();
  EmitBtfsc(z.name, z.bit);
  EmitSetc();
  EmitSkpndc();
  EmitBsfNoBank(z.name, z.bit);
  EmitSkpdc();
  EmitBcfNoBank(z.name, z.bit);
  SelectRamBank(x.name);
  EmitSkpnc();
  EmitBsfNoBank(x.name, x.bit);
  EmitSkpc();
  EmitBcfNoBank(x.name, x.bit);
}

int Bytes(char letter) { return letter == 'W' ? 2 : letter == 'D' || letter == 'F' ? 4 : 1; }

// The generators by name: the first letter pair names the operands in the
// order the generator takes them; a mirror row takes them the other way round.
struct SwapRow {
  const char* name;
  char first, second;
  bool mirror;
};

constexpr SwapRow kSwapRows[] = {
    {"SwapByteWithByte", 'B', 'B', false},   {"SwapByteWithBit", 'B', 'T', false},
    {"SwapByteWithWord", 'B', 'W', false},   {"SwapByteWithDword", 'B', 'D', false},
    {"SwapBitWithBit", 'T', 'T', false},     {"SwapBitWithWord", 'T', 'W', false},
    {"SwapBitWithDword", 'T', 'D', false},   {"SwapWordWithWord", 'W', 'W', false},
    {"SwapWordWithDword", 'W', 'D', false},  {"SwapDwordWithDword", 'D', 'D', false},
    {"SwapFloatWithFloat", 'F', 'F', false}, {"SwapBitWithByte", 'T', 'B', true},
    {"SwapWordWithByte", 'W', 'B', true},    {"SwapWordWithBit", 'W', 'T', true},
    {"SwapDwordWithByte", 'D', 'B', true},   {"SwapDwordWithBit", 'D', 'T', true},
    {"SwapDwordWithWord", 'D', 'W', true},
};

// The generator of an ordered pair that is not a mirror.
void RunSwap(const SwapOperand& a, const SwapOperand& b) {
  if (a.letter == 'T' && b.letter == 'T') return SwapBitWithBit(a, b);
  if (a.letter == 'B' && b.letter == 'T') return SwapBitWithBytes(b, a, 1);
  if (a.letter == 'T') return SwapBitWithBytes(a, b, Bytes(b.letter));
  const int common = Bytes(a.letter);
  if (a.letter == b.letter) {
    // Equal widths: byte for byte (a byte with itself swaps its nibbles; a
    // WORD with itself stays as it is).
    for (int i = 0; i < common; ++i) {
      if (a.letter == 'W')
        ExchangeBytes(High(a.name, i), High(b.name, i));
      else
        SwapBytes(High(a.name, i), High(b.name, i));
    }
    return;
  }
  for (int i = 0; i < common; ++i) ExchangeBytes(High(a.name, i), High(b.name, i));
  ClearUpperBytes(b.name, common, Bytes(b.letter));
}

char LetterOf(const ResolvedOperand& r) {
  switch (r.type) {
  case TC_BYTE: case TC_CONST: return 'B';
  case TC_WORD: return 'W';
  case TC_DWORD: return 'D';
  case TC_BIT: return 'T';
  case TC_FLOAT: return 'F';
  default: return 0;
  }
}

// One operand; false after an error.
bool ReadSwapOperand(SwapOperand& operand) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  PeekToken();
  if (!sb.wordBuffer.empty() && FindMacro(false, sb.wordBuffer) == 1) {
    ReportError(ERR_MACRO_CALL_POSITION, sb.wordBuffer);
    return false;
  }
  const std::optional<std::string> token = ReadResolvedOperand();
  if (!token) return false;
  const ResolvedOperand& r = st.Resolved;
  if (r.type == TC_NOT_FOUND) return false; // reported by the resolver
  operand.letter = LetterOf(r);
  if (operand.letter == 0) {
    ReportError(ERR_UNSUPPORTED_TYPE, *token);
    return false;
  }
  if (r.type == TC_CONST) {
    const std::optional<std::string> address = ConstantRegister(r);
    if (!address) return false;
    operand.name = *address;
  } else {
    operand.name = r.text;
  }
  operand.bit = r.type == TC_BIT ? static_cast<int>(r.size) : 0;
  return true;
}

} // namespace

void CompileSwap() {
  EmitSourceLineLabel();
  SwapOperand a, b;
  if (!ReadSwapOperand(a) || !ExpectComma() || !ReadSwapOperand(b)) return;
  if ((a.letter == 'F') != (b.letter == 'F')) {
    ReportError(ERR_UNSUPPORTED_TYPE, "FLOAT");
    return;
  }
  for (const SwapRow& row : kSwapRows) {
    if (row.first != a.letter || row.second != b.letter) continue;
    row.mirror ? RunSwap(b, a) : RunSwap(a, b);
    break;
  }
  CheckEndOfStatement();
}
