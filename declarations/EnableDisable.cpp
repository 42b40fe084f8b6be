#include "declarations/EnableDisable.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "declarations/Directives.h"
#include "state/LibraryFlags.h"

namespace {

// Reads the list of names of #ENABLE or #DISABLE; apply(name) sets the flags
// of a name and returns false for a name its table does not hold.
template <typename Apply> void CompileLibraryDirective(const char* directive, Apply apply) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (IsCore12()) {
    ReportError(ERR_NOT_ON_CORE12, directive);
    return;
  }
  for (;;) {
    ReadToken();
    const std::string name = sb.wordBuffer;
    if (!apply(name)) {
      ReportError(ERR_TEXT, name + " is an unrecognised library subroutine name");
      return;
    }
    const char next = SkipBlanksPeekChar();
    ++sb.cursor;
    if (next == ',') {
      // A comma at the end of the line ends the list quietly.
      if (SkipBlanksPeekChar() == '\0') break;
      continue;
    }
    if (!IsStatementEnd(next)) {
      ReportErrorCode(ERR_COMMA_MISSING);
      return;
    }
    break;
  }
  // The statement end stepped over is seen again by the line loop.
  if (sb.cursor > 0) --sb.cursor;
}

// What a routine that #ENABLE brings in needs besides its request flags:
// the system variables its text names, which the statements that call it
// would otherwise declare ("ZQ7*" stands for ZQ7, ZQ7H, ZQ7HH and ZQ7HHH;
// names16 on the 16-bit core alone), and the peripheral it drives.
enum class Needs : std::uint8_t { Nothing, Usart, SecondUsart, Mssp };
struct EnableNeeds {
  std::string_view name;
  std::string_view names;
  std::string_view names16 = {};
  Needs needs = Needs::Nothing;
};

constexpr std::string_view kFloat =
    "_SIGN _FP_FLAGS _FP_TEMP _FP_TEMPB1 _AEXP _BEXP _AARGB4 _AARGB5 QMZ_AARG* QMZ_BARG* ZQZ*";
constexpr std::string_view kFloatFunction = "QMZ_CARG* ZQ0* ZQ1* ZQ2* ZQ3 ZQ3H ZQ7* ZQZ* GEN";

constexpr EnableNeeds kEnableNeeds[] = {
    {"DIG32", "ZQ0HH ZQ0HHH ZQ2HH ZQ2HHH ZQ3 ZQZ*"},
    {"LEFTSHIFT32", "ZQ2HH ZQ2HHH"},
    {"RIGHTSHIFT32", "ZQ2HH ZQ2HHH"},
    {"LONG_DIVIDE", "ZQ0HH ZQ0HHH ZQ2* ZQ3 ZQZ*"},
    {"ABS32", "ZQ0HH ZQ0HHH"},
    {"NEGATE32", "ZQ0HH ZQ0HHH"},
    {"REVERSE32", "ZQ0HH ZQ0HHH ZQ2HH ZQ2HHH"},
    {"RANDOM", "QMZ#RND QMZ#RNDH"},
    {"SOUND", "QMZ#RND QMZ#RNDH", "GENL"},
    {"READIT", "ZQ8 ZQ8H"},
    {"CSTR", "GEN4 GEN4H CSTR@CT"},
    {"ESTR", "GEN4 GEN4H CSTR@CT"},
    {"CSTR_STR", "GEN4 GEN4H CSTR@CT"},
    {"ESTR_STR", "GEN4 GEN4H CSTR@CT"},
    {"OUTDEC32", "ZQ0HH ZQ0HHH ZQ2HH ZQ2HHH ZQ3 ZQ7* ZQZ*"},
    {"OUTSDEC32", "ZQ0HH ZQ0HHH ZQ2HH ZQ2HHH ZQ3 ZQ7* ZQZ*"},
    {"OUTBIN32", "ZQ7*"},
    {"OUTSBIN32", "ZQ7*"},
    {"OUTHEX32", "ZQ7*"},
    {"OUTSHEX32", "ZQ7*"},
    {"BUTTON", "", "GENL"},
    {"COUNTER", "", "GENL"},
    {"DTMFOUT", "", "GENL"},
    {"FREQOUT", "", "GENL"},
    {"POT", "", "GENL"},
    {"PULSIN", "", "GENL"},
    {"PULSOUT", "", "GENL"},
    {"PWM", "", "GENL"},
    {"RCIN", "", "GENL"},
    {"SOUND2", "", "GENL GEN2L"},
    {"SHOUT", "", "GENL GEN2L"},
    {"SHIN", "", "GENL GEN2L"},
    {"HRSIN", "", "", Needs::Usart},
    {"HRSINTO", "", "", Needs::Usart},
    {"HRSOUT", "", "", Needs::Usart},
    {"HRSIN2", "", "", Needs::SecondUsart},
    {"HRSIN2TO", "", "", Needs::SecondUsart},
    {"HRSOUT2", "", "", Needs::SecondUsart},
    {"HBUSOUT", "", "", Needs::Mssp},
    {"HBUSOUTB", "", "", Needs::Mssp},
    {"HBUSIN", "", "", Needs::Mssp},
    {"HBUSINB", "", "", Needs::Mssp},
    {"HBSTART", "", "", Needs::Mssp},
    {"HBRESTART", "", "", Needs::Mssp},
};

constexpr std::string_view kGlcdNames[] = {"GLCD_CURSOR", "GLCD_CLS",   "GLCD_STROBE", "GLCD_CHECK_PAGE",
                                           "GLCD_SETUP",  "GLCD_READBYTE", "GLCD_PUTBYTE", "GLCD_GETBYTE",
                                           "GLCD_GETPOS", "GLCD_PIXEL", "GLCD_PLOT",   "GLCD_CIRCLE",
                                           "GLCD_BOX",    "GLCD_LINE", "GLCD_LINETO"};

constexpr std::string_view kFloatNames[] = {"FP_ADD",         "FP_SUB",        "FP_MULTIPLY",   "FP_DIVIDE",
                                            "FLOAT_TO_DWORD", "BYTE_TO_FLOAT", "WORD_TO_FLOAT", "DWORD_TO_FLOAT"};
constexpr std::string_view kFloatFunctionNames[] = {"FP_SQR", "FP_TAN", "FP_ATAN",  "FP_ASIN",   "FP_ACOS",
                                                    "FP_EXP", "FP_LOG", "FP_LOG10", "FP_POW", "FP_DISPLAY"};

void DeclareNames(std::string_view names) {
  std::size_t at = 0;
  while (at < names.size()) {
    std::size_t end = names.find(' ', at);
    if (end == std::string_view::npos) end = names.size();
    std::string name(names.substr(at, end - at));
    at = end + 1;
    if (name.empty()) continue;
    if (name.back() != '*') {
      EnsureSystemVariable(name);
      continue;
    }
    name.pop_back();
    for (const char* suffix : {"", "H", "HH", "HHH"}) EnsureSystemVariable(name + suffix);
  }
}

// Declares what the name's routines need; false (reported) when the device
// lacks the peripheral they drive.
bool PrepareEnabled(const std::string& name) {
  const DeviceInfo& device = State().Device;
  for (std::string_view floatName : kFloatNames)
    if (name == floatName) DeclareNames(kFloat);
  for (std::string_view functionName : kFloatFunctionNames)
    if (name == functionName) {
      DeclareNames(kFloat);
      DeclareNames(kFloatFunction);
    }
  for (std::string_view glcdName : kGlcdNames)
    if (name == glcdName) DeclareNames("_GLCD_XPOS");
  for (const EnableNeeds& row : kEnableNeeds) {
    if (row.name != name) continue;
    switch (row.needs) {
    case Needs::Usart:
      if (device.ONBOARD_UART == 0) {
        ReportErrorCode(ERR_NO_USART);
        return false;
      }
      break;
    case Needs::SecondUsart:
      if (device.ONBOARD_UART < 2 || !IsCore16()) {
        ReportError(ERR_NO_PERIPHERAL, "2nd USART");
        return false;
      }
      break;
    case Needs::Mssp:
      if (device.MSSP_TYPE <= 1) {
        ReportErrorCode(device.MSSP_TYPE == 0 ? ERR_NO_MSSP : ERR_I2C_SLAVE_ONLY);
        return false;
      }
      break;
    case Needs::Nothing: break;
    }
    DeclareNames(row.names);
    if (IsCore16()) DeclareNames(row.names16);
  }
  return true;
}

} // namespace

void CompileEnableDirective() {
  CompileLibraryDirective("#ENABLE", [](const std::string& name) {
    const EnableName* row = FindEnableName(name);
    if (row != nullptr && PrepareEnabled(name)) SetFlags(*row, State().Requests);
    return row != nullptr;
  });
}

void CompileDisableDirective() {
  CompileLibraryDirective("#DISABLE", [](const std::string& name) {
    const DisableName* row = FindDisableName(name);
    if (row != nullptr) SetFlags(*row, State().Disables);
    return row != nullptr;
  });
}

void CompileLocalDirective() { PassThroughDirective(" Local "); }
