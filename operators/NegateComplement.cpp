// Complement ('~'): the ones' complement of the source widened with zeros, at
// the destination's width.
#include <cstdint>
#include <cstdlib>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "operators/Negate.h"

namespace {

// The upper bytes of a DWORD destination set to 255 (first given first).
void SetBytesTo255(std::initializer_list<std::string> names) {
  // Tracks whether W still has to be loaded; it matters only on the cores without SETF.
  bool first = true;
  for (const std::string& name : names) {
    if (IsCore16()) {
      // SETF writes 255 straight to the register, so on this core W is left alone.
      EmitSetf(name);
    } else {
      // One load serves the whole list because MOVWF leaves W unchanged. W therefore ends as 255,
      // and a caller must have stored its own W value before this call.
      if (first) EmitMovlw("255");
      EmitMovwf(name);
    }
    first = false;
  }
}

// W := 255 or 254 by the bit (the complement of the bit widened to a byte).
void ComplementBitIntoW(const std::string& x, int bitx) {
  // BTFSC skips the second load when the bit is clear, leaving 255; when the bit is set the load
  // runs and leaves 254. The skip covers one instruction, so nothing may be emitted between the
  // test and that load.
  EmitMovlw("255");
  EmitBtfsc(x, bitx);
  EmitMovlw("254");
}

// The 32-bit complement of a constant read as unsigned, in decimal.
std::string ComplementText(const std::string& text) {
  // The cast keeps the low 32 bits and the inversion stays unsigned, so the text never has a minus
  // sign: "5" becomes "4294967290" and "0" becomes "4294967295".
  std::uint32_t value = static_cast<std::uint32_t>(std::strtoull(text.c_str(), nullptr, 10));
  return std::to_string(~value);
}

} // namespace

void CompileComplementWToW() {
  // COMF works on a file register, so W has to be stored before it can be inverted, and ZQ4 must
  // be declared before that store.
  EnsureSystemVariable("ZQ4");
  MoveWToByte("ZQ4");
  EmitComf("ZQ4", 0);
}

// ---------------------------------------------------------------------- Byte
void CompileComplementByteToW(const std::string& x) { EmitComf(x, 0); }
void CompileComplementByteToByte(const std::string& x, const std::string& d) {
  if (IsSameRegister(x, d)) {
    // With source and destination the same, one COMF that writes back to the register replaces the
    // trip through W. This path bypasses MoveWToByte and emits the shadow step for d itself, after
    // the write.
    EmitComf(d, 1);
    EmitTrisShadowStep(d, true);
    return;
  }
  EmitComf(x, 0);
  MoveWToByte(d);
}
void CompileComplementByteToBit(const std::string& x, const std::string& d, int bitd) {
  EmitComf(x, 0);
  MoveWToBit(d, bitd);
}
void CompileComplementByteToWord(const std::string& x, const std::string& d) {
  EmitComf(x, 0);
  MoveWToByte(d);
  // Inverting the zero upper byte always gives 255, so it is loaded as a literal. W is reused
  // here, which is why the low byte is stored first.
  EmitMovlw("255");
  EmitMovwf(d + "H");
}
void CompileComplementByteToDword(const std::string& x, const std::string& d) {
  EmitComf(x, 0);
  // Must come before SetBytesTo255, which may replace W with 255.
  MoveWToByte(d);
  SetBytesTo255({d + "H", d + "HH", d + "HHH"});
}
void CompileComplementByteToFloat(const std::string& x, const std::string& d) {
  EmitComf(x, 0);
  MoveWToFloat(d);
}
void CompileComplementByteToAarg(const std::string& x) {
  EnsureSystemVariable("ZQ0");
  // Builds the result in ZQ0 rather than in x, so the source variable is not changed.
  CompileComplementByteToByte(x, "ZQ0");
  MoveByteToAarg("ZQ0");
}

// --------------------------------------------------------------------- Const
void CompileComplementConstToW(const std::string& x) { EmitMovlw(ComplementText(x)); }
void CompileComplementConstToByte(const std::string& x, const std::string& d) { LoadConstantToByte(ComplementText(x), d); }
// Tests the constant before inversion, hence the reversed choice: 5 has bit 0 set, so the
// destination is cleared, while 6 sets it.
void CompileComplementConstToBit(const std::string& x, const std::string& d, int bitd) {
  (std::strtoull(x.c_str(), nullptr, 10) & 1) ? EmitBcf(d, bitd) : EmitBsf(d, bitd);
  EmitTrisShadowStep(d, true);
}
void CompileComplementConstToWord(const std::string& x, const std::string& d) { LoadConstantToWord(ComplementText(x), d); }
void CompileComplementConstToDword(const std::string& x, const std::string& d) { LoadConstantToDword(ComplementText(x), d); }
void CompileComplementConstToFloat(const std::string& x, const std::string& d) { LoadConstantToFloat(ComplementText(x), d); }
void CompileComplementConstToAarg(const std::string& x) { LoadFloatConstantToAarg(ComplementText(x)); }

// ----------------------------------------------------------------------- Bit
void CompileComplementBitToW(const std::string& x, int bitx) { ComplementBitIntoW(x, bitx); }
void CompileComplementBitToByte(const std::string& x, int bitx, const std::string& d) {
  ComplementBitIntoW(x, bitx);
  MoveWToByte(d);
}
void CompileComplementBitToBit(const std::string& x, int bitx, const std::string& d, int bitd) {
  // CLRW sets the Z flag. If the source bit is set, the next instruction is skipped and Z stays
  // set; if it is clear, W becomes 1 and Z is cleared. Z thus equals the source bit.
  EmitClrw();
  EmitBtfss(x, bitx);
  // The 12-bit core has no ADDLW; with W at zero, XORLW 1 gives the same W and the same Z.
  IsCore12() ? EmitXorlw("1") : EmitAddlw("1");
  // The bank is chosen before the tests because a bank instruction placed after a skip would be
  // skipped in place of the bit write. Z must survive this step.
  SelectRamBank(d);
  // The two opposite tests of Z let exactly one write through: BCF when the source bit was set,
  // BSF when it was clear.
  EmitBtfscNoBank("STATUS", 2);
  EmitBcfNoBank(d, bitd);
  EmitBtfssNoBank("STATUS", 2);
  EmitBsfNoBank(d, bitd);
  EmitTrisShadowStep(d, true);
}
void CompileComplementBitToWord(const std::string& x, int bitx, const std::string& d) {
  CompileComplementBitToByte(x, bitx, d);
  // The low byte is 255 or 254 and the upper byte 255, so the WORD is 65535 for a clear bit and
  // 65534 for a set one.
  EmitMovlw("255");
  EmitMovwf(d + "H");
}
void CompileComplementBitToDword(const std::string& x, int bitx, const std::string& d) {
  CompileComplementBitToByte(x, bitx, d);
  SetBytesTo255({d + "H", d + "HH", d + "HHH"});
}
void CompileComplementBitToFloat(const std::string& x, int bitx, const std::string& d) {
  ComplementBitIntoW(x, bitx);
  MoveWToFloat(d);
}
void CompileComplementBitToAarg(const std::string& x, int bitx) {
  EnsureSystemVariable("ZQ0");
  CompileComplementBitToByte(x, bitx, "ZQ0");
  MoveByteToAarg("ZQ0");
}

// ---------------------------------------------------------------------- Word
void CompileComplementWordToW(const std::string& x) { EmitComf(x, 0); }
void CompileComplementWordToByte(const std::string& x, const std::string& d) {
  EmitComf(x, 0);
  MoveWToByte(d);
}
void CompileComplementWordToBit(const std::string& x, const std::string& d, int bitd) { CompileComplementByteToBit(x, d, bitd); }
void CompileComplementWordToWord(const std::string& x, const std::string& d) {
  // Each byte is inverted on its own, with no carry between them, so the two bytes can be handled
  // in either order: hex 1234 becomes EDCB.
  if (IsSameRegister(x, d)) {
    EmitComf(d, 1);
    EmitComf(d + "H", 1);
    return;
  }
  EmitComf(x, 0);
  MoveWToByte(d);
  EmitComf(x + "H", 0);
  MoveWToByte(d + "H");
}
void CompileComplementWordToDword(const std::string& x, const std::string& d) {
  CompileComplementWordToWord(x, d);
  // Fills the half that the WORD source lacks: 4660 becomes 4294962635.
  SetBytesTo255({d + "HH", d + "HHH"});
}
void CompileComplementWordToFloat(const std::string& x, const std::string& d) {
  DeclareAargVars();
  // The complement is widened to 32 bits before the conversion, so the FLOAT is made from the
  // DWORD pattern, not from 16 bits. The variables must be declared first.
  CompileComplementWordToDword(x, "QMZ_AARG");
  MoveDwordToFloat("QMZ_AARG", d);
}
void CompileComplementWordToAarg(const std::string& x) {
  EnsureSystemVariable("ZQ0");
  EnsureSystemVariable("ZQ0H");
  CompileComplementWordToWord(x, "ZQ0");
  MoveWordToAarg("ZQ0");
}

// --------------------------------------------------------------------- Dword
void CompileComplementDwordToW(const std::string& x) { EmitComf(x, 0); }
void CompileComplementDwordToByte(const std::string& x, const std::string& d) { CompileComplementWordToByte(x, d); }
void CompileComplementDwordToBit(const std::string& x, const std::string& d, int bitd) { CompileComplementWordToBit(x, d, bitd); }
void CompileComplementDwordToWord(const std::string& x, const std::string& d) { CompileComplementWordToWord(x, d); }
void CompileComplementDwordToDword(const std::string& x, const std::string& d) {
  bool inPlace = IsSameRegister(x, d);
  // The empty suffix is the lowest byte. Same-register operands are inverted in place; otherwise
  // each byte goes through W and is stored before the next one is read.
  for (const char* suffix : {"", "H", "HH", "HHH"}) {
    if (inPlace) {
      EmitComf(d + suffix, 1);
    } else {
      EmitComf(x + suffix, 0);
      MoveWToByte(d + suffix);
    }
  }
}
void CompileComplementDwordToFloat(const std::string& x, const std::string& d) {
  DeclareAargVars();
  // QMZ_AARG serves as a 32-bit work area, so x is only read and the conversion starts from the
  // finished complement.
  CompileComplementDwordToDword(x, "QMZ_AARG");
  MoveDwordToFloat("QMZ_AARG", d);
}
void CompileComplementDwordToAarg(const std::string& x) {
  // All four bytes have to be declared before the complement below writes to them by suffix.
  for (const char* name : {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH"}) EnsureSystemVariable(name);
  CompileComplementDwordToDword(x, "ZQ0");
  MoveDwordToAarg("ZQ0");
}

// --------------------------------------------------------------------- Float
void CompileComplementFloat() { ReportError(ERR_FLOAT_UNSUPPORTED, "Compliment"); }
