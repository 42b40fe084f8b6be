// Constant loads: a compile-time value into W or a variable with the fewest
// instructions (Clrf for a zero byte, Setf or Movlw 255 for 255, and no Movlw
// when W already holds the byte).
#include <cmath>
#include <cstdlib>
#include <vector>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"

namespace {

// A value truncated toward zero to 64 bits; magnitudes of 2^63 and more give 0.
std::uint64_t Truncated(double value) {
  if (!(std::fabs(value) < 9223372036854775808.0)) return 0;
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

// The integer value of a whole constant text (0 when it is not a number).
std::uint64_t IntegerValue(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double value = std::strtod(begin, &end);
  while (*end == ' ') ++end;
  return *end == '\0' && end != begin ? Truncated(value) : 0;
}

// The longest leading part of the text that forms a number, truncated.
std::uint64_t LeadingValue(const std::string& text) { return Truncated(std::strtod(text.c_str(), nullptr)); }

unsigned ByteOf(std::uint64_t value, int index) { return static_cast<unsigned>((value >> (8 * index)) & 0xFF); }

std::string Decimal(unsigned value) { return std::to_string(value); }

// The literal that loads byte `b` of a constant written `text`: the text as
// written, but a wider number (or a negative one below -128) by the byte
// itself, which the assembler would otherwise cut to its low byte without a
// word (~5 is 4294967290).
std::string ByteLiteral(const std::string& text, unsigned b) {
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool digits = text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
  if (!digits) return text;
  const auto value = static_cast<std::int64_t>(IntegerValue(text));
  return value > 255 || value < -128 ? Decimal(b) : text;
}

// Stores bytes highest first into the given names. The first byte of 255 goes
// through EmitSetf on every core, later ones through Setf on the 16-bit core
// only; a byte equal to the one before reuses W.
void StoreBytes(const std::vector<unsigned>& bytes, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned b = bytes[i];
    if (b == 0) {
      EmitClrf(names[i]);
    } else if (b == 255 && (i == 0 || Core().Can(Capability::Setf))) {
      EmitSetf(names[i]);
    } else {
      if (i == 0 || b != bytes[i - 1]) EmitMovlw(Decimal(b));
      EmitMovwf(names[i]);
    }
  }
}

std::vector<std::string> DwordNames(const std::string& x) { return {x + "HHH", x + "HH", x + "H", x}; }

// One byte of a constant: Clrf for 0, Setf for 255 on the 16-bit core,
// otherwise Movlw and Movwf.
void StoreByteNoReuse(unsigned b, const std::string& name) {
  if (b == 0)
    EmitClrf(name);
  else if (b == 255 && Core().Can(Capability::Setf))
    EmitSetf(name);
  else {
    EmitMovlw(Decimal(b));
    EmitMovwf(name);
  }
}

// The four bytes of a float constant, stored lowest mantissa byte first.
void StoreFloatBytes(const std::string& text, const std::string& x) {
  auto encoded = FloatConstantBytesOf(text);
  StoreBytes({encoded[3], encoded[2], encoded[1], encoded[0]}, DwordNames(x));
}

// On the 16-bit core, the number (0, 1, 2) of the FSR pointer whose low byte
// is at the register's address, or -1.
int FsrPointerNumber(const std::string& x) {
  if (!IsCore16()) return -1;
  std::int32_t address = GetVariableAddress(x);
  for (int n = 0; n < 3; ++n)
    if (address == GetVariableAddress("FSR" + std::to_string(n) + "L")) return n;
  return -1;
}

bool IsTrisOrOptionCopy(const std::string& x) {
  return x == "TRISA" || x == "TRISB" || x == "TRISC" || x == "TRISIO" || x == "OPTION_REG";
}

void TruncationWarning(const std::string& value, const char* fit) {
  ReportWarning(ERR_TEXT, "Value will be truncated to " + value + fit);
}

// The bit set or cleared, then a TRIS or OPTION copy brought up to date.
void StoreBit(bool set, const std::string& x, int bit) {
  if (set)
    EmitBsf(x, bit);
  else
    EmitBcf(x, bit);
  EmitTrisShadowStep(x, true);
}

} // namespace

void LoadConstantToW(const std::string& text) {
  unsigned b = ByteOf(IntegerValue(text), 0);
  if (b == 0)
    EmitClrw();
  else
    EmitMovlw(Decimal(b));
}

void LoadConstantToByte(const std::string& text, const std::string& x) {
  unsigned b = ByteOf(IntegerValue(text), 0);
  if (IsCore12()) {
    if (b != 0) {
      EmitMovlw(ByteLiteral(text, b));
      EmitMovwf(x);
    } else {
      EmitClrf(x);
      if (IsTrisOrOptionCopy(x)) EmitClrw();
    }
    EmitTrisShadowStep(x, false);
    return;
  }
  if (b == 0) {
    EmitClrf(x);
  } else if (b == 255) {
    EmitSetf(x);
  } else {
    EmitMovlw(ByteLiteral(text, b));
    if (!(Core().Can(Capability::WregFile) && x == "WREG")) EmitMovwf(x);
  }
}

void LoadConstantToBit(const std::string& text, const std::string& x, int bit) {
  unsigned b = ByteOf(IntegerValue(text), 0);
  if (b > 1) {
    ReportWarning(ERR_TEXT, "Values larger than 1 will be treated as 1");
    b = 1;
  }
  StoreBit(b != 0, x, bit);
}

void LoadConstantToWord(const std::string& text, const std::string& x) {
  std::uint64_t value = IntegerValue(text);
  int pointer = FsrPointerNumber(x);
  if (pointer >= 0 && State().Device.lfsrCapable) {
    EmitLfsr(std::to_string(pointer), text);
    return;
  }
  unsigned h = ByteOf(value, 1), l = ByteOf(value, 0);
  std::string high = pointer >= 0 ? "FSR" + std::to_string(pointer) + "H" : x + "H";
  if (h == 0 || (h == 255 && Core().Can(Capability::Setf))) {
    StoreByteNoReuse(h, high);
  } else {
    EmitMovlw(Decimal(h));
    EmitMovwf(high);
    if (l == h) {
      EmitMovwf(x);
      return;
    }
  }
  StoreByteNoReuse(l, x);
}

void LoadConstantToDword(const std::string& text, const std::string& x) {
  std::uint64_t value = IntegerValue(text);
  StoreBytes({ByteOf(value, 3), ByteOf(value, 2), ByteOf(value, 1), ByteOf(value, 0)}, DwordNames(x));
}

void LoadConstantToFloat(const std::string& text, const std::string& x) { StoreFloatBytes(text, x); }

void LoadFloatConstantToW(const std::string& text) {
  std::uint64_t v = LeadingValue(text);
  TruncationWarning(Decimal(ByteOf(v, 0)), "");
  if (v == 0)
    EmitClrw();
  else
    EmitMovlw(Decimal(ByteOf(v, 0)));
}

void LoadFloatConstantToByte(const std::string& text, const std::string& x) {
  std::uint64_t v = LeadingValue(text);
  TruncationWarning(Decimal(ByteOf(v, 0)), " in order to fit a BYTE variable");
  if (v == 0) {
    EmitClrf(x);
  } else if (v == 255) {
    EmitSetf(x);
  } else {
    EmitMovlw(Decimal(ByteOf(v, 0)));
    EmitMovwf(x);
  }
  EmitTrisShadowStep(x, v == 0);
}

void LoadFloatConstantToBit(const std::string& text, const std::string& x, int bit) {
  std::int64_t v = static_cast<std::int64_t>(LeadingValue(text));
  // A value above 1 stores 1, as an integer constant would; both warnings
  // name that value.
  unsigned b = v > 1 ? 1 : static_cast<unsigned>(v & 1);
  TruncationWarning(Decimal(b), " in order to fit a BIT variable");
  if (v > 1) ReportWarning(ERR_TEXT, "Values larger than 1 will be treated as 1");
  StoreBit(b != 0, x, bit);
}

void LoadFloatConstantToWord(const std::string& text, const std::string& x) {
  std::uint64_t v = LeadingValue(text);
  TruncationWarning(Decimal(static_cast<unsigned>(v & 0xFFFF)), " in order to fit a WORD variable");
  StoreByteNoReuse(ByteOf(v, 1), x + "H");
  StoreByteNoReuse(ByteOf(v, 0), x);
}

void LoadFloatConstantToDword(const std::string& text, const std::string& x) {
  std::uint64_t v = LeadingValue(text);
  std::int32_t low32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  TruncationWarning(std::to_string(low32), " in order to fit a DWORD variable");
  StoreBytes({ByteOf(v, 3), ByteOf(v, 2), ByteOf(v, 1), ByteOf(v, 0)}, DwordNames(x));
}

void LoadFloatConstantToFloat(const std::string& text, const std::string& x) {
  auto encoded = FloatConstantBytesOf(text);
  std::vector<std::string> names = DwordNames(x);
  for (int i = 0; i < 4; ++i) LoadConstantToByte(Decimal(encoded[3 - i]), names[i]);
}

// Float constants into the accumulator use the DWORD byte rules.
void LoadFloatConstantToAarg(const std::string& text) {
  EnsureSystemVariable("_AEXP");
  DeclareAargVars();
  StoreFloatBytes(text, "QMZ_AARG");
}

void LoadFloatConstantToBarg(const std::string& text) {
  EnsureSystemVariable("_BEXP");
  DeclareBargVars();
  StoreFloatBytes(text, "QMZ_BARG");
}
