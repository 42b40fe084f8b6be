// Random conditions against the host's order rules: a generator writes, from
// a fixed seed, many conditions over BYTE, WORD and DWORD variables, BIT
// variables, pins, bits of variables, array elements, constants of every size
// (written in decimal or hexadecimal, or named by SYMBOL) and simple
// expressions, each as a whole-program case whose outcome lands in a result
// variable of its own: IF / ELSE on one line or as a block, IF / ELSEIF / ELSE,
// IF .. THEN label, WHILE and REPEAT (entered once, or counting their trips
// while a loop variable steps past a limit), SELECT CASE with values,
// relations and ranges, and MAX and MIN assignments. The program is compiled
// with the built compiler and run once in gpsim per device; every result is
// compared with what the host evaluator says, and a mismatch is reported with
// the case's BASIC lines, the values it reads, and the expected and actual
// results.
//
// The rules the evaluator follows:
// - BYTE and WORD values are unsigned, DWORD values signed; a comparison of
//   mixed types compares the values (a WORD 65535 is greater than a DWORD -1,
//   a BYTE 200 greater than a DWORD -5), and so do MAX and MIN, whose result
//   is then stored modulo its destination's width. A constant written with
//   a minus is its value there beside any operand.
// - A constant is compared as the number written, whatever its size
//   (W1 = 70000 never holds, W1 < 70000 always). A negative constant against
//   a BYTE or WORD (or BIT) is refused in an ordering relation, and in = and
//   <> it stands for its two's complement in the other operand's width
//   (B1 = -1 holds for 255): the generator writes negative constants against
//   those types only in (in)equalities, within that width, and never names a
//   negative constant. Constants stay within the signed 32-bit range (beside
//   a DWORD a larger one is refused in an ordering and read as its 32-bit
//   pattern in = and <>).
// - An expression operand is computed in a WORD, or in a DWORD when a DWORD
//   takes part (a cast word before it gives its own type), modulo its width;
//   a variable or BYTE array element with a minus or ~ before it is negated
//   or complemented at its own width (-B1 and -BA[I] in a BYTE).
// - A cast before a single variable converts its value to the cast's type
//   (a narrower type keeps the low bytes). A cast stands first in its factor.
// - AND binds tighter than OR and XOR, which combine left to right; a NOT
//   anywhere in a condition (or in two places) negates the condition as a
//   whole, once.
// - A bare operand is true when it is not zero.
// - In SELECT CASE the first CASE line with a matching item runs.
//
// TAVRIN_CONDDIFF_SEED and TAVRIN_CONDDIFF_CASES (environment) choose another
// seed and size for a wider search by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// Value of a variable or operand as the rules above read it.
enum class Kind { Byte, Word, Dword, Bit, Constant };

int Width(Kind k) { return k == Kind::Word ? 16 : k == Kind::Dword ? 32 : 8; }

std::int64_t Wrap(std::int64_t v, Kind k) {
  switch (k) {
  case Kind::Byte: return v & 0xFF;
  case Kind::Word: return v & 0xFFFF;
  case Kind::Dword: return static_cast<std::int32_t>(static_cast<std::uint32_t>(v & 0xFFFFFFFF));
  case Kind::Bit: return v & 1;
  default: return v;
  }
}

const char* TypeWord(Kind k) { return k == Kind::Byte ? "BYTE" : k == Kind::Word ? "WORD" : k == Kind::Dword ? "DWORD" : "BIT"; }

struct Variable {
  std::string name;
  Kind kind;
  std::int64_t value;
};

struct Operand {
  std::string text;
  Kind kind;           // Constant for a number; the temporary's type for an expression
  std::int64_t value;  // as the rules read it (a negative constant keeps its sign)
  bool negativeConstant = false;
  std::string cast;    // a cast word, which stands first in its factor (left operands only)
};

enum class Rel { E, NE, L, LE, G, GE };

bool Holds(std::int64_t l, Rel r, std::int64_t rv) {
  switch (r) {
  case Rel::E: return l == rv;
  case Rel::NE: return l != rv;
  case Rel::L: return l < rv;
  case Rel::LE: return l <= rv;
  case Rel::G: return l > rv;
  case Rel::GE: return l >= rv;
  }
  return false;
}

// The result variable of a case and what it must hold.
struct Case {
  std::string result;    // its name
  Kind resultKind;
  std::string code;      // the BASIC lines
  std::string operands;  // the values it reads, for a failure report
  std::int64_t expected;
};

class Generator {
 public:
  Generator(std::uint32_t seed, bool wide, bool pins) : rng_(seed), wide_(wide), pins_(pins), arrays_(wide) {}

  std::uint32_t Next(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
  bool Chance(int percent) { return Next(100) < static_cast<std::uint32_t>(percent); }

  // A value worth testing for a variable of kind k: boundaries, their
  // neighbours, and a share of values equal to other variables'.
  std::int64_t InterestingValue(Kind k) {
    static const std::int64_t bytes[] = {0, 1, 2, 5, 100, 127, 128, 129, 200, 254, 255};
    static const std::int64_t words[] = {0, 1, 255, 256, 257, 511, 4660, 32767, 32768, 65279, 65280, 65534, 65535};
    static const std::int64_t dwords[] = {0,      1,       -1,         -2,          255,         256,         65535,
                                          65536,  70000,   -70000,     -65536,      -256,        2147483647,  -2147483647 - 1,
                                          8388608, 16777215, -16777216, 2147483646, 305419896,   -305419896};
    if (!pool_.empty() && Chance(25)) {
      const Variable& other = pool_[Next(static_cast<std::uint32_t>(pool_.size()))];
      const std::int64_t v = other.value + static_cast<std::int64_t>(Next(3)) - 1;
      if (v >= 0 || k == Kind::Dword) return Wrap(v, k);
    }
    switch (k) {
    case Kind::Byte: return Chance(70) ? bytes[Next(std::size(bytes))] : Next(256);
    case Kind::Word: return Chance(70) ? words[Next(std::size(words))] : Next(65536);
    case Kind::Dword: return Chance(70) ? dwords[Next(std::size(dwords))] : Wrap(static_cast<std::int64_t>(rng_()), k);
    default: return Next(2);
    }
  }

  void MakePool(int bytes, int words, int dwords, int bits) {
    auto add = [&](const char* prefix, int count, Kind k) {
      for (int i = 0; i < count; ++i) pool_.push_back({prefix + std::to_string(i), k, InterestingValue(k)});
    };
    add("B", bytes, Kind::Byte);
    add("W", words, Kind::Word);
    if (wide_) add("D", dwords, Kind::Dword);
    add("T", bits, Kind::Bit);
    portb_ = Next(256);
    for (std::int64_t& v : byteArray_) v = InterestingValue(Kind::Byte);
    for (std::int64_t& v : wordArray_) v = InterestingValue(Kind::Word);
    byteIndex_ = Next(4);
    wordIndex_ = Next(3);
    for (std::int64_t& v : named_) v = Chance(50) ? InterestingValue(Kind::Byte) : InterestingValue(Kind::Word);
  }

  // The arrays, their index variables and the named constants.
  std::string ExtraDeclarations() const {
    std::string s = "DIM LB AS BYTE\nDIM LW AS WORD\n";
    if (arrays_) s += "DIM BA[4] AS BYTE\nDIM IB AS BYTE\nDIM WA[3] AS WORD\nDIM IW AS BYTE\n";
    if (wide_) s += "DIM LD AS DWORD\n";
    for (std::size_t i = 0; i < std::size(named_); ++i) s += "SYMBOL K" + std::to_string(i) + " = " + std::to_string(named_[i]) + "\n";
    return s;
  }

  const std::vector<Variable>& Pool() const { return pool_; }

  // The pool's assignments, in the program's own words.
  std::string PoolAssignments() const {
    std::string s;
    for (const Variable& v : pool_) s += v.name + " = " + std::to_string(v.value) + "\n";
    if (pins_) s += "TRISB = 0\nPORTB = " + std::to_string(portb_) + "\n";
    if (arrays_) {
      for (int i = 0; i < 4; ++i) s += "BA[" + std::to_string(i) + "] = " + std::to_string(byteArray_[i]) + "\n";
      s += "IB = " + std::to_string(byteIndex_) + "\n";
      for (int i = 0; i < 3; ++i) s += "WA[" + std::to_string(i) + "] = " + std::to_string(wordArray_[i]) + "\n";
      s += "IW = " + std::to_string(wordIndex_) + "\n";
    }
    return s;
  }

  const Variable& AnyVariable(bool bits) {
    for (;;) {
      const Variable& v = pool_[Next(static_cast<std::uint32_t>(pool_.size()))];
      if (bits || v.kind != Kind::Bit) return v;
    }
  }

  void Note(const std::string& name, std::int64_t value) {
    const std::string item = name + "=" + std::to_string(value);
    if (notes_.find(item) == std::string::npos) notes_ += (notes_.empty() ? "" : " ") + item;
  }

  Operand VariableOperand(bool bits) {
    const Variable& v = AnyVariable(bits);
    Note(v.name, v.value);
    return {v.name, v.kind, v.value, false, ""};
  }

  // An array element (a constant or a variable index; a byte element
  // negated, at its own width), a bit of a variable, a named constant, or a
  // variable negated or complemented.
  Operand ElementOperand() {
    const std::uint32_t pick = arrays_ ? Next(10) : 3 + Next(4);  // no arrays in the 12-bit core's RAM
    if (pick < 3) {
      const bool byIndex = Chance(50);
      const int i = byIndex ? byteIndex_ : static_cast<int>(Next(4));
      Note("BA[" + std::to_string(i) + "]", byteArray_[i]);
      const std::string text = "BA[" + (byIndex ? std::string("IB") : std::to_string(i)) + "]";
      if (Chance(25)) return {"-" + text, Kind::Byte, Wrap(-byteArray_[i], Kind::Byte), false, ""};
      return {text, Kind::Byte, byteArray_[i], false, ""};
    }
    if (pick < 5) {
      const Variable& v = AnyVariable(false);
      Note(v.name, v.value);
      const int bit = static_cast<int>(Next(static_cast<std::uint32_t>(Width(v.kind))));
      return {v.name + "." + std::to_string(bit), Kind::Bit, (v.value >> bit) & 1, false, ""};
    }
    if (pick < 6) return NamedConstant();
    if (pick < 7) {  // a variable negated or complemented at its own width
      const Variable& v = AnyVariable(false);
      Note(v.name, v.value);
      const bool negate = Chance(50);
      return {(negate ? "-" : "~") + v.name, v.kind, Wrap(negate ? -v.value : ~v.value, v.kind), false, ""};
    }
    const bool byIndex = Chance(50);
    const int i = byIndex ? wordIndex_ : static_cast<int>(Next(3));
    Note("WA[" + std::to_string(i) + "]", wordArray_[i]);
    return {"WA[" + (byIndex ? std::string("IW") : std::to_string(i)) + "]", Kind::Word, wordArray_[i], false, ""};
  }

  Operand NamedConstant() {
    const std::size_t i = Next(std::size(named_));
    return {"K" + std::to_string(i), Kind::Constant, named_[i], false, ""};
  }

  Operand PinOperand() {
    const int bit = static_cast<int>(Next(8));
    Note("PORTB", portb_);
    return {"PORTB." + std::to_string(bit), Kind::Bit, (portb_ >> bit) & 1, false, ""};
  }

  // A constant near `near` (the other operand's value) or at a boundary.
  // negativeAllowed: the constant may be written with a minus sign.
  Operand ConstantOperand(std::int64_t near, Kind against, bool negativeAllowed) {
    static const std::int64_t edges[] = {0,     1,     2,      127,    128,        255,       256,
                                         257,   32767, 32768,  65535,  65536,      65537,     70000,
                                         16777215, 16777216, 2147483647, 512, 768, 65280, 131072, 196608,
                                         33554432, 50331648};
    std::int64_t v;
    const std::uint32_t pick = Next(10);
    if (pick < 5) v = near + static_cast<std::int64_t>(Next(3)) - 1;
    else if (pick < 8) v = edges[Next(std::size(edges))];
    else v = Next(against == Kind::Byte ? 300 : 70000);
    if (v < 0 && !negativeAllowed) v = -v;
    if (negativeAllowed && Chance(25)) v = -v;
    // a written minus sign needs a magnitude the other operand can hold
    if (v < 0) {
      const std::int64_t limit = against == Kind::Dword || against == Kind::Constant
                                     ? 2147483648LL
                                     : (std::int64_t{1} << Width(against)) - 1;
      if (-v > limit) v = -(1 + static_cast<std::int64_t>(Next(static_cast<std::uint32_t>(std::min<std::int64_t>(limit, 1000)))));
    }
    if (v > 2147483647) v = 2147483647;
    Operand o{std::to_string(v), Kind::Constant, v, v < 0, ""};
    if (v >= 0 && Chance(10)) o.text = Hex(v);
    return o;
  }

  static std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return s;
  }

  static std::string Hex(std::int64_t v) {
    std::ostringstream s;
    s << "$" << std::uppercase << std::hex << v;
    return s.str();
  }

  // X + Y, X - Y or X * Y with at least one variable; a cast word sometimes
  // when the expression is a relation's left operand.
  Operand ExpressionOperand(bool castAllowed = false) {
    const Variable& x = AnyVariable(false);
    Note(x.name, x.value);
    Operand y;
    if (Chance(60)) {
      const Variable& v = AnyVariable(false);
      Note(v.name, v.value);
      y = {v.name, v.kind, v.value, false, ""};
    } else {
      const std::int64_t c = Chance(80) ? Next(300) : Next(100000);
      y = {std::to_string(c), Kind::Constant, c, false, ""};
    }
    const char* ops[] = {"+", "-", "*"};
    const std::uint32_t op = Next(3);
    std::int64_t exact = op == 0 ? x.value + y.value : op == 1 ? x.value - y.value : x.value * y.value;
    Kind k = x.kind == Kind::Dword || y.kind == Kind::Dword ? Kind::Dword : Kind::Word;
    std::string cast;
    if (castAllowed && Chance(15)) {
      const Kind casts[] = {Kind::Byte, Kind::Word, Kind::Dword};
      k = casts[Next(wide_ ? 3 : 2)];
      cast = std::string(TypeWord(k)) + " ";
    }
    const bool yFirst = Chance(50) && op != 1;
    const std::string text = yFirst ? y.text + " " + ops[op] + " " + x.name : x.name + " " + ops[op] + " " + y.text;
    return {text, k, Wrap(exact, k), false, cast};
  }

  // A single variable under a cast word.
  Operand CastOperand() {
    const Variable& v = AnyVariable(false);
    Note(v.name, v.value);
    const Kind casts[] = {Kind::Byte, Kind::Word, Kind::Dword};
    const Kind k = casts[Next(wide_ ? 3 : 2)];
    return {v.name, k, Wrap(v.value, k), false, std::string(TypeWord(k)) + " "};
  }

  // The left operand of a relation (never a constant when the right one will be).
  Operand LeftOperand() {
    const std::uint32_t pick = Next(100);
    if (pick < 52) return VariableOperand(true);
    if (pick < 62) return ElementOperand();
    if (pick < 72) return ExpressionOperand(true);
    if (pick < 76) return CastOperand();
    if (pick < 80 && pins_) return PinOperand();
    return {"", Kind::Constant, 0, false, ""};  // a constant, chosen once the right side is known
  }

  static bool Ordering(Rel r) { return r != Rel::E && r != Rel::NE; }

  std::string RelText(Rel r) {
    switch (r) {
    // the two characters of a relation may stand apart
    case Rel::E: return Chance(85) ? "=" : Chance(80) ? "==" : "= =";
    case Rel::NE: return Chance(60) ? "<>" : Chance(50) ? "!=" : Chance(50) ? "!" : "< >";
    case Rel::L: return "<";
    case Rel::LE: return Chance(90) ? "<=" : "< =";
    case Rel::G: return ">";
    case Rel::GE: return Chance(90) ? ">=" : "> =";
    }
    return "?";
  }

  // The value a constant stands for against an operand of kind k.
  static std::int64_t Against(const Operand& c, Kind k) {
    if (!c.negativeConstant || k == Kind::Dword || k == Kind::Constant) return c.value;
    return c.value + (std::int64_t{1} << Width(k));
  }

  // One relation: its cast word, the rest of its text, and its truth.
  struct Factor {
    std::string cast, text;
    bool value;
  };
  Factor Relation() {
    Operand left = LeftOperand();
    const bool leftConstant = left.text.empty();
    Rel rel = static_cast<Rel>(Next(6));
    Operand right;
    if (left.kind == Kind::Constant && !leftConstant) {  // a named constant
      right = Chance(85) ? VariableOperand(true) : ExpressionOperand();
    } else if (leftConstant) {
      right = Chance(85) ? VariableOperand(true) : ExpressionOperand();
      const bool unsignedOther = right.kind != Kind::Dword;
      left = ConstantOperand(right.value, right.kind, !(unsignedOther && Ordering(rel)));
    } else {
      const std::uint32_t pick = Next(100);
      if (pick < 45) {
        right = ConstantOperand(left.value, left.kind, left.kind == Kind::Dword || !Ordering(rel));
      } else if (pick < 80) {
        right = VariableOperand(true);
      } else if (pick < 90) {
        right = ElementOperand();
      } else {
        right = ExpressionOperand();
      }
    }
    const std::int64_t l = left.kind == Kind::Constant ? Against(left, right.kind) : left.value;
    const std::int64_t r = right.kind == Kind::Constant ? Against(right, left.kind) : right.value;
    const std::string blank = Chance(85) ? " " : "";  // B1=5 as well as B1 = 5
    return {left.cast, left.text + blank + RelText(rel) + blank + right.text, Holds(l, rel, r)};
  }

  // A bare operand, true when not zero.
  Factor BareOperand() {
    if (pins_ && Chance(20)) {
      const Operand p = PinOperand();
      return {"", p.text, p.value != 0};
    }
    const Operand v = VariableOperand(true);
    return {"", v.text, v.value != 0};
  }

  // A whole condition of one to three factors: AND binds tighter than OR and
  // XOR, which go left to right; a NOT anywhere (or two) negates the whole once.
  std::pair<std::string, bool> Condition() {
    const int factors = 1 + static_cast<int>(Chance(85) ? Next(3) : Next(5));
    std::vector<std::string> texts;
    std::vector<bool> values;
    std::vector<std::string> joins;  // before factor i (i >= 1)
    bool negated = false;
    for (int i = 0; i < factors; ++i) {
      Factor f = Chance(factors == 1 ? 8 : 15) ? BareOperand() : Relation();
      if (Chance(negated ? 5 : 15)) {
        negated = true;
        f.text = (Chance(70) ? "NOT " : Chance(50) ? "not " : "! ") + f.text;
      }
      texts.push_back(f.cast + f.text);
      values.push_back(f.value);
      if (i > 0) {
        const std::uint32_t j = Next(10);
        joins.push_back(j < 4 ? "AND" : j < 8 ? "OR" : "XOR");
      }
    }
    // and-terms, then OR/XOR left to right
    std::vector<bool> terms{values[0]};
    std::vector<std::string> termJoins;
    for (int i = 1; i < factors; ++i) {
      if (joins[i - 1] == "AND") terms.back() = terms.back() && values[i];
      else {
        termJoins.push_back(joins[i - 1]);
        terms.push_back(values[i]);
      }
    }
    bool truth = terms[0];
    for (std::size_t i = 1; i < terms.size(); ++i) truth = termJoins[i - 1] == "OR" ? (truth || terms[i]) : (truth != terms[i]);
    if (negated) truth = !truth;
    std::string text = texts[0];
    for (int i = 1; i < factors; ++i) text += " " + (Chance(90) ? joins[i - 1] : Lower(joins[i - 1])) + " " + texts[i];
    return {text, truth};
  }

  void BeginCase() { notes_.clear(); }
  std::string Notes() const { return notes_; }

  // One case of any form, its result in `result` (a BYTE unless MAX/MIN).
  Case MakeCase(const std::string& result) {
    BeginCase();
    const std::uint32_t form = Next(100);
    Case c{result, Kind::Byte, "", "", 0};
    if (form < 45) {
      const auto [cond, truth] = Condition();
      if (Chance(50)) c.code = "IF " + cond + " THEN " + result + " = 1 ELSE " + result + " = 2\n";
      else c.code = "IF " + cond + " THEN\n  " + result + " = 1\nELSE\n  " + result + " = 2\nENDIF\n";
      c.expected = truth ? 1 : 2;
    } else if (form < 49) {
      const auto [cond, truth] = Condition();
      c.code = result + " = 2\nIF " + cond + " THEN T" + result + "\nGOTO E" + result + "\nT" + result + ":\n" + result +
               " = 1\nE" + result + ":\n";
      c.expected = truth ? 1 : 2;
    } else if (form < 55) {
      const auto [c1, t1] = Condition();
      const auto [c2, t2] = Condition();
      c.code = "IF " + c1 + " THEN\n  " + result + " = 1\nELSEIF " + c2 + " THEN\n  " + result + " = 2\nELSE\n  " + result +
               " = 3\nENDIF\n";
      c.expected = t1 ? 1 : t2 ? 2 : 3;
    } else if (form < 63) {
      const auto [cond, truth] = Condition();
      c.code = result + " = 2\nWHILE " + cond + "\n  " + result + " = 1\n  BREAK\nWEND\n";
      c.expected = truth ? 1 : 2;
    } else if (form < 71) {
      const auto [cond, truth] = Condition();
      c.code = result + " = 0\nREPEAT\n  INC " + result + "\n  IF " + result + " = 2 THEN BREAK\nUNTIL " + cond + "\n";
      c.expected = truth ? 1 : 2;
    } else if (form < 77) {
      Loop(c);
    } else if (form < 86) {
      Select(c);
    } else {
      MaxMin(c);
    }
    c.operands = notes_;
    return c;
  }

  // SELECT over a variable or an expression: two or three CASE lines of
  // values, relations and ranges, sometimes CASE ELSE; the first line that
  // matches sets the result to its number, none leaves 9.
  void Select(Case& c) {
    Operand x = Chance(60) ? VariableOperand(true) : Chance(50) ? ElementOperand() : ExpressionOperand();
    while (x.kind == Kind::Constant) x = ElementOperand();
    const bool signedX = x.kind == Kind::Dword;
    c.code = c.result + " = 9\nSELECT " + x.text + "\n";
    c.expected = 9;
    const int lines = 2 + static_cast<int>(Next(2));
    for (int n = 1; n <= lines; ++n) {
      const int items = 1 + static_cast<int>(Next(3));
      std::string list;
      bool match = false;
      for (int i = 0; i < items; ++i) {
        std::string item;
        const std::uint32_t pick = Next(10);
        if (pick < 4) {
          const Operand k = Chance(20) ? NamedConstant() : ConstantOperand(x.value, x.kind, signedX);
          item = k.text;
          match = match || Against(k, x.kind) == x.value;
        } else if (pick < 8) {
          static const char* const relTexts[] = {"<", "<=", ">", ">=", "<>", "=", "=<", "=>"};
          static const Rel rels[] = {Rel::L, Rel::LE, Rel::G, Rel::GE, Rel::NE, Rel::E, Rel::LE, Rel::GE};
          const std::uint32_t r = Next(8);
          const Operand k = ConstantOperand(x.value, x.kind, signedX || !Ordering(rels[r]));
          item = std::string(relTexts[r]) + " " + k.text;
          match = match || Holds(x.value, rels[r], Against(k, x.kind));
        } else {
          Operand a = ConstantOperand(x.value, x.kind, signedX);
          Operand b = ConstantOperand(x.value, x.kind, signedX);
          if (a.value > b.value) std::swap(a, b);
          item = a.text + " TO " + b.text;
          match = match || (x.value >= a.value && x.value <= b.value);
        }
        list += (list.empty() ? "" : ", ") + item;
      }
      c.code += "CASE " + list + "\n  " + c.result + " = " + std::to_string(n) + "\n";
      if (match && c.expected == 9) c.expected = n;
    }
    if (Chance(50)) {
      c.code += "CASE ELSE\n  " + c.result + " = 8\n";
      if (c.expected == 9) c.expected = 8;
    }
    c.code += "ENDSELECT\n";
  }

  // A counted loop: a loop variable of the pool's kinds steps from its start
  // while (WHILE) or until (REPEAT) it stands in a relation to a constant;
  // the result counts the trips, at most 20.
  void Loop(Case& c) {
    const Kind kinds[] = {Kind::Byte, Kind::Word, Kind::Dword};
    const Kind k = kinds[Next(wide_ ? 3 : 2)];
    const std::string x = k == Kind::Byte ? "LB" : k == Kind::Word ? "LW" : "LD";
    const std::int64_t start = InterestingValue(k);
    const std::int64_t step = 1 + static_cast<std::int64_t>(Next(Chance(50) ? 3 : 200));
    const bool down = Chance(50);
    const Rel rel = static_cast<Rel>(Next(6));
    const Operand limit = ConstantOperand(start + (down ? -1 : 1) * step * static_cast<std::int64_t>(Next(8)), k,
                                          k == Kind::Dword || !Ordering(rel));
    const std::int64_t lv = Against(limit, k);
    const bool until = Chance(50);
    const std::string test = x + " " + RelText(rel) + " " + limit.text;
    const std::string advance = "  " + x + " = " + x + (down ? " - " : " + ") + std::to_string(step) + "\n  INC " + c.result + "\n";
    c.code = x + " = " + std::to_string(start) + "\n" + c.result + " = 0\n";
    if (until)
      c.code += "REPEAT\n" + advance + "UNTIL " + test + " OR " + c.result + " >= 20\n";
    else
      c.code += "WHILE " + test + " AND " + c.result + " < 20\n" + advance + "WEND\n";
    std::int64_t v = start, n = 0;
    for (;;) {
      if (!until && !(Holds(v, rel, lv) && n < 20)) break;
      v = Wrap(down ? v - step : v + step, k);
      ++n;
      if (until && (Holds(v, rel, lv) || n >= 20)) break;
    }
    Note(x + " from", start);
    c.expected = n;
  }

  // R = X MAX Y or X MIN Y into a BYTE, WORD or DWORD result.
  void MaxMin(Case& c) {
    const Kind dests[] = {Kind::Byte, Kind::Word, Kind::Dword};
    c.resultKind = dests[Next(wide_ ? 3 : 2)];
    const Operand x = VariableOperand(Chance(15));
    Operand y;
    if (Chance(50)) y = VariableOperand(Chance(15));
    else y = ConstantOperand(x.value, x.kind, true);  // a negative constant is a value, beside any operand
    if (!wide_ && y.kind == Kind::Constant && y.value > 65535) {  // the 12-bit core orders 16 bits at most
      y.value &= 0xFFFF;
      y.text = std::to_string(y.value);
    }
    const std::int64_t yv = y.value;
    const bool max = Chance(50);
    const bool swap = Chance(50);
    c.code = c.result + " = " + (swap ? y.text : x.text) + (max ? " MAX " : " MIN ") + (swap ? x.text : y.text) + "\n";
    c.expected = Wrap(max ? std::max(x.value, yv) : std::min(x.value, yv), c.resultKind);
  }

 private:
  std::mt19937 rng_;
  bool wide_, pins_;
  std::vector<Variable> pool_;
  int portb_ = 0;
  bool arrays_;  // the arrays fit in RAM
  std::int64_t byteArray_[4] = {}, wordArray_[3] = {}, named_[3] = {};
  int byteIndex_ = 0, wordIndex_ = 0;
  std::string notes_;
};

std::int64_t ReadResult(const rig::SimResult& run, const Case& c) {
  const int bytes = Width(c.resultKind) / 8;
  const char* const suffix[] = {"", "H", "HH", "HHH"};
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | run.Byte(c.result + suffix[i]);
  return Wrap(v, c.resultKind);
}

struct Target {
  const char* name;
  const char* device;
  const char* header;
  bool wide;     // DWORD variables
  bool pins;     // PORTB as a pin source
  int bytes, words, dwords, bits;
  int cases;     // per program, as RAM and code space allow
  int padding = 0;  // bytes declared first, so that the program's variables lie in the upper banks
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

std::uint32_t SeedFromEnvironment(std::uint32_t fallback) {
  const char* s = std::getenv("TAVRIN_CONDDIFF_SEED");
  return s ? static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10)) : fallback;
}

int CasesFromEnvironment(int fallback) {
  const char* s = std::getenv("TAVRIN_CONDDIFF_CASES");
  return s ? std::atoi(s) : fallback;
}

class ConditionDiffPrograms : public ::testing::TestWithParam<Target> {};

TEST_P(ConditionDiffPrograms, EveryConditionAgreesWithTheHost) {
  const Target t = GetParam();
  const std::uint32_t seed = SeedFromEnvironment(20261216);
  const int count = CasesFromEnvironment(t.cases);
  std::uint32_t deviceSalt = 2166136261u;  // each device its own conditions
  for (const char* p = t.name; *p; ++p) deviceSalt = (deviceSalt ^ static_cast<unsigned char>(*p)) * 16777619u;
  Generator gen(seed ^ deviceSalt, t.wide, t.pins);
  gen.MakePool(t.bytes, t.words, t.dwords, t.bits);

  std::vector<Case> cases;
  for (int k = 0; k < count; ++k) cases.push_back(gen.MakeCase("R" + std::to_string(k)));

  // Declarations: the pool in among the results, so that operands and
  // results lie in different banks.
  std::string dims;
  for (int i = 0; i * 64 < t.padding; ++i) dims += "DIM PAD" + std::to_string(i) + "[64] AS BYTE\n";
  std::size_t next = 0;
  for (const Case& c : cases) {
    if (next < gen.Pool().size() && gen.Next(4) == 0) {
      const Variable& v = gen.Pool()[next++];
      dims += "DIM " + v.name + " AS " + TypeWord(v.kind) + "\n";
    }
    dims += "DIM " + c.result + " AS " + TypeWord(c.resultKind) + "\n";
  }
  for (; next < gen.Pool().size(); ++next)
    dims += "DIM " + gen.Pool()[next].name + " AS " + TypeWord(gen.Pool()[next].kind) + "\n";

  std::string source = std::string(t.header) + dims + gen.ExtraDeclarations() + gen.PoolAssignments();
  for (const Case& c : cases) source += c.code;
  source += "FINISH:\nSTOP\n";

  rig::TempDir dir;
  rig::Compilation comp = rig::CompileWithLibrary(dir, "PROG.BAS", t.device, source);
  ASSERT_TRUE(comp.Succeeded()) << comp.ResultText() << "\n" << source;
  rig::SimResult run = rig::RunToLabel(comp.assembly, "FINISH", 5'000'000);
  ASSERT_TRUE(run.reachedLabel) << run.output.substr(0, 2000);
  int failures = 0;
  for (const Case& c : cases) {
    const std::int64_t got = ReadResult(run, c);
    if (got == c.expected) continue;
    ++failures;
    ADD_FAILURE() << t.device << " seed " << seed << " " << c.result << ":\n"
                  << c.code << "operands: " << c.operands << "\nexpected " << c.expected << ", got " << got;
  }
  EXPECT_EQ(failures, 0) << "of " << cases.size() << " cases";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ConditionDiffPrograms,
    ::testing::Values(
        Target{"16F877A", "16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", true, true, 6, 6, 8, 2, 70},
        Target{"16F877A_UpperBanks", "16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", true, true, 4, 4,
               5, 2, 40, 192},
        Target{"18F452", "18F452", "DEVICE 18F452\n", true, true, 6, 6, 8, 2, 200},
        // every variable in the first RAM bank: the compare-and-skip forms
        Target{"18F452_FirstBank", "18F452", "DEVICE 18F452\n", true, true, 4, 4, 5, 2, 50},
        Target{"12F509", "12F509", "DEVICE 12F509\n", false, false, 3, 1, 0, 1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
