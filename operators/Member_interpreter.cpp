// The interpreter of member rows: picks a row's first form whose guards hold
// and turns its lines into emitter calls. The notation is described in
// operators/README.md.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Instructions.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "operators/Comparisons.h"
#include "operators/Float_forms.h"
#include "operators/Generator_names.h"
#include "operators/Member_table.h"
#include "operators/Multiplier_products.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == separator) {
      std::string_view part = Trim(s.substr(start, i - start));
      if (!part.empty()) parts.push_back(part);
      start = i + 1;
    }
  }
  return parts;
}

// One of a member's own local labels, L1 to L6.
bool IsSkipLabel(std::string_view s) { return s.size() == 2 && s[0] == 'L' && s[1] >= '1' && s[1] <= '6'; }

bool IsNumberText(std::string_view s) { return !s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-'); }

// The operands of one run of a member, and what its forms read of them.
struct Run {
  std::string_view member;
  const MemberOperand& x;
  const MemberOperand& y;
  const MemberOperand& d;
  std::uint32_t k = 0;   // the constant operand's 32-bit pattern
  std::string kt;        // its text unchanged
  std::size_t at = 0;    // where the type letters begin in the name
  LocalLabels labels;  // a label the run never took reads as "E@LB"

  Run(std::string_view name, const MemberOperand& a, const MemberOperand& b, const MemberOperand& c)
      : member(name), x(a), y(b), d(c) {
    // The negate and complement rows take their constant as the source.
    if (name.find("ConstTo") != std::string_view::npos) {
      kt = x.text;
      k = ConstantPattern(kt);
      return;
    }
    // The type letters follow the last underscore: three for an operator
    // (operands and destination), two for a comparison (whose d is its label).
    const std::size_t underscore = name.rfind('_');
    at = underscore == std::string_view::npos || name.size() - underscore < 3 ? name.size() - 3 : underscore + 1;
    const std::string_view letters = name.substr(at);
    const MemberOperand& constant = letters[0] == 'C' && letters[1] != 'C' ? x : y;
    if (letters[0] == 'C' || letters[1] == 'C') {
      kt = constant.text;
      k = ConstantPattern(kt);
    }
  }

  // x, y, d with their bit numbers.
  const MemberOperand* Slot(char c) const { return c == 'x' ? &x : c == 'y' ? &y : c == 'd' ? &d : nullptr; }

  char Letter(int i) const { return member[at + static_cast<std::size_t>(i)]; }

  // A fold of two constants. Division by 0 gives what the run-time routine
  // gives for a zero divisor: the 16-bit and unsigned 32-bit routines all
  // ones and the dividend, the signed 32-bit one 0 and 0.
  std::uint32_t Fold(std::string_view word) const {
    const std::uint32_t a = ConstantPattern(x.text), b = ConstantPattern(y.text);
    if (word == "prod") return a * b;
    if (word == "high") return (a * b) >> 16;
    if (word == "middle") return (a * b) >> 8;
    if (word == "max") return a > b ? a : b;
    if (word == "min") return a < b ? a : b;
    const bool quotient = word == "quot";
    const bool signedDivision = Letter(2) == 'D' && State().Declare.SIGNED_DWORD_TERMS != 0;
    if (b == 0) return signedDivision ? 0u : quotient ? 0xFFFFFFFFu : a;
    if (!signedDivision) return quotient ? a / b : a % b;
    const std::int64_t sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);
    return static_cast<std::uint32_t>(quotient ? sa / sb : sa % sb);
  }

  // A numeric term's value, when the word is one.
  bool Term(std::string_view word, std::int64_t& value) const {
    // Every term begins with a lower-case letter, a digit or a minus sign: a
    // register's name (ZQ4, STATUS) is none.
    if (word.empty() || (word[0] >= 'A' && word[0] <= 'Z')) return false;
    static constexpr std::string_view kBytes[] = {"k0", "k1", "k2", "k3"};
    static constexpr std::string_view kNegBytes[] = {"n0", "n1", "n2", "n3"};
    static constexpr std::string_view kNotBytes[] = {"c0", "c1", "c2", "c3"};
    for (int i = 0; i < 4; ++i) {
      if (word == kBytes[i]) return value = (k >> (8 * i)) & 255u, true;
      if (word == kNegBytes[i]) return value = ((0u - k) >> (8 * i)) & 255u, true;
      if (word == kNotBytes[i]) return value = (~k >> (8 * i)) & 255u, true;
    }
    // The FLOAT constant's bytes (e0 the exponent), and that pattern as one
    // 32-bit number, exponent byte highest, plus one (u0..u3).
    if (word.size() == 2 && (word[0] == 'e' || word[0] == 'u') && word[1] >= '0' && word[1] <= '3') {
      const std::array<std::uint8_t, 4> f = FloatConstantBytesOf(kt);
      const int i = word[1] - '0';
      if (word[0] == 'e') return value = f[static_cast<std::size_t>(i)], true;
      const std::uint32_t next = ((std::uint32_t{f[0]} << 24) | (std::uint32_t{f[1]} << 16) | (f[2] << 8) | f[3]) + 1;
      return value = (next >> (24 - 8 * i)) & 255u, true;
    }
    if (word == "k") return value = k, true;
    if (word == "neg") return value = -static_cast<std::int64_t>(k), true;
    if (word == "com") return value = static_cast<std::uint32_t>(~k), true;
    // Each constant of a member with two: kx of operand 1, ky of operand 2.
    if (word == "kx") return value = ConstantPattern(x.text), true;
    if (word == "ky") return value = ConstantPattern(y.text), true;
    if (word == "kw") return value = k & 0xFFFFu, true;
    // The bit numbers of BIT operands, and operand 1's bit as a mask.
    if (word == "ax") return value = x.bit, true;
    if (word == "by") return value = y.bit, true;
    if (word == "mx") return value = 1 << (x.bit & 7), true;
    if (word == "kh") return value = k >> 8, true;
    if (word == "sum" || word == "diff" || word == "and" || word == "or" || word == "xor" || word == "shl" ||
        word == "shr") {
      const std::uint32_t a = ConstantPattern(x.text), b = ConstantPattern(y.text);
      // A count of 32 or more shifts every bit out, as the code does at run time.
      const std::uint32_t folded = word == "sum"    ? a + b
                                   : word == "diff" ? a - b
                                   : word == "and"  ? a & b
                                   : word == "or"   ? a | b
                                   : word == "xor"  ? a ^ b
                                   : b >= 32        ? 0u
                                   : word == "shl"  ? a << b
                                                    : a >> b;
      value = static_cast<std::int32_t>(folded);
      return true;
    }
    if (word == "prod" || word == "high" || word == "middle" || word == "quot" || word == "rem" || word == "max" ||
        word == "min")
      return value = static_cast<std::int32_t>(Fold(word)), true;
    if (std::size_t mask = word.find('&'); mask != std::string_view::npos && Term(word.substr(0, mask), value)) {
      value &= std::strtoll(std::string(word.substr(mask + 1)).c_str(), nullptr, 10);
      return true;
    }
    if (IsNumberText(word)) return value = std::strtoll(std::string(word).c_str(), nullptr, 10), true;
    return false;
  }

  // A word of a line as text: a byte name, a label, a number (with +n or -n
  // worked out), or the word itself.
  std::string Text(std::string_view word) const {
    if (word == "kt") return kt;
    if (word == "-kt") return "-" + kt;
    if (const MemberOperand* slot = word.empty() ? nullptr : Slot(word[0])) {
      std::string_view suffix = word.substr(1);
      if (suffix.empty() || suffix == "H" || suffix == "HH" || suffix == "HHH") return slot->text + std::string(suffix);
    }
    if (word.size() == 2 && word[0] == 'L' && word[1] >= '1' && word[1] <= '6') {
      const std::string& label = labels[static_cast<std::size_t>(word[1] - '1')];
      return label.empty() ? "E@LB" : label;
    }
    // A comparison's own label, the target of its jump.
    if (word == "L") return d.text;
    std::int64_t value = 0;
    std::size_t sign = word.find_first_of("+-", 1);
    if (sign != std::string_view::npos && Term(word.substr(0, sign), value)) {
      std::int64_t offset = std::strtoll(std::string(word.substr(sign + 1)).c_str(), nullptr, 10);
      // Only literals of one byte are worked out: k1+1 of 255 is 0.
      return std::to_string((word[sign] == '+' ? value + offset : value - offset) & 255);
    }
    if (Term(word, value)) return std::to_string(value);
    return std::string(word);
  }

  // A bit operand: "x.b" (an operand and its bit) or "NAME,n".
  std::pair<std::string, int> Bit(std::string_view word) const {
    std::size_t comma = word.find(',');
    if (comma != std::string_view::npos)
      return {Text(Trim(word.substr(0, comma))), std::atoi(Text(Trim(word.substr(comma + 1))).c_str())};
    if (word.size() > 2 && word.substr(word.size() - 2) == ".b")
      if (const MemberOperand* slot = Slot(word[0])) return {slot->text + std::string(word.substr(1, word.size() - 3)), slot->bit};
    return {Text(word), 0};
  }

  // A word as the operand of another member.
  MemberOperand Operand(std::string_view word) const {
    if (word.size() > 2 && word.substr(word.size() - 2) == ".b") {
      auto [name, bit] = Bit(word);
      return {name, static_cast<std::uint8_t>(bit)};
    }
    return {Text(word), 0};
  }
};

bool InPlace(const std::string& a, const std::string& b) { return GetVariableAddress(a) == GetVariableAddress(b); }

bool Compare(std::int64_t a, std::string_view op, std::int64_t b) {
  if (op == "=") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  return a >= b;
}

bool Guard(const Run& run, std::string_view guard) {
  if (!guard.empty() && guard[0] == '!') return !Guard(run, guard.substr(1));
  if (guard.find_first_not_of("0123456789/") == std::string_view::npos) return Core().In(ParseCoreSet(guard));
  if (guard == "d=x") return InPlace(run.d.text, run.x.text);
  // A DIV32 in the program divides the product the last m@py left.
  if (guard == "dv32") return State().Requests.Requested("dv@32") || State().Requests.Requested("dv@32w");
  if (guard == "pow2") return run.k != 0 && (run.k & (run.k - 1)) == 0;
  if (guard == "d=y") return InPlace(run.d.text, run.y.text);
  // The library writes the routine of this #DISABLE keyword itself: a
  // program that brings its own keeps every call on that routine.
  if (guard.substr(0, 4) == "lib(") return !State().Disables.Disabled(guard.substr(4, guard.size() - 5));
  // The 16-bit routine serves bytes too: the library had no room for both.
  if (guard.substr(0, 5) == "wide(")
    return State().WideRoutinesForBytes.count(std::string(guard.substr(5, guard.size() - 6))) > 0;
  // Compare-and-skip forms, with every variable in the first RAM bank.
  if (guard == "fast") return Core().Can(Capability::CompareSkip) && State().FitsInFirstBank;
  if (guard == "x=WREG") return Core().Can(Capability::AddSubLiteral) && run.x.text == "WREG";
  if (guard == "a=b") return run.x.bit == run.y.bit;
  // A constant whose value as a real is zero (0.0 and -0.0 alike).
  if (guard == "v=0") return std::strtod(run.kt.c_str(), nullptr) == 0;
  if (guard == "v>0") return std::strtod(run.kt.c_str(), nullptr) > 0;
  if (guard == "v<0") return std::strtod(run.kt.c_str(), nullptr) < 0;
  // A positive FLOAT constant that is a power of two: a mantissa of zeros.
  if (guard == "fpow2") {
    const std::array<std::uint8_t, 4> f = FloatConstantBytesOf(run.kt);
    return f[0] != 0 && f[1] == 0 && f[2] == 0 && f[3] == 0;
  }
  if (guard.substr(0, 5) == "bank(") {
    std::vector<std::string_view> names = Split(guard.substr(5, guard.size() - 6), ',');
    return IsSameRamBank(run.Text(names[0]), run.Text(names[1]));
  }
  std::size_t op = guard.find_first_of("=!<>");
  std::size_t opEnd = guard.find_first_not_of("=!<>", op);
  std::string_view term = guard.substr(0, op);
  std::int64_t value = 0;
  std::size_t mask = term.find('&');
  run.Term(term.substr(0, mask), value);
  if (mask != std::string_view::npos) value &= std::strtoll(std::string(term.substr(mask + 1)).c_str(), nullptr, 10);
  std::int64_t against = 0;
  run.Term(guard.substr(opEnd), against);
  return Compare(value, guard.substr(op, opEnd - op), against);
}

// A line the rows cannot mean: the assembler is made to stop on it, so no
// program is built from a member that was written wrongly.
void Unreadable(const Run& run, std::string_view line) {
  EmitLine("\terror \"" + std::string(run.member) + ": " + std::string(line) + "\"");
}

// ----------------------------------------------------------------- words

using Args = std::vector<std::string_view>;
using Word = std::function<void(Run&, const Args&)>;

bool IsRegister(const std::string& text) { return !IsNumberText(text); }

long long Number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }
std::string ByteText(long long value) { return std::to_string(value & 255); }

bool SameRegister(const std::string& a, const std::string& b) {
  return IsRegister(a) && IsRegister(b) && GetVariableAddress(a) == GetVariableAddress(b);
}

// W := v (a register's value or a literal).
void LoadW(const std::string& v) {
  if (IsRegister(v))
    EmitMovf(v, 0);
  else
    EmitMovlw(v);
}

// W := v + C on the 12-bit core, which has no Addlw: a register through an
// increment, a literal through a second literal (the carry out is lost).
void LoadWPlusCarry12(const std::string& v) {
  LoadW(v);
  EmitSkpnc();
  if (IsRegister(v))
    EmitIncf(v, 0);
  else
    EmitMovlw(ByteText(Number(v) + 1));
}

// What the core's arithmetic through the carry has: Addwfc and its kin, or
// no Addlw (the 12-bit core's steps then take the carry in by Incf).
bool CarryArithmetic() { return Core().Can(Capability::CarryArithmetic); }
bool NoAddLiteral() { return !Core().Can(Capability::AddSubLiteral); }
// A carry or borrow into a copy is added by a skipped literal step, where
// there is Addlw but no add through the carry.
bool AdjustByLiteral() { return !CarryArithmetic() && !NoAddLiteral(); }

// The carry and borrow steps below select the bank of their target ahead of
// their one skip, so target and operand may lie in any banks. On the 12-bit
// core (no Addlw) a step whose operand wraps loses its carry out; the rows use
// them there only for a top byte.

// t := t + v + C, with the carry out.
void AddWithCarry(const std::string& t, const std::string& v) {
  if (CarryArithmetic()) {
    LoadW(v);
    EmitAddwfc(t, 1);
  } else if (!IsRegister(v) && Number(v) == 0) {
    EmitMovlw("0");
    EmitSkpnc();
    EmitMovlw("1");
    EmitAddwf(t, 1);
  } else if (NoAddLiteral()) {
    LoadWPlusCarry12(v);
    EmitAddwf(t, 1);
  } else {
    LoadW(v);
    EmitSkpnc();
    EmitAddlw("1"); // W wraps to 0, carry set, only when v is 255 and C was set
    SelectRamBank(t);
    EmitSkpc();
    EmitAddwf(t, 1);
  }
}

// t := t - v - borrow (C clear), with the borrow out; on the 14-bit core as
// the sum t + ~v + C.
void SubtractWithBorrow(const std::string& t, const std::string& v) {
  if (CarryArithmetic()) {
    LoadW(v);
    EmitSubwfb(t, 1);
    return;
  }
  if (NoAddLiteral()) {
    LoadW(v);
    EmitSkpc();
    if (IsRegister(v))
      EmitIncf(v, 0);
    else
      EmitMovlw(ByteText(Number(v) + 1));
    EmitSubwf(t, 1);
    return;
  }
  if (IsRegister(v))
    EmitComf(v, 0);
  else
    EmitMovlw(ByteText(~Number(v)));
  EmitSkpnc();
  EmitAddlw("1");
  SelectRamBank(t);
  EmitSkpc();
  EmitAddwf(t, 1);
}

// t := a (a register or a literal); the carry is kept.
void CopyInto(const std::string& t, const std::string& a) {
  if (IsRegister(a))
    MoveByteToByte(a, t);
  else
    LoadConstantToByte(a, t);
}

// t := a, plus `literal` unless the flag test skips it (14-bit core).
void AdjustInto(const std::string& t, const std::string& a, void (*flagTest)(), const char* literal) {
  LoadW(a);
  flagTest();
  EmitAddlw(literal);
  EmitMovwf(t);
}

// t := a + b + C with the carry out; a and b registers or literals, t may be
// either of them.
void AddInto(const std::string& t, std::string a, std::string b) {
  if (!IsRegister(a)) std::swap(a, b);
  if (SameRegister(t, a)) return AddWithCarry(t, b);
  if (SameRegister(t, b)) return AddWithCarry(t, a);
  const bool bZero = !IsRegister(b) && Number(b) == 0;
  if (!IsRegister(a) && bZero) std::swap(a, b); // t := b + C for a literal b
  if (!IsRegister(b) && Number(a) == 0 && !IsRegister(a)) {
    if (Number(b) == 0) {
      EmitClrf(t);
      EmitRlf(t, 1);
    } else if (CarryArithmetic()) {
      EmitClrf(t);
      EmitMovlw(b);
      EmitAddwfc(t, 1);
    } else if (NoAddLiteral()) {
      LoadWPlusCarry12(b);
      EmitMovwf(t);
    } else {
      AdjustInto(t, b, EmitSkpnc, "1");
    }
  } else if (CarryArithmetic() && IsRegister(a)) {
    LoadW(b);
    EmitAddwfc(a, 0);
    EmitMovwf(t);
  } else if (bZero && AdjustByLiteral()) {
    AdjustInto(t, a, EmitSkpnc, "1");
  } else if (bZero && NoAddLiteral()) {
    LoadWPlusCarry12(a);
    EmitMovwf(t);
  } else {
    CopyInto(t, a);
    AddWithCarry(t, b);
  }
}

// t := a - b - borrow with the borrow out; t may be a or b.
void SubInto(const std::string& t, const std::string& a, const std::string& b) {
  if (SameRegister(t, a)) return SubtractWithBorrow(t, b);
  const bool bZero = !IsRegister(b) && Number(b) == 0;
  if (SameRegister(t, b)) {
    if (CarryArithmetic()) {
      LoadW(a);
      EmitSubfwb(t, 1);
    } else {
      EmitComf(t, 1);
      AddWithCarry(t, a);
    }
  } else if (CarryArithmetic() && (IsRegister(a) || IsRegister(b))) {
    if (IsRegister(a)) {
      LoadW(b);
      EmitSubwfb(a, 0);
    } else {
      LoadW(a);
      EmitSubfwb(b, 0);
    }
    EmitMovwf(t);
  } else if (bZero && AdjustByLiteral()) {
    AdjustInto(t, a, EmitSkpc, "255");
  } else {
    CopyInto(t, a);
    SubtractWithBorrow(t, b);
  }
}

// Each register := 0 - borrow (0, or 255 after a borrow), the borrow kept.
void FillBorrow(const std::vector<std::string>& targets) {
  EmitMovlw("0");
  EmitSkpc();
  EmitMovlw("255");
  for (const std::string& t : targets) EmitMovwf(t);
}

// ---------------------------------------------------------------- shifts

// A shift's count into W. A WORD or DWORD count of 256 or more, and a
// constant one, reach W as 255, which shifts every bit of the widest value
// out, as the count itself would.
void ShiftCountToW(const Run& run, char letter) {
  const std::string& y = run.y.text;
  switch (letter) {
  case 'B': MoveByteToW(y); return;
  case 'T': MoveBitToW(y, run.y.bit); return;
  case 'C': LoadConstantToW(std::to_string(run.k > 255 ? 255 : run.k)); return;
  default: break;
  }
  EmitMovf(y + "H", 0);
  if (letter == 'D') {
    EmitIorwf(y + "HH", 0);
    EmitIorwf(y + "HHH", 0);
  }
  EmitMovlw("255"); // the flags stay those of the upper bytes
  SelectRamBank(y);
  EmitBtfscNoBank("STATUS", 2);
  EmitRaw("Movf", y + ",W");
}

// The routine form of a shift: operand 1 into the routine's value registers
// (ZQ0:ZQ0H for l@sh and r@sh, ZQ2 to ZQ2HHH for ll@sll and ll@slr), the
// count into W, the call, the result into the destination. The 16-bit
// routines leave the low byte in W, but on the 12-bit core, whose return
// loses W.
void ShiftCall(const Run& run, const std::string& routine) {
  const std::string_view letters = run.member.substr(run.member.size() - 3);
  const bool wide = routine.size() > 4; // ll@sll, ll@slr
  LibraryRequestSet& requests = State().Requests;
  const std::string v = wide ? "ZQ2" : "ZQ0";
  if (wide) {
    EnsureSystemVariable("ZQ4");
    EnsureZQ2Dword();
    requests.Request(routine == "ll@sll" ? "ll@sll" : "ll@slr");
  } else {
    EnsureSystemVariable("ZQ0");
    EnsureSystemVariable("ZQ0H");
    constexpr ByCore<bool> kWorksInZq2{true, false, false};  // the 12-bit routines'
    if (kWorksInZq2.On(Core())) EnsureSystemVariable("ZQ2");
    requests.Request(routine == "l@sh" ? "l@sh" : "r@sh");
  }
  const std::string& x = run.x.text;
  switch (letters[0]) {
  case 'B': wide ? MoveByteToDword(x, v) : MoveByteToWord(x, v); break;
  case 'W': wide ? MoveWordToDword(x, v) : MoveWordToWord(x, v); break;
  case 'D': wide ? MoveDwordToDword(x, v) : MoveWordToWord(x, v); break;
  default: // a constant: its low word is all that a 16-bit routine shifts
    if (wide)
      LoadConstantToDword(x, v);
    else
      LoadConstantToWord(std::to_string(ConstantPattern(x) & 0xFFFFu), v);
  }
  ShiftCountToW(run, letters[1]);
  EmitCall(routine);
  const std::string& d = run.d.text;
  const bool inW = !wide && Core().Can(Capability::Return);
  switch (letters[2]) {
  case 'A':
    if (!inW) MoveByteToW(v);
    break;
  case 'B': inW ? MoveWToByte(d) : MoveByteToByte(v, d); break;
  case 'T': inW ? MoveWToBit(d, run.d.bit) : MoveByteToBit(v, d, run.d.bit); break;
  case 'W': inW ? StoreWordResult(v, d) : MoveWordToWord(v, d); break;
  default: MoveDwordToDword(v, d); break;
  }
}

// A shift by a constant count of 2 or more written as a loop: Movlw count,
// then the registers rotated (lowest first for Rlf, highest first for Rrf)
// once per pass. The 16-bit core counts in W itself, the others in ZQ4; the
// loop returns to bank 0 before it jumps back.
void ShiftLoop(Run& run, const Args& a) {
  const std::string label =
      (run.member.substr(0, 3) == "Shl" ? "Sl@lb" : "Sr@lb") + std::to_string(++GeneratorLabelCounter());
  const std::string counter = Core().Can(Capability::WregFile) ? "WREG" : "ZQ4";
  EmitMovlw(run.Text(a[1]));
  if (counter != "WREG") {
    EnsureSystemVariable(counter);
    EmitMovwf(counter);
  }
  EmitLabelLine(label);
  EmitClrc();
  for (std::size_t i = 2; i < a.size(); ++i) (a[0] == "Rlf" ? EmitRlf : EmitRrf)(run.Text(a[i]), 1);
  // The label assumes bank 0. ZQ4 lies there, but WREG is in the access
  // bank and its Decf selects nothing, so on the 16-bit core the bank that
  // the last register chose (a value that runs across a bank boundary) is
  // put back to 0 here.
  if (counter == "WREG") ResetRamBank();
  EmitDecfJumpIfNotZero(counter, label, 1);
}


// ------------------------------------------------------------ products

// An operand or the destination as the bytes its letter gives it.
std::vector<std::string> ByteRegisters(const std::string& name, char letter) {
  const int n = letter == 'D' ? 4 : letter == 'W' ? 2 : 1;
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(ByteName(name, i));
  return names;
}

void MultiplierProduct(const Run& run) {
  auto factor = [&](const MemberOperand& operand, char letter) {
    return letter == 'C' ? ProductFactor::Constant(run.k) : ProductFactor::Registers(ByteRegisters(operand.text, letter));
  };
  EmitMultiplierProduct(factor(run.x, run.Letter(0)), factor(run.y, run.Letter(1)), ByteRegisters(run.d.text, run.Letter(2)));
}

// ------------------------------------------------------ routine operands

// The typed move of an operand of class `from` (B W D T C) into a destination
// of class `to` (A for W, B T W D).
void MoveByClass(const MemberOperand& src, char from, const MemberOperand& dst, char to) {
  const std::string& s = src.text;
  const std::string& d = dst.text;
  switch (from) {
  case 'C':
    if (to == 'A') return LoadConstantToW(s);
    if (to == 'B') return LoadConstantToByte(s, d);
    if (to == 'T') return LoadConstantToBit(s, d, dst.bit);
    if (to == 'W') return LoadConstantToWord(s, d);
    return LoadConstantToDword(s, d);
  case 'T':
    if (to == 'A') return MoveBitToW(s, src.bit);
    if (to == 'B') return MoveBitToByte(s, src.bit, d);
    if (to == 'T') return MoveBitToBit(s, src.bit, d, dst.bit);
    if (to == 'W') return MoveBitToWord(s, src.bit, d);
    return MoveBitToDword(s, src.bit, d);
  case 'B':
    if (to == 'A') return MoveByteToW(s);
    if (to == 'B') return MoveByteToByte(s, d);
    if (to == 'T') return MoveByteToBit(s, d, dst.bit);
    if (to == 'W') return MoveByteToWord(s, d);
    return MoveByteToDword(s, d);
  case 'W':
    if (to == 'A') return MoveWordToW(s);
    if (to == 'B') return MoveWordToByte(s, d);
    if (to == 'T') return MoveWordToBit(s, d, dst.bit);
    if (to == 'W') return MoveWordToWord(s, d);
    return MoveWordToDword(s, d);
  default:
    if (to == 'A') return MoveDwordToW(s);
    if (to == 'B') return MoveDwordToByte(s, d);
    if (to == 'T') return MoveDwordToBit(s, d, dst.bit);
    if (to == 'W') return MoveDwordToWord(s, d);
    return MoveDwordToDword(s, d);
  }
}

// The scratch variables a run-time routine works in, declared in this order,
// and its request.
struct RoutineVariables {
  std::string_view word;
  std::vector<const char*> names;
  std::string_view request;
};

const std::vector<RoutineVariables>& Declarations() {
  static const std::vector<RoutineVariables> rows = {
      {"DeclareMulVars", {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H"}, "m@py"},
      {"DeclareLongMulVars",
       {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH", "ZQ3", "ZQZ", "ZQZH", "ZQZHH", "ZQZHHH"},
       "al@mul"},
      {"DeclareDivVars", {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3"}, "d@vd"},
      {"DeclareByteMulVars", {"ZQ2", "ZQ2H"}, "m@py8"},
      {"DeclareByteDivVars", {"ZQ0", "ZQ0H", "ZQ1", "ZQ2", "ZQ2H", "ZQ3"}, "d@vd8"},
      {"DeclareLongDivVars",
       {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH", "ZQ3", "ZQ3H", "ZQZ", "ZQZH", "ZQZHH",
        "ZQZHHH"},
       "l@div"},
      {"DeclareDigVars", {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H"}, "dig"},
      {"DeclareMaxVars", {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "GPR"}, "ma@x"},
      {"DeclareMinVars", {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "GPR"}, "mi@n"},
      {"DeclareReverseVars", {"ZQ0", "ZQ0H", "ZQ1", "ZQ1H"}, "r@bs"},
      {"DeclareReverse32Vars", {"ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ2", "ZQ2H", "ZQ2HH", "ZQ2HHH"}, "r@bs32"},
  };
  return rows;
}

void Declare(const RoutineVariables& row) {
  for (const char* name : row.names) EnsureSystemVariable(name);
  // m@py counts its passes in ZQ4 on the 12-bit core, in ZQ6H on the others;
  // the 12-bit r@bs counts in ZQ4.
  constexpr ByCore<const char*> kMultiplyCount{"ZQ4", "ZQ6H", "ZQ6H"};
  constexpr ByCore<bool> kReverseCounts{true, false, false};
  if (row.request == "m@py") EnsureSystemVariable(kMultiplyCount.On(Core()));
  if (row.request == "r@bs" && kReverseCounts.On(Core())) EnsureSystemVariable("ZQ4");
  State().Requests.Request(row.request);
}

// A routine's result by the destination: `wide` is the class the result
// register holds (W for a word, D for a dword); with `inW` the routine also
// returns the low byte in W where a return leaves W (not the 12-bit core's
// Retlw).
void StoreResult(const Run& run, const std::string& reg, char wide, bool inW) {
  const char to = run.Letter(2);
  if (inW && Core().Can(Capability::Return) && to != 'D') {
    if (to == 'B') MoveWToByte(run.d.text);
    if (to == 'T') MoveWToBit(run.d.text, run.d.bit);
    if (to == 'W') StoreWordResult(reg, run.d.text);
    return;
  }
  MoveByClass({reg, 0}, wide, run.d, to);
}

void RunForms(Run& run, std::string_view text);

std::string RestOf(const Args& args) {
  std::string text;
  for (std::string_view a : args) text += (text.empty() ? "" : " ") + std::string(a);
  return text;
}

const std::map<std::string_view, Word>& Words() {
  using S = const std::string&;
  auto one = [](void (*f)(S)) { return [f](Run& r, const Args& a) { f(r.Text(a[0])); }; };
  auto two = [](void (*f)(S, S)) { return [f](Run& r, const Args& a) { f(r.Text(a[0]), r.Text(a[1])); }; };
  static const std::map<std::string_view, Word> words = {
      {"MoveWToByte", one(MoveWToByte)},
      {"MoveWToFloat", one(MoveWToFloat)},
      {"MoveByteToFloat", two(MoveByteToFloat)},
      {"MoveWordToFloat", two(MoveWordToFloat)},
      {"MoveDwordToFloat", two(MoveDwordToFloat)},
      {"MoveBitToFloat", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveBitToFloat(n, b, r.Text(a[1])); }},
      {"LoadConstantToFloat", two(LoadConstantToFloat)},
      {"LoadFloatConstantToAarg", one(LoadFloatConstantToAarg)},
      {"DeclareAargVars", [](Run&, const Args&) { DeclareAargVars(); }},
      {"DeclareFloatToIntegerVars", [](Run&, const Args&) { DeclareFloatToIntegerVars(); }},
      {"MoveFloatToAarg", one(MoveFloatToAarg)},
      {"MoveByteToAarg", one(MoveByteToAarg)},
      {"MoveWordToAarg", one(MoveWordToAarg)},
      {"MoveDwordToAarg", one(MoveDwordToAarg)},
      {"MoveAargIntegerToW", [](Run&, const Args&) { MoveAargIntegerToW(); }},
      {"MoveAargIntegerToByte", one(MoveAargIntegerToByte)},
      {"MoveAargIntegerToWord", one(MoveAargIntegerToWord)},
      {"MoveAargIntegerToDword", one(MoveAargIntegerToDword)},
      {"MoveAargIntegerToBit", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveAargIntegerToBit(n, b); }},
      {"Tris", [](Run& r, const Args& a) { EmitTrisShadowStep(r.Text(a[0]), true); }},
      {"Call", one(EmitCall)},
      {"Request",
       [](Run& r, const Args& a) {
         if (FindRequestKey(a[0]) >= 0)
           State().Requests.Request(a[0]);
         else
           Unreadable(r, a[0]);
       }},
      // Each register := 255 (Setf on the 16-bit core).
      {"Set255",
       [](Run& r, const Args& a) {
         for (std::size_t i = 0; i < a.size(); ++i) {
           if (Core().Can(Capability::Setf)) {
             EmitSetf(r.Text(a[i]));
           } else {
             if (i == 0) EmitMovlw("255");
             EmitMovwf(r.Text(a[i]));
           }
         }
       }},
      {"MoveWToWord", one(MoveWToWord)},
      {"MoveWToDword", one(MoveWToDword)},
      {"MoveByteToW", one(MoveByteToW)},
      {"LoadConstantToW", one(LoadConstantToW)},
      {"Bank", one(SelectRamBank)},
      {"MoveByteToByte", two(MoveByteToByte)},
      {"MoveByteToWord", two(MoveByteToWord)},
      {"MoveByteToDword", two(MoveByteToDword)},
      {"MoveWordToByte", two(MoveWordToByte)},
      {"MoveWordToWord", two(MoveWordToWord)},
      {"MoveWordToDword", two(MoveWordToDword)},
      {"MoveDwordToDword", two(MoveDwordToDword)},
      {"LoadConstantToByte", two(LoadConstantToByte)},
      {"LoadConstantToWord", two(LoadConstantToWord)},
      {"LoadConstantToDword", two(LoadConstantToDword)},
      {"AddC", two(AddWithCarry)},
      {"SubB", two(SubtractWithBorrow)},
      {"AddInto", [](Run& r, const Args& a) { AddInto(r.Text(a[0]), r.Text(a[1]), r.Text(a[2])); }},
      {"SubInto", [](Run& r, const Args& a) { SubInto(r.Text(a[0]), r.Text(a[1]), r.Text(a[2])); }},
      {"FillBorrow",
       [](Run& r, const Args& a) {
         std::vector<std::string> names;
         for (std::string_view n : a) names.push_back(r.Text(n));
         FillBorrow(names);
       }},
      {"MoveWToBit", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveWToBit(n, b); }},
      {"MoveBitToW", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveBitToW(n, b); }},
      {"MoveBitToByte", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveBitToByte(n, b, r.Text(a[1])); }},
      {"MoveByteToBit", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[1]); MoveByteToBit(r.Text(a[0]), n, b); }},
      {"MoveWordToBit", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[1]); MoveWordToBit(r.Text(a[0]), n, b); }},
      {"MoveBitToBit",
       [](Run& r, const Args& a) {
         auto [n, b] = r.Bit(a[0]);
         auto [m, c] = r.Bit(a[1]);
         MoveBitToBit(n, b, m, c);
       }},
      {"LoadConstantToBit", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[1]); LoadConstantToBit(r.Text(a[0]), n, b); }},
      {"Ensure", [](Run& r, const Args& a) { for (std::string_view n : a) EnsureSystemVariable(r.Text(n)); }},
      {"Labels", [](Run& r, const Args& a) { r.labels = MakeLocalLabels(std::atoi(std::string(a[0]).c_str())); }},
      {"Label", [](Run& r, const Args& a) { EmitLabelLine(r.Text(a[0])); }},
      {"JumpIfSet", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); EmitBitTestJump(1, n, b, r.Text(a[1])); }},
      {"JumpIfClear", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); EmitBitTestJump(0, n, b, r.Text(a[1])); }},
      {"Warn", [](Run&, const Args& a) { ReportWarning(ERR_TEXT, RestOf(a)); }},
      {"ErrorText",
       [](Run&, const Args& a) {
         ReportError(static_cast<ErrorCode>(std::atoi(std::string(a[0]).c_str())), RestOf(Args(a.begin() + 1, a.end())));
       }},
      // The float families' steps (operators/Float_forms.h).
      {"Float", [](Run& r, const Args& a) { FloatForm(a[0], r.member.substr(r.member.size() - 3), a[1], a[2], r.x, r.y, r.d); }},
      {"ToFloat", [](Run& r, const Args& a) { FloatDelegate(a[0], r.x, r.y, r.d); }},
      {"FloatFold", [](Run& r, const Args& a) { FloatFold(a[0], r.x, r.y, r.d); }},
      {"MulPow2", [](Run& r, const Args&) { MultiplyFloatByConstant(r.x, r.y, r.d); }},
      {"DivPow2", [](Run& r, const Args&) { DivideFloatByConstant(r.x, r.y, r.d); }},
      {"Error", [](Run&, const Args& a) { ReportErrorCode(static_cast<ErrorCode>(std::atoi(std::string(a[0]).c_str()))); }},
      {"ShiftCall", [](Run& r, const Args& a) { ShiftCall(r, std::string(a[0])); }},
      // The product from the 16-bit core's multiplier, at the destination's width.
      {"Product", [](Run& r, const Args&) { MultiplierProduct(r); }},
      // ----- comparisons: L is the member's own label, L1.. its skip labels
      {"Skips",
       [](Run& r, const Args& a) {
         for (int i = 0; i < std::atoi(std::string(a[0]).c_str()) && i < 6; ++i) r.labels[i] = NewComparisonLabel();
       }},
      {"Jump", one(EmitJump)},
      {"F@Jump", one(EmitPagedJump)},
      {"IfNZ", [](Run& r, const Args& a) { JumpOnZero(false, r.Text(a[0])); }},
      {"IfZ", [](Run& r, const Args& a) { JumpOnZero(true, r.Text(a[0])); }},
      {"Tail", one(EmitTruthValueTail)},
      {"ConstJump", [](Run& r, const Args& a) { if (ConstantsRelate(r.x.text, a[0], r.y.text)) EmitJump(r.d.text); }},
      {"ConstValue",
       [](Run& r, const Args& a) {
         if (ConstantsRelate(r.x.text, a[0], r.y.text))
           EmitMovlw("1");
         else
           EmitClrw();
       }},
      // A comparison routine's outcome in W: where a return loads W (the
      // 12-bit Retlw 0) the routines return with the zero flag clear when
      // the relation holds.
      {"RoutineResult",
       [](Run&, const Args&) {
         if (Core().Can(Capability::Return)) return;
         EmitBtfssNoBank("STATUS", 2);
         EmitMovlw("1");
       }},
      {"DeclareCompareRoutineVars", [](Run&, const Args&) { DeclareCompareRoutineVars(); }},
      {"MoveBitToWord", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveBitToWord(n, b, r.Text(a[1])); }},
      {"MoveBitToDword", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveBitToDword(n, b, r.Text(a[1])); }},
      {"LoadWordToWAndHigh", two(LoadWordToWAndHigh)},
      {"MoveFloatToBarg", one(MoveFloatToBarg)},
      {"MoveByteToBarg", one(MoveByteToBarg)},
      {"MoveWordToBarg", one(MoveWordToBarg)},
      {"MoveDwordToBarg", one(MoveDwordToBarg)},
      {"MoveBitToAarg", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveBitToAarg(n, b); }},
      {"MoveBitToBarg", [](Run& r, const Args& a) { auto [n, b] = r.Bit(a[0]); MoveBitToBarg(n, b); }},
      {"LoadFloatConstantToBarg", one(LoadFloatConstantToBarg)},
      {"RequestFloatEqualTest", [](Run&, const Args&) { RequestFloatEqualTest(); }},
      {"RequestFloatGreaterOrEqualTest", [](Run&, const Args&) { RequestFloatGreaterOrEqualTest(); }},
      {"RequestFloatGreaterTest", [](Run&, const Args&) { RequestFloatGreaterTest(); }},
      {"RequestFloatLessTest", [](Run&, const Args&) { RequestFloatLessTest(); }},
      {"Refuse", [](Run&, const Args& a) { ReportError(ERR_TEXT, RestOf(a)); }},
      {"ShiftLoop", ShiftLoop},
      {"Run",
       [](Run& r, const Args& a) {
         auto operand = [&](std::size_t i) { return i < a.size() ? r.Operand(a[i]) : MemberOperand{}; };
         RunOperatorMember(a[0], operand(1), operand(2), operand(3));
       }},
      {"Use", [](Run& r, const Args& a) { RunForms(r, FindMemberRow(a[0])->text); }},
      {"Movff", [](Run& r, const Args& a) { EmitMovff(r.Text(a[0]), r.Text(a[1])); }},
      {"Goto", [](Run& r, const Args& a) { EmitGoto(r.Text(a[0])); }},
      // An operand by its class into a routine's register, a word's or a
      // dword's, or W.
      {"Load16", [](Run& r, const Args& a) { MoveByClass(*r.Slot(a[0][0]), r.Letter(a[0][0] == 'x' ? 0 : 1), {r.Text(a[1]), 0}, 'W'); }},
      {"Load32", [](Run& r, const Args& a) { MoveByClass(*r.Slot(a[0][0]), r.Letter(a[0][0] == 'x' ? 0 : 1), {r.Text(a[1]), 0}, 'D'); }},
      {"LoadW", [](Run& r, const Args& a) { MoveByClass(*r.Slot(a[0][0]), r.Letter(a[0][0] == 'x' ? 0 : 1), {}, 'A'); }},
      // An operand, or a constant value, into the destination by its class.
      {"Copy", [](Run& r, const Args& a) { MoveByClass(*r.Slot(a[0][0]), r.Letter(a[0][0] == 'x' ? 0 : 1), r.d, r.Letter(2)); }},
      {"Store", [](Run& r, const Args& a) { MoveByClass({r.Text(a[0]), 0}, 'C', r.d, r.Letter(2)); }},
      // A routine's result: Result for one that also returns its low byte in
      // W, ResultOf for a word read by name, Result32 for a dword.
      {"Result", [](Run& r, const Args& a) { StoreResult(r, r.Text(a[0]), 'W', true); }},
      // W, a byte result, into the destination by its class (zero-extended).
      {"StoreW",
       [](Run& r, const Args&) {
         const char to = r.Letter(2);
         if (to == 'B') MoveWToByte(r.d.text);
         if (to == 'T') MoveWToBit(r.d.text, r.d.bit);
         if (to == 'W') MoveWToWord(r.d.text);
         if (to == 'D') MoveWToDword(r.d.text);
       }},
      {"ResultOf", [](Run& r, const Args& a) { StoreResult(r, r.Text(a[0]), 'W', false); }},
      {"Result32", [](Run& r, const Args& a) { StoreResult(r, r.Text(a[0]), 'D', false); }},
      // A loop label of its own prefix ("M@LB", "D@LB") from the shared counter.
      {"LoopLabel", [](Run& r, const Args& a) { r.labels[0] = std::string(a[0]) + std::to_string(GeneratorLabelCounter()++); }},
      // The end of a counted loop on the register: page-aware where the
      // device has more than one code page.
      {"LoopEnd",
       [](Run& r, const Args& a) {
         if (TransfersMarked()) {
           EmitDecfJumpIfNotZero(r.Text(a[0]), r.Text(a[1]), 1);
         } else {
           EmitDecfsz(r.Text(a[0]), 1);
           EmitGoto(r.Text(a[1]));
         }
       }},
  };
  static const std::map<std::string_view, Word> all = [] {
    std::map<std::string_view, Word> m = words;
    for (const RoutineVariables& row : Declarations()) m.emplace(row.word, [&row](Run&, const Args&) { Declare(row); });
    return m;
  }();
  return all;
}

// One line of a form, read once: its first word, and the word of the rows
// it names with that word's arguments (none for an instruction line).
struct FormLine {
  std::string_view line, head, rest;
  bool noBank = false;
  const Word* word = nullptr;
  const Instruction* instruction = nullptr; // for a line that is no word
  Args args;
};

// One form of a row: its guards and its lines.
struct Form {
  Args guards;
  std::vector<FormLine> lines;
};

FormLine ReadLine(std::string_view line) {
  FormLine read;
  read.line = line;
  std::size_t blank = line.find(' ');
  read.head = line.substr(0, blank);
  read.rest = blank == std::string_view::npos ? std::string_view() : Trim(line.substr(blank + 1));
  read.noBank = !read.head.empty() && read.head.back() == '-';
  if (read.noBank) read.head.remove_suffix(1);
  if (auto w = Words().find(read.head); w != Words().end()) {
    read.word = &w->second;
    read.args = Split(read.rest, ' ');
  } else {
    read.instruction = FindInstruction(read.head);
  }
  return read;
}

// The forms of a row's text, read on its first run: a program runs the same
// rows thousands of times.
const std::vector<Form>& FormsOf(std::string_view text) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  static std::unordered_map<std::string, std::vector<Form>, Hash, std::equal_to<>> read;
  // The rows' texts stay where they are: found again by where they lie,
  // without hashing the whole text (the content is still compared).
  using Entry = std::pair<const std::string, std::vector<Form>>;
  static std::unordered_map<const char*, const Entry*> byPlace;
  if (auto placed = byPlace.find(text.data()); placed != byPlace.end() && placed->second->first == text)
    return placed->second->second;
  if (auto found = read.find(text); found != read.end()) {
    byPlace[text.data()] = &*found;
    return found->second;
  }
  auto [at, added] = read.emplace(std::string(text), std::vector<Form>());
  byPlace[text.data()] = &*at;
  // The views point into the map's own copy of the text, which stays put.
  const std::string_view kept = at->first;
  for (std::string_view whole : Split(kept, '|')) {
    Form form;
    std::string_view lines = whole;
    if (std::size_t colon = whole.find(':'); colon != std::string_view::npos) {
      lines = whole.substr(colon + 1);
      form.guards = Split(whole.substr(0, colon), ' ');
    }
    for (std::string_view line : Split(lines, ';')) form.lines.push_back(ReadLine(line));
    at->second.push_back(std::move(form));
  }
  return at->second;
}

void Line(Run& run, const FormLine& read) {
  const std::string_view line = read.line, rest = read.rest;
  const bool noBank = read.noBank;
  if (read.word) {
    (*read.word)(run, read.args);
    return;
  }
  if (const Instruction* instruction = read.instruction) {
    switch (instruction->form) {
      case OperandForm::FileDest: {
        std::size_t comma = rest.rfind(',');
        std::string name = run.Text(Trim(rest.substr(0, comma)));
        const int toFile = rest.substr(comma + 1) == "F" ? 1 : 0;
        if (noBank)
          EmitInstructionNoBank(*instruction, name, toFile);
        else
          EmitInstruction(*instruction, name, toFile);
        return;
      }
      case OperandForm::Bit: {
        auto [name, bit] = run.Bit(rest);
        if (noBank)
          EmitInstructionNoBank(*instruction, name, bit);
        else
          EmitInstruction(*instruction, name, bit);
        return;
      }
      case OperandForm::File:
        if (noBank) {
          EmitInstructionNoBank(*instruction, run.Text(rest));
          return;
        }
        [[fallthrough]];
      default:
        if (EmitInstruction(*instruction, run.Text(rest))) return;
        break;
    }
  }
  Unreadable(run, line);
}

void RunForms(Run& run, std::string_view text) {
  for (const Form& form : FormsOf(text)) {
    bool holds = true;
    for (std::string_view guard : form.guards)
      if (!Guard(run, guard)) {
        holds = false;
        break;
      }
    if (!holds) continue;
    for (const FormLine& line : form.lines) Line(run, line);
    return;
  }
}

// What is wrong with one row: each line whose first word is neither a word
// of the rows nor an instruction with an emitter of its form, and each member
// a row names that does not exist.
void RowFaults(const MemberRow& row, std::vector<std::string>& faults) {
  std::string_view text = row.text;
  auto fault = [&](std::string_view what) { faults.push_back(std::string(row.name) + ": " + std::string(what)); };
  for (std::string_view prefix : {"mirror ", "delegate "})
    if (text.substr(0, prefix.size()) == prefix) {
      if (!FindMemberRow(text.substr(prefix.size()))) fault(text);
      return;
    }
  if (text.substr(0, 6) == "error ") return;
  for (std::string_view form : Split(text, '|')) {
    std::string_view lines = form;
    if (std::size_t colon = form.find(':'); colon != std::string_view::npos) lines = form.substr(colon + 1);
    for (std::string_view line : Split(lines, ';')) {
      std::string_view head = line.substr(0, line.find(' '));
      const bool noBank = !head.empty() && head.back() == '-';
      if (noBank) head.remove_suffix(1);
      if (Words().count(head)) {
        if (head == "Use" && !FindMemberRow(Trim(line.substr(3)))) fault(line);
        // A flag's branch on the 16-bit core reaches 127 words: it serves a
        // member's own skip label, a few words on, and never the caller's
        // label, which takes the bit-test jump (JumpIfSet STATUS,2 L).
        if ((head == "IfZ" || head == "IfNZ") && !IsSkipLabel(Trim(line.substr(head.size())))) fault(line);
        continue;
      }
      const Instruction* instruction = FindInstruction(head);
      if (!instruction) {
        fault(line);
        continue;
      }
      const bool writable = noBank ? instruction->form != OperandForm::Bit || instruction->bitNoBank
                                   : instruction->fileDest || instruction->file || instruction->bit || instruction->none;
      if (!writable) fault(line);
    }
  }
}

} // namespace

void RunMemberRow(const MemberRow& row, const MemberOperand& x, const MemberOperand& y, const MemberOperand& d) {
  std::string_view text = row.text;
  if (text.substr(0, 7) == "mirror ") {
    RunOperatorMember(text.substr(7), y, x, d);
    return;
  }
  if (text.substr(0, 9) == "delegate ") {
    RunOperatorMember(text.substr(9), x, y, d);
    return;
  }
  if (text.substr(0, 6) == "error ") {
    ReportErrorCode(static_cast<ErrorCode>(std::atoi(std::string(text.substr(6)).c_str())));
    return;
  }
  Run run(row.name, x, y, d);
  RunForms(run, text);
}

std::vector<std::string> MemberRowFaults(std::span<const MemberRow> rows) {
  std::vector<std::string> faults;
  for (const MemberRow& row : rows) RowFaults(row, faults);
  return faults;
}
