#include "core/Lexicon.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "core/CompilerState.h"

namespace {

struct Spelling {
  const char* text;
  std::int32_t token;
};

// Tokens of the words that are keywords only on the 16-bit core.
constexpr std::int32_t kTokenPush = 297;
constexpr std::int32_t kTokenPop = 298;
// Value functions that IsReservedWord refuses as names all the same.
constexpr std::int32_t kTokenMax = 115;
constexpr std::int32_t kTokenMin = 116;
constexpr std::int32_t kTokenRev = 240;

// Statements, directives, declaration words, DECLARE setting names, the words
// that only occur inside statements and the type words VAR, BYTE, WORD, BIT, FLOAT.
constexpr Spelling kStatementWords[] = {
    {"ASM", 1}, {"ENDASM", 2}, {"BRANCH", 3}, {"BRANCHL", 4}, {"BUSOUT", 6}, {"CALL", 7},
    {"CDATA", 8}, {"CLS", 9}, {"CONFIG", 10}, {"CURSOR", 13}, {"CWRITE", 14}, {"DATA", 15},
    {"DECLARE", 16}, {"DELAYMS", 17}, {"PAUSE", 17}, {"DELAYUS", 18}, {"PAUSEUS", 18},
    {"DEVICE", 19}, {"DIM", 21}, {"EDATA", 22}, {"END", 23}, {"EWRITE", 25}, {"FOR", 26},
    {"TO", 27}, {"NEXT", 28}, {"STEP", 29}, {"GOSUB", 30}, {"RETURN", 31}, {"GOTO", 32},
    {"HIGH", 33}, {"SET", 34}, {"IF", 35}, {"THEN", 36}, {"ELSE", 37}, {"ENDIF", 38},
    {"INCLUDE", 39}, {"INPUT", 41}, {"LET", 42}, {"LCDWRITE", 44}, {"CLEAR", 50},
    {"ON_INTERRUPT", 51}, {"ON_HARDWARE_INTERRUPT", 51}, {"ON_HARD_INTERRUPT", 51},
    {"ON_SOFTWARE_INTERRUPT", 51}, {"ON_SOFT_INTERRUPT", 51}, {"OUTPUT", 52}, {"ORG", 53},
    {"PLOT", 56}, {"POKE", 57}, {"PRINT", 59}, {"LCDOUT", 59}, {"PULSOUT", 61}, {"PWM", 62},
    {"REM", 66}, {"RESTORE", 67}, {"RSOUT", 69}, {"DEBUG", 69}, {"SERVO", 70},
    {"SET_OSCCAL", 71}, {"SHOUT", 73}, {"SHIFTOUT", 73}, {"SNOOZE", 74}, {"NAP", 74},
    {"SLEEP", 75}, {"SOUND", 76}, {"STOP", 77}, {"SWAP", 78}, {"SYMBOL", 79}, {"UNPLOT", 80},
    {"WHILE", 81}, {"WEND", 82}, {"INC", 83}, {"INCREMENT", 83}, {"DECREMENT", 84},
    {"REPEAT", 85}, {"UNTIL", 86}, {"ENDM", 87}, {"EXITM", 88}, {"CONTEXT", 89}, {"HPWM", 90},
    {"ON_LOW_INTERRUPT", 91}, {"LOCAL", 92}, {"MACRO_PARAMS", 93}, {"REMARKS", 94},
    {"S_ASM", 95}, {"TOGGLE", 96}, {"DEFINE", 97}, {"SERIN", 98}, {"SERIN2", 98}, {"SEROUT", 99},
    {"SEROUT2", 99}, {"BUTTON", 100}, {"OWRITE", 102}, {"OWOUT", 102}, {"DTMFOUT", 103},
    {"FREQOUT", 104}, {"STR", 105}, {"XIN", 106}, {"XOUT", 107}, {"GLCD_STROBE_DELAY", 108},
    {"HRSOUT", 110}, {"BSTART", 118}, {"BSTOP", 119}, {"BUSACK", 120}, {"HBUSOUT", 122},
    {"HBSTART", 123}, {"HBRESTART", 124}, {"HBSTOP", 125}, {"HBUSACK", 126}, {"BRESTART", 127},
    {"WRITE", 128}, {"I2CWRITE", 129}, {"I2CREAD", 130}, {"ALL_DIGITAL", 131},
    {"PORTB_PULLUPS", 132}, {"SET_DEFAULTS", 133}, {"BOOTLOADER", 134}, {"LIBRARY_CORE", 135},
    {"RSOUT_PIN", 136}, {"RSIN_PIN", 137}, {"SERIAL_BAUD", 138}, {"RSOUT_MODE", 139},
    {"RSIN_MODE", 140}, {"RSOUT_PACE", 141}, {"RSIN_TIMEOUT", 142}, {"SERIAL_DATA", 143},
    {"SDA_PIN", 144}, {"SCL_PIN", 145}, {"BUS_DELAYMS", 146}, {"SLOW_BUS", 147},
    {"HBUS_BITRATE", 148}, {"HSERIAL_PARITY", 149}, {"HSERIAL_CLEAR", 150},
    {"HSERIAL_SPBRG", 151}, {"HSERIAL_TXSTA", 152}, {"HSERIAL_RCSTA", 153},
    {"HSERIAL_BAUD", 154}, {"INTERNAL_BUS", 155}, {"BUS_SCL", 155}, {"LCD_DTPIN", 156},
    {"LCD_RSPIN", 157}, {"LCD_ENPIN", 158}, {"LCD_DTPORT", 159}, {"LCD_RWPIN", 160},
    {"LCD_CS1PIN", 161}, {"LCD_CS2PIN", 162}, {"LCD_INTERFACE", 163}, {"LCD_LINES", 164},
    {"LCD_TYPE", 165}, {"INTERNAL_FONT", 166}, {"FONT_ADDR", 167}, {"GLCD_CS_INVERT", 168},
    {"GLCD_FAST_STROBE", 169}, {"KEYPAD_PORT", 170}, {"SHIFT_DELAYUS", 171}, {"ADIN_TAD", 172},
    {"ADIN_STIME", 173}, {"ADIN_DELAY", 173}, {"ADIN_RES", 174}, {"BUTTON_DELAY", 175},
    {"PULSIN_MAXIMUM", 176}, {"WATCHDOG", 177}, {"XTAL", 178}, {"BANK0_START", 179},
    {"BANK0_END", 180}, {"BANK1_START", 181}, {"BANK1_END", 182}, {"BANK2_START", 183},
    {"BANK2_END", 184}, {"BANK3_START", 185}, {"BANK3_END", 185}, {"BANK4_START", 185},
    {"BANK4_END", 185}, {"BANK5_START", 185}, {"BANK5_END", 185}, {"BANK6_START", 185},
    {"BANK6_END", 185}, {"BANK7_START", 185}, {"BANK7_END", 185}, {"BANK8_START", 185},
    {"BANK8_END", 185}, {"BANK9_START", 185}, {"BANK9_END", 185}, {"BANK10_START", 185},
    {"BANK10_END", 185}, {"BANK11_START", 185}, {"BANK11_END", 185}, {"BANK12_START", 185},
    {"BANK12_END", 185}, {"BANK13_START", 185}, {"BANK13_END", 185}, {"BANK14_START", 185},
    {"BANK14_END", 185}, {"BANK15_START", 185}, {"BANK15_END", 185}, {"PIC_PAGES", 186},
    {"RAM_BANKS", 187}, {"AVAILABLE_RAM", 188}, {"CORE", 189}, {"ONBOARD_ADC", 190},
    {"ADC_RESOLUTION", 191}, {"EEPROM_SIZE", 192}, {"ACTUAL_BANKS", 193}, {"ONBOARD_UART", 194},
    {"ONBOARD_USB", 195}, {"FLASH_CAPABLE", 196}, {"MSSP_TYPE", 197},
    {"BANK_SELECT_SWITCH", 198}, {"SEED", 199}, {"CERASE", 200}, {"GLCD_READ_DELAY", 201},
    {"LDATA", 202}, {"SOUND2", 204}, {"DISABLE", 225}, {"ENABLE", 226}, {"RESUME", 227},
    {"VAR", 229}, {"BYTE", 230}, {"WORD", 231}, {"BIT", 232}, {"FLOAT", 234}, {"BREAK", 237},
    {"SBREAK", 238}, {"HRSOUT2", 256}, {"HSEROUT", 257}, {"HSERIN", 258}, {"USBIN", 259},
    {"USBOUT", 260}, {"USBINIT", 261}, {"USB_SHOW_ENUM", 262}, {"USB_COUNT_ERRORS", 263},
    {"USB_DESCRIPTOR", 264}, {"USB_CLASS_FILE", 265}, {"CCP1_PIN", 266}, {"CCP2_PIN", 267},
    {"LOADBIT", 268}, {"SETBIT", 270}, {"CLEARBIT", 271}, {"BYTE_MATH", 272},
    {"SHOW_SYSTEM_VARIABLES", 273}, {"ICD_REQ", 274}, {"OPTIMISE_BIT_TEST", 286},
    {"PLL_REQ", 287}, {"DEBUG_REQ", 288}, {"ELSEIF", 290}, {"SELECT", 291}, {"CASE", 292},
    {"TCASE", 293}, {"ENDSELECT", 294}, {"RESERVE_RAM", 295}, {"STACK_SIZE", 296}, {"PUSH", 297},
    {"POP", 298}, {"STRN", 318}, {"FLOAT_DISPLAY_TYPE", 319}, {"SHOW_EXPRESSION_PARTS", 320},
    {"SET_BANK", 322}, {"RESET_BANK", 323}, {"CIRCLE", 334}, {"LINE", 335}, {"BOX", 336},
    {"LINETO", 337}, {"SERIAL_PARITY", 338}, {"HSERIAL2_PARITY", 345}, {"HSERIAL2_CLEAR", 346},
    {"HSERIAL2_SPBRG", 347}, {"HSERIAL2_TXSTA", 348}, {"HSERIAL2_RCSTA", 349},
    {"HSERIAL2_BAUD", 350}, {"HSEROUT2", 351}, {"HSERIN2", 352}, {"GLCD_X_SIZE", 364},
    {"GLCD_Y_SIZE", 365}, {"GLCD_CHAR_WIDTH", 366}, {"GLCD_CHAR_HEIGHT", 367},
};

// Value functions: words that produce a value where an expression is read.
constexpr Spelling kValueFunctions[] = {
    {"ADIN", 0}, {"ADCIN", 0}, {"BUSIN", 5}, {"COUNTER", 11}, {"COUNT", 11}, {"CREAD", 12},
    {"DIG", 20}, {"EREAD", 24}, {"INKEY", 40}, {"LCDREAD", 43}, {"LOOKDOWN", 45}, {"LOOKUP", 46},
    {"LOOKDOWNL", 47}, {"LOOKUPL", 48}, {"LOW", 49}, {"PEEK", 54}, {"PIXEL", 55}, {"POT", 58},
    {"PULSIN", 60}, {"RANDOM", 63}, {"RCIN", 64}, {"RCTIME", 64}, {"READ", 65}, {"RSIN", 68},
    {"DEBUGIN", 68}, {"SHIN", 72}, {"SHIFTIN", 72}, {"SIN", 85}, {"COS", 86}, {"OREAD", 101},
    {"OWIN", 101}, {"HRSIN", 109}, {"ABS", 111}, {"NCD", 112}, {"DCD", 113}, {"SQR", 114},
    {"MAX", 115}, {"MIN", 116}, {"DIV32", 117}, {"HBUSIN", 121}, {"LREAD", 203}, {"REV", 240},
    {"HRSIN2", 255}, {"GETBIT", 269}, {"VARPTR", 285}, {"VAL", 316}, {"CHR$", 317},
    {"STR$", 317}, {"LOG", 328}, {"LOG10", 329}, {"TAN", 330}, {"EXP", 331}, {"POW", 332},
    {"ATAN", 333}, {"ASIN", 353}, {"ACOS", 354}, {"MID$", 357}, {"LEFT$", 358}, {"RIGHT$", 359},
    {"LEN", 360}, {"STRCMP", 361}, {"TOUPPER", 362}, {"TOLOWER", 363},
};

// Further type and special words.
constexpr Spelling kSpecialWords[] = {
    {"STRING", 239}, {"DWORD", 241}, {"FILE_REF", 253}, {"LABEL_BANK_RESETS", 321},
    {"WARNINGS", 355}, {"REMINDERS", 356},
};

// Assembler-level words, macro parameter words and the QUIRN words.
constexpr Spelling kAssemblerWords[] = {
    {"RES", 223}, {"BANKSEL", 223}, {"BANKISEL", 223}, {"CBLOCK", 223}, {"CODE", 223},
    {"CONSTANT", 223}, {"DA", 223}, {"ERRORLEVEL", 223}, {"EXPAND", 223}, {"IDATA", 223},
    {"PAGE", 223}, {"PAGESEL", 223}, {"UDATA", 223}, {"EQU", 224}, {"DT", 226}, {"DW", 226},
    {"DE", 227}, {"DC", 228}, {"DB", 235}, {"UPPER", 236}, {"RAM_BANK", 254}, {"ROL", 275},
    {"ROR", 276}, {"DJNZ", 277}, {"IJNZ", 278}, {"DJZ", 279}, {"IJZ", 280}, {"DJNC", 281},
    {"IJNC", 282}, {"DJC", 283}, {"IJC", 284}, {"ERROR", 289}, {"PRM_1", 300}, {"PRM_2", 301},
    {"PRM_3", 302}, {"PRM_4", 303}, {"PRM_5", 304}, {"PRM_6", 305}, {"PRM_7", 306},
    {"PRM_8", 307}, {"PRM_9", 308}, {"PRM_10", 309}, {"PRM_11", 310}, {"PRM_12", 311},
    {"PRM_13", 312}, {"PRM_14", 313}, {"PRM_15", 314}, {"PRM_COUNT", 315}, {"QUIRN_SIN", 325},
    {"QUIRN_COS", 326}, {"QUIRN_SQR", 327},
};

// Print and serial modifiers.
constexpr Spelling kPrintModifiers[] = {
    {"DEC", 340}, {"DEC1", 340}, {"DEC2", 340}, {"DEC3", 340}, {"DEC4", 340}, {"DEC5", 340},
    {"DEC6", 340}, {"DEC7", 340}, {"DEC8", 340}, {"DEC9", 340}, {"DEC10", 340}, {"HEX", 341},
    {"HEX1", 341}, {"HEX2", 341}, {"HEX3", 341}, {"HEX4", 341}, {"HEX5", 341}, {"HEX6", 341},
    {"HEX7", 341}, {"HEX8", 341}, {"BIN", 342}, {"BIN1", 342}, {"BIN2", 342}, {"BIN3", 342},
    {"BIN4", 342}, {"BIN5", 342}, {"BIN6", 342}, {"BIN7", 342}, {"BIN8", 342}, {"BIN9", 342},
    {"BIN10", 342}, {"BIN11", 342}, {"BIN12", 342}, {"BIN13", 342}, {"BIN14", 342},
    {"BIN15", 342}, {"BIN16", 342}, {"REP", 343}, {"WAIT", 344},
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
  if ((s.token == kTokenPush || s.token == kTokenPop) && st.Device.CORE != CORE_16)
    return kNoKeyword;
  st.KeywordClass = s.keywordClass;
  return s.token;
}

bool IsReservedWord(std::string_view word) {
  std::int32_t token = LookupKeyword(word);
  if (token == kTokenMax || token == kTokenMin || token == kTokenRev) return true;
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
