#pragma once
// The assembler's expressions as gpasm evaluates them: 32-bit signed
// arithmetic, its numbers (decimal by default, 0x1F, 1Fh, H'1F', B'101',
// D'9', O'17', .15, 'c'), `$`, the unary high, low and upper, and its
// precedence, in which &, | and ^ share one level below the comparisons:
//   || < && < (& | ^) < (== !=) < (< <= > >=) < (<< >>) < (+ -) < (* / %) < unary
#include <cstdint>
#include <string_view>

class AsmNames {
 public:
  virtual ~AsmNames() = default;
  // The value of a name (a symbol, upper- or lower-case alike); false when
  // it has none.
  virtual bool Value(std::string_view name, std::int32_t& value) const = 0;
};

enum class AsmValue : std::uint8_t {
  Known,      // the value
  Undefined,  // a name without a value, taken as 0 (a forward label in the first pass)
  Invalid,    // not an expression the assembler takes (or not one modelled here)
};

// Evaluates `text` (the whole of it); `here` is the address `$` stands for,
// `radix` 10 or 16 the radix of plain numbers.
AsmValue EvaluateAsmExpression(std::string_view text, const AsmNames& names, std::int32_t here, int radix,
                               std::int32_t& value);

// The characters of a name: a letter, `_`, `?` or `@` first, then those,
// digits, `#` and `.`.
namespace asm_names {
struct Chars {
  bool start[256] = {}, next[256] = {};
  constexpr Chars() {
    for (int c = 0; c < 256; ++c) {
      start[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '?' || c == '@';
      next[c] = start[c] || (c >= '0' && c <= '9') || c == '#' || c == '.';
    }
  }
};
inline constexpr Chars kChars{};
} // namespace asm_names

inline bool IsAsmNameStart(char c) { return asm_names::kChars.start[static_cast<unsigned char>(c)]; }
inline bool IsAsmNameChar(char c) { return asm_names::kChars.next[static_cast<unsigned char>(c)]; }
