// Random integer assignments, compiled as whole programs and run once in
// gpsim per device, against the host's arithmetic.
//
// A generator makes, from a fixed seed, assignments of one to four operands
// (BYTE, WORD, DWORD and BIT variables, BYTE and WORD array elements with a
// constant, variable or expression index, the destination itself, constants
// of one to four bytes in decimal, hexadecimal or binary, negative ones and
// values at the edges of the sizes), some of them negated (-) or complemented
// (~), joined by + - * & | ^ and << by a constant or a variable, with
// parentheses where the precedence needs them (and now and then where it
// does not, or with a sign before them). Signs work on the exact value: -X is
// 0 - X and ~X is -X - 1. Each assignment writes a variable (or an element of
// a destination array) of its own; many also have a twin whose operands are
// all constants, which the compiler folds. The host evaluator works the exact
// value modulo 2^32 and keeps the destination's bytes of it: the result of an
// integer expression is its exact value modulo 2^(8 x the destination's
// bytes), whatever the operand types and the code form.
//
// Some assignments divide (/ //) or shift right (>>), which is not
// modulo-compatible: their operands are exact (not negative, and no value
// before the division cut by the steps' width). With SIGNED_DWORD_TERMS a
// DWORD division takes values of either sign and divides toward zero.
//
// A failure names the statement, the value expected and the value found.
// TAVRIN_EXPRDIFF_ROUNDS=N runs N programs per device, each from a seed of
// its own, for a wider search than the suite's one program;
// TAVRIN_EXPRDIFF_SEED=S starts from seed S (the one a failure names).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/rig/Rig.h"

namespace {

// splitmix64: the same numbers on every host and library.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  bool Chance(unsigned percent) { return Below(100) < percent; }

private:
  std::uint64_t state_;
};

// A binary operator: its text, its precedence level (higher binds tighter,
// each level left-associative) and its value modulo 2^32.
enum class Op { Add, Sub, Mul, And, Or, Xor, Shl, Div, Mod, Shr, SignedDiv, SignedMod };
struct OpRow {
  Op op;
  const char* text;
  int level;
};
constexpr OpRow kOps[] = {
    {Op::Add, " + ", 1}, {Op::Sub, " - ", 1}, {Op::Mul, " * ", 2}, {Op::And, " & ", 2},
    {Op::Or, " | ", 1},  {Op::Xor, " ^ ", 1}, {Op::Shl, " << ", 0},
    // Not modulo-compatible: only on exact operands (DivisionTree).
    {Op::Div, " / ", 2}, {Op::Mod, " // ", 2}, {Op::Shr, " >> ", 0},
    // DWORD division under SIGNED_DWORD_TERMS: toward zero, the remainder
    // with the dividend's sign.
    {Op::SignedDiv, " / ", 2}, {Op::SignedMod, " // ", 2},
};
constexpr std::uint32_t kModularOps = 7;
const OpRow& RowOf(Op op) {
  for (const OpRow& r : kOps)
    if (r.op == op) return r;
  return kOps[0];
}

std::uint32_t Apply(Op op, std::uint32_t a, std::uint32_t b) {
  switch (op) {
  case Op::Add: return a + b;
  case Op::Sub: return a - b;
  case Op::Mul: return a * b;
  case Op::And: return a & b;
  case Op::Or: return a | b;
  case Op::Xor: return a ^ b;
  case Op::Shl: return b >= 32 ? 0u : a << b;
  case Op::Div: return a / b;
  case Op::Mod: return a % b;
  case Op::Shr: return b >= 32 ? 0u : a >> b;
  case Op::SignedDiv: return static_cast<std::uint32_t>(static_cast<std::int32_t>(a) / static_cast<std::int32_t>(b));
  case Op::SignedMod: return static_cast<std::uint32_t>(static_cast<std::int32_t>(a) % static_cast<std::int32_t>(b));
  }
  return 0;
}

// A leaf or an operator over two subtrees; either may be negated.
struct Node {
  bool leaf = true;
  std::string text;      // a leaf as written
  std::string constant;  // a leaf as a constant (its value)
  std::uint32_t value = 0;
  Op op = Op::Add;
  char sign = ' ';       // '-' or '~' before a parenthesised group
  bool extraParens = false;
  std::unique_ptr<Node> left, right;
};

constexpr int kLeafLevel = 3;
int LevelOf(const Node& n) { return n.leaf || n.sign != ' ' ? kLeafLevel : RowOf(n.op).level; }

std::uint32_t Evaluate(const Node& n) {
  if (n.leaf) return n.value;
  const std::uint32_t v = Apply(n.op, Evaluate(*n.left), Evaluate(*n.right));
  return n.sign == '-' ? 0u - v : n.sign == '~' ? ~v : v;
}

// The expression's text; folded: every operand written as its constant.
std::string Text(const Node& n, bool folded) {
  if (n.leaf) return folded ? n.constant : n.text;
  const int level = RowOf(n.op).level;
  std::string l = Text(*n.left, folded), r = Text(*n.right, folded);
  if (LevelOf(*n.left) < level || n.left->extraParens) l = "(" + l + ")";
  if (LevelOf(*n.right) <= level || n.right->extraParens) r = "(" + r + ")";
  const std::string whole = l + RowOf(n.op).text + r;
  return n.sign != ' ' ? n.sign + ("(" + whole + ")") : whole;
}

std::uint32_t Mask(int bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1u; }
const char* TypeName(int bytes) { return bytes == 1 ? "BYTE" : bytes == 2 ? "WORD" : bytes == 4 ? "DWORD" : "BIT"; }

// A constant as the program writes it: decimal, or now and then hexadecimal
// or binary.
std::string ConstantText(std::uint32_t v, Random& random) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  const unsigned form = random.Below(100);
  if (form < 12) {
    do text.insert(text.begin(), digits[v & 15u]); while ((v >>= 4) != 0);
    return "$" + text;
  }
  if (form < 16 && v < 65536) {
    do text.insert(text.begin(), digits[v & 1u]); while ((v >>= 1) != 0);
    return "%" + text;
  }
  return std::to_string(v);
}

// The program's operands: variables with values set at its start.
struct Variable {
  std::string name;
  int bytes; // 0: BIT
  std::uint32_t value;
};
struct Array {
  std::string name;
  int bytes; // 1 or 2 a element
  std::vector<std::uint32_t> values;
};

struct Device {
  const char* name;
  const char* header;
  bool dwords;          // DWORD variables and destinations
  int destinationBytes; // RAM for the assignments' destinations
  int foldPercent;      // assignments that also get a folded twin
  int byteVars, wordVars, dwordVars, bitVars;
  int arrayLength;      // operand arrays (0: none)
  int resultLength;     // destination arrays (0: none)
  int divisionPercent;  // assignments with / // or >>
  bool signedDivision;  // DECLARE SIGNED_DWORD_TERMS: DWORD division signed
  const char* label;    // the test's name
  bool bankSpans = false; // PIC18: some variables placed across bank boundaries
};

// PIC18 variables placed across the boundaries of the 256-byte RAM banks
// (DIM ... AT): two operands, and the first destinations of each size.
struct Span {
  const char* name;
  int address;
};
constexpr Span kSpans[] = {{"VD0", 0x0FE}, {"VW0", 0x1FF}, {"D4", 0x2FE}, {"D2", 0x3FF}, {"D1", 0x4FF}};
std::string At(const std::string& name, bool spans) {
  if (spans)
    for (const Span& span : kSpans)
      if (name == span.name) return " AT " + std::to_string(span.address);
  return "";
}

// An assignment and the value its destination must hold: a variable, or an
// element of a destination array (element >= 0).
struct Check {
  std::string destination;
  int element;
  int bytes;
  std::string statement;
  std::uint32_t expected;
};

class Generator {
public:
  Generator(const Device& device, std::uint64_t seed) : device_(device), random_(seed) {}

  std::string Program(std::vector<Check>& checks) {
    MakeOperands();
    std::string dims, sets, body;
    for (const Variable& v : vars_)
      dims += "DIM " + v.name + " AS " + TypeName(v.bytes) + At(v.name, device_.bankSpans) + "\n";
    bool spanned[5] = {};
    for (const Array& a : arrays_)
      dims += "DIM " + a.name + "[" + std::to_string(a.values.size()) + "] AS " + TypeName(a.bytes) + "\n";
    for (const Variable& v : vars_) {
      const std::string text = v.bytes == 4 && (v.value & 0x80000000u)
                                   ? "-" + std::to_string(0u - v.value)
                                   : std::to_string(v.value);
      sets += v.name + " = " + text + "\n";
      if (v.bytes > 0) checks.push_back({v.name, -1, v.bytes, v.name + " = " + text, v.value});
    }
    for (const Array& a : arrays_)
      for (std::size_t i = 0; i < a.values.size(); ++i)
        sets += a.name + "[" + std::to_string(i) + "] = " + std::to_string(a.values[i]) + "\n";

    // Destination arrays, each element written once.
    int nextElement[2] = {0, 0};
    const char* resultArray[2] = {"DSB", "DSW"};
    if (device_.resultLength > 0)
      for (int k = 0; k < 2; ++k)
        dims += std::string("DIM ") + resultArray[k] + "[" + std::to_string(device_.resultLength) + "] AS " +
                TypeName(k + 1) + "\n";

    int made = 0, budget = device_.destinationBytes;
    while (budget > 0) {
      constexpr int kSizes[] = {1, 2, 4};
      // The destinations stay within their RAM: the last one, and a folded
      // twin, only as wide as the bytes left.
      int bytes = kSizes[random_.Below(device_.dwords ? 3 : 2)];
      while (bytes > budget) bytes /= 2;
      const int maxOperands = bytes == 4 ? 3 : 4;
      const int operands = 1 + static_cast<int>(random_.Below(static_cast<std::uint32_t>(maxOperands)));
      // An element of a destination array, or a variable that may be an
      // operand of its own expression (set first).
      const bool element = bytes < 4 && device_.resultLength > 0 && random_.Chance(20) &&
                           nextElement[bytes - 1] < device_.resultLength;
      self_.reset();
      std::string dest, preset;
      if (element) {
        const int k = nextElement[bytes - 1]++;
        const std::uint32_t ix = vars_[vars_.size() - 2].value; // IXB
        std::string index = std::to_string(k);
        if (random_.Chance(50) && static_cast<std::uint32_t>(k) >= ix)
          index = k == static_cast<int>(ix) ? "IXB" : "IXB + " + std::to_string(k - static_cast<int>(ix));
        dest = std::string(resultArray[bytes - 1]) + "[" + index + "]";
      } else {
        dest = "R" + std::to_string(made++);
        // The first destination of each size may lie across a bank boundary.
        const std::string spanAt = spanned[bytes] ? "" : At("D" + std::to_string(bytes), device_.bankSpans);
        spanned[bytes] = true;
        dims += "DIM " + dest + " AS " + TypeName(bytes) + spanAt + "\n";
        budget -= bytes;
        if (random_.Chance(25)) {
          self_ = Variable{dest, bytes, static_cast<std::uint32_t>(random_.Next()) & Mask(bytes)};
          preset = dest + " = " + std::to_string(self_->value);
        }
      }
      std::unique_ptr<Node> tree = random_.Chance(static_cast<unsigned>(device_.divisionPercent))
                                       ? DivisionTree(bytes, operands)
                                       : Build(operands, operands <= 3);
      const std::uint32_t expected = Evaluate(*tree) & Mask(bytes);
      const std::string statement = dest + " = " + Text(*tree, false);
      body += (preset.empty() ? "" : preset + "\n") + statement + "\n";
      checks.push_back(Check{element ? std::string(resultArray[bytes - 1]) : dest,
                             element ? nextElement[bytes - 1] - 1 : -1, bytes,
                             preset.empty() ? statement : preset + " : " + statement, expected});
      if (random_.Chance(static_cast<unsigned>(device_.foldPercent)) && budget >= bytes) {
        const std::string twin = "R" + std::to_string(made++);
        dims += "DIM " + twin + " AS " + TypeName(bytes) + "\n";
        budget -= bytes;
        const std::string folded = twin + " = " + Text(*tree, true);
        body += folded + "\n";
        checks.push_back({twin, -1, bytes, folded, expected});
      }
    }
    return std::string(device_.header) + dims + sets + body + "FINISH:\nEND\n";
  }

private:
  void MakeOperands() {
    auto add = [&](const char* prefix, int count, int bytes) {
      for (int i = 0; i < count; ++i) {
        std::uint32_t v = random_.Chance(25) ? Special() : static_cast<std::uint32_t>(random_.Next());
        v = bytes == 0 ? (i & 1) ^ 1 : v & Mask(bytes);
        vars_.push_back({prefix + std::to_string(i), bytes, v});
      }
    };
    add("VB", device_.byteVars, 1);
    add("VW", device_.wordVars, 2);
    if (device_.dwords) add("VD", device_.dwordVars, 4);
    add("VT", device_.bitVars, 0);
    // A shift count held in a variable.
    vars_.push_back({"SC", 1, random_.Chance(90) ? random_.Below(32) : 32 + random_.Below(9)});
    if (device_.arrayLength > 0) {
      for (int bytes : {1, 2}) {
        Array a{bytes == 1 ? "ARB" : "ARW", bytes, {}};
        for (int i = 0; i < device_.arrayLength; ++i)
          a.values.push_back((random_.Chance(25) ? Special() : static_cast<std::uint32_t>(random_.Next())) &
                             Mask(bytes));
        arrays_.push_back(a);
      }
      // The variable indexes, a BYTE and a WORD, last.
      vars_.push_back({"IXB", 1, random_.Below(static_cast<std::uint32_t>(device_.arrayLength))});
      vars_.push_back({"IXW", 2, random_.Below(static_cast<std::uint32_t>(device_.arrayLength))});
    }
  }

  // wide: DWORD variables may stand (not in expressions of more than three
  // operands, which refuse them); bit: BIT variables may stand (not as the
  // value shifted, which refuses them).
  std::unique_ptr<Node> Leaf(bool wide, bool bit) {
    auto n = std::make_unique<Node>();
    if (random_.Chance(55)) {
      if (self_ && (wide || self_->bytes < 4) && random_.Chance(25)) {
        n->text = self_->name;
        n->value = self_->value;
      } else if (!arrays_.empty() && random_.Chance(15)) {
        const Array& a = arrays_[random_.Below(static_cast<std::uint32_t>(arrays_.size()))];
        std::string index;
        std::uint32_t at = 0;
        if (random_.Chance(50)) {
          at = random_.Below(static_cast<std::uint32_t>(a.values.size()));
          index = std::to_string(at);
        } else {
          const Variable& ix = vars_[vars_.size() - 1 - random_.Below(2)];
          at = ix.value;
          index = ix.name;
          const auto room = static_cast<std::uint32_t>(a.values.size()) - 1 - at;
          if (room > 0 && random_.Chance(30)) {
            const std::uint32_t step = 1 + random_.Below(room);
            at += step;
            index += " + " + std::to_string(step);
          }
        }
        n->text = a.name + "[" + index + "]";
        n->value = a.values[at];
      } else {
        // The variables, not the indexes (the last two when there are arrays).
        const std::size_t count = vars_.size() - (arrays_.empty() ? 0 : 2);
        const Variable* pick = nullptr;
        do pick = &vars_[random_.Below(static_cast<std::uint32_t>(count))];
        while ((pick->bytes == 4 && !wide) || (pick->bytes == 0 && !bit));
        n->text = pick->name;
        n->value = pick->value;
      }
      n->constant = std::to_string(n->value);
      // A BIT takes no sign; the sign is part of the leaf's value.
      const bool isBit = n->text.rfind("VT", 0) == 0;
      if (!isBit && random_.Chance(10)) {
        const char sign = random_.Chance(60) ? '-' : '~';
        n->value = sign == '-' ? 0u - n->value : ~n->value;
        n->text = sign + n->text;
        n->constant = sign + n->constant;
      }
    } else if (random_.Chance(20)) {
      // Values at the edges of the sizes, and those a code generator might
      // treat apart (0, 1, powers of two).
      const std::uint32_t v = Special();
      const bool negative = v >= 0x80000000u && v != 0x80000000u && random_.Chance(70);
      n->text = negative ? "-" + std::to_string(0u - v) : ConstantText(v, random_);
      n->value = v;
      n->constant = n->text;
    } else {
      // One to four bytes, a third of them negative.
      const int bytes = 1 + static_cast<int>(random_.Below(4));
      std::uint32_t magnitude = static_cast<std::uint32_t>(random_.Next()) & (Mask(bytes) >> 1);
      if (bytes > 1) magnitude |= 1u << (8 * bytes - 9); // needs all its bytes
      if (random_.Chance(33)) {
        n->text = "-" + std::to_string(magnitude);
        n->value = 0u - magnitude;
      } else if (random_.Chance(5)) {
        n->text = "~" + std::to_string(magnitude);
        n->value = ~magnitude;
      } else {
        if (random_.Chance(20)) magnitude |= 1u << (8 * bytes - 1);
        n->text = ConstantText(magnitude, random_);
        n->value = magnitude;
      }
      n->constant = n->text;
    }
    return n;
  }

  // An assignment with a division, a remainder or a shift right, whose
  // operands are exact: not negative, and every value up to the division
  // within its steps' width (WORD steps unless a DWORD takes part, where
  // below 2^31 signed and unsigned division agree). One more operator may
  // follow, which is modulo-compatible.
  std::unique_ptr<Node> DivisionTree(int bytes, int operands) {
    auto node = [](Op op, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
      auto n = std::make_unique<Node>();
      n->leaf = false;
      n->op = op;
      n->left = std::move(l);
      n->right = std::move(r);
      return n;
    };
    if (device_.signedDivision && bytes == 4 && random_.Chance(60)) return SignedDivisionTree(operands);
    for (;;) {
      const bool wide = device_.dwords && operands <= 3;
      bool dwordStep = bytes == 4;
      std::uint64_t largest = 0;
      auto clean = [&](bool nonzero, bool bit) {
        for (;;) {
          std::unique_ptr<Node> n = Leaf(wide, bit);
          if (n->value < (1u << 31) && (n->value != 0 || !nonzero) && n->text[0] != '-' && n->text[0] != '~') {
            dwordStep = dwordStep || n->text.rfind("VD", 0) == 0;
            largest = std::max<std::uint64_t>(largest, n->value);
            return n;
          }
        }
      };
      const Op op = std::array{Op::Div, Op::Mod, Op::Shr}[random_.Below(3)];
      const int after = operands >= 3 && random_.Chance(50) ? 1 : 0;
      const int leftCount = std::max(1, std::min(2, operands - 1 - after));
      // A BIT is refused as the value shifted right or divided with //.
      std::unique_ptr<Node> left = clean(false, op == Op::Div || leftCount > 1);
      if (leftCount == 2) {
        const Op inner = std::array{Op::Add, Op::Mul, Op::And, Op::Or, Op::Xor}[random_.Below(5)];
        left = node(inner, std::move(left), clean(false, true));
        const std::uint64_t a = left->left->value, b = left->right->value;
        largest = std::max(largest, inner == Op::Add ? a + b : inner == Op::Mul ? a * b : Evaluate(*left));
      }
      std::unique_ptr<Node> right;
      if (op == Op::Shr) {
        right = ShiftCount();
      } else {
        right = clean(true, false); // a BIT divisor is refused
      }
      if (largest >= (dwordStep ? 1ull << 31 : 1ull << 16)) continue;
      std::unique_ptr<Node> tree = node(op, std::move(left), std::move(right));
      if (after) {
        tree->extraParens = op == Op::Shr;
        const Op next = kOps[random_.Below(kModularOps - 1)].op; // not <<
        tree = random_.Chance(50) ? node(next, std::move(tree), Leaf(wide, true))
                                  : node(next, Leaf(wide, true), std::move(tree));
      }
      return tree;
    }
  }

  // A DWORD division or remainder of values of either sign, under
  // SIGNED_DWORD_TERMS, into a DWORD; one more operator may follow.
  std::unique_ptr<Node> SignedDivisionTree(int operands) {
    auto n = std::make_unique<Node>();
    n->leaf = false;
    n->op = random_.Chance(50) ? Op::SignedDiv : Op::SignedMod;
    do {
      n->left = Leaf(true, false);
      n->right = Leaf(true, false);
    } while (n->right->value == 0 || (n->left->value == 0x80000000u && n->right->value == 0xFFFFFFFFu));
    if (operands < 3) return n;
    auto tree = std::make_unique<Node>();
    tree->leaf = false;
    tree->op = kOps[random_.Below(kModularOps - 1)].op;
    tree->left = std::move(n);
    tree->right = Leaf(true, true);
    if (random_.Chance(50)) std::swap(tree->left, tree->right);
    return tree;
  }

  // A shift count: a constant, or now and then the variable SC.
  std::unique_ptr<Node> ShiftCount() {
    auto n = std::make_unique<Node>();
    if (random_.Chance(20)) {
      const Variable& sc = *std::find_if(vars_.begin(), vars_.end(), [](const Variable& v) { return v.name == "SC"; });
      n->text = sc.name;
      n->value = sc.value;
      n->constant = std::to_string(sc.value);
      return n;
    }
    n->value = random_.Chance(90) ? random_.Below(32) : 32 + random_.Below(9);
    n->text = n->constant = std::to_string(n->value);
    return n;
  }

  std::uint32_t Special() {
    static constexpr std::uint32_t kValues[] = {
        0,      1,      2,      3,      4,          8,          16,         128,        255,         256,
        257,    32767,  32768,  65535,  65536,      65537,      0xFFFFFFu,  0x1000000u, 0x7FFFFFFFu, 0x80000000u,
        0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFF00u, 0xFFFF0000u, 0xFFFF8000u, 0xFFFFFF80u, 0x8000u, 0x80u, 0x7Fu, 0x100000u};
    return kValues[random_.Below(static_cast<std::uint32_t>(std::size(kValues)))];
  }

  std::unique_ptr<Node> Build(int operands, bool wide, bool bit = true) {
    if (operands == 1) return Leaf(wide, bit);
    auto n = std::make_unique<Node>();
    n->leaf = false;
    n->op = kOps[random_.Below(kModularOps)].op;
    if (n->op == Op::Shl) {
      n->left = Build(operands - 1, wide, false);
      n->right = ShiftCount();
    } else {
      const int left = 1 + static_cast<int>(random_.Below(static_cast<std::uint32_t>(operands - 1)));
      n->left = Build(left, wide);
      n->right = Build(operands - left, wide);
    }
    n->extraParens = random_.Chance(10);
    if (random_.Chance(6)) n->sign = random_.Chance(60) ? '-' : '~';
    return n;
  }

  const Device& device_;
  Random random_;
  std::vector<Variable> vars_;
  std::vector<Array> arrays_;
  std::optional<Variable> self_;
};

std::uint32_t ValueFound(const rig::SimResult& run, const Check& c) {
  if (c.element >= 0) {
    // Each element has a name of its own (an array may run across banks).
    const std::string element = c.destination + "#" + std::to_string(c.element);
    return c.bytes == 1 ? run.Byte(element) : run.Byte(element) | run.Byte(element + "H") << 8;
  }
  switch (c.bytes) {
  case 1: return run.Byte(c.destination);
  case 2: return run.Word(c.destination);
  default: return run.Dword(c.destination);
  }
}

// Per device: header, DWORDs, destination bytes, fold %, BYTE, WORD, DWORD
// and BIT variables, operand array length, destination array length,
// division %, signed DWORD division, name.
constexpr Device kDevices[] = {
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\n", true, 150, 40, 4, 3, 3, 2, 4, 6, 15, false,
     "16F877A"},
    {"18F452", "DEVICE 18F452\n", true, 1100, 40, 4, 3, 3, 2, 4, 16, 15, false, "18F452"},
    {"12F509", "DEVICE 12F509\n", false, 12, 30, 2, 1, 0, 1, 0, 0, 15, false, "12F509"},
    {"12F509", "DEVICE 12F509\n", false, 6, 30, 2, 1, 0, 1, 2, 0, 15, false, "12F509_Arrays"},
    {"16F505", "DEVICE 16F505\n", false, 16, 30, 3, 2, 0, 1, 2, 2, 15, false, "16F505"},
    {"16F877A", "DEVICE 16F877A\nCONFIG XT_OSC, WDT_OFF, LVP_OFF\nDECLARE SIGNED_DWORD_TERMS ON\n", true, 100, 30,
     4, 3, 3, 2, 4, 6, 40, true, "16F877A_SignedDwordTerms"},
    {"18F452", "DEVICE 18F452\nDECLARE SIGNED_DWORD_TERMS ON\n", true, 150, 30, 4, 3, 3, 2, 4, 6, 40, true,
     "18F452_SignedDwordTerms"},
    {"18F452", "DEVICE 18F452\n", true, 150, 30, 4, 3, 3, 2, 4, 6, 15, false, "18F452_BankSpans", true},
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.label; }

class ExpressionDiff : public ::testing::TestWithParam<Device> {};

TEST_P(ExpressionDiff, ResultsMatchHostArithmetic) {
  const Device& device = GetParam();
  int rounds = 1;
  if (const char* env = std::getenv("TAVRIN_EXPRDIFF_ROUNDS")) rounds = std::max(1, std::atoi(env));
  std::uint64_t first = 0x7A5B1C00u;
  if (const char* env = std::getenv("TAVRIN_EXPRDIFF_SEED")) first = std::strtoull(env, nullptr, 10);
  for (int round = 0; round < rounds; ++round) {
    const std::uint64_t seed = first + static_cast<std::uint64_t>(round);
    std::vector<Check> checks;
    Generator generator(device, seed);
    const std::string source = generator.Program(checks);
    rig::TempDir dir;
    rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device.name, source);
    if (!c.Succeeded()) {
      ADD_FAILURE() << "seed " << seed << "\n" << c.ResultText() << "\n" << source;
      continue;
    }
    rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 5'000'000);
    if (!run.reachedLabel) continue; // the rig reports it
    int failures = 0;
    for (const Check& check : checks) {
      const std::uint32_t got = ValueFound(run, check);
      if (got != check.expected && ++failures <= 40)
        ADD_FAILURE() << device.name << " seed " << seed << ": " << check.statement << "  (" << TypeName(check.bytes)
                      << ") expected " << check.expected << ", got " << got;
    }
    EXPECT_EQ(failures, 0) << "of " << checks.size() << " checks, seed " << seed;
    if (std::getenv("TAVRIN_EXPRDIFF_ROUNDS"))
      std::printf("%s seed %llu: %zu checks, %llu cycles, %d failures\n", device.name,
                  static_cast<unsigned long long>(seed), checks.size(), static_cast<unsigned long long>(run.cycles), failures);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ExpressionDiff, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

namespace {

// Statements the random programs once found wrong, each kept as a fixed case
// with its value worked out by hand.
struct FixedCase {
  int bytes;          // the destination's
  const char* array;  // a destination array, or nullptr: a variable of its own
  int element;
  const char* expression;
  std::uint32_t expected;
};

const char* const kFixedOperands =
    "DIM VB AS BYTE\nDIM VW AS WORD\nDIM VD AS DWORD\nDIM IX AS BYTE\n"
    "DIM ARB[4] AS BYTE\nDIM ARW[4] AS WORD\nDIM DSW[4] AS WORD\n"
    "VB = 200\nVW = 56377\nVD = 100000\nIX = 1\nARB[3] = 200\nARW[1] = 56377\n";

constexpr FixedCase kFixedCases[] = {
    // A negated array element in wider steps is its negative value at their
    // width, as a negated variable is.
    {4, nullptr, 0, "-ARW[IX] - 1", 4294910918u},
    {4, nullptr, 0, "VD ^ -ARW[1]", 4294878567u},
    {4, nullptr, 0, "-ARB[3] * 3", 4294966696u},
    {2, nullptr, 0, "VW - -ARB[3]", 56577u},
    {2, nullptr, 0, "-ARB[3] + VB + VB + 1", 201u},
    // A complemented BYTE or WORD in wider steps is -X - 1 at their width, as
    // ~ before a constant or a lone variable gives.
    {2, nullptr, 0, "~VB + 0", 65335u},
    {4, nullptr, 0, "VD + ~VW", 43622u},
    {4, nullptr, 0, "~ARW[1] + 1", 4294910919u},
    // A signed BYTE element into a WORD element is signed at the WORD's width.
    {2, "DSW", 0, "-ARB[3]", 65336u},
    {2, "DSW", 1, "~ARB[IX + 2]", 65335u},
    // DWORD values order signed in MAX and MIN, folded as at run time.
    {4, nullptr, 0, "VD - 100001 MAX 5", 5u},
    {4, nullptr, 0, "-1 MAX 5", 5u},
    {4, nullptr, 0, "VD - 100007 MIN 3", 0xFFFFFFF9u},
    {4, nullptr, 0, "-7 MIN 3", 0xFFFFFFF9u},
};

class ExpressionDiffCases : public ::testing::TestWithParam<const char*> {};

TEST_P(ExpressionDiffCases, FoundOnceWrong) {
  const std::string device = GetParam();
  std::string dims, body;
  std::vector<Check> checks;
  for (std::size_t i = 0; i < std::size(kFixedCases); ++i) {
    const FixedCase& f = kFixedCases[i];
    std::string dest = "R" + std::to_string(i);
    if (f.array)
      dest = std::string(f.array) + "[" + std::to_string(f.element) + "]";
    else
      dims += "DIM " + dest + " AS " + TypeName(f.bytes) + "\n";
    body += dest + " = " + f.expression + "\n";
    checks.push_back({f.array ? f.array : dest, f.array ? f.element : -1, f.bytes, dest + " = " + f.expression,
                      f.expected});
  }
  rig::TempDir dir;
  const std::string source = "DEVICE " + device + "\n" + kFixedOperands + dims + body + "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", device, source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 100'000);
  for (const Check& check : checks)
    EXPECT_EQ(ValueFound(run, check), check.expected) << check.statement << "  (" << TypeName(check.bytes) << ")";
}

INSTANTIATE_TEST_SUITE_P(Devices, ExpressionDiffCases, ::testing::ValuesIn(rig::kCompiledProgramDevicesWide),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

namespace {

// A DWORD that runs across the boundary of RAM banks 0 and 1 of a PIC18,
// shifted left in place by a loop: each pass must find bank 0 selected again,
// as its first bytes need.
TEST(ExpressionDiffFixed, ShiftLoopAcrossBankBoundary) {
  rig::TempDir dir;
  const std::string source = "DEVICE 18F452\n"
                             "DIM SPAN AS DWORD AT 253\n"
                             "DIM HALF AS WORD AT 255\n" // shares SPAN's top bytes: written after it
                             "DIM KEEP AS DWORD\n"
                             "SPAN = 3134136060\n"
                             "SPAN = -(SPAN << 4)\n"
                             "KEEP = SPAN\n"
                             "HALF = 51966\n"
                             "HALF = HALF << 5\n"
                             "FINISH:\nEND\n";
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "18F452", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 100'000);
  EXPECT_EQ(run.Dword("KEEP"), 1393430592u); // -(3134136060 << 4) modulo 2^32
  EXPECT_EQ(run.At(255) | run.At(256) << 8, (51966u << 5) & 0xFFFFu);
}

} // namespace

namespace {

// With SIGNED_DWORD_TERMS a DWORD divides signed at run time; a DWORD
// target's fold of constants divides alike.
TEST(ExpressionDiffFixed, SignedDwordDivisionFoldsAsRunTime) {
  struct Row {
    const char* runTime;
    const char* folded;
    std::uint32_t expected;
  };
  const Row rows[] = {
      {"VN / 2", "-7 / 2", 0xFFFFFFFDu},              // -3
      {"VN // 2", "-7 // 2", 0xFFFFFFFFu},            // -1
      {"VP / VM", "7 / -2", 0xFFFFFFFDu},             // -3
      {"VP // VM", "7 // -2", 1u},
      {"VN / VM", "-7 / -2", 3u},
      {"VMIN // 37143", "2147483648 // 37143", 0xFFFFA268u}, // -23960
  };
  std::string source = "DEVICE 16F877A\nDECLARE SIGNED_DWORD_TERMS ON\n"
                       "DIM VN AS DWORD\nDIM VP AS DWORD\nDIM VM AS DWORD\nDIM VMIN AS DWORD\n";
  for (std::size_t i = 0; i < std::size(rows); ++i)
    source += "DIM RT" + std::to_string(i) + " AS DWORD\nDIM FD" + std::to_string(i) + " AS DWORD\n";
  source += "VN = -7\nVP = 7\nVM = -2\nVMIN = 2147483648\n";
  for (std::size_t i = 0; i < std::size(rows); ++i)
    source += "RT" + std::to_string(i) + " = " + rows[i].runTime + "\nFD" + std::to_string(i) + " = " +
              rows[i].folded + "\n";
  source += "FINISH:\nEND\n";
  rig::TempDir dir;
  rig::Compilation c = rig::CompileWithLibrary(dir, "PROG.BAS", "16F877A", source);
  ASSERT_TRUE(c.Succeeded()) << c.ResultText();
  rig::SimResult run = rig::RunToLabel(c.assembly, "FINISH", 200'000);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(run.Dword("RT" + std::to_string(i)), rows[i].expected) << rows[i].runTime;
    EXPECT_EQ(run.Dword("FD" + std::to_string(i)), rows[i].expected) << rows[i].folded;
  }
}

} // namespace
