// The value-function dispatcher: a keyword standing where a value is read,
// compiled by its function's generator into the caller's destination. The
// generators are the value column of core/Keywords.def.
#include <array>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/Tokens.h"
#include "declarations/String_functions.h"
#include "driver/StatementCompilers.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "expressions/FloatFunctions.h"
#include "expressions/ValueFunctions.h"
#include "statements/buses/BusStatements.h"
#include "statements/buses/OneWire.h"
#include "statements/glcd/GlcdStatements.h"
#include "statements/io/Eeprom.h"
#include "statements/io/IoStatements.h"
#include "statements/serial_display/SerialStatements.h"

namespace {

using Generator = void (*)(std::uint8_t, const std::string&, std::uint8_t);

// LEN and STRCMP name string variables, which this compiler does not have:
// each reports itself (error 93).
template <bool (*F)()>
void Refused(std::uint8_t, const std::string&, std::uint8_t) {
  F();
}

template <void (*F)(int, std::uint8_t, const std::string&, std::uint8_t)>
void ValueForm(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  F(kValueForm, kind, name, bit);
}

// A value function's generator, by token: synonyms share it.
#define VALUE(generator) generator
#define NONE nullptr
#define KEYWORD(name, token, keywordClass, spellings, statement, value) {token, value},
#define WORD(text, statement)
struct FunctionRow {
  std::int32_t token;
  Generator compile;
};
constexpr FunctionRow kRows[] = {
#include "core/Keywords.def"
};
#undef KEYWORD
#undef WORD
#undef NONE
#undef VALUE

constexpr bool OneGeneratorPerToken() {
  for (const FunctionRow& a : kRows)
    for (const FunctionRow& b : kRows)
      if (&a != &b && a.compile && b.compile && a.token == b.token) return false;
  return true;
}
static_assert(OneGeneratorPerToken());

Generator GeneratorOf(std::int32_t token) {
  static const auto byToken = [] {
    std::array<Generator, kTokenCount> generators{};
    for (const FunctionRow& row : kRows)
      if (row.compile) generators[static_cast<std::size_t>(row.token)] = row.compile;
    return generators;
  }();
  return byToken[static_cast<std::size_t>(token)];
}

// Generators that read their arguments bare. PEEK's one operand and the
// arguments of a function of several take parentheses too, KEYWORD(...), the
// ")" read here; inside an expression the scan ends them there as well.
constexpr std::string_view kArgumentLists[] = {"PEEK", "POT",  "PULSIN", "RCIN",  "RCTIME", "COUNT",
                                               "COUNTER", "OREAD", "OWIN", "BUSIN", "SHIN", "SHIFTIN"};
// A function of one argument reads the whole expression that follows as its
// argument (SQR (A + 1) * 2 is the root of (A + 1) * 2); an argument that is
// one operand in parentheses, SQR(W), is that operand.
constexpr std::string_view kOneArgument[] = {"SQR", "NCD", "DCD", "DIV32", "EREAD", "CREAD", "LREAD", "ADIN", "ADCIN"};

template <std::size_t N>
bool Listed(const std::string_view (&words)[N], std::string_view word) {
  for (std::string_view listed : words)
    if (listed == word) return true;
  return false;
}

// True when the function's arguments stand in parentheses that the
// generator does not read itself.
bool ParenthesesReadHere(std::string_view word) {
  if (SkipBlanksPeekChar() != '(') return false;
  if (Listed(kArgumentLists, word)) return true;
  return Listed(kOneArgument, word) && CountExpressionOperands() == 1;
}

} // namespace

bool CompileBuiltinFunction(const std::string& word, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  // Only a value function's own spelling is read as one: REPEAT shares SIN's
  // token but is no value.
  const KeywordSpelling* spelling = FindKeywordSpelling(word);
  if (!spelling || spelling->keywordClass != KC_FUNCTION) return false;
  const Generator generator = GeneratorOf(spelling->token);
  if (!generator) return false;
  StatementBuffer& sb = State().Statement;
  int opened = 0;
  for (; ParenthesesReadHere(word) && (opened == 0 || Listed(kOneArgument, word)); ++opened) ++sb.cursor;
  generator(kind, name, bit);
  for (; opened > 0 && !sb.lineHasError; --opened)
    if (!SkipCloseParen()) ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
  return true;
}
