#include "library/RequestKeys.h"

#include "library/BlockOrder.h"
#include "state/LibraryFlags.h"

namespace {

// Routines the writers put in by code, which no row and no block order
// names: the float library's entries (from its include files), the float
// functions, and the graphic LCD's font and print modifiers.
constexpr std::string_view kWrittenInCode[] = {
    "TAEQB@32", "TAGEB@32", "TAGTB@32", "TALTB@32", "FPS@32", "FPA@32", "FPD@32", "FPM@32",
    "INT@3232", "FLO@0832U", "FLO@1632U", "FLO@3232S",
    "FP@SQR", "FP@SIN", "FP@COS", "FP@TAN", "FP@ATAN", "FP@LOG", "FP@LOG10", "FP@EXP",
    "FP@ASIN", "FP@ACOS", "FP@POW",
    "l@ne_exit", "FONT", "MODIFIERS", "INVERSE_MOD", "XOR_MOD", "OR_MOD",
};

// Library options that are not routines: what a writer adds besides the
// routines (the text output loop, the EEPROM data, a peripheral's set-up,
// the 1-wire port's pins, the float include files, the MAX/MIN link).
constexpr std::string_view kOptions[] = {
    "StrOut", "EdataBlock", "UsartInit", "Usart2Init", "MsspInit", "OwPortA", "OwPortB", "OwPortC",
    "FloatLibrary", "FLM_TRIG", "MaxMinLink",
};

void ListKeys(std::vector<std::string_view>& keys) {
  ListRowLabels(keys);
  ListBlockOrderLabels(keys);
  keys.insert(keys.end(), std::begin(kWrittenInCode), std::end(kWrittenInCode));
  keys.insert(keys.end(), std::begin(kOptions), std::end(kOptions));
}

const bool kKeysListed = (RequestKeySeam().list = &ListKeys, true);

} // namespace
