#include "expressions/ConstantGrammar.h"

namespace {

char Current() { return State().Expr.Reader.CurrentChar; }

// A two-character operator: the second character directly after the first.
bool Doubled(char second) { return PeekNextChar() == second; }

// Consumes the first character of a two-character operator and the second.
void TakeTwo(char second) {
  AdvanceChar();
  ExpectChar(second);
}

// Consumes the letters of a word operator, blanks allowed between them.
void TakeLetters(const char* letters) {
  for (const char* c = letters; *c; ++c) ExpectChar(*c);
}

} // namespace

std::optional<ConstOp> ReadConstantShiftOperator() {
  const char c = Current();
  if (c != '<' && c != '>') return std::nullopt;
  if (!Doubled(c)) {
    State().Expr.Reader.CurrentChar = ','; // a relation: the expression ends here
    return std::nullopt;
  }
  TakeTwo(c);
  return c == '<' ? ConstOp::Shl : ConstOp::Shr;
}

std::optional<ConstOp> ReadConstantAdditiveOperator() {
  switch (Current()) {
  case '+': ExpectChar('+'); return ConstOp::Add;
  case '-': ExpectChar('-'); return ConstOp::Sub;
  case '^': ExpectChar('^'); return ConstOp::Xor;
  case '|': ExpectChar('|'); return ConstOp::Or;
  case 'M':
    AdvanceChar(); // the second letter must follow the M directly
    if (Current() == 'I') {
      TakeLetters("IN");
      return ConstOp::Min;
    }
    TakeLetters("AX");
    return ConstOp::Max;
  case 'D': TakeLetters("DIG"); return ConstOp::Dig;
  case 'R': TakeLetters("REV"); return ConstOp::Rev;
  default: return std::nullopt;
  }
}

std::optional<ConstOp> ReadConstantMultiplicativeOperator() {
  switch (Current()) {
  case '&': ExpectChar('&'); return ConstOp::And;
  case '*':
    if (Doubled('/')) { TakeTwo('/'); return ConstOp::MulMid; }
    if (Doubled('*')) { TakeTwo('*'); return ConstOp::MulHigh; }
    ExpectChar('*');
    return ConstOp::Mul;
  case '/':
    if (Doubled('/')) { TakeTwo('/'); return ConstOp::Mod; }
    ExpectChar('/');
    return ConstOp::Div;
  default: return std::nullopt;
  }
}
