// The value functions ABS, NCD, DCD, SQR, DIG, DIV32, PEEK, VARPTR, RANDOM
// and the SEED statement.
//
// Each function looks at its argument first (without consuming it) to choose
// its routine by the argument's type: a byte argument travels in W to the
// byte entry (ab@s, nc@d, sq@r, dv@32), a wider one or an expression is loaded
// into the scratch register the routine reads in RAM (abs@p, ncd@p, sqr@p,
// dv@32p, abs@p32). The operand loader does the loading, so constants,
// variables, array elements, nested value functions and expressions all take
// one path. On the 14- and 16-bit cores a routine leaves its result's low
// byte in W and the higher bytes in its scratch register; on the 12-bit core
// the whole result is in the scratch register.
#include "expressions/ValueFunctions.h"

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/RamAllocation.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"

namespace {

// What stands at the cursor as a function's argument, read without
// consuming it.
struct Argument {
  bool missing = false;     // nothing there
  bool expression = false;  // more than one operand, or a nested value function
  bool dwordSeen = false;   // an expression with a DWORD operand
  bool floatSeen = false;   // an expression with a FLOAT operand
  char sign = ' ';
  std::uint8_t type = TC_NOT_FOUND;  // a lone operand's TypeCode
  std::uint32_t value = 0;           // a constant's value (its sign applied)
  std::uint32_t bit = 0;             // a BIT's bit number
  std::string word;
  std::string text;                  // a lone operand's assembler text
};

// Keeps the resolver's TypeCode for the caller, which may have resolved its
// destination before the call.
struct KeptType {
  std::uint8_t type = State().Resolved.type;
  ~KeptType() { State().Resolved.type = type; }
};

Argument PeekArgument() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint32_t start = sb.cursor;
  Argument a;
  a.sign = SkipSign();
  PeekToken();
  a.word = sb.wordBuffer;
  if (!a.word.empty() && LookupKeyword(a.word) >= 0 && IsInlineCommand(a.word)) {
    a.expression = true;
    a.type = InlineCommandType(a.word);
    a.dwordSeen = a.type == TC_DWORD;
    a.floatSeen = a.type == TC_FLOAT;
  } else if (CountExpressionOperands() > 1) {
    a.expression = true;
    a.dwordSeen = st.Expr.Scan.dwordOperand;
    a.floatSeen = st.Expr.Scan.floatOperand;
  } else if (a.word.empty() && SkipBlanksPeekChar() != '"') {
    a.missing = true;
  } else {
    ReadTokenWithDots();
    const std::string token = sb.wordBuffer.empty() ? a.word : sb.wordBuffer;
    st.Resolved.type = TC_NOT_FOUND;
    if (SkipBlanksPeekChar() == '"' && token.empty()) {
      a.type = TC_QUOTED;
    } else {
      ResolveOperand(false, token);
      a.type = st.Resolved.type;
      a.text = st.Resolved.text;
      a.bit = st.Resolved.size;
      if (a.type == TC_CONST) {
        const std::uint32_t v = ParseConstantValue(st.Resolved.text);
        a.value = a.sign == '-' ? 0u - v : a.sign == '~' ? ~v : v;
      }
    }
  }
  sb.cursor = start;
  return a;
}

// The errors every function reports alike before it loads anything; true
// when the argument can be loaded.
bool Loadable(const Argument& a, const char* keyword, bool floatForm) {
  if (a.missing) {
    // The loader reports the missing value in its own words.
    LoadNextOperand(TC_NOT_FOUND, "", 0);
    return false;
  }
  if (a.type == TC_QUOTED) {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return false;
  }
  if (!floatForm && (a.type == TC_FLOAT || a.type == TC_FLOAT_CONST || (a.expression && a.floatSeen))) {
    ReportError(ERR_FLOAT_UNSUPPORTED, keyword);
    return false;
  }
  return true;
}

// Skips the argument that was refused, so that the statement's end check
// does not report it a second time.
void SkipRefusedArgument() {
  StatementBuffer& sb = State().Statement;
  sb.cursor = sb.lineLength;
}

bool IsByteArgument(const Argument& a) {
  if (a.expression) return false;
  return a.type == TC_BYTE || a.type == TC_BYTE_ARRAY || a.type == TC_BIT ||
         (a.type == TC_CONST && a.value < 256);
}

// The argument at the cursor into W (a byte) or into a scratch register of
// the kind given.
bool LoadIntoW() { return LoadNextOperand(TC_W, "", 0); }
bool LoadInto(std::uint8_t kind, const std::string& reg) { return LoadNextOperand(kind, reg, 0); }

// Stores a routine's unsigned result of `bytes` bytes into the destination:
// its low byte in W and the bytes above it in reg's H, HH, HHH; all of it in
// reg where a routine's return loads W (the 12-bit core's Retlw).
void StoreResult(int bytes, const std::string& reg, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  const bool core12 = !Core().Can(Capability::Return);
  switch (kind) {
  case TC_BYTE: core12 ? MoveByteToByte(reg, name) : MoveWToByte(name); break;
  case TC_WORD:
  case TC_WORD_ARRAY:
    if (bytes == 1) core12 ? MoveByteToWord(reg, name) : MoveWToWord(name);
    else core12 ? MoveWordToWord(reg, name) : StoreWordResult(reg, name);
    break;
  case TC_DWORD:
    if (bytes == 1) MoveWToDword(name);
    else if (bytes == 2) StoreWordResultToDword(reg, name);
    else StoreDwordResult(reg, name);
    break;
  case TC_BIT: core12 ? MoveByteToBit(reg, name, bit) : MoveWToBit(name, bit); break;
  case TC_W:
  case TC_BYTE_ARRAY:
    if (core12) MoveByteToW(reg);
    break;
  case TC_FLOAT:
    if (bytes == 1) {
      MoveWToFloat(name);
    } else if (bytes == 2) {
      MoveWToByte(reg);
      MoveWordToFloat(reg, name);
    } else {
      MoveWToByte(reg);
      MoveDwordToFloat(reg, name);
    }
    break;
  default: break;
  }
}

void Request(std::string_view flag) { State().Requests.Request(flag); }

// A byte argument goes to the routine's entry that takes it in W, any other
// to the entry that takes a word in wordRegister.
bool CallByteOrWordEntry(const Argument& a, std::string_view byteFlag, const char* byteEntry, std::string_view wordFlag,
                         const char* wordEntry, const char* wordRegister) {
  const bool byte = IsByteArgument(a);
  if (!(byte ? LoadIntoW() : LoadInto(TC_WORD, wordRegister))) return false;
  Request(byte ? byteFlag : wordFlag);
  EmitCall(byte ? byteEntry : wordEntry);
  return true;
}

} // namespace

// ------------------------------------------------------------------------ NCD
void CompileNcd(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  EnsureSystemVariables({"ZQ0", "ZQ0H"});
  const Argument a = PeekArgument();
  if (!Loadable(a, "NCD", false)) return;
  if (!a.expression && a.type == TC_DWORD) {
    ReportError(ERR_UNSUPPORTED_TYPE, a.word);
    return;
  }
  if (!a.expression && a.type == TC_CONST && a.value > 65535) {
    ReportError(ERR_TEXT, "Values larger than 65535 not supported with NCD");
    SkipRefusedArgument();
    return;
  }
  if (!a.expression && a.type == TC_BIT) {
    // The bit is its own highest set bit: 0 or 1.
    LoadNextOperand(kind, name, bit);
    return;
  }
  if (!CallByteOrWordEntry(a, "nc@d", "nc@d", "ncd@w", "ncd@p", "ZQ0"))
    return;
  SkipBlanksPeekChar();
  StoreResult(1, "ZQ0", kind, name, bit);
}

// ------------------------------------------------------------------------ DCD
void CompileDcd(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ4"});
  const Argument a = PeekArgument();
  if (!Loadable(a, "DCD", false)) return;
  if (!a.expression && a.type == TC_DWORD) {
    ReportError(ERR_UNSUPPORTED_TYPE, a.word);
    return;
  }
  if (!a.expression && a.type == TC_BIT) {
    // 1 shifted by the bit: 1 or 2, without the routine.
    ReadTokenWithDots();
    EmitMovlw("1");
    EmitBtfsc(a.text, static_cast<int>(a.bit));
    EmitMovlw("2");
    if (!Core().Can(Capability::Return)) MoveWToByte("ZQ0");  // where StoreResult takes the low byte
    EmitClrf("ZQ0H");
    SkipBlanksPeekChar();
    StoreResult(2, "ZQ0", kind, name, bit);
    return;
  }
  Request("dc@d");
  if (!LoadIntoW()) return;
  EmitCall("dc@d");
  SkipBlanksPeekChar();
  StoreResult(2, "ZQ0", kind, name, bit);
}

// ------------------------------------------------------------------------ SQR
void CompileSqrInteger(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3"});
  const Argument a = PeekArgument();
  if (!Loadable(a, "SQR", false)) return;
  const bool wide = a.expression ? a.dwordSeen : a.type == TC_DWORD || (a.type == TC_CONST && a.value > 65535);
  if (wide) {
    if (!IsCore16()) {
      ReportError(ERR_TEXT, "32-bit square root only available on 16-bit core devices");
      SkipRefusedArgument();
      return;
    }
    EnsureSystemVariables({"ZQ0HH", "ZQ0HHH"});
    if (!LoadInto(TC_DWORD, "ZQ0")) return;
    Request("sqr@32");
    EmitCall("sqr@32l");
    SkipBlanksPeekChar();
    StoreResult(2, "ZQ1", kind, name, bit);
    return;
  }
  if (!a.expression && a.type == TC_BIT) {
    LoadNextOperand(kind, name, bit);
    return;
  }
  if (!CallByteOrWordEntry(a, "sq@r", "sq@r", "sqr@w", "sqr@p", "ZQ0"))
    return;
  SkipBlanksPeekChar();
  StoreResult(1, "ZQ0", kind, name, bit);
}

// ------------------------------------------------------------------------ ABS
void CompileAbs(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  EnsureSystemVariables({"ZQ0", "ZQ0H"});
  // ABS(X) and ABS X alike; after ABS(A - B) the ")" ends the argument, so
  // ABS(A - B) * 2 inside an expression doubles the magnitude.
  const bool paren = SkipOpenParen();
  const Argument a = PeekArgument();
  if (!Loadable(a, "ABS", true)) return;
  if (!a.expression && a.type == TC_BIT) {
    // A BIT is its own magnitude.
    if (kind == TC_FLOAT) {
      ReportError(ERR_UNSUPPORTED_TYPE, "FLOAT");
      return;
    }
    LoadNextOperand(kind, name, bit);
    if (paren && !SkipCloseParen()) ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    return;
  }
  const bool isFloat = a.expression ? a.floatSeen : a.type == TC_FLOAT || a.type == TC_FLOAT_CONST;
  if (isFloat) {
    // A FLOAT's magnitude is the value with its sign bit clear.
    if (kind == TC_FLOAT) {
      if (!LoadInto(TC_FLOAT, name)) return;
      EmitBcf(name + "H", 7);
    } else {
      DeclareFloatToIntegerVars();
      Request("INT@3232");
      if (!LoadInto(TC_FLOAT, "QMZ_AARG")) return;
      EmitBcf("QMZ_AARGH", 7);
      EmitCall("INT@3232");
      switch (kind) {
      case TC_BYTE: MoveAargIntegerToByte(name); break;
      case TC_WORD: case TC_WORD_ARRAY: MoveAargIntegerToWord(name); break;
      case TC_DWORD: MoveAargIntegerToDword(name); break;
      case TC_BIT: MoveAargIntegerToBit(name, bit); break;
      case TC_W: case TC_BYTE_ARRAY: MoveAargIntegerToW(); break;
      default: break;
      }
    }
    if (paren && !SkipCloseParen()) ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    SkipBlanksPeekChar();
    return;
  }
  // The width the argument is signed in: its type's, or for a constant the
  // narrowest that holds it as a signed value, so that ABS 200 is 200 and
  // ABS -70000 is 70000.
  int width = 2;
  if (a.expression) {
    width = a.dwordSeen ? 4 : 2;
  } else if (a.type == TC_CONST) {
    const std::int32_t s = static_cast<std::int32_t>(a.value);
    width = s >= -128 && s <= 127 ? 1 : s >= -32768 && s <= 32767 ? 2 : 4;
    if (a.sign == ' ' && a.value > 0x7FFFFFFFu) width = 4;
  } else {
    width = a.type == TC_BYTE || a.type == TC_BYTE_ARRAY ? 1 : a.type == TC_DWORD ? 4 : 2;
  }
  if (width == 4 && IsCore12()) {
    // The 12-bit core has no 32-bit routine, but a constant's magnitude is
    // known here: the value itself goes to the destination.
    if (a.expression) {
      ReportError(ERR_NOT_ON_CORE12, "32-bit ABS");
      SkipRefusedArgument();
      return;
    }
    SkipSign();
    ReadTokenWithDots();
    const std::uint32_t magnitude = static_cast<std::int32_t>(a.value) < 0 ? 0u - a.value : a.value;
    LoadConstantToByte(std::to_string(magnitude & 255), "ZQ0");
    LoadConstantToByte(std::to_string((magnitude >> 8) & 255), "ZQ0H");
    if (paren) SkipCloseParen();
    SkipBlanksPeekChar();
    StoreResult(2, "ZQ0", kind, name, bit);
    return;
  }
  if (width == 1) {
    if (!LoadIntoW()) return;
    Request("ab@s");
    EmitCall("ab@s");
  } else if (width == 2) {
    if (!LoadInto(TC_WORD, "ZQ0")) return;
    Request("abs@w");
    EmitCall("abs@p");
  } else {
    EnsureSystemVariables({"ZQ0HH", "ZQ0HHH"});
    if (!LoadInto(TC_DWORD, "ZQ0")) return;
    Request("abs@w32");
    EmitCall("abs@p32");
  }
  if (paren && !SkipCloseParen()) {
    ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    return;
  }
  SkipBlanksPeekChar();
  // ab@s leaves a byte whose high byte has no meaning.
  StoreResult(width, "ZQ0", kind, name, bit);
}

// ------------------------------------------------------------------------ DIG
namespace {

// Digit n of a value, counted from the units; 0 past the tenth.
std::uint32_t DecimalDigit(std::uint32_t value, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n && value != 0; ++i) value /= 10;
  return n > 9 ? 0 : value % 10;
}

// DIG of a constant wider than 16 bits on the 12-bit core, which has no
// 32-bit routine: the digits are known here. A constant digit number gives
// its digit; any other is matched against the digits that are not 0. The
// digit ends in ZQ2, where the 12-bit Dig leaves it.
void FoldWideDigit12(std::uint32_t value, bool paren, std::uint8_t kind, const std::string& name,
                     std::uint8_t bit) {
  SkipSign();
  ReadTokenWithDots();
  if (!ExpectComma()) return;
  const Argument digit = PeekArgument();
  if (digit.missing) {
    ReportError(ERR_MISSING_VALUE, "");
    return;
  }
  if (!digit.expression && digit.type == TC_CONST) {
    SkipSign();
    ReadTokenWithDots();
    LoadConstantToByte(std::to_string(DecimalDigit(value, digit.value & 255)), "ZQ2");
  } else {
    // The digit number is read as Dig reads it: its low byte.
    if (!LoadInto(TC_BYTE, "ZQ3")) return;
    EmitClrf("ZQ2");
    for (std::uint32_t n = 0; n <= 9; ++n) {
      const std::uint32_t d = DecimalDigit(value, n);
      if (d == 0) continue;
      EmitMovfToW("ZQ3");
      EmitXorlw(std::to_string(n));
      EmitMovlw(std::to_string(d));
      EmitBtfsc("STATUS", 2);
      EmitMovwf("ZQ2");
    }
  }
  if (paren && !SkipCloseParen()) {
    ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    return;
  }
  SkipBlanksPeekChar();
  StoreResult(1, "ZQ2", kind, name, bit);
}

} // namespace

void CompileDig(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  CompilerState& st = State();
  EmitSourceLineLabel();
  EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H"});
  // DIG(W, 1) and DIG W, 1 alike; the ")" ends the arguments, so
  // DIG(W, 1) + 1 inside an expression adds to the digit.
  const bool paren = SkipOpenParen();
  const Argument a = PeekArgument();
  if (!Loadable(a, "DIG", false)) return;
  const bool wide = a.expression ? a.dwordSeen : a.type == TC_DWORD || (a.type == TC_CONST && a.value > 65535);
  if (wide && IsCore12()) {
    if (!a.expression) return FoldWideDigit12(a.value, paren, kind, name, bit);
    ReportError(ERR_NOT_ON_CORE12, "32-bit DIG");
    SkipRefusedArgument();
    return;
  }
  if (wide)
    EnsureSystemVariables({"GEN3H", "ZQ0HH", "ZQ0HHH", "ZQ1HH", "ZQ1HHH", "ZQ2HH", "ZQ2HHH", "ZQZ", "ZQZH", "ZQZHH",
                           "ZQZHHH"});
  const std::uint8_t valueKind = wide ? TC_DWORD : TC_WORD;
  // The value waits in a temporary while a digit that is computed (and may
  // use the routines' scratch registers) is worked out.
  const std::int32_t depth = st.TemporaryDepth;
  const auto loaded = [&]() {
    const std::string held = AllocTemporary(valueKind);
    if (!LoadInto(valueKind, held) || !ExpectComma()) return false;
    if (PeekArgument().missing) {
      ReportError(ERR_MISSING_VALUE, "");
      return false;
    }
    const std::string digitHeld = AllocTemporary(TC_BYTE);
    if (!LoadInto(TC_BYTE, digitHeld)) return false;
    wide ? MoveDwordToDword(held, "ZQ0") : MoveWordToWord(held, "ZQ0");
    MoveByteToW(digitHeld);
    return true;
  }();
  while (st.TemporaryDepth > depth) ReleaseTemporary();
  if (!loaded) return;
  if (paren && !SkipCloseParen()) {
    ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    return;
  }
  if (wide) {
    Request("dig@32");
    EmitCall("dig@32");
  } else {
    Request("dig");
    EmitCall("dig");
  }
  SkipBlanksPeekChar();
  // dig leaves the digit in W, and in ZQ2 on the 12-bit core.
  constexpr ByCore<const char*> kDigit{"ZQ2", "ZQ0", "ZQ0"};
  StoreResult(1, kDigit.On(Core()), kind, name, bit);
}

// ---------------------------------------------------------------------- DIV32
void CompileDiv32(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3"});
  EmitSourceLineLabel();
  const Argument a = PeekArgument();
  if (!Loadable(a, "DIV32", true)) return;
  // A DWORD divisor divides by its low word, as the routine takes it.
  if (!CallByteOrWordEntry(a, "dv@32", "dv@32", "dv@32w", "dv@32p", "ZQ1"))
    return;
  StoreResult(2, "ZQ0", kind, name, bit);
}

// ---------------------------------------------------------------------- PEEK
void CompilePeek(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  PeekToken();
  if (!sb.wordBuffer.empty() && FindMacro(false, sb.wordBuffer) == 1) {
    ReportError(ERR_MACRO_CALL_POSITION, sb.wordBuffer);
    return;
  }
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  if (token.empty()) {
    ReportError(ERR_MISSING_VALUE, "");
    return;
  }
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const ResolvedOperand r = st.Resolved;
  if (r.type == TC_QUOTED) {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return;
  }
  if (r.type == TC_CONST || r.type == TC_FLOAT_CONST) {
    // The whole address, past 255 too: IRP on the 14-bit core, FSR0H on the
    // 16-bit core.
    const std::int64_t written = r.type == TC_CONST ? ConstantAsWritten(r) : FloatLiteralWhole(r.text);
    if (!DataAddressWithinDevice(written)) return;
    const auto address = static_cast<std::uint32_t>(written);
    if (IsCore16()) {
      EmitLfsr("0", std::to_string(address & 0xFFF));
      EmitMovf("INDF0", 0);
    } else {
      EmitMovlw(std::to_string(address & 255));
      EmitMovwf("FSR");
      const bool high = Core().IndirectHigh(address);
      if (high) EmitSetIndirectHigh();
      EmitMovf("INDF", 0);
      if (high) EmitClearIndirectHigh();
      // FSR's bank bits choose the bank of direct accesses too.
      if (Core().IndirectSelectsBank()) ForceResetRamBank();
    }
  } else if (r.type == TC_BYTE || r.type == TC_WORD || r.type == TC_DWORD) {
    // The address in a variable; a WORD or DWORD reaches past 255.
    const bool wide = r.type != TC_BYTE;
    if (IsCore16()) {
      MoveByteToByte(r.text, "FSR0L");
      if (wide) MoveByteToByte(r.text + "H", "FSR0H");
      else EmitClrf("FSR0H");
      EmitMovf("INDF0", 0);
    } else if (IsCore14()) {
      MoveByteToW(r.text);
      EmitMovwf("FSR");
      EmitClearIndirectHigh();
      if (wide) {
        EmitBtfsc(r.text + "H", 0);
        EmitSetIndirectHigh();
      }
      EmitMovf("INDF", 0);
      EmitClearIndirectHigh();
    } else {
      MoveByteToW(r.text);
      EmitMovwf("FSR");
      EmitMovf("INDF", 0);
      // FSR's bank bits choose the bank of direct accesses too.
      ForceResetRamBank();
    }
  } else {
    ReportError(ERR_UNSUPPORTED_TYPE, token);
    return;
  }
  switch (kind) {
  case TC_BYTE: case TC_BYTE_ARRAY: MoveWToByte(name); break;
  case TC_WORD: case TC_WORD_ARRAY: MoveWToWord(name); break;
  case TC_DWORD: MoveWToDword(name); break;
  case TC_BIT: MoveWToBit(name, bit); break;
  case TC_FLOAT: MoveWToFloat(name); break;
  default: break;
  }
  SkipBlanksPeekChar();
}

// --------------------------------------------------------------------- VARPTR
void CompileVarptr(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  const bool paren = SkipBlanksPeekChar() == '(';
  if (paren) sb.cursor += 1;
  PeekToken();
  if (!sb.wordBuffer.empty() && FindMacro(false, sb.wordBuffer) == 1) {
    ReportError(ERR_MACRO_CALL_POSITION, sb.wordBuffer);
    return;
  }
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  if (token.empty()) {
    ReportError(ERR_MISSING_VALUE, "");
    return;
  }
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const std::string address = std::to_string(GetVariableAddress(token));
  switch (kind) {
  case TC_BYTE: case TC_BYTE_ARRAY: LoadConstantToByte(address, name); break;
  case TC_WORD: case TC_WORD_ARRAY: LoadConstantToWord(address, name); break;
  case TC_DWORD: LoadConstantToDword(address, name); break;
  case TC_BIT: LoadConstantToBit(address, name, bit); break;
  case TC_FLOAT: LoadConstantToFloat(address, name); break;
  case TC_W: LoadConstantToW(std::to_string(GetVariableAddress(token) & 255)); break;
  default: break;
  }
  if (paren && SkipBlanksPeekChar() == ')') sb.cursor += 1;
  SkipBlanksPeekChar();
}

// --------------------------------------------------------------- RANDOM, SEED
namespace {

// The seed: a WORD of its own on every core, so that no routine's scratch use
// disturbs the sequence.
const char* const kSeed = "QMZ#RND";

void EnsureSeed() { EnsureSystemVariables({"QMZ#RND", "QMZ#RNDH"}); }

} // namespace

void CompileRandom(int form, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  Request("rn@dm");
  EnsureSeed();
  EmitCall("rn@dm");
  SkipBlanksPeekChar();
  if (form != kStatementForm) {
    StoreResult(2, kSeed, kind, name, bit);
    return;
  }
  // The statement form stores the new value into the variable after it.
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (word.empty()) {
    ReportError(ERR_MISSING_VALUE, "");
    return;
  }
  ReadTokenWithDots();
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, word);
  const ResolvedOperand r = st.Resolved;
  switch (r.type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT:
    LoadValueInto(' ', TC_WORD, kSeed, 0, r.type, r.text, 0);
    break;
  case TC_BIT: LoadValueInto(' ', TC_WORD, kSeed, 0, TC_BIT, r.text, static_cast<int>(r.size)); break;
  case TC_BYTE_ARRAY:
    sb.wordBuffer = word;
    StoreByteArrayElement(TC_BYTE, kSeed, 0);
    break;
  case TC_WORD_ARRAY:
    sb.wordBuffer = word;
    StoreWordArrayElement(TC_WORD, kSeed, 0);
    break;
  case TC_NOT_FOUND: return; // reported by the resolver
  default: ReportError(ERR_UNSUPPORTED_TYPE, word); return;
  }
  CheckEndOfStatement();
}

void CompileSeed() {
  EmitSourceLineLabel();
  EnsureSeed();
  if (LoadNextOperand(TC_WORD, kSeed, 0)) CheckEndOfStatement();
}
