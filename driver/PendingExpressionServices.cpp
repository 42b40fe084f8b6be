// The value-function dispatcher: a keyword standing where a value is read,
// compiled by its function's generator into the caller's destination.
// Functions whose generator is not built yet report themselves unsupported.
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "declarations/String_functions.h"
#include "driver/StatementCompilers.h"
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


} // namespace

bool CompileBuiltinFunction(const std::string& word, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  for (const FunctionRow& row : kFunctions) {
    if (row.word == word) {
      row.compile(kind, name, bit);
      return true;
    }
  }
  return false;
}
