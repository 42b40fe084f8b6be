#include "core/LiteralGuard.h"

#include <cstdint>
#include <optional>

namespace {

struct LiteralWidth {
  std::string_view mnemonic;  // lower case
  int bits;
};

// The instructions whose operand is a literal of a fixed width: -128 to 255,
// the assembler's two readings of a byte. (MOVLB is left out: its width
// differs between PIC18 families.)
constexpr LiteralWidth kWidths[] = {
    {"movlw", 8}, {"addlw", 8}, {"sublw", 8}, {"andlw", 8}, {"iorlw", 8},
    {"xorlw", 8}, {"retlw", 8}, {"mullw", 8},
};
// Every mnemonic of the table has this many letters.
constexpr std::size_t kMnemonicLength = 5;
static_assert([] {
  for (const LiteralWidth& w : kWidths)
    if (w.mnemonic.size() != kMnemonicLength) return false;
  return true;
}());

// The C library's tolower and isspace as the compiler runs them (in the "C"
// locale), without a call per character.
char LowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerLetter(c);
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The value of an operand written as a plain number: decimal (the assembler
// reads numbers as decimal), 0x hexadecimal, or D'', H'', B'' forms, with an
// optional minus; nothing for any other operand.
std::optional<long long> PlainNumber(std::string_view text) {
  text = Trim(text);
  const std::size_t comment = text.find(';');
  if (comment != std::string_view::npos) text = Trim(text.substr(0, comment));
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text = Trim(text.substr(1));
  }
  if (text.empty()) return std::nullopt;
  // Letters are read in either case, each as it comes.
  int base = 10;
  std::string_view digits = text;
  const char prefix = LowerLetter(digits[0]);
  if (digits.size() > 2 && digits[0] == '0' && LowerLetter(digits[1]) == 'x') {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.size() > 3 && digits[1] == '\'' && digits.back() == '\'' &&
             (prefix == 'd' || prefix == 'h' || prefix == 'b')) {
    base = prefix == 'd' ? 10 : prefix == 'h' ? 16 : 2;
    digits = digits.substr(2, digits.size() - 3);
  }
  if (digits.empty()) return std::nullopt;
  // Far too many digits for any instruction: held at the largest value.
  constexpr long long kHeld = 1LL << 40;
  long long value = 0;
  for (char written : digits) {
    const char c = LowerLetter(written);
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0 || d >= base) return std::nullopt;
    value = value < kHeld ? value * base + d : kHeld;
  }
  return negative ? -value : value;
}

// Whether `text` is `lower` (written in lower case) in any case.
bool SameWord(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (LowerLetter(text[i]) != lower[i]) return false;
  return true;
}

} // namespace

bool MayJudgeInstruction(std::string_view mnemonic) {
  if (mnemonic.empty()) return true;
  for (char c : mnemonic) {
    const char lower = LowerLetter(c);
    if (!(lower >= 'a' && lower <= 'z') && !(c >= '0' && c <= '9')) return true;
  }
  if (mnemonic.size() != kMnemonicLength) return false;
  for (const LiteralWidth& w : kWidths)
    if (SameWord(mnemonic, w.mnemonic)) return true;
  return false;
}

std::string OversizedLiteral(std::string_view mnemonic, std::string_view operand) {
  const std::string_view written = Trim(mnemonic);
  if (written.size() != kMnemonicLength) return {};
  for (const LiteralWidth& w : kWidths) {
    if (!SameWord(written, w.mnemonic)) continue;
    const std::optional<long long> value = PlainNumber(operand);
    if (!value) return {};
    const long long high = (1LL << w.bits) - 1;
    const long long low = -(1LL << (w.bits - 1));
    if (*value >= low && *value <= high) return {};
    return "'" + Lower(written) + " " + std::to_string(*value) + "': the instruction takes " + std::to_string(low) + " to " +
           std::to_string(high);
  }
  return {};
}

std::string OversizedLiteralInLine(std::string_view line) {
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  const auto word = [&] {
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ';') ++i;
    return line.substr(start, i - start);
  };
  // A label stands in the first column, unless the word there is one of the
  // instructions (the assembler takes it as that instruction).
  if (!line.empty() && line[0] != ' ' && line[0] != '\t') {
    const std::string_view first = word();
    skipBlanks();
    const std::string found = OversizedLiteral(first, line.substr(i));
    if (!found.empty()) return found;
  }
  skipBlanks();
  const std::string_view mnemonic = word();
  skipBlanks();
  return OversizedLiteral(mnemonic, line.substr(i));
}
