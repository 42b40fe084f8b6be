#include "expressions/Interpreter.h"

#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "expressions/ConstantGrammar.h"

namespace {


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
    case ConstOp::MulMid: return (a * b) >> 8;
    case ConstOp::MulHigh: return (a * b) >> 16;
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

  // A name (a constant's value, or the address of a variable or of the byte
  // that a modifier or bit number selects) or a number.
  static Value Atom() {
    CompilerState& st = State();
    ExpressionReader& reader = st.Expr.Reader;
    ResolvedOperand& r = st.Resolved;
    if (!IsNameStart(reader.CurrentChar)) {
      ScanNumberOperand();
      if (r.type == TC_FLOAT_CONST) {
        // A float literal took its sign, and counts as its whole part.
        reader.OperandSign = ' ';
        const Value whole = FloatLiteralWhole(reader.ValueText);
        ParseConstantValue(ConstantText(whole)); // its pieces, and ValueText
        return whole;
      }
      return ParseConstantValue(reader.ValueText);
    }
    ScanOperandName();
    r.type = TC_NOT_FOUND;
    ResolveOperand(true, st.Statement.wordBuffer);
    if (r.type == TC_CONST) return ParseConstantValue(r.text);
    Value value = 0; // a label, or a name found nowhere, counts as 0
    if (r.type == TC_FLOAT_CONST)
      value = static_cast<Value>(r.value);
    else if (r.type != TC_NOT_FOUND && r.type != TC_LABEL)
      value = static_cast<Value>(GetVariableAddress(r.text));
    r.type = TC_CONST;
    r.text = ConstantText(value);
    reader.ValueText = r.text;
    return value;
  }
};

} // namespace

std::uint32_t EvaluateConstantExpression() { return ConstantGrammar<IntegerArithmetic>::Evaluate(); }
