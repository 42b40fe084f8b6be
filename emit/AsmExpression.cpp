/*
 * Computes the value of an assembler expression while reading it, in one pass and without building
 * a tree. Each binary precedence level is a method of Parser that calls the next tighter one for
 * its operands and folds them from left to right; parentheses lead from Primary back to Or. The
 * levels share the cursor and two flags. A problem only raises a flag and the reading goes on, so
 * the flags are judged once, at the end of Run. Cursor and flags are not reset, so a Parser serves
 * for a single Run.
 */
#include "emit/AsmExpression.h"

#include "emit/AsmLineText.h"

namespace {

// 99 lies above every base used here, so the callers' one test against the base turns away both
// foreign characters and digits too large for it.
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

using asm_text::Lower;
using asm_text::SameWord;

// Keeps the low 32 bits: 0x7FFFFFFF + 1, computed in 64 bits, comes back as -2147483648.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

class Parser {
 public:
  Parser(std::string_view text, const AsmNames& names, std::int32_t here, int radix)
      : s_(text), names_(names), here_(here), radix_(radix) {}

  AsmValue Run(std::int32_t& value) {
    value = Or();
    Blanks();
    // Text left over makes the whole invalid: in "1 2" the cursor stops at the 2.
    if (at_ != s_.size()) invalid_ = true;
    // Invalid outranks Undefined when both flags are set. `value` has been written in either case.
    if (invalid_) return AsmValue::Invalid;
    return undefined_ ? AsmValue::Undefined : AsmValue::Known;
  }

 private:
  void Blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
  }
  // Moves past the operator only on a match, but blanks before it are skipped either way.
  bool Take(std::string_view op) {
    Blanks();
    if (s_.substr(at_, op.size()) != op) return false;
    at_ += op.size();
    return true;
  }
  char Peek() {
    Blanks();
    return at_ < s_.size() ? s_[at_] : '\0';
  }
  char PeekAt(std::size_t offset) const { return at_ + offset < s_.size() ? s_[at_ + offset] : '\0'; }

  std::int32_t Or() {
    std::int32_t v = And();
    while (Take("||")) {
      // The right side is read even when the left already decides the result, since the cursor
      // must get past it. An undefined name there still counts.
      const std::int32_t r = And();
      v = (v != 0 || r != 0) ? 1 : 0;
    }
    return v;
  }
  std::int32_t And() {
    std::int32_t v = Bits();
    while (Take("&&")) {
      const std::int32_t r = Bits();
      v = (v != 0 && r != 0) ? 1 : 0;
    }
    return v;
  }
  std::int32_t Bits() {
    std::int32_t v = Equality();
    for (;;) {
      const char c = Peek();
      // A doubled && or || is left for the looser levels above. The three operators rank equally,
      // so 1 | 2 & 2 is (1 | 2) & 2 = 2, where C++ gives 3.
      if ((c == '&' && PeekAt(1) != '&') || (c == '|' && PeekAt(1) != '|') || c == '^') {
        ++at_;
        const std::int32_t r = Equality();
        v = c == '&' ? (v & r) : c == '|' ? (v | r) : (v ^ r);
      } else {
        return v;
      }
    }
  }
  std::int32_t Equality() {
    std::int32_t v = Relation();
    for (;;) {
      if (Take("==")) v = v == Relation() ? 1 : 0;
      else if (Take("!=")) v = v != Relation() ? 1 : 0;
      else return v;
    }
  }
  std::int32_t Relation() {
    std::int32_t v = Shift();
    for (;;) {
      // The two-character operators come first; otherwise "<=" would be taken as "<" with a stray
      // "=" behind it.
      if (Take("<=")) v = v <= Shift() ? 1 : 0;
      else if (Take(">=")) v = v >= Shift() ? 1 : 0;
      else if (Peek() == '<' && PeekAt(1) != '<') ++at_, v = v < Shift() ? 1 : 0;
      else if (Peek() == '>' && PeekAt(1) != '>') ++at_, v = v > Shift() ? 1 : 0;
      else return v;
    }
  }
  std::int32_t Shift() {
    std::int32_t v = Additive();
    for (;;) {
      if (Take("<<")) {
        const std::int32_t n = Additive();
        // Counts outside 0 to 31 give 0 without shifting. Going through unsigned drops the sign
        // extension: -1 << 4 becomes 0xFFFFFFFF0, which wraps to -16.
        v = n < 0 || n >= 32 ? 0 : Wrap(static_cast<std::int64_t>(static_cast<std::uint32_t>(v)) << n);
      } else if (Take(">>")) {
        const std::int32_t n = Additive();
        // From 32 on only the sign is left: -8 >> 40 is -1 and 8 >> 40 is 0.
        v = n < 0 ? 0 : n >= 32 ? (v < 0 ? -1 : 0) : v >> n;
      } else {
        return v;
      }
    }
  }
  std::int32_t Additive() {
    std::int32_t v = Multiplicative();
    for (;;) {
      const char c = Peek();
      if (c == '+' || c == '-') {
        ++at_;
        const std::int32_t r = Multiplicative();
        v = Wrap(c == '+' ? static_cast<std::int64_t>(v) + r : static_cast<std::int64_t>(v) - r);
      } else {
        return v;
      }
    }
  }
  std::int32_t Multiplicative() {
    std::int32_t v = Unary();
    for (;;) {
      const char c = Peek();
      if (c != '*' && c != '/' && c != '%') return v;
      ++at_;
      const std::int32_t r = Unary();
      if (c == '*') {
        v = Wrap(static_cast<std::int64_t>(v) * r);
      } else if (r == 0) {
        invalid_ = true;  // the assembler refuses a division by zero
        v = 0;
      } else {
        // 64 bits are needed for -2147483648 / -1, whose quotient doesn't fit in 32 and wraps back
        // to -2147483648.
        const std::int64_t q = c == '/' ? static_cast<std::int64_t>(v) / r : static_cast<std::int64_t>(v) % r;
        v = Wrap(q);
      }
    }
  }
  // A word operator (high, low, upper) before its operand.
  bool WordOperator(std::string_view word) {
    Blanks();
    if (!SameWord(s_.substr(at_, word.size()), word)) return false;
    // The word must end here, so that "highest" or "low.1" is still read as a name.
    const char after = PeekAt(word.size());
    if (IsAsmNameChar(after)) return false;
    at_ += word.size();
    return true;
  }
  std::int32_t Unary() {
    const char c = Peek();
    if (c == '-') return ++at_, Wrap(-static_cast<std::int64_t>(Unary()));
    if (c == '+') return ++at_, Unary();
    if (c == '~') return ++at_, ~Unary();
    if (c == '!' && PeekAt(1) != '=') return ++at_, Unary() == 0 ? 1 : 0;
    // The operand is a Unary, so these words bind tighter than any binary operator: high 0x1234 +
    // 1 is 0x12 + 1 = 0x13.
    if (WordOperator("high")) return (Unary() >> 8) & 0xFF;
    if (WordOperator("low")) return Unary() & 0xFF;
    if (WordOperator("upper")) return (Unary() >> 16) & 0xFF;
    return Primary();
  }
  std::int32_t Primary() {
    const char c = Peek();
    if (c == '(') {
      ++at_;
      const std::int32_t v = Or();
      if (!Take(")")) invalid_ = true;
      return v;
    }
    if (c == '$' && !IsAsmNameChar(PeekAt(1))) {
      ++at_;
      return here_;
    }
    if (c == '\'' || c == '"') return Character(c);
    // H'1F', B'101' ... and A'c'
    if (PeekAt(1) == '\'') {
      const char kind = Lower(c);
      // 0 marks a letter that is no prefix and falls through to the tests below; -1 marks the
      // character form. This has to precede the name test, which would take the letter alone as a
      // name.
      const int base = kind == 'h' ? 16 : kind == 'b' ? 2 : kind == 'd' ? 10 : kind == 'o' ? 8 : kind == 'a' ? -1 : 0;
      if (base == -1) {
        // Character expects the cursor on the opening quote, so only the letter is skipped.
        ++at_;
        return Character('\'');
      }
      if (base != 0) {
        at_ += 2;
        const std::int32_t v = Digits(base, '\'');
        // Digits stops at the first character that doesn't fit, so B'102' fails here: the 2 stands
        // where the quote should be.
        if (!Take("'")) invalid_ = true;
        return v;
      }
    }
    if (c == '.' && Digit(PeekAt(1)) < 10) {
      ++at_;
      return Digits(10, '\0');
    }
    if (c >= '0' && c <= '9') return Number();
    if (IsAsmNameStart(c)) {
      const std::size_t start = at_;
      while (at_ < s_.size() && IsAsmNameChar(s_[at_])) ++at_;
      std::int32_t v = 0;
      if (!names_.Value(s_.substr(start, at_ - start), v)) {
        // The name counts as 0 and reading continues, so a later syntax error is still noticed.
        undefined_ = true;
        v = 0;
      }
      return v;
    }
    invalid_ = true;
    return 0;
  }
  // Digits of a base up to `end` (or the first character that is none).
  std::int32_t Digits(int base, char end) {
    // Unsigned, so that too many digits wrap instead of overflowing; 0xFFFFFFFF ends up as -1.
    std::uint32_t v = 0;
    const std::size_t start = at_;
    while (at_ < s_.size() && s_[at_] != end) {
      const int d = Digit(s_[at_]);
      if (d >= base) break;
      v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
      ++at_;
    }
    // At least one digit is required, which refuses a bare "0x" and H''.
    if (at_ == start) invalid_ = true;
    return static_cast<std::int32_t>(v);
  }
  // 0x1F, 1Fh, or a number in the radix.
  std::int32_t Number() {
    if (s_[at_] == '0' && (PeekAt(1) == 'x' || PeekAt(1) == 'X')) {
      at_ += 2;
      return Digits(16, '\0');
    }
    // The whole word is taken first because its last letter can change the base: 1Fh is 1 * 16 +
    // 15 = 31, whatever the radix.
    std::size_t end = at_;
    while (end < s_.size() && IsAsmNameChar(s_[end])) ++end;
    const std::string_view word = s_.substr(at_, end - at_);
    int base = radix_;
    std::string_view digits = word;
    if (word.size() > 1 && Lower(word.back()) == 'h') {
      base = 16;
      digits.remove_suffix(1);
    }
    std::uint32_t v = 0;
    for (char d : digits) {
      const int n = Digit(d);
      if (n >= base) {
        invalid_ = true;
        return 0;
      }
      v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(n);
    }
    at_ = end;
    return static_cast<std::int32_t>(v);
  }
  // 'c' (an escape such as '\n' or '\'' too); "c" as its one character.
  std::int32_t Character(char quote) {
    ++at_;
    if (at_ >= s_.size()) return invalid_ = true, 0;
    // Through unsigned char, a byte of 0x80 or more stays positive.
    std::int32_t v = static_cast<unsigned char>(s_[at_++]);
    if (v == '\\' && at_ < s_.size()) {
      const char e = s_[at_++];
      switch (e) {
        case 'n': v = '\n'; break;
        case 'r': v = '\r'; break;
        case 't': v = '\t'; break;
        case 'a': v = '\a'; break;
        case 'b': v = '\b'; break;
        case 'f': v = '\f'; break;
        case 'v': v = '\v'; break;
        case '0': v = 0; break;
        // Any other escaped character stands for itself, which is how '\'' yields a quote without
        // closing the constant.
        default: v = static_cast<unsigned char>(e); break;
      }
    }
    // Exactly one character may stand between the quotes, so 'ab' is invalid, and so is an
    // unclosed constant.
    if (at_ >= s_.size() || s_[at_] != quote) return invalid_ = true, 0;
    ++at_;
    return v;
  }

  std::string_view s_;
  const AsmNames& names_;
  std::int32_t here_;
  int radix_;
  std::size_t at_ = 0;
  bool undefined_ = false, invalid_ = false;
};

} // namespace

AsmValue EvaluateAsmExpression(std::string_view text, const AsmNames& names, std::int32_t here, int radix,
                               std::int32_t& value) {
  Parser parser(text, names, here, radix);
  return parser.Run(value);
}
