#include "expressions/Interpreter.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "expressions/ConstantGrammar.h"

namespace {

// A value as written, held within +-2^62 (far past every range a constant is
// checked against, and a product of two such values fits 128 bits).
constexpr std::int64_t kExactLimit = std::int64_t{1} << 62;

std::int64_t Held(__int128 v) {
  if (v > kExactLimit) return kExactLimit;
  if (v < -kExactLimit) return -kExactLimit;
  return static_cast<std::int64_t>(v);
}

// The whole part of a float constant's text (cut toward zero), held.
std::int64_t WholePart(const std::string& text) {
  const double v = std::trunc(std::strtod(text.c_str(), nullptr));
  if (!(v < 0x1p62)) return kExactLimit;
  if (!(v > -0x1p62)) return -kExactLimit;
  return static_cast<std::int64_t>(v);
}

bool MultiplyHighOperandsFit(const char* op, std::uint32_t a, std::uint32_t b) {
  for (std::uint32_t v : {a, b})
    if (v > 65535) {
      ReportMultiplyHighConstant(op, std::to_string(v));
      return false;
    }
  return true;
}

struct IntegerArithmetic {
  using Value = std::uint32_t;

  static Value Negate(Value v) { return 0u - v; }
  static Value Complement(Value v) { return ~v; }
  static bool Refuses(ConstOp) { return false; }

  static Value Apply(ConstOp op, Value a, Value b) {
    switch (op) {
    // A count of 32 or more shifts every bit out, as the code does at run time.
    case ConstOp::Shl: return b >= 32 ? 0 : a << b;
    case ConstOp::Shr: return b >= 32 ? 0 : a >> b;
    case ConstOp::Add: return a + b;
    case ConstOp::Sub: return a - b;
    case ConstOp::Xor: return a ^ b;
    case ConstOp::Or: return a | b;
    case ConstOp::Max: return a > b ? a : b;
    case ConstOp::Min: return a < b ? a : b;
    case ConstOp::Dig:
      ReportError(ERR_TEXT, "Unnecessary DIG expression of two constant values");
      return 0;
    case ConstOp::Rev:
      ReportError(ERR_TEXT, "Unnecessary REV expression of two constant values");
      return 0;
    case ConstOp::And: return a & b;
    case ConstOp::Mul: return a * b;
    case ConstOp::MulMid:
    case ConstOp::MulHigh:
      // Both take 16-bit operands; a wider constant is refused, as the
      // run-time forms refuse it.
      if (!MultiplyHighOperandsFit(op == ConstOp::MulHigh ? "**" : "*/", a, b)) return 0;
      return op == ConstOp::MulMid ? (a * b) >> 8 : (a * b) >> 16;
    case ConstOp::Div:
    case ConstOp::Mod:
      if (b == 0) {
        ReportErrorCode(ERR_DIVISION_BY_ZERO);
        return 0;
      }
      return op == ConstOp::Div ? a / b : a % b;
    }
    return 0;
  }

  static Value Atom() { return ReadAtom().pattern; }

  // A name (a constant's value, or the address of a variable or of the byte
  // that a modifier or bit number selects) or a number: its 32-bit pattern
  // and its value as written.
  static ExactConstant ReadAtom() {
    CompilerState& st = State();
    ExpressionReader& reader = st.Expr.Reader;
    ResolvedOperand& r = st.Resolved;
    if (!IsNameStart(reader.CurrentChar)) {
      ScanNumberOperand();
      if (r.type == TC_FLOAT_CONST) {
        // A float literal took its sign, and counts as its whole part.
        reader.OperandSign = ' ';
        const Value whole = FloatLiteralWhole(reader.ValueText);
        const std::int64_t exact = WholePart(reader.ValueText);
        ParseConstantValue(ConstantText(whole)); // its pieces, and ValueText
        return {whole, exact};
      }
      // A number here has no sign (the grammar applies one written before
      // it); a quoted character is its code.
      const Value value = ParseConstantValue(reader.ValueText);
      return {value, value};
    }
    ScanOperandName();
    r.type = TC_NOT_FOUND;
    ResolveOperand(true, st.Statement.wordBuffer);
    if (r.type == TC_CONST) return {ParseConstantValue(r.text), r.exactValue};
    Value value = 0; // a label, or a name found nowhere, counts as 0
    std::int64_t exact = 0;
    if (r.type == TC_FLOAT_CONST) {
      value = static_cast<Value>(r.value);
      exact = WholePart(r.text);
    } else if (r.type != TC_NOT_FOUND && r.type != TC_LABEL) {
      value = static_cast<Value>(GetVariableAddress(r.text));
      exact = value;
    }
    r.type = TC_CONST;
    r.text = ConstantText(value);
    reader.ValueText = r.text;
    return {value, exact};
  }
};

// The same grammar carrying each value as written beside its 32-bit pattern:
// + - * and the signs exact, the other operators on the patterns (their
// result read as signed when an operand was negative). The patterns, and
// every message, are those of IntegerArithmetic.
struct ExactIntegerArithmetic {
  using Value = ExactConstant;

  static Value Negate(Value v) { return {0u - v.pattern, Held(-static_cast<__int128>(v.value))}; }
  static Value Complement(Value v) { return {~v.pattern, Held(-static_cast<__int128>(v.value) - 1)}; }
  static bool Refuses(ConstOp) { return false; }

  static Value Apply(ConstOp op, Value a, Value b) {
    const std::uint32_t pattern = IntegerArithmetic::Apply(op, a.pattern, b.pattern);
    const __int128 x = a.value, y = b.value;
    switch (op) {
    case ConstOp::Add: return {pattern, Held(x + y)};
    case ConstOp::Sub: return {pattern, Held(x - y)};
    case ConstOp::Mul: return {pattern, Held(x * y)};
    default:
      if (a.value < 0 || b.value < 0) return {pattern, static_cast<std::int32_t>(pattern)};
      return {pattern, pattern};
    }
  }

  static Value Atom() { return IntegerArithmetic::ReadAtom(); }
};

// The same for a DWORD destination, whose run-time steps order DWORD values
// signed: MAX and MIN compare signed values and, when DWORD division is
// signed (SIGNED_DWORD_TERMS), / cuts toward zero and // takes the
// dividend's sign.
template <bool SignedDivision>
struct DwordArithmetic : IntegerArithmetic {
  static Value Apply(ConstOp op, Value a, Value b) {
    const std::int64_t sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);
    if (op == ConstOp::Max) return sa > sb ? a : b;
    if (op == ConstOp::Min) return sa < sb ? a : b;
    if (!SignedDivision || (op != ConstOp::Div && op != ConstOp::Mod) || b == 0)
      return IntegerArithmetic::Apply(op, a, b);
    return static_cast<Value>(op == ConstOp::Div ? sa / sb : sa % sb);
  }
};

// The same grammar for a FLOAT destination: sums, differences and products
// (and negation and complement) are exact, the other operators work on the operands' 32-bit
// patterns as above. A value far beyond the float range is reported.
struct WideIntegerArithmetic {
  using Value = __int128;

  static constexpr Value kLimit = static_cast<Value>(1) << 120;

  static std::uint32_t Pattern(Value v) { return static_cast<std::uint32_t>(v); }

  static Value Checked(Value v) {
    if (v < kLimit && v > -kLimit) return v;
    ReportError(ERR_TEXT, "Floating point value out of range");
    EndConstantExpression();
    return 0;
  }

  static Value Negate(Value v) { return -v; }
  // Exact, as the complement of a run-time value in a float step: -X - 1.
  static Value Complement(Value v) { return -v - 1; }
  static bool Refuses(ConstOp) { return false; }

  static Value Apply(ConstOp op, Value a, Value b) {
    switch (op) {
    case ConstOp::Add: return Checked(a + b);
    case ConstOp::Sub: return Checked(a - b);
    case ConstOp::Mul: {
      const Value limit = static_cast<Value>(1) << 60;
      if ((a < limit && a > -limit) && (b < limit && b > -limit)) return Checked(a * b);
      return Checked(kLimit);
    }
    default: return IntegerArithmetic::Apply(op, Pattern(a), Pattern(b));
    }
  }

  static Value Atom() { return IntegerArithmetic::Atom(); }
};

std::string DecimalText(__int128 v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string digits;
  while (magnitude != 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  }
  return negative ? "-" + digits : digits;
}

} // namespace

void ReportMultiplyHighConstant(const char* op, const std::string& constant) {
  ReportError(ERR_TEXT, std::string("Constant ") + constant + " does not fit the 16-bit operands of " + op);
}

std::uint32_t EvaluateConstantExpression() { return ConstantGrammar<IntegerArithmetic>::Evaluate(); }

ExactConstant EvaluateExactConstantExpression() { return ConstantGrammar<ExactIntegerArithmetic>::Evaluate(); }

std::uint32_t EvaluateDwordConstantExpression(bool signedDivision) {
  return signedDivision ? ConstantGrammar<DwordArithmetic<true>>::Evaluate()
                        : ConstantGrammar<DwordArithmetic<false>>::Evaluate();
}

std::string EvaluateWideConstantExpression() { return DecimalText(ConstantGrammar<WideIntegerArithmetic>::Evaluate()); }
