#include "expressions/Float_interpreter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "expressions/ConstantGrammar.h"

namespace {


// Every value is held as a double that the 32-bit float layout can hold: each
// result is rounded to it once (a double's 53 bits make the rounding of a
// sum, difference, product or quotient exact). A value beyond the layout is
// reported, and counts as 0.
double Checked(double v) {
  if (const std::optional<double> rounded = RoundToFloatLayout(v)) return *rounded;
  ReportError(ERR_TEXT, "Floating point value out of range");
  return 0.0;
}

// A decimal real: digits, an optional point and digits, an optional exponent,
// rounded straight from its digits.
double ReadDecimalReal(const std::string& text) {
  if (const std::optional<double> rounded = DecimalToFloatLayout(text)) return *rounded;
  ReportError(ERR_TEXT, "Floating point value out of range");
  return 0.0;
}

bool HasIntegerPrefix(const std::string& literal) {
  return !literal.empty() && (literal[0] == '$' || literal[0] == '%' ||
                              (literal.size() >= 2 && literal[0] == '0' && (literal[1] == 'X' || literal[1] == 'B')));
}

// A number literal: a quoted character's code, "$" "%" "0X" "0B" integers, or a
// decimal real.
double ScanFloatLiteral() {
  CompilerState& st = State();
  ExpressionReader& reader = st.Expr.Reader;
  const char c = reader.CurrentChar;
  if (!(IsDigit(c) || c == '$' || c == '%' || c == '"' || c == '.')) ReportError(ERR_TEXT, "Integer Expected");
  if (c == '"') {
    const auto code = static_cast<unsigned char>(TakeQuotedCharacter());
    SkipParserBlanks();
    reader.ValueText = std::to_string(code);
    return static_cast<double>(code);
  }
  const std::string literal = ReadLiteralText();
  SkipParserBlanks();
  reader.ValueText = literal;
  if (HasIntegerPrefix(literal)) return Checked(static_cast<double>(ParseConstantValue(literal)));
  return ReadDecimalReal(literal);
}

struct FloatArithmetic {
  using Value = double;

  static Value Negate(Value v) { return -v; }
  // As of a run-time value in a float step: -X - 1.
  static Value Complement(Value v) { return Checked(-v - 1.0); }

  static bool Refuses(ConstOp op) {
    const char* name = nullptr;
    switch (op) {
    case ConstOp::And: name = "AND"; break;
    case ConstOp::MulMid: name = "*/"; break;
    case ConstOp::MulHigh: name = "**"; break;
    case ConstOp::Xor: name = "XOR"; break;
    case ConstOp::Or: name = "OR"; break;
    case ConstOp::Shl: name = "Shift Left"; break;
    case ConstOp::Shr: name = "Shift Right"; break;
    case ConstOp::Dig: name = "DIG"; break;
    case ConstOp::Max: case ConstOp::Min: name = "MIN/MAX"; break;
    case ConstOp::Rev: name = "REV"; break;
    default: return false;
    }
    ReportError(ERR_FLOAT_UNSUPPORTED, name);
    return true;
  }

  static Value Apply(ConstOp op, Value a, Value b) {
    switch (op) {
    case ConstOp::Add: return Checked(a + b);
    case ConstOp::Sub: return Checked(a - b);
    case ConstOp::Mul: return Checked(a * b);
    case ConstOp::Div:
    case ConstOp::Mod:
      if (b == 0.0) {
        ReportErrorCode(ERR_DIVISION_BY_ZERO);
        return 0.0;
      }
      return Checked(op == ConstOp::Div ? a / b : std::fmod(a, b));
    default: return a; // refused before the right operand was read
    }
  }

  // A constant's name or a number literal.
  static Value Atom() {
    CompilerState& st = State();
    ExpressionReader& reader = st.Expr.Reader;
    if (!IsNameStart(reader.CurrentChar)) return ScanFloatLiteral();
    ScanOperandName();
    ResolvedOperand& r = st.Resolved;
    r.type = TC_NOT_FOUND;
    ResolveOperand(true, st.Statement.wordBuffer);
    if (r.type == TC_CONST || r.type == TC_FLOAT_CONST) {
      reader.ValueText = r.text;
      return ReadDecimalReal(reader.ValueText);
    }
    ReportErrorCode(ERR_SYNTAX);
    return 0.0;
  }
};

} // namespace

std::string FloatConstantText(double value) {
  if (value == 0.0) return "0";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value)); // -d.dddddde+XX
  std::string s = buffer;
  std::string out;
  if (s[0] == '-') {
    out = "-";
    s.erase(0, 1);
  }
  const std::size_t ePos = s.find('e');
  std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);
  const int e = std::atoi(s.c_str() + ePos + 1) + 1; // value = 0.d1d2... x 10^e
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  if (e > 7 || e < -3) {
    out += digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(e - 1);
  } else if (e >= 1) {
    out += e >= n ? digits + std::string(static_cast<std::size_t>(e - n), '0') : digits.substr(0, static_cast<std::size_t>(e));
    if (n > e) out += "." + digits.substr(static_cast<std::size_t>(e));
  } else {
    out += "0." + std::string(static_cast<std::size_t>(-e), '0') + digits;
  }
  return out;
}

double EvaluateFloatConstantExpression() {
  const double value = ConstantGrammar<FloatArithmetic>::Evaluate();
  State().Resolved.text = FloatConstantText(value);
  return value;
}
