#include "core/Lexicon.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "core/Tokens.h"
#include "state/CompilerState.h"

namespace {

struct Spelling {
  const char* text;
  std::int32_t token;
};

// Statements, directives, declaration words, DECLARE setting names, the words
// that only occur inside statements and the type words VAR, BYTE, WORD, BIT, FLOAT.
constexpr Spelling kStatementWords[] = {
    {"ASM", TK_ASM}, {"ENDASM", TK_ENDASM}, {"BRANCH", TK_BRANCH}, {"BRANCHL", TK_BRANCHL}, {"BUSOUT", TK_BUSOUT}, {"CALL", TK_CALL},
    {"CDATA", TK_CDATA}, {"CLS", TK_CLS}, {"CONFIG", TK_CONFIG}, {"CURSOR", TK_CURSOR}, {"CWRITE", TK_CWRITE}, {"DATA", TK_DATA},
    {"DECLARE", TK_DECLARE}, {"DELAYMS", TK_DELAYMS}, {"PAUSE", TK_DELAYMS}, {"DELAYUS", TK_DELAYUS}, {"PAUSEUS", TK_DELAYUS},
    {"DEVICE", TK_DEVICE}, {"DIM", TK_DIM}, {"EDATA", TK_EDATA}, {"END", TK_END}, {"EWRITE", TK_EWRITE}, {"FOR", TK_FOR},
    {"TO", TK_TO}, {"NEXT", TK_NEXT}, {"STEP", TK_STEP}, {"GOSUB", TK_GOSUB}, {"RETURN", TK_RETURN}, {"GOTO", TK_GOTO},
    {"HIGH", TK_HIGH}, {"SET", TK_SET}, {"IF", TK_IF}, {"THEN", TK_THEN}, {"ELSE", TK_ELSE}, {"ENDIF", TK_ENDIF},
    {"INCLUDE", TK_INCLUDE}, {"INPUT", TK_INPUT}, {"LET", TK_LET}, {"LCDWRITE", TK_LCDWRITE}, {"CLEAR", TK_CLEAR},
    {"ON_INTERRUPT", TK_ON_INTERRUPT}, {"ON_HARDWARE_INTERRUPT", TK_ON_INTERRUPT}, {"ON_HARD_INTERRUPT", TK_ON_INTERRUPT},
    {"ON_SOFTWARE_INTERRUPT", TK_ON_INTERRUPT}, {"ON_SOFT_INTERRUPT", TK_ON_INTERRUPT}, {"OUTPUT", TK_OUTPUT}, {"ORG", TK_ORG},
    {"PLOT", TK_PLOT}, {"POKE", TK_POKE}, {"PRINT", TK_PRINT}, {"LCDOUT", TK_PRINT}, {"PULSOUT", TK_PULSOUT}, {"PWM", TK_PWM},
    {"REM", TK_REM}, {"RESTORE", TK_RESTORE}, {"RSOUT", TK_RSOUT}, {"DEBUG", TK_RSOUT}, {"SERVO", TK_SERVO},
    {"SET_OSCCAL", TK_SET_OSCCAL}, {"SHOUT", TK_SHOUT}, {"SHIFTOUT", TK_SHOUT}, {"SNOOZE", TK_SNOOZE}, {"NAP", TK_SNOOZE},
    {"SLEEP", TK_SLEEP}, {"SOUND", TK_SOUND}, {"STOP", TK_STOP}, {"SWAP", TK_SWAP}, {"SYMBOL", TK_SYMBOL}, {"UNPLOT", TK_UNPLOT},
    {"WHILE", TK_WHILE}, {"WEND", TK_WEND}, {"INC", TK_INC}, {"INCREMENT", TK_INC}, {"DECREMENT", TK_DECREMENT},
    {"REPEAT", TK_REPEAT}, {"UNTIL", TK_UNTIL}, {"ENDM", TK_ENDM}, {"EXITM", TK_EXITM}, {"CONTEXT", TK_CONTEXT}, {"HPWM", TK_HPWM},
    {"ON_LOW_INTERRUPT", TK_ON_LOW_INTERRUPT}, {"LOCAL", TK_LOCAL}, {"MACRO_PARAMS", TK_MACRO_PARAMS}, {"REMARKS", TK_REMARKS},
    {"S_ASM", TK_S_ASM}, {"TOGGLE", TK_TOGGLE}, {"DEFINE", TK_DEFINE}, {"SERIN", TK_SERIN}, {"SERIN2", TK_SERIN}, {"SEROUT", TK_SEROUT},
    {"SEROUT2", TK_SEROUT}, {"BUTTON", TK_BUTTON}, {"OWRITE", TK_OWRITE}, {"OWOUT", TK_OWRITE}, {"DTMFOUT", TK_DTMFOUT},
    {"FREQOUT", TK_FREQOUT}, {"STR", TK_STR}, {"XIN", TK_XIN}, {"XOUT", TK_XOUT}, {"GLCD_STROBE_DELAY", TK_GLCD_STROBE_DELAY},
    {"HRSOUT", TK_HRSOUT}, {"BSTART", TK_BSTART}, {"BSTOP", TK_BSTOP}, {"BUSACK", TK_BUSACK}, {"HBUSOUT", TK_HBUSOUT},
    {"HBSTART", TK_HBSTART}, {"HBRESTART", TK_HBRESTART}, {"HBSTOP", TK_HBSTOP}, {"HBUSACK", TK_HBUSACK}, {"BRESTART", TK_BRESTART},
    {"WRITE", TK_WRITE}, {"I2CWRITE", TK_I2CWRITE}, {"I2CREAD", TK_I2CREAD}, {"ALL_DIGITAL", TK_ALL_DIGITAL},
    {"PORTB_PULLUPS", TK_PORTB_PULLUPS}, {"SET_DEFAULTS", TK_SET_DEFAULTS}, {"BOOTLOADER", TK_BOOTLOADER}, {"LIBRARY_CORE", TK_LIBRARY_CORE},
    {"RSOUT_PIN", TK_RSOUT_PIN}, {"RSIN_PIN", TK_RSIN_PIN}, {"SERIAL_BAUD", TK_SERIAL_BAUD}, {"RSOUT_MODE", TK_RSOUT_MODE},
    {"RSIN_MODE", TK_RSIN_MODE}, {"RSOUT_PACE", TK_RSOUT_PACE}, {"RSIN_TIMEOUT", TK_RSIN_TIMEOUT}, {"SERIAL_DATA", TK_SERIAL_DATA},
    {"SDA_PIN", TK_SDA_PIN}, {"SCL_PIN", TK_SCL_PIN}, {"BUS_DELAYMS", TK_BUS_DELAYMS}, {"SLOW_BUS", TK_SLOW_BUS},
    {"HBUS_BITRATE", TK_HBUS_BITRATE}, {"HSERIAL_PARITY", TK_HSERIAL_PARITY}, {"HSERIAL_CLEAR", TK_HSERIAL_CLEAR},
    {"HSERIAL_SPBRG", TK_HSERIAL_SPBRG}, {"HSERIAL_TXSTA", TK_HSERIAL_TXSTA}, {"HSERIAL_RCSTA", TK_HSERIAL_RCSTA},
    {"HSERIAL_BAUD", TK_HSERIAL_BAUD}, {"INTERNAL_BUS", TK_INTERNAL_BUS}, {"BUS_SCL", TK_BUS_SCL}, {"LCD_DTPIN", TK_LCD_DTPIN},
    {"LCD_RSPIN", TK_LCD_RSPIN}, {"LCD_ENPIN", TK_LCD_ENPIN}, {"LCD_DTPORT", TK_LCD_DTPORT}, {"LCD_RWPIN", TK_LCD_RWPIN},
    {"LCD_CS1PIN", TK_LCD_CS1PIN}, {"LCD_CS2PIN", TK_LCD_CS2PIN}, {"LCD_INTERFACE", TK_LCD_INTERFACE}, {"LCD_LINES", TK_LCD_LINES},
    {"LCD_TYPE", TK_LCD_TYPE}, {"INTERNAL_FONT", TK_INTERNAL_FONT}, {"FONT_ADDR", TK_FONT_ADDR}, {"GLCD_CS_INVERT", TK_GLCD_CS_INVERT},
    {"GLCD_FAST_STROBE", TK_GLCD_FAST_STROBE}, {"KEYPAD_PORT", TK_KEYPAD_PORT}, {"SHIFT_DELAYUS", TK_SHIFT_DELAYUS}, {"ADIN_TAD", TK_ADIN_TAD},
    {"ADIN_STIME", TK_ADIN_STIME}, {"ADIN_DELAY", TK_ADIN_STIME}, {"ADIN_RES", TK_ADIN_RES}, {"BUTTON_DELAY", TK_BUTTON_DELAY},
    {"PULSIN_MAXIMUM", TK_PULSIN_MAXIMUM}, {"WATCHDOG", TK_WATCHDOG}, {"XTAL", TK_XTAL}, {"BANK0_START", TK_BANK0_START},
    {"BANK0_END", TK_BANK0_END}, {"BANK1_START", TK_BANK1_START}, {"BANK1_END", TK_BANK1_END}, {"BANK2_START", TK_BANK2_START},
    {"BANK2_END", TK_BANK2_END}, {"BANK3_START", TK_BANK3_START}, {"BANK3_END", TK_BANK3_START}, {"BANK4_START", TK_BANK3_START},
    {"BANK4_END", TK_BANK3_START}, {"BANK5_START", TK_BANK3_START}, {"BANK5_END", TK_BANK3_START}, {"BANK6_START", TK_BANK3_START},
    {"BANK6_END", TK_BANK3_START}, {"BANK7_START", TK_BANK3_START}, {"BANK7_END", TK_BANK3_START}, {"BANK8_START", TK_BANK3_START},
    {"BANK8_END", TK_BANK3_START}, {"BANK9_START", TK_BANK3_START}, {"BANK9_END", TK_BANK3_START}, {"BANK10_START", TK_BANK3_START},
    {"BANK10_END", TK_BANK3_START}, {"BANK11_START", TK_BANK3_START}, {"BANK11_END", TK_BANK3_START}, {"BANK12_START", TK_BANK3_START},
    {"BANK12_END", TK_BANK3_START}, {"BANK13_START", TK_BANK3_START}, {"BANK13_END", TK_BANK3_START}, {"BANK14_START", TK_BANK3_START},
    {"BANK14_END", TK_BANK3_START}, {"BANK15_START", TK_BANK3_START}, {"BANK15_END", TK_BANK3_START}, {"PIC_PAGES", TK_PIC_PAGES},
    {"RAM_BANKS", TK_RAM_BANKS}, {"AVAILABLE_RAM", TK_AVAILABLE_RAM}, {"CORE", TK_CORE}, {"ONBOARD_ADC", TK_ONBOARD_ADC},
    {"ADC_RESOLUTION", TK_ADC_RESOLUTION}, {"EEPROM_SIZE", TK_EEPROM_SIZE}, {"ACTUAL_BANKS", TK_ACTUAL_BANKS}, {"ONBOARD_UART", TK_ONBOARD_UART},
    {"ONBOARD_USB", TK_ONBOARD_USB}, {"FLASH_CAPABLE", TK_FLASH_CAPABLE}, {"MSSP_TYPE", TK_MSSP_TYPE},
    {"BANK_SELECT_SWITCH", TK_BANK_SELECT_SWITCH}, {"SEED", TK_SEED}, {"CERASE", TK_CERASE}, {"GLCD_READ_DELAY", TK_GLCD_READ_DELAY},
    {"LDATA", TK_LDATA}, {"SOUND2", TK_SOUND2}, {"DISABLE", TK_DISABLE}, {"ENABLE", TK_ENABLE}, {"RESUME", TK_RESUME},
    {"VAR", TK_VAR}, {"BYTE", TK_BYTE}, {"WORD", TK_WORD}, {"BIT", TK_BIT}, {"FLOAT", TK_FLOAT}, {"BREAK", TK_BREAK},
    {"SBREAK", TK_SBREAK}, {"HRSOUT2", TK_HRSOUT2}, {"HSEROUT", TK_HSEROUT}, {"HSERIN", TK_HSERIN}, {"USBIN", TK_USBIN},
    {"USBOUT", TK_USBOUT}, {"USBINIT", TK_USBINIT}, {"USB_SHOW_ENUM", TK_USB_SHOW_ENUM}, {"USB_COUNT_ERRORS", TK_USB_COUNT_ERRORS},
    {"USB_DESCRIPTOR", TK_USB_DESCRIPTOR}, {"USB_CLASS_FILE", TK_USB_CLASS_FILE}, {"CCP1_PIN", TK_CCP1_PIN}, {"CCP2_PIN", TK_CCP2_PIN},
    {"LOADBIT", TK_LOADBIT}, {"SETBIT", TK_SETBIT}, {"CLEARBIT", TK_CLEARBIT}, {"BYTE_MATH", TK_BYTE_MATH},
    {"SHOW_SYSTEM_VARIABLES", TK_SHOW_SYSTEM_VARIABLES}, {"ICD_REQ", TK_ICD_REQ}, {"OPTIMISE_BIT_TEST", TK_OPTIMISE_BIT_TEST},
    {"PLL_REQ", TK_PLL_REQ}, {"DEBUG_REQ", TK_DEBUG_REQ}, {"ELSEIF", TK_ELSEIF}, {"SELECT", TK_SELECT}, {"CASE", TK_CASE},
    {"TCASE", TK_TCASE}, {"ENDSELECT", TK_ENDSELECT}, {"RESERVE_RAM", TK_RESERVE_RAM}, {"STACK_SIZE", TK_STACK_SIZE}, {"PUSH", TK_PUSH},
    {"POP", TK_POP}, {"STRN", TK_STRN}, {"FLOAT_DISPLAY_TYPE", TK_FLOAT_DISPLAY_TYPE}, {"SHOW_EXPRESSION_PARTS", TK_SHOW_EXPRESSION_PARTS},
    {"SET_BANK", TK_SET_BANK}, {"RESET_BANK", TK_RESET_BANK}, {"CIRCLE", TK_CIRCLE}, {"LINE", TK_LINE}, {"BOX", TK_BOX},
    {"LINETO", TK_LINETO}, {"SERIAL_PARITY", TK_SERIAL_PARITY}, {"HSERIAL2_PARITY", TK_HSERIAL2_PARITY}, {"HSERIAL2_CLEAR", TK_HSERIAL2_CLEAR},
    {"HSERIAL2_SPBRG", TK_HSERIAL2_SPBRG}, {"HSERIAL2_TXSTA", TK_HSERIAL2_TXSTA}, {"HSERIAL2_RCSTA", TK_HSERIAL2_RCSTA},
    {"HSERIAL2_BAUD", TK_HSERIAL2_BAUD}, {"HSEROUT2", TK_HSEROUT2}, {"HSERIN2", TK_HSERIN2}, {"GLCD_X_SIZE", TK_GLCD_X_SIZE},
    {"GLCD_Y_SIZE", TK_GLCD_Y_SIZE}, {"GLCD_CHAR_WIDTH", TK_GLCD_CHAR_WIDTH}, {"GLCD_CHAR_HEIGHT", TK_GLCD_CHAR_HEIGHT},
};

// Value functions: words that produce a value where an expression is read.
constexpr Spelling kValueFunctions[] = {
    {"ADIN", TK_ADIN}, {"ADCIN", TK_ADIN}, {"BUSIN", TK_BUSIN}, {"COUNTER", TK_COUNTER}, {"COUNT", TK_COUNTER}, {"CREAD", TK_CREAD},
    {"DIG", TK_DIG}, {"EREAD", TK_EREAD}, {"INKEY", TK_INKEY}, {"LCDREAD", TK_LCDREAD}, {"LOOKDOWN", TK_LOOKDOWN}, {"LOOKUP", TK_LOOKUP},
    {"LOOKDOWNL", TK_LOOKDOWNL}, {"LOOKUPL", TK_LOOKUPL}, {"LOW", TK_LOW}, {"PEEK", TK_PEEK}, {"PIXEL", TK_PIXEL}, {"POT", TK_POT},
    {"PULSIN", TK_PULSIN}, {"RANDOM", TK_RANDOM}, {"RCIN", TK_RCIN}, {"RCTIME", TK_RCIN}, {"READ", TK_READ}, {"RSIN", TK_RSIN},
    {"DEBUGIN", TK_RSIN}, {"SHIN", TK_SHIN}, {"SHIFTIN", TK_SHIN}, {"SIN", TK_REPEAT}, {"COS", TK_UNTIL}, {"OREAD", TK_OREAD},
    {"OWIN", TK_OREAD}, {"HRSIN", TK_HRSIN}, {"ABS", TK_ABS}, {"NCD", TK_NCD}, {"DCD", TK_DCD}, {"SQR", TK_SQR},
    {"MAX", TK_MAX}, {"MIN", TK_MIN}, {"DIV32", TK_DIV32}, {"HBUSIN", TK_HBUSIN}, {"LREAD", TK_LREAD}, {"REV", TK_REV},
    {"HRSIN2", TK_HRSIN2}, {"GETBIT", TK_GETBIT}, {"VARPTR", TK_VARPTR}, {"VAL", TK_VAL}, {"CHR$", TK_CHR_STR},
    {"STR$", TK_CHR_STR}, {"LOG", TK_LOG}, {"LOG10", TK_LOG10}, {"TAN", TK_TAN}, {"EXP", TK_EXP}, {"POW", TK_POW},
    {"ATAN", TK_ATAN}, {"ASIN", TK_ASIN}, {"ACOS", TK_ACOS}, {"MID$", TK_MID_STR}, {"LEFT$", TK_LEFT_STR}, {"RIGHT$", TK_RIGHT_STR},
    {"LEN", TK_LEN}, {"STRCMP", TK_STRCMP}, {"TOUPPER", TK_TOUPPER}, {"TOLOWER", TK_TOLOWER},
};

// Further type and special words.
constexpr Spelling kSpecialWords[] = {
    {"STRING", TK_STRING}, {"DWORD", TK_DWORD}, {"FILE_REF", TK_FILE_REF}, {"LABEL_BANK_RESETS", TK_LABEL_BANK_RESETS},
    {"WARNINGS", TK_WARNINGS}, {"REMINDERS", TK_REMINDERS},
};

// Assembler-level words, macro parameter words and the QUIRN words.
constexpr Spelling kAssemblerWords[] = {
    {"RES", TK_RES}, {"BANKSEL", TK_RES}, {"BANKISEL", TK_RES}, {"CBLOCK", TK_RES}, {"CODE", TK_RES},
    {"CONSTANT", TK_RES}, {"DA", TK_RES}, {"ERRORLEVEL", TK_RES}, {"EXPAND", TK_RES}, {"IDATA", TK_RES},
    {"PAGE", TK_RES}, {"PAGESEL", TK_RES}, {"UDATA", TK_RES}, {"EQU", TK_EQU}, {"DT", TK_ENABLE}, {"DW", TK_ENABLE},
    {"DE", TK_RESUME}, {"DC", TK_DC}, {"DB", TK_DB}, {"UPPER", TK_UPPER}, {"RAM_BANK", TK_RAM_BANK}, {"ROL", TK_ROL},
    {"ROR", TK_ROR}, {"DJNZ", TK_DJNZ}, {"IJNZ", TK_IJNZ}, {"DJZ", TK_DJZ}, {"IJZ", TK_IJZ}, {"DJNC", TK_DJNC},
    {"IJNC", TK_IJNC}, {"DJC", TK_DJC}, {"IJC", TK_IJC}, {"ERROR", TK_ERROR}, {"PRM_1", TK_PRM_1}, {"PRM_2", TK_PRM_2},
    {"PRM_3", TK_PRM_3}, {"PRM_4", TK_PRM_4}, {"PRM_5", TK_PRM_5}, {"PRM_6", TK_PRM_6}, {"PRM_7", TK_PRM_7},
    {"PRM_8", TK_PRM_8}, {"PRM_9", TK_PRM_9}, {"PRM_10", TK_PRM_10}, {"PRM_11", TK_PRM_11}, {"PRM_12", TK_PRM_12},
    {"PRM_13", TK_PRM_13}, {"PRM_14", TK_PRM_14}, {"PRM_15", TK_PRM_15}, {"PRM_COUNT", TK_PRM_COUNT}, {"QUIRN_SIN", TK_QUIRN_SIN},
    {"QUIRN_COS", TK_QUIRN_COS}, {"QUIRN_SQR", TK_QUIRN_SQR},
};

// Print and serial modifiers.
constexpr Spelling kPrintModifiers[] = {
    {"DEC", TK_DEC}, {"DEC1", TK_DEC}, {"DEC2", TK_DEC}, {"DEC3", TK_DEC}, {"DEC4", TK_DEC}, {"DEC5", TK_DEC},
    {"DEC6", TK_DEC}, {"DEC7", TK_DEC}, {"DEC8", TK_DEC}, {"DEC9", TK_DEC}, {"DEC10", TK_DEC}, {"HEX", TK_HEX},
    {"HEX1", TK_HEX}, {"HEX2", TK_HEX}, {"HEX3", TK_HEX}, {"HEX4", TK_HEX}, {"HEX5", TK_HEX}, {"HEX6", TK_HEX},
    {"HEX7", TK_HEX}, {"HEX8", TK_HEX}, {"BIN", TK_BIN}, {"BIN1", TK_BIN}, {"BIN2", TK_BIN}, {"BIN3", TK_BIN},
    {"BIN4", TK_BIN}, {"BIN5", TK_BIN}, {"BIN6", TK_BIN}, {"BIN7", TK_BIN}, {"BIN8", TK_BIN}, {"BIN9", TK_BIN},
    {"BIN10", TK_BIN}, {"BIN11", TK_BIN}, {"BIN12", TK_BIN}, {"BIN13", TK_BIN}, {"BIN14", TK_BIN},
    {"BIN15", TK_BIN}, {"BIN16", TK_BIN}, {"REP", TK_REP}, {"WAIT", TK_WAIT},
};

struct ClassTable {
  std::span<const Spelling> spellings;
  std::int32_t keywordClass;
};

constexpr ClassTable kClassTables[] = {
    {kStatementWords, KC_STATEMENT}, {kValueFunctions, KC_FUNCTION},
    {kSpecialWords, KC_SPECIAL},     {kAssemblerWords, KC_ASSEMBLER},
    {kPrintModifiers, KC_MODIFIER},
};

const std::vector<KeywordSpelling>& AllSpellings() {
  static const std::vector<KeywordSpelling> all = [] {
    std::vector<KeywordSpelling> v;
    for (const ClassTable& table : kClassTables)
      for (const Spelling& s : table.spellings) v.push_back({s.text, s.token, table.keywordClass});
    return v;
  }();
  return all;
}

const std::unordered_map<std::string_view, const KeywordSpelling*>& SpellingIndex() {
  static const auto index = [] {
    std::unordered_map<std::string_view, const KeywordSpelling*> m;
    for (const KeywordSpelling& s : AllSpellings()) m.emplace(s.spelling, &s);
    return m;
  }();
  return index;
}

}  // namespace

std::int32_t LookupKeyword(std::string_view word) {
  CompilerState& st = State();
  st.KeywordClass = KC_NONE;
  const auto& index = SpellingIndex();
  auto it = index.find(word);
  if (it == index.end()) return kNoKeyword;
  const KeywordSpelling& s = *it->second;
  if ((s.token == TK_PUSH || s.token == TK_POP) && !IsCore16())
    return kNoKeyword;
  st.KeywordClass = s.keywordClass;
  return s.token;
}

bool IsReservedWord(std::string_view word) {
  std::int32_t token = LookupKeyword(word);
  if (token == TK_MAX || token == TK_MIN || token == TK_REV) return true;
  std::int32_t cls = State().KeywordClass;
  return cls == KC_STATEMENT || cls == KC_SPECIAL || cls == KC_ASSEMBLER;
}

bool IsAssemblerDirective(std::string_view word) {
  static constexpr std::string_view kDirectives[] = {
      "__BADRAM", "__BADROM", "__CONFIG", "__FUSES", "__IDLOCS", "__MAXRAM", "__MAXROM", "ACCESS_OVR",
      "BANKISEL", "BANKSEL", "CBLOCK", "CODE", "CODE_PACK", "CONFIG", "CONSTANT", "DA", "DATA", "DB",
      "DE", "DT", "DTM", "DW", "ELSE", "END", "ENDC", "ENDIF", "ENDM", "ENDW", "EQU", "ERROR",
      "ERRORLEVEL", "EXITM", "EXPAND", "EXTERN", "FILL", "GLOBAL", "HIGH", "IDATA", "IDATA_ACS", "IF",
      "IFDEF", "IFNDEF", "INCLUDE", "LIST", "LOCAL", "LOW", "MACRO", "MESSG", "NOEXPAND", "NOLIST",
      "ORG", "PAGE", "PAGESEL", "PAGESELW", "PROCESSOR", "RADIX", "RES", "SET", "SPACE", "SUBTITLE",
      "TITLE", "UDATA", "UDATA_ACS", "UDATA_OVR", "UDATA_SHR", "UPPER", "VARIABLE", "WHILE"};
  for (std::string_view directive : kDirectives)
    if (word == directive) return true;
  return false;
}

std::span<const KeywordSpelling> KeywordSpellings() { return AllSpellings(); }
