/*
 * Turns operand and number texts into typed answers kept in the shared compiler state.
 * ResolveOperand tries a pending quoted string, a plain name, bare digits and a float literal in
 * that order, and hands the rest to ResolveParts, which deals with signs, casts and bit numbers. A
 * variable lookup fills State().Resolved and the cast and bit steps then rewrite that same record,
 * so each new lookup replaces the answer before it. Integer texts go through ParseConstantValue,
 * which also refreshes State().Literals. Constants travel as signed decimal text, with a literal's
 * sign and magnitude kept beside it so that the destination's width can be applied later.
 */
#include "core/Operands.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/Symbols.h"

namespace {


char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the text is folded to capitals, so the prefix must be passed in capitals: "0x1F" matches
// "0X", but a prefix of "0x" would match nothing.
bool StartsWithPrefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Upper(text[i]) != prefix[i]) return false;
  return true;
}

// value * base + digit modulo 2^32; a number that no longer fits in 32 bits
// is noted in State().Literals.
std::uint32_t AppendDigit(std::uint32_t value, std::uint32_t base, int digit) {
  // Worked out in 64 bits so that the overflow is seen before the cut: 429496729 followed by the
  // digit 6 makes 4294967296, which sets the flag and returns 0.
  const std::uint64_t exact = std::uint64_t{value} * base + static_cast<std::uint64_t>(digit);
  if (exact > 0xFFFFFFFFu) State().Literals.ParsedBeyond32Bits = true;
  return static_cast<std::uint32_t>(exact);
}

// The position after leading blanks and an optional sign; a minus sets negative.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // The increment steps over either sign, but only a minus gives true. One sign is taken: in "--5"
  // the second minus ends the digits before they start, and the value is 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  return i;
}

// Decimal digits after optional blanks and sign, modulo 2^32; 0 without digits.
std::uint32_t ParseDecimalText(std::string_view text) {
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
  std::uint32_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) value = AppendDigit(value, 10u, text[i] - '0');
  return negative ? 0u - value : value;
}

// The -1 for any other character is what ends the digit loop in ParseHexText.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Upper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The operand text taken apart: the base name before the first '.', and the
// modifier after a '.' (a bit number or a modifier name), if any.
struct OperandParts {
  std::string base;
  std::string bitNumber;
  std::string modifierName;
};

// Without a dot the whole text is the base. A dot followed by neither a value nor a name is passed
// over, and the first usable modifier ends the search, so at most one of bitNumber and
// modifierName is filled.
OperandParts SplitOperand(const std::string& text) {
  OperandParts parts;
  const std::size_t firstDot = text.find('.');
  parts.base = text.substr(0, firstDot);
  for (std::size_t dot = firstDot; dot != std::string::npos; dot = text.find('.', dot + 1)) {
    const std::size_t start = dot + 1;
    if (start >= text.size()) break;
    const char c = text[start];
    auto run = [&](bool (*inSet)(char)) {
      std::size_t end = start;
      while (end < text.size() && inSet(text[end])) ++end;
      return text.substr(start, end - start);
    };
    if (IsValueStart(c)) {
      parts.bitNumber = run(IsValueStart);
      break;
    }
    if (IsNameStart(c)) {
      parts.modifierName = run(IsNameChar);
      break;
    }
  }
  return parts;
}

// A signed integer literal: '-' negates and '~' complements within the width
// the value needs (8, 16 or 32 bits).
std::uint32_t ApplyLiteralSign(std::uint32_t v, char sign) {
  const std::uint32_t top = v < 256 ? 256u : v < 65536 ? 65536u : 0u; // 0: 2^32
  // Zero is taken apart because 256 - 0 would no longer fit the byte. Otherwise -5 gives 251, -300
  // gives 65236, and from 65536 up the subtraction wraps at 2^32.
  if (sign == '-') return v == 0 ? 0 : top - v;
  if (sign == '~') return top - 1u - v;
  return v;
}

// The result of a named modifier on a variable of the given type, or nothing
// when the modifier refuses that type or is no byte or word modifier.
struct CastResult {
  std::uint8_t type;
  std::string text;
};

// HighByte and Byte1 are separate because they differ on a DWORD or FLOAT: HighByte is the fourth
// byte, Byte1 the second. On a WORD both mean the second.
enum class CastKind { Word, LowWord, HighWord, LowByte, HighByte, Byte1, Byte2, Byte3 };

std::optional<CastKind> CastOf(const std::string& modifier) {
  if (modifier == "WORD") return CastKind::Word;
  if (modifier == "LOWWORD" || modifier == "WORD0") return CastKind::LowWord;
  if (modifier == "HIGHWORD" || modifier == "WORD1") return CastKind::HighWord;
  if (modifier == "BYTE0" || modifier == "LOWBYTE") return CastKind::LowByte;
  if (modifier == "HIGHBYTE") return CastKind::HighByte;
  if (modifier == "BYTE1") return CastKind::Byte1;
  if (modifier == "BYTE2") return CastKind::Byte2;
  if (modifier == "BYTE3") return CastKind::Byte3;
  return std::nullopt;
}

// The number of H letters added to the name tells how many bytes above the lowest the result
// starts. For a DWORD V, WORD1 gives VHH as a WORD and BYTE3 gives VHHH as a BYTE. An empty result
// means the type has no such part, and the caller reports it.
std::optional<CastResult> ApplyCast(CastKind cast, std::uint8_t type, const std::string& base,
                                    const std::string& rowText) {
  const bool isByte = type == TC_BYTE, isBit = type == TC_BIT, isWord = type == TC_WORD;
  const bool wide = type == TC_DWORD || type == TC_FLOAT;
  switch (cast) {
  case CastKind::Word:
    if (isByte) return std::nullopt;
    return CastResult{TC_WORD, base};
  case CastKind::LowWord:
    if (isByte || isBit) return std::nullopt;
    return CastResult{TC_WORD, base};
  case CastKind::HighWord:
    if (isByte || isWord || isBit) return std::nullopt;
    return CastResult{TC_WORD, base + "HH"};
  case CastKind::LowByte:
    if (isBit) return std::nullopt;
    return CastResult{TC_BYTE, rowText};
  case CastKind::HighByte:
    if (isByte || isBit) return std::nullopt;
    return CastResult{TC_BYTE, rowText + (wide ? "HHH" : "H")};
  case CastKind::Byte1:
    if (isByte || isBit) return std::nullopt;
    return CastResult{TC_BYTE, base + "H"};
  case CastKind::Byte2:
    if (!wide) return std::nullopt;
    return CastResult{TC_BYTE, base + "HH"};
  case CastKind::Byte3:
    if (!wide) return std::nullopt;
    return CastResult{TC_BYTE, base + "HHH"};
  }
  return std::nullopt;
}

// A bit number on a variable: the bit is placed in the byte that holds it.
void ApplyBitNumber(const std::string& bitText) {
  // This record must already hold the variable, so the caller looks it up first. Both error exits
  // leave before changing it.
  ResolvedOperand& r = State().Resolved;
  if (r.type == TC_BIT || r.type == TC_CONST || r.type == TC_FLOAT_CONST) {
    ReportErrorCode(ERR_INVALID_CAST);
    return;
  }
  std::uint32_t n = ParseConstantValue(bitText);
  const bool wide = r.type == TC_DWORD || r.type == TC_FLOAT;
  // A limit of 0 marks a type whose bit number is not range-checked here.
  const std::uint32_t limit = r.type == TC_BYTE ? 8 : r.type == TC_WORD ? 16 : wide ? 32 : 0;
  if (limit != 0 && n >= limit) {
    ReportErrorCode(ERR_BIT_RANGE);
    return;
  }
  if ((r.type == TC_WORD || wide) && n >= 8) {
    // Bit 19 of a DWORD lies in byte 2, so the name gains "HH" and the bit number becomes 19 - 16
    // = 3.
    const std::uint32_t byte = n / 8; // 1 to 3
    r.text += std::string(byte, 'H');
    n -= byte * 8;
  }
  r.type = TC_BIT;
  // For a BIT result the size field carries the bit number, not a length.
  r.size = n;
}

// Resolves the operand once its sign and quoted form are settled.
void ResolveParts(bool report, const std::string& text, char sign) {
  CompilerState& st = State();
  ResolvedOperand& r = st.Resolved;
  OperandParts parts = SplitOperand(text);

  // Labels are asked for before variables, so a label wins over a variable of the same name, and
  // whatever follows the dot is dropped.
  if (FindLabel(false, parts.base) == 1) {
    r.type = TC_LABEL;
    r.size = 0;
    r.text = parts.base;
    return;
  }

  if (!parts.modifierName.empty()) {
    std::string base = parts.base;
    if (!FindVariable(report, base)) return;
    if (r.type == TC_BYTE_ARRAY || r.type == TC_WORD_ARRAY) {
      ReportErrorCode(ERR_INVALID_CAST);
      return;
    }
    // Cast names are tried before constants, so a constant named BYTE1 cannot serve as a bit
    // number.
    if (std::optional<CastKind> cast = CastOf(parts.modifierName)) {
      std::optional<CastResult> result = ApplyCast(*cast, r.type, base, r.text);
      if (!result) {
        ReportErrorCode(ERR_INVALID_CAST);
        return;
      }
      r.type = result->type;
      r.text = result->text;
      r.size = 0;
      return;
    }
    // Any other name must be a constant, which gives the bit number.
    std::string modifier = parts.modifierName;
    // This lookup overwrites the variable's answer with the constant's. That is why the constant's
    // text is saved next and the variable is then looked up a second time. With a constant LED of
    // 3, FLAGS.LED becomes bit 3 of FLAGS. A missing name is reported as an invalid cast, since
    // the lookup itself is told not to report.
    if (!FindVariable(false, modifier) || r.type != TC_CONST) {
      ReportErrorCode(ERR_INVALID_CAST);
      return;
    }
    const std::string bitText = r.text;
    if (FindVariable(report, base)) ApplyBitNumber(bitText);
    return;
  }

  if (!parts.base.empty() && IsValueStart(parts.base[0])) {
    const std::uint32_t magnitude = ParseConstantValue(parts.base);
    const std::uint32_t value = ApplyLiteralSign(magnitude, sign);
    r.type = TC_CONST;
    r.text = ConstantText(value);
    r.literalSign = sign;
    r.literalMagnitude = magnitude;
    // The value before any width is applied: -200 travels as the text "56", but stays -200 here,
    // and ~5 is -6.
    r.exactValue = sign == '-' ? -std::int64_t{magnitude} : sign == '~' ? -std::int64_t{magnitude} - 1 : magnitude;
    return;
  }
  // Text that starts neither a number nor a name leaves the resolved type as the caller set it.
  if (parts.base.empty() || !IsNameStart(parts.base[0])) return;
  std::string base = parts.base;
  if (!FindVariable(report, base)) return;
  if (!parts.bitNumber.empty()) ApplyBitNumber(parts.bitNumber);
}

} // namespace

std::uint32_t ConstantSizedFor(const ResolvedOperand& resolved, int bytes) {
  // Four bytes need their own case because shifting a 32-bit value by 32 is undefined.
  const std::uint32_t mask = bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1u;
  std::uint32_t value = ParseConstantValue(resolved.text);
  // A signed literal is worked out again from its magnitude, because its text was already cut to
  // the narrowest width: -5 travels as "251", yet a WORD needs 65531.
  if (resolved.literalSign == '-') value = 0u - resolved.literalMagnitude;
  if (resolved.literalSign == '~') value = ~resolved.literalMagnitude;
  return value & mask;
}

std::int64_t ConstantAsWritten(const ResolvedOperand& resolved) {
  // Widened before negating, so that even a magnitude of 4294967295 keeps its true negative value.
  if (resolved.literalSign == '-') return -static_cast<std::int64_t>(resolved.literalMagnitude);
  if (resolved.literalSign == '~') return ~static_cast<std::int64_t>(resolved.literalMagnitude);
  return static_cast<std::int32_t>(ParseConstantValue(resolved.text));
}

std::string ConstantText(std::uint32_t value) {
  return std::to_string(static_cast<std::int32_t>(value));
}

std::uint32_t ParseBinaryText(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c != '0' && c != '1' && c != ' ') {
      ReportError(ERR_TEXT, "Not a Valid binary number");
      return 0;
    }
    // A blank shifts the value like a 0 digit, so leading blanks change nothing but inner ones do:
    // "1 1" gives 5.
    value = AppendDigit(value, 2u, c == '1' ? 1 : 0);
  }
  return value;
}

std::uint32_t ParseHexText(std::string_view text) {
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
  const std::string_view rest = text.substr(i);
  // Without this skip the digits would end at the X and the value would be 0.
  if (rest.size() > 2 && StartsWithPrefix(rest, "0X") && HexDigitValue(rest[2]) >= 0) i += 2;
  std::uint32_t value = 0;
  for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i)
    value = AppendDigit(value, 16u, HexDigitValue(text[i]));
  return negative ? 0u - value : value;
}

std::uint32_t ParseConstantValue(std::string_view text) {
  std::uint32_t value;
  // A number beyond 32 bits is an error, never its value modulo 2^32; the
  // flag still tells the callers that look at it.
  bool& beyond = State().Literals.ParsedBeyond32Bits;
  // The flag is cleared so that the test below sees this number alone; the earlier state is merged
  // back afterwards, so an overflow noted before is not lost.
  const bool beyondBefore = beyond;
  beyond = false;
  // The text with its prefix blanked out.
  auto blankPrefix = [text](std::size_t n) {
    // Blanks can stand in for the prefix because the hexadecimal reader skips them and the binary
    // reader counts them as leading zeros.
    std::string copy(text);
    copy.replace(0, n, n, ' ');
    return copy;
  };
  if (StartsWithPrefix(text, "0X")) {
    value = ParseHexText(blankPrefix(2));
  } else if (StartsWithPrefix(text, "0B")) {
    value = ParseBinaryText(blankPrefix(2));
  } else if (StartsWithPrefix(text, "$")) {
    value = ParseHexText(blankPrefix(1));
  } else if (StartsWithPrefix(text, "%")) {
    value = ParseBinaryText(blankPrefix(1));
  } else {
    value = ParseDecimalText(text);
  }
  if (beyond) {
    std::string shown(text);
    if (shown.size() > 40) {
      shown.resize(40);
      shown += "...";
    }
    ReportError(ERR_TEXT, "Number " + shown + " is beyond 32 bits: value out of range");
  }
  beyond = beyond || beyondBefore;
  CompilerState& st = State();
  LiteralValues& out = st.Literals;
  // The texts written in place (what ConstantText and std::to_string give).
  const auto put = [](std::string& to, auto number) {
    // Sixteen characters are enough: the longest text, "-2147483648", takes eleven.
    char digits[16];
    to.assign(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
  };
  put(out.ParsedValueText, static_cast<std::int32_t>(value));
  // The high part is everything above the low byte, not one byte: 74565 gives 291 and 69.
  out.ParsedHighValue = value >> 8;
  out.ParsedLowValue = value & 255u;
  put(out.ParsedHighText, out.ParsedHighValue);
  put(out.ParsedLowText, out.ParsedLowValue);
  // Each call replaces this text, so a caller that still needs the previous one must copy it
  // first.
  st.Expr.Reader.ValueText = out.ParsedValueText;
  return value;
}

void ResolvePlainName(bool report, std::string_view name, const NameLookup& found) {
  ResolvedOperand& r = State().Resolved;
  // Cleared so that ConstantSizedFor does not apply the sign of an earlier literal to a named
  // constant loaded here.
  r.literalSign = 0;
  r.literalMagnitude = 0;
  if (found.label) {
    r.type = TC_LABEL;
    r.size = 0;
    r.text.assign(name);
    return;
  }
  if (found.row >= 0) {
    LoadFoundRow(found.row);
    return;
  }
  std::string copy(name);
  FindVariable(report, copy); // found nowhere: reported as a name not found
}

bool LabelElseResolve(bool report, const std::string& name) {
  CompilerState& st = State();
  const StatementBuffer& sb = st.Statement;
  // A pending quoted string is not plain even if the name looks so: it must reach ResolveOperand,
  // which takes the string and clears the flag.
  const bool plain = !name.empty() && IsNameStart(name[0]) && name.find('.') == std::string::npos &&
                     !(sb.lastWasQuoted && sb.quotedLength >= 2);
  if (!plain) {
    if (FindLabel(false, name) == 1) return true;
    // Set beforehand because ResolveOperand can return without choosing a type, for instance on an
    // empty text.
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(report, name);
    return false;
  }
  const NameLookup found = LookUpName(name);
  if (found.label) return true;
  st.Resolved.type = TC_NOT_FOUND;
  ResolvePlainName(report, name, found);
  return false;
}

void ResolveOperand(bool report, std::string_view textIn) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  ResolvedOperand& r = st.Resolved;

  // The pending string wins over the text passed in, and clearing the flag makes it count for one
  // call only.
  if (sb.lastWasQuoted && sb.quotedLength >= 2) {
    r.type = TC_QUOTED;
    r.size = sb.quotedLength;
    r.text = sb.wordBuffer;
    sb.lastWasQuoted = false;
    return;
  }

  // A plain name (no sign, no modifier, no bit number), the common case: a
  // label, else a variable, as the general path below would find it.
  if (!textIn.empty() && IsNameStart(textIn[0]) && textIn.find('.') == std::string_view::npos) {
    ResolvePlainName(report, textIn, LookUpName(textIn));
    return;
  }
  r.literalSign = 0;
  r.literalMagnitude = 0;
  // Decimal digits alone, the common number: a label of that name (one met
  // after a label error), else its value, as the general path would find it.
  if (!textIn.empty() && IsDigit(textIn[0]) &&
      std::all_of(textIn.begin(), textIn.end(), [](char c) { return IsDigit(c); })) {
    if (st.CompilePass != 1 && st.Labels.Contains(textIn)) {
      r.type = TC_LABEL;
      r.size = 0;
      r.text.assign(textIn);
      return;
    }
    const std::uint32_t value = ParseConstantValue(textIn);
    r.type = TC_CONST;
    // The text is signed while exactValue is not: 4294967295 gives the text "-1" but keeps
    // 4294967295 as its exact value.
    r.text = ConstantText(value);
    r.literalMagnitude = value;
    r.exactValue = value;
    return;
  }
  std::string text(textIn);
  char sign = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '~')) {
    sign = text[0];
    text.erase(0, 1);
  }
  if (IsFloatLiteralText(text)) {
    r.type = TC_FLOAT_CONST;
    // A float constant keeps its sign inside the text, unlike an integer literal, whose sign is
    // stored apart.
    r.text = std::string(textIn);
    r.size = 0;
    return;
  }
  // Resolving reads no statement text: the word the statement last read is
  // left as it was.
  ResolveParts(report, text, sign);
}

// The match is exact, capitals included. An unknown name still returns a register after the error,
// so the caller can carry on.
std::string PortToTris(const std::string& port) {
  static const char* const kPorts[][2] = {
      {"PORTA", "TRISA"}, {"PORTB", "TRISB"}, {"PORTC", "TRISC"}, {"PORTD", "TRISD"},
      {"PORTE", "TRISE"}, {"PORTF", "TRISF"}, {"PORTG", "TRISG"}, {"PORTH", "TRISH"},
      {"PORTJ", "TRISJ"}, {"GPIO", "TRISB"}};
  for (const auto& row : kPorts)
    if (port == row[0]) return row[1];
  ReportError(ERR_TEXT, "Unknown PORT");
  return "TRISB";
}

void WarnIfConstantOverflows(std::uint32_t value, std::uint8_t type) {
  const auto overflows = [value](int width) {
    const std::int32_t asSigned = static_cast<std::int32_t>(value);
    // For a BYTE, 4294967291 is -5 and fits, while 4294967096 is -200, below -128, and warns; 255
    // fits and 300 warns.
    const bool negativeFits = asSigned < 0 && asSigned >= -(1 << (width - 1));
    return value >= (1u << width) && !negativeFits;
  };
  if (type == TC_BYTE && overflows(8)) ReportWarning(ERR_TEXT, "Value will overflow a BYTE size variable");
  if (type == TC_WORD && overflows(16)) ReportWarning(ERR_TEXT, "Value will overflow a WORD size variable");
}
