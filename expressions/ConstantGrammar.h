#pragma once
// The grammar that both constant evaluators follow, four levels, each left-
// associative, lowest precedence first:
//   shift           << >>
//   additive        + - ^ | MAX MIN DIG REV
//   multiplicative  & * */ ** / //
//   unary           an optional - or ~ before a primary: ( expression ) or an atom
// The evaluators differ only in their values and in what each operator does,
// which the Arithmetic policy gives:
//   using Value;
//   static Value Atom();                        reads a name or a number
//   static Value Apply(ConstOp, Value, Value);  b already read
//   static bool Refuses(ConstOp);               reports an operator it refuses
//                                               (before its right operand is read)
//   static Value Negate(Value), Complement(Value);
// and, optionally,
//   static Value Hold(Value);                   keeps a left operand pending
//                                               while its right side is read
#include <optional>

#include "state/CompilerState.h"
#include "expressions/Parser.h"

enum class ConstOp { Shl, Shr, Add, Sub, Xor, Or, Max, Min, Dig, Rev, And, Mul, MulMid, MulHigh, Div, Mod };

// Operator readers of the three binary levels: each consumes the operator at
// CurrentChar and the blanks after it, or returns nothing and consumes nothing
// (a lone "<" or ">" ends the expression with CurrentChar turned into ",").
std::optional<ConstOp> ReadConstantShiftOperator();
std::optional<ConstOp> ReadConstantAdditiveOperator();
std::optional<ConstOp> ReadConstantMultiplicativeOperator();

// Ends the expression being read: every level stops at the next look.
inline void EndConstantExpression() { State().Expr.Reader.CurrentChar = '\0'; }

template <typename Arithmetic>
class ConstantGrammar {
public:
  using Value = typename Arithmetic::Value;

  // Entry: the cursor at the expression's first character (blanks allowed).
  static Value Evaluate() {
    AdvanceChar();
    SkipParserBlanks();
    return Shift();
  }

  static Value Shift() { return Level(&ReadConstantShiftOperator, &Additive); }
  static Value Additive() { return Level(&ReadConstantAdditiveOperator, &Multiplicative); }
  static Value Multiplicative() { return Level(&ReadConstantMultiplicativeOperator, &Unary); }

  static Value Unary() {
    ExpressionReader& reader = State().Expr.Reader;
    reader.OperandSign = ' ';
    char sign = ' ';
    if (reader.CurrentChar == '-' || reader.CurrentChar == '~') {
      sign = reader.CurrentChar;
      reader.OperandSign = sign;
      AdvanceChar(); // the operand must follow the sign directly
    }
    const bool parenthesised = reader.CurrentChar == '(';
    Value v = Primary();
    // A sign before "(" applies to the whole parenthesised value; before an
    // atom it is the one the atom left (a float literal takes its own "-").
    const char applied = parenthesised ? sign : reader.OperandSign;
    if (applied == '-') return Arithmetic::Negate(v);
    if (applied == '~') return Arithmetic::Complement(v);
    return v;
  }

  static Value Primary() {
    if (State().Expr.Reader.CurrentChar != '(') return Arithmetic::Atom();
    ExpectChar('(');
    Value v = Shift();
    ExpectChar(')');
    return v;
  }

private:
  static Value Level(std::optional<ConstOp> (*readOperator)(), Value (*next)()) {
    Value v = next();
    while (std::optional<ConstOp> op = readOperator()) {
      if (Arithmetic::Refuses(*op)) {
        EndConstantExpression();
        break;
      }
      if constexpr (requires { Arithmetic::Hold(v); }) v = Arithmetic::Hold(v);
      Value b = next();
      v = Arithmetic::Apply(*op, v, b);
    }
    return v;
  }
};
