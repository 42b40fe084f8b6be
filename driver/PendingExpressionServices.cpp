// The value-function dispatcher: a keyword standing where a value is read,
// compiled by its function's generator into the caller's destination.
// Functions whose generator is not built yet report themselves unsupported.
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Scanner.h"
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

struct FunctionRow {
  std::string_view word;
  Generator compile;
};

constexpr FunctionRow kFunctions[] = {
    {"ABS", CompileAbs},
    {"ACOS", CompileAcos},
    {"ADCIN", ValueForm<CompileAdin>},
    {"ADIN", ValueForm<CompileAdin>},
    {"ASIN", CompileAsin},
    {"ATAN", CompileAtan},
    {"BUSIN", CompileBusinInline},
    {"COS", CompileCos},
    {"COUNT", ValueForm<CompileCounter>},
    {"COUNTER", ValueForm<CompileCounter>},
    {"CREAD", CompileCread},
    {"DCD", CompileDcd},
    {"DEBUGIN", CompileRsinInline},
    {"DIG", CompileDig},
    {"DIV32", CompileDiv32},
    {"EREAD", CompileEread},
    {"EXP", CompileExp},
    {"GETBIT", CompileGetbit},
    {"HBUSIN", CompileHbusinInline},
    {"HRSIN", CompileHrsinInline},
    {"HRSIN2", CompileHrsin2Inline},
    {"LCDREAD", CompileLcdread},
    {"LEN", Refused<ReportLenUnsupported>},
    {"LOG", CompileLog},
    {"LOG10", CompileLog10},
    {"INKEY", CompileInkey},
    {"LOOKDOWN", ValueForm<CompileLookdown>},
    {"LOOKDOWNL", ValueForm<CompileLookdownl>},
    {"LOOKUP", ValueForm<CompileLookup>},
    {"LOOKUPL", ValueForm<CompileLookupl>},
    {"LREAD", CompileLreadInline},
    {"NCD", CompileNcd},
    {"OREAD", CompileOreadInline},
    {"OWIN", CompileOreadInline},
    {"PEEK", CompilePeek},
    {"PIXEL", CompilePixel},
    {"POT", ValueForm<CompilePot>},
    {"POW", CompilePow},
    {"PULSIN", ValueForm<CompilePulsin>},
    {"RANDOM", ValueForm<CompileRandom>},
    {"RCIN", ValueForm<CompileRcin>},
    {"RCTIME", ValueForm<CompileRcin>},
    {"READ", CompileReadInline},
    {"RSIN", CompileRsinInline},
    {"SHIFTIN", CompileShinInline},
    {"SHIN", CompileShinInline},
    {"SIN", CompileSin},
    {"SQR", CompileSqr},
    {"STRCMP", Refused<ReportStrcmpUnsupported>},
    {"TAN", CompileTan},
    {"VAL", CompileVal},
    {"VARPTR", CompileVarptr},
};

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
  for (const FunctionRow& row : kFunctions) {
    if (row.word != word) continue;
    StatementBuffer& sb = State().Statement;
    int opened = 0;
    for (; ParenthesesReadHere(word) && (opened == 0 || Listed(kOneArgument, word)); ++opened) ++sb.cursor;
    row.compile(kind, name, bit);
    for (; opened > 0 && !sb.lineHasError; --opened)
      if (!SkipCloseParen()) ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    return true;
  }
  return false;
}
