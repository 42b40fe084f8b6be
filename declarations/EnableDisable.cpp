/*
 * Compiles the directives that switch library routines on and off by name, plus the Local
 * directive, which goes straight to the assembler. One list reader serves both switches: it hands
 * the names one at a time to a callback, which finds the table row and sets the flags listed
 * there, in State().Requests for #ENABLE and State().Disables for #DISABLE. #ENABLE also checks
 * the device and declares system variables before it requests anything. Names take effect as they
 * are read, so an error later in a list leaves the flags of the earlier names set. The two name
 * tables are constant and can also be searched or walked from outside.
 */
#include "declarations/EnableDisable.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "declarations/Directives.h"
#include "state/LibraryFlags.h"

namespace {

// The names #ENABLE accepts and the routines (or options) each asks for.
const EnableName kEnableNames[] = {
    // maths
    {"COS", {"cos"}}, {"SIN", {"sin"}}, {"REVERSE", {"r@bs"}},
    {"REVERSE32", {"r@bs32"}}, {"DIG", {"dig"}}, {"DIG32", {"dig@32"}},
    {"NEGATE", {"n@gt"}}, {"NEGATE32", {"n@gt32"}}, {"LEFTSHIFT", {"l@sh"}},
    {"RIGHTSHIFT", {"r@sh"}}, {"LEFTSHIFT32", {"ll@sll"}},
    {"RIGHTSHIFT32", {"ll@slr"}}, {"MULTIPLY", {"m@py"}}, {"DIVIDE", {"d@vd"}},
    {"LONG_DIVIDE", {"l@div"}}, {"LONG_MODULUS", {}}, {"LONG_MULTIPLY", {"al@mul"}},
    {"DIV32", {"dv@32"}}, {"ABS", {"ab@s"}}, {"ABS32", {"abs@w32"}},
    {"DCD", {"dc@d"}}, {"NCD", {"nc@d"}}, {"MAX", {"ma@x"}},
    {"MIN", {"mi@n"}}, {"SQRL", {"sqr@w"}}, {"RANDOM", {"rn@dm"}},
    // float
    {"FP_ADD", {"FPA@32"}}, {"FP_SUB", {"FPS@32"}}, {"FP_MULTIPLY", {"FPM@32"}},
    {"FP_DIVIDE", {"FPD@32"}}, {"FLOAT_TO_DWORD", {"INT@3232"}},
    {"BYTE_TO_FLOAT", {"FLO@0832U"}}, {"WORD_TO_FLOAT", {"FLO@1632U"}},
    {"DWORD_TO_FLOAT", {"FLO@3232S"}}, {"FP_SQR", {"FP@SQR"}},
    {"FP_TAN", {"FP@TAN"}}, {"FP_ATAN", {"FP@ATAN"}}, {"FP_ASIN", {"FP@ASIN"}},
    {"FP_ACOS", {"FP@ACOS"}}, {"FP_EXP", {"FP@EXP"}}, {"FP_LOG", {"FP@LOG"}},
    {"FP_LOG10", {"FP@LOG10"}}, {"FP_POW", {"FP@POW"}},
    {"FP_DISPLAY", {"out@float"}},
    // pins and strings
    {"TOGGLE", {"t@gl"}}, {"CONV_BIT", {"c@bt"}}, {"BUTTON", {"but@n"}},
    {"CSTR", {"c@strout"}}, {"CSTR_STR", {"c@strstr"}}, {"ESTR", {"e@strout"}},
    {"ESTR_STR", {"e@strstr"}}, {"SINGLE_BANK_STR_OUT", {"sb@strout"}},
    {"MULTIPLE_BANK_STR_OUT", {"mb@strout"}}, {"FIND_ADDRESS", {"find@address"}},
    {"LOOKUPL", {"l@kl"}}, {"FIN", {"i@nt"}},
    // pulses
    {"HPWM", {"h@pwm"}}, {"PWM", {"pwm"}}, {"RCIN", {"rc@inn"}},
    {"POT", {"potn"}}, {"PULSIN", {"p@inn"}}, {"PULSOUT", {"p@outn"}},
    {"COUNTER", {"c@ntn"}},
    // serial
    {"RSINTO", {"rsin2"}}, {"RSIN", {"rsin"}}, {"RSOUT", {"rsout"}},
    {"HRSIN", {"hrsin"}}, {"HRSINTO", {"hrsin2"}}, {"HRSOUT", {"hrsout"}},
    {"HRSIN2", {"hrsin@2"}}, {"HRSIN2TO", {"hrsinto@2"}},
    {"HRSOUT2", {"hrsout@2"}},
    // text LCD and number output
    {"LCD_CLS", {"cls"}}, {"LCD_CURSOR", {"lcd@cur"}}, {"PRINT", {"print"}},
    {"OUTDEC", {"out@dec"}}, {"OUTSDEC", {"out@sdec"}}, {"OUTBIN", {"out@bin"}},
    {"OUTSBIN", {"out@sbin"}}, {"OUTHEX", {"out@hex"}},
    {"OUTSHEX", {"out@shex"}}, {"OUTDEC32", {"out@dec32"}},
    {"OUTBIN32", {"out@bin32"}}, {"OUTHEX32", {"out@hex32"}},
    {"OUTSDEC32", {"out@sdec32"}}, {"OUTSBIN32", {"out@sbin32"}},
    {"OUTSHEX32", {"out@shex32"}},
    // graphic LCD
    {"GLCD_CURSOR", {"glcd_cur"}}, {"GLCD_CLS", {"glcd@cls"}},
    {"GLCD_STROBE", {"tg@l"}}, {"GLCD_CHECK_PAGE", {"check@page"}},
    {"GLCD_SETUP", {"setup@lcd"}}, {"GLCD_READBYTE", {"read@Byte"}},
    {"GLCD_PUTBYTE", {"glcd@p"}}, {"GLCD_GETBYTE", {"glcd@g"}},
    {"GLCD_GETPOS", {"getbit@pos"}}, {"GLCD_PIXEL", {"p@xl"}},
    {"GLCD_PLOT", {"lcd@plot"}}, {"GLCD_CIRCLE", {"cir@cle"}},
    {"GLCD_BOX", {"b@ox"}}, {"GLCD_LINE", {"l@ne"}},
    {"GLCD_LINETO", {"l@ne_exit"}},
    // I2C
    {"BUSOUT", {"busout"}}, {"BUSOUTB", {"busoutb"}}, {"BUSIN", {"busin"}},
    {"BUSINB", {"businb"}}, {"BSTART", {"bus@strt"}},
    {"HBUSOUT", {"hbusout", "MsspInit"}},
    {"HBUSOUTB", {"hbusoutb", "MsspInit"}},
    {"HBUSIN", {"hbusin", "MsspInit"}},
    {"HBUSINB", {"hbusinb", "MsspInit"}},
    {"HBSTART", {"hbus@strt", "MsspInit"}},
    {"HBRESTART", {"hbus@restrt", "MsspInit"}},
    // timing, A/D, shifting, 1-wire, X-10, keypad, sound
    {"ADIN", {"rd@ad"}}, {"SHOUT", {"sh@ot"}}, {"SHIN", {"sh@in"}},
    {"SLEEP", {"dl@s"}}, {"SNOOZE", {"sn@ze"}}, {"DELAYMS", {"dl@ms"}},
    {"DELAYUS", {"dl@us"}}, {"OREAD", {"ow@in"}}, {"OWRITE", {"ow@out"}},
    {"OWRESET1", {"ow@rst1"}}, {"OWRESET2", {"ow@rst2"}}, {"XIN", {"x@in"}},
    {"XOUT", {"x@out"}}, {"INKEY", {"inkey"}}, {"SOUND", {"noise"}},
    {"SOUND2", {"snd@2"}}, {"FREQOUT", {"fr@out"}}, {"DTMFOUT", {"dtmf@o"}},
    // EEPROM and code memory
    {"EREAD", {"Ee@rd"}}, {"EWRITE", {"ee@wr"}}, {"CREAD", {"c@read"}},
    {"READIT", {"read@dat"}}, {"CWRITE", {"c@write"}}, {"CERASE", {"c@erase"}},
};

// The names #DISABLE accepts: each sets its own keyword, but for the one
// name that stands for the nine low-level graphic LCD routines.
#define TAVRIN_DISABLE_NAME(name) DisableName{#name, {#name}},
// The macro brings its own trailing comma, so its uses stand side by side without one; a row
// written out by hand, like GLCD_LOW_LEVEL, must end with a comma itself.
const DisableName kDisableNames[] = {
    TAVRIN_DISABLE_NAME(COS) TAVRIN_DISABLE_NAME(SIN) TAVRIN_DISABLE_NAME(MULTIPLY)
    TAVRIN_DISABLE_NAME(DIVIDE) TAVRIN_DISABLE_NAME(HPWM) TAVRIN_DISABLE_NAME(BUTTON)
    TAVRIN_DISABLE_NAME(RSINTO) TAVRIN_DISABLE_NAME(RSIN) TAVRIN_DISABLE_NAME(RSOUT)
    TAVRIN_DISABLE_NAME(HRSINTO) TAVRIN_DISABLE_NAME(HRSIN) TAVRIN_DISABLE_NAME(HRSOUT)
    TAVRIN_DISABLE_NAME(HRSIN2TO) TAVRIN_DISABLE_NAME(HRSIN2) TAVRIN_DISABLE_NAME(HRSOUT2)
    TAVRIN_DISABLE_NAME(LCD_CLS) TAVRIN_DISABLE_NAME(LCD_CURSOR) TAVRIN_DISABLE_NAME(CURSOR)
    TAVRIN_DISABLE_NAME(PRINT) TAVRIN_DISABLE_NAME(GLCD_CLS) TAVRIN_DISABLE_NAME(GLCD_STROBE)
    TAVRIN_DISABLE_NAME(GLCD_CHECK_PAGE) TAVRIN_DISABLE_NAME(GLCD_SETUP)
    TAVRIN_DISABLE_NAME(GLCD_READBYTE) TAVRIN_DISABLE_NAME(GLCD_PUTBYTE)
    TAVRIN_DISABLE_NAME(GLCD_GETBYTE) TAVRIN_DISABLE_NAME(GLCD_GETPOS)
    TAVRIN_DISABLE_NAME(GLCD_PIXEL) TAVRIN_DISABLE_NAME(GLCD_PLOT)
    TAVRIN_DISABLE_NAME(GLCD_CURSOR) TAVRIN_DISABLE_NAME(GLCD_CIRCLE)
    TAVRIN_DISABLE_NAME(GLCD_BOX) TAVRIN_DISABLE_NAME(GLCD_LINE)
    DisableName{"GLCD_LOW_LEVEL",
                {"GLCD_STROBE", "GLCD_CHECK_PAGE", "GLCD_SETUP",
                 "GLCD_READBYTE", "GLCD_PUTBYTE", "GLCD_GETBYTE",
                 "GLCD_GETPOS", "GLCD_PIXEL", "GLCD_PLOT"}},
    TAVRIN_DISABLE_NAME(BUSOUT) TAVRIN_DISABLE_NAME(BUSOUTB) TAVRIN_DISABLE_NAME(BUSIN)
    TAVRIN_DISABLE_NAME(BUSINB) TAVRIN_DISABLE_NAME(BSTART) TAVRIN_DISABLE_NAME(HBUSOUT)
    TAVRIN_DISABLE_NAME(HBUSOUTB) TAVRIN_DISABLE_NAME(HBUSIN) TAVRIN_DISABLE_NAME(HBUSINB)
    TAVRIN_DISABLE_NAME(HBSTART) TAVRIN_DISABLE_NAME(HBRESTART) TAVRIN_DISABLE_NAME(ADIN)
    TAVRIN_DISABLE_NAME(SHOUT) TAVRIN_DISABLE_NAME(SHIN) TAVRIN_DISABLE_NAME(SLEEP)
    TAVRIN_DISABLE_NAME(SNOOZE) TAVRIN_DISABLE_NAME(DELAYMS) TAVRIN_DISABLE_NAME(DELAYUS)
    TAVRIN_DISABLE_NAME(RCIN) TAVRIN_DISABLE_NAME(POT) TAVRIN_DISABLE_NAME(OREAD)
    TAVRIN_DISABLE_NAME(OWRITE) TAVRIN_DISABLE_NAME(OWRESET1) TAVRIN_DISABLE_NAME(OWRESET2)
    TAVRIN_DISABLE_NAME(PWM) TAVRIN_DISABLE_NAME(PULSIN) TAVRIN_DISABLE_NAME(PULSOUT)
    TAVRIN_DISABLE_NAME(XIN) TAVRIN_DISABLE_NAME(XOUT) TAVRIN_DISABLE_NAME(COUNTER)
    TAVRIN_DISABLE_NAME(INKEY) TAVRIN_DISABLE_NAME(RANDOM) TAVRIN_DISABLE_NAME(SOUND)
    TAVRIN_DISABLE_NAME(SOUND2) TAVRIN_DISABLE_NAME(EREAD) TAVRIN_DISABLE_NAME(EWRITE)
    TAVRIN_DISABLE_NAME(CREAD) TAVRIN_DISABLE_NAME(READIT) TAVRIN_DISABLE_NAME(FREQOUT)
    TAVRIN_DISABLE_NAME(DTMFOUT)};
#undef TAVRIN_DISABLE_NAME

// Linear search for an exact, case-sensitive match; the array's length is deduced from the table
// passed in. The pointer returned points into that table, so it stays valid as long as the table
// does, and it is null for an unknown name.
template <typename Row, std::size_t N>
const Row* FindByName(const Row (&rows)[N], std::string_view name) {
  for (const Row& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

// Reads the list of names of #ENABLE or #DISABLE; apply(name) sets the flags
// of a name and returns false for a name its table does not hold.
template <typename Apply> void CompileLibraryDirective(const char* directive, Apply apply) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  // A refusal leaves before the first name is read, so no flag is touched.
  if (RefusedOnCore(directive, kNot12)) return;
  // Each turn takes one name and the character after it. For "COS, SIN" the first turn applies COS
  // and steps over the comma, the second applies SIN and meets the statement end.
  for (;;) {
    ReadToken();
    // A copy, since wordBuffer is shared scanner state and the name is still needed for the error
    // text after apply has run.
    const std::string name = sb.wordBuffer;
    if (!apply(name)) {
      ReportError(ERR_TEXT, name + " is an unrecognised library subroutine name");
      return;
    }
    // The separator is looked at and then stepped over whatever it is; the tests below work on the
    // saved character, not on the cursor.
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

// What a routine that #ENABLE brings in needs besides its requests:
// the system variables its text names, which the statements that call it
// would otherwise declare ("ZQ7*" stands for ZQ7, ZQ7H, ZQ7HH and ZQ7HHH;
// names16 on the 16-bit core alone), and the peripheral it drives.
enum class Needs : std::uint8_t { Nothing, Usart, SecondUsart, Mssp };
// A row may stop after any field from names on, as the later ones have defaults. names16 is
// declared in addition to names, not in place of it. The name must be spelled as in kEnableNames,
// otherwise the row never matches and its needs are silently left out.
struct EnableNeeds {
  std::string_view name;
  std::string_view names;
  std::string_view names16 = {};
  Needs needs = Needs::Nothing;
};

// ZQZ* stands here and in kFloatFunction as well, so for a float function EnsureSystemVariable is
// called twice with each of its four names.
constexpr std::string_view kFloat =
    "_SIGN _FP_FLAGS _FP_TEMP _FP_TEMPB1 _AEXP _BEXP _AARGB4 _AARGB5 QMZ_AARG* QMZ_BARG* ZQZ*";
// Declared on top of kFloat, not instead of it. ZQ3 and ZQ3H are written out because ZQ3* would
// add ZQ3HH and ZQ3HHH too.
constexpr std::string_view kFloatFunction = "QMZ_CARG* ZQ0* ZQ1* ZQ2* ZQ3 ZQ3H ZQ7* ZQZ* GEN";

// Holds just the names with needs of their own: the float and graphic LCD names are served by the
// lists below, and a name found in none of them, such as COS, needs nothing. LONG_DIVIDE, for
// example, gets eleven variables: ZQ0HH, ZQ0HHH, four of ZQ2, ZQ3 and four of ZQZ. Rows with empty
// names and a Needs value exist for the device check alone.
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
    {"OUTDEC32", "ZQ3 ZQ7*"},
    {"OUTSDEC32", "ZQ3 ZQ7*"},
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

// Repeats the GLCD_ names of kEnableNames. A new one must be entered here too, or _GLCD_XPOS is
// not declared for it.
constexpr std::string_view kGlcdNames[] = {"GLCD_CURSOR", "GLCD_CLS",   "GLCD_STROBE", "GLCD_CHECK_PAGE",
                                           "GLCD_SETUP",  "GLCD_READBYTE", "GLCD_PUTBYTE", "GLCD_GETBYTE",
                                           "GLCD_GETPOS", "GLCD_PIXEL", "GLCD_PLOT",   "GLCD_CIRCLE",
                                           "GLCD_BOX",    "GLCD_LINE", "GLCD_LINETO"};

// Arithmetic and conversions, which need kFloat alone. No name is in both this list and the next,
// so kFloat is declared once for a name.
constexpr std::string_view kFloatNames[] = {"FP_ADD",         "FP_SUB",        "FP_MULTIPLY",   "FP_DIVIDE",
                                            "FLOAT_TO_DWORD", "BYTE_TO_FLOAT", "WORD_TO_FLOAT", "DWORD_TO_FLOAT"};
// These need kFloat and kFloatFunction together.
constexpr std::string_view kFloatFunctionNames[] = {"FP_SQR", "FP_TAN", "FP_ATAN",  "FP_ASIN",   "FP_ACOS",
                                                    "FP_EXP", "FP_LOG", "FP_LOG10", "FP_POW", "FP_DISPLAY"};

// Splits a blank-separated list and declares its names from left to right: "ZQ3 ZQ7*" gives ZQ3,
// ZQ7, ZQ7H, ZQ7HH and ZQ7HHH. An empty list declares nothing, which the rows without names rely
// on.
void DeclareNames(std::string_view names) {
  std::size_t at = 0;
  while (at < names.size()) {
    std::size_t end = names.find(' ', at);
    // The last name has no blank behind it and runs to the end of the list; at then becomes size +
    // 1, which ends the loop.
    if (end == std::string_view::npos) end = names.size();
    std::string name(names.substr(at, end - at));
    at = end + 1;
    // Two blanks in a row give an empty name, and back() below must not be called on an empty
    // string.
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
    // The device is checked before the row's names are declared, so a refused name adds no
    // variables, and the false result keeps the caller from requesting its routines.
    switch (row.needs) {
    case Needs::Usart:
      if (device.ONBOARD_UART == 0) {
        ReportErrorCode(ERR_NO_USART);
        return false;
      }
      break;
    case Needs::SecondUsart:
      // Two conditions: a second USART on the device and the 16-bit core. A device that fails
      // either gets the same error.
      if (device.ONBOARD_UART < 2 || !IsCore16()) {
        ReportError(ERR_NO_PERIPHERAL, "2nd USART");
        return false;
      }
      break;
    case Needs::Mssp:
      // Type 0 reports that there is no MSSP, type 1 that it is slave only; types from 2 up pass.
      if (device.MSSP_TYPE <= 1) {
        ReportErrorCode(device.MSSP_TYPE == 0 ? ERR_NO_MSSP : ERR_I2C_SLAVE_ONLY);
        return false;
      }
      break;
    case Needs::Nothing: break;
    }
    DeclareNames(row.names);
    // SOUND thus gets QMZ#RND and QMZ#RNDH on any core that reaches this point, and GENL as well
    // on the 16-bit core.
    if (IsCore16()) DeclareNames(row.names16);
  }
  // Also the result for a name without a row in kEnableNeeds.
  return true;
}

} // namespace

void CompileEnableDirective() {
  CompileLibraryDirective("#ENABLE", [](const std::string& name) {
    const EnableName* row = FindEnableName(name);
    // PrepareEnabled must come first, as its refusal has to stop the requests. A row can ask for
    // several routines, as HBUSOUT does for hbusout and MsspInit, or for none: LONG_MODULUS is
    // accepted and requests nothing.
    if (row != nullptr && PrepareEnabled(name))
      for (std::string_view request : row->requests)
        if (!request.empty()) State().Requests.Request(request);
    // True for a known name even when the device was refused: that error is already reported, so
    // the reader adds no "unrecognised" error and goes on with the list.
    return row != nullptr;
  });
}

// Unlike #ENABLE, this neither checks the device nor declares variables; it just sets the keywords
// of the row. GLCD_LOW_LEVEL sets nine of them, GLCD_STROBE to GLCD_PLOT.
void CompileDisableDirective() {
  CompileLibraryDirective("#DISABLE", [](const std::string& name) {
    const DisableName* row = FindDisableName(name);
    if (row != nullptr)
      for (std::string_view keyword : row->keywords)
        if (!keyword.empty()) State().Disables.Disable(keyword);
    return row != nullptr;
  });
}

// The leading blank keeps the word out of the line's first column, as the tab does for the other
// directives. Local with nothing after it is an error and writes no line.
void CompileLocalDirective() { PassThroughDirective(" Local "); }

const EnableName* FindEnableName(std::string_view name) { return FindByName(kEnableNames, name); }
const DisableName* FindDisableName(std::string_view name) { return FindByName(kDisableNames, name); }

// Searches the keywords that rows set, not the row names: GLCD_LOW_LEVEL is a name #DISABLE
// accepts but no keyword, so it gives false here. An empty keyword is never a match, even against
// an empty entry in a row.
bool IsDisableKeyword(std::string_view keyword) {
  for (const DisableName& row : kDisableNames)
    for (std::string_view known : row.keywords)
      if (!keyword.empty() && known == keyword) return true;
  return false;
}

// Together with EnableNameAt this lets a caller walk the table in its written order; the index
// must be below the count.
std::size_t EnableNameCount() { return std::size(kEnableNames); }
const EnableName& EnableNameAt(std::size_t index) { return kEnableNames[index]; }
// The same pair for #DISABLE, with the same limit on the index. GLCD_LOW_LEVEL counts as one row.
std::size_t DisableNameCount() { return std::size(kDisableNames); }
const DisableName& DisableNameAt(std::size_t index) { return kDisableNames[index]; }
