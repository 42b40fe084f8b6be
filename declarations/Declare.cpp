// DECLARE: the table of setting names and the regular rules.
#include "declarations/Declare.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Suggestions.h"
#include "declarations/DeclareRules.h"
#include "expressions/Interpreter.h"

namespace declare {
namespace {

using S = DeclareSettings;
using F = DeclaredFlags;
using D = DeviceInfo;

// The ranges of number settings: a register's byte, a 16-bit count.
constexpr std::uint32_t kByte = 255;
constexpr std::uint32_t kWord = 65535;
// A converter's resolution in bits: its result is at most a WORD.
constexpr std::uint32_t kResolution = 16;

bool SwitchSetting(const Row& row) {
  State().Declare.*row.sw = ReadSwitch(row);
  return true;
}

// A value beyond the setting's range is refused, not cut to the bits the
// routines load: a negative one reads as a large number.
bool NumberSetting(const Row& row) {
  const std::optional<std::uint32_t> value = ReadNumberInRange(row);
  if (!value) return false;
  State().Declare.*row.number = *value;
  return true;
}

bool PinSettingRule(const Row& row) {
  CompilerState& st = State();
  if (ReadPortPin()) {
    (st.Declare.*row.pin).port = st.Resolved.text;
    (st.Declare.*row.pin).bit = static_cast<std::int32_t>(st.Resolved.size);
  }
  return true;
}

bool PortSetting(const Row& row) {
  CompilerState& st = State();
  ReadTokenWithDots();
  const std::string name = st.Statement.wordBuffer;
  if (name.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return false;
  }
  // A port name the device has no register for is judged by its name alone.
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, name);
  if (st.Resolved.type != TC_NOT_FOUND && st.Resolved.type != TC_BYTE) {
    ReportError(ERR_TEXT, "Not a valid Port declaration");
    return false;
  }
  if (!CheckPortName(name)) return false;
  st.Declare.*row.port = name;
  return true;
}

bool DeviceNumber(const Row& row) {
  const std::optional<std::uint32_t> value = ReadNumberInRange(row);
  if (!value) return false;
  State().Device.*row.device = static_cast<std::int32_t>(*value);
  return true;
}

// What the core's bank selection reaches: the highest bank number, the
// number of banks and the highest data address.
std::uint32_t HighestBank() { return ::Core().bankMask >> ::Core().bankShift; }
std::uint32_t BankCount() { return HighestBank() + 1; }
std::uint32_t HighestDataAddress() { return ::Core().bankMask | ((1u << ::Core().bankShift) - 1); }
std::uint32_t DataAddressCount() { return HighestDataAddress() + 1; }

bool DeviceSwitch(const Row& row) {
  State().Device.*row.device = ReadSwitch(row);
  return true;
}

// The words of the settings that take words besides (or instead of) a switch.
constexpr Choice kRsoutModes[] = {{"TRUE", 0}, {"INVERTED", 1}, {"OPEN", 2}};
constexpr Choice kRsinModes[] = {{"TRUE", 0}, {"INVERTED", 1}};
// A parity's value is 1 for even: the rule turns it into the port's own.
constexpr Choice kParities[] = {{"EVEN", 1}, {"ODD", 0}, {"0", 0}, {"1", 1}};
constexpr Choice kFloatDisplays[] = {{"STANDARD", 0}, {"LARGE", 1}, {"0", 1}, {"1", 0}};
constexpr Choice kLcdTypes[] = {{"ALPHANUMERIC", 0}, {"ALPHA", 0}, {"ALNUM", 0}, {"GRAPHIC", 1}};
// The converter clock's names; a number gives its clock bits whole.
constexpr Choice kAdinClocks[] = {{"2_FOSC", 0}, {"8_FOSC", 1}, {"32_FOSC", 2}, {"FRC", 3}};
// BOOTLOADER's values: 0 none, 1 in high memory, 2 in low memory.
constexpr Choice kBootloaders[] = {{"LOW_MEMORY", 2}, {"LOW_MEM", 2},   {"LOW", 2},  {"HIGH_MEMORY", 1},
                                   {"HIGH_MEM", 1},   {"HIGH", 1},      {"ON", 1},   {"OFF", 0},
                                   {"TRUE", 1},       {"FALSE", 0},     {"0", 0},    {"1", 1}};

// Rows of the settings, in the order of the settings tables.
Row Sw(std::string_view name, int S::*field, bool F::*flag = nullptr) {
  Row row{name, SwitchSetting, flag, Repeat::Refused, field};
  row.words = kSwitchWords;
  return row;
}
// The words a row takes, and with numbersUpTo the numbers 0 to it as well.
Row Words(Row row, std::span<const Choice> words, std::optional<std::uint32_t> numbersUpTo = std::nullopt) {
  row.words = words;
  if (numbersUpTo) {
    row.takesNumbers = true;
    row.highest = *numbersUpTo;
  }
  return row;
}
Row Num(std::string_view name, std::uint32_t S::*field, bool F::*flag, std::uint32_t highest = UINT32_MAX) {
  Row row{name, NumberSetting, flag};
  row.number = field;
  row.highest = highest;
  return row;
}
Row Pin(std::string_view name, PinSetting S::*field, bool F::*flag) {
  Row row{name, PinSettingRule, flag};
  row.pin = field;
  return row;
}
Row Port(std::string_view name, std::string S::*field, bool F::*flag) {
  Row row{name, PortSetting, flag};
  row.port = field;
  return row;
}
// A device-description number: at most what its field holds, unless the
// row is given the range of the core (CoreRange) or a narrower one.
Row Dev(std::string_view name, std::int32_t D::*field, bool F::*flag = nullptr, Rule rule = DeviceNumber) {
  Row row{name, rule, flag};
  row.device = field;
  row.highest = INT32_MAX;
  if (rule == DeviceSwitch) row.words = kSwitchWords;
  return row;
}
Row CoreRange(Row row, std::uint32_t (*highestForCore)()) {
  row.highestForCore = highestForCore;
  return row;
}
Row Highest(Row row, std::uint32_t highest) {
  row.highest = highest;
  return row;
}
// A RAM address of the device description.
Row DevAddress(std::string_view name, std::int32_t D::*field, bool F::*flag = nullptr) {
  return CoreRange(Dev(name, field, flag), HighestDataAddress);
}
Row Special(std::string_view name, Rule rule, bool F::*flag = nullptr,
            Repeat repeat = Repeat::Refused) {
  return Row{name, rule, flag, repeat};
}
Row WithSwitch(Row row, int S::*field) {
  row.sw = field;
  return row;
}
Row WithNumber(Row row, std::uint32_t S::*field) {
  row.number = field;
  return row;
}

std::vector<Row> MakeRows() {
  return {
      // compiler options
      Sw("WARNINGS", &S::WARNINGS),
      Sw("REMINDERS", &S::REMINDERS),
      Sw("SHOW_EXPRESSION_PARTS", &S::SHOW_EXPRESSION_PARTS),
      Special("LABEL_BANK_RESETS", LabelBankResets),
      Special("MAX_MACRO_PARAMS", MaxMacroParams, &F::MAX_MACRO_PARAMS),
      Special("SHOW_SYSTEM_VARIABLES", ShowSystemVariables),
      Special("OPTIMISE_BIT_TEST", OptimiseBitTest),
      Special("BYTE_MATH", ByteMath),
      Sw("SIGNED_DWORD_TERMS", &S::SIGNED_DWORD_TERMS, &F::SIGNED_DWORD_TERMS),
      WithSwitch(Special("QUIRN_COMPATIBLE_SIN", QuirnCompatible, &F::QUIRN_COMPATIBLE_SIN),
                 &S::QUIRN_COMPATIBLE_SIN),
      WithSwitch(Special("QUIRN_COMPATIBLE_COS", QuirnCompatible, &F::QUIRN_COMPATIBLE_COS),
                 &S::QUIRN_COMPATIBLE_COS),
      WithSwitch(Special("QUIRN_COMPATIBLE_SQR", QuirnCompatible, &F::QUIRN_COMPATIBLE_SQR),
                 &S::QUIRN_COMPATIBLE_SQR),
      Sw("LIBRARY_CORE", &S::LIBRARY_CORE, &F::LIBRARY_CORE),
      Sw("FSR_CONTEXT_SAVE", &S::FSR_CONTEXT_SAVE, &F::FSR_CONTEXT_SAVE),
      Sw("BANK_SELECT_SWITCH", &S::BANK_SELECT_SWITCH, &F::BANK_SELECT_SWITCH),
      Sw("DEBUG_REQ", &S::DEBUG_REQ, &F::DEBUG_REQ),
      Special("ICD_REQ", IcdReq, &F::ICD_REQ),
      {"WATCHDOG", SwitchSetting, &F::WATCHDOG, Repeat::Obeyed, &S::WATCHDOG},
      Words(Special("BOOTLOADER", Bootloader, &F::BOOTLOADER, Repeat::Obeyed), kBootloaders),
      Special("XTAL", Xtal, &F::XTAL),
      Special("PLL_REQ", PllReq, &F::PLL_REQ, Repeat::Own),
      Special("STACK_SIZE", StackSize),
      Special("RESERVE_RAM", ReserveRam),
      CoreRange(Dev("AVAILABLE_RAM", &D::AVAILABLE_RAM, &F::AVAILABLE_RAM), DataAddressCount),
      // software serial, I2C bus, shifting and pulses
      Pin("RSOUT_PIN", &S::RSOUT_PIN, &F::RSOUT_PIN),
      Pin("RSIN_PIN", &S::RSIN_PIN, &F::RSIN_PIN),
      Num("SERIAL_BAUD", &S::SERIAL_BAUD, &F::SERIAL_BAUD),
      Words(WithNumber(Special("RSOUT_MODE", SerialMode, &F::RSOUT_MODE), &S::RSOUT_MODE), kRsoutModes, 2),
      Words(WithNumber(Special("RSIN_MODE", SerialMode, &F::RSIN_MODE), &S::RSIN_MODE), kRsinModes, 1),
      Num("RSOUT_PACE", &S::RSOUT_PACE, &F::RSOUT_PACE, kWord),
      Num("RSIN_TIMEOUT", &S::RSIN_TIMEOUT, &F::RSIN_TIMEOUT, kWord),
      Special("SERIAL_DATA", SerialData, &F::SERIAL_DATA),
      Words(WithNumber(Special("SERIAL_PARITY", Parity, &F::SERIAL_PARITY), &S::SERIAL_PARITY), kParities),
      Pin("SDA_PIN", &S::SDA_PIN, &F::SDA_PIN),
      Pin("SCL_PIN", &S::SCL_PIN, &F::SCL_PIN),
      Special("BUS_DELAYMS", NothingRead, &F::BUS_DELAYMS),
      Sw("SLOW_BUS", &S::SLOW_BUS, &F::SLOW_BUS),
      WithSwitch(Special("INTERNAL_BUS", InternalBus, &F::INTERNAL_BUS), &S::INTERNAL_BUS),
      Sw("BUS_SCL", &S::BUS_SCL, &F::BUS_SCL),
      Num("HBUS_BITRATE", &S::HBUS_BITRATE, &F::HBUS_BITRATE),
      Num("SHIFT_DELAYUS", &S::SHIFT_DELAYUS, &F::SHIFT_DELAYUS, kWord),
      Special("PULSIN_MAXIMUM", PulsinMaximum, &F::PULSIN_MAXIMUM),
      Pin("CCP1_PIN", &S::CCP1_PIN, &F::CCP1_PIN),
      Pin("CCP2_PIN", &S::CCP2_PIN, &F::CCP2_PIN),
      Sw("XIN_TRANSLATE", &S::XIN_TRANSLATE, &F::XIN_TRANSLATE),
      Sw("XOUT_TRANSLATE", &S::XOUT_TRANSLATE, &F::XOUT_TRANSLATE),
      // text LCD, graphic LCD and keypad
      Port("LCD_DTPORT", &S::LCD_DTPORT, &F::LCD_DTPORT),
      Special("LCD_DTPIN", LcdDataPin, &F::LCD_DTPIN),
      Pin("LCD_RSPIN", &S::LCD_RSPIN, &F::LCD_RSPIN),
      Pin("LCD_ENPIN", &S::LCD_ENPIN, &F::LCD_ENPIN),
      Pin("LCD_RWPIN", &S::LCD_RWPIN, &F::LCD_RWPIN),
      Pin("LCD_CS1PIN", &S::LCD_CS1PIN, &F::LCD_CS1PIN),
      Pin("LCD_CS2PIN", &S::LCD_CS2PIN, &F::LCD_CS2PIN),
      Special("LCD_INTERFACE", LcdInterface, &F::LCD_INTERFACE),
      Special("LCD_LINES", LcdLines, &F::LCD_LINES),
      Words(Special("LCD_TYPE", LcdType, &F::LCD_TYPE), kLcdTypes, 1),
      Special("INTERNAL_FONT", InternalFont, &F::INTERNAL_FONT),
      Special("FONT_ADDR", FontAddress, &F::FONT_ADDR),
      Sw("GLCD_CS_INVERT", &S::GLCD_CS_INVERT, &F::GLCD_CS_INVERT),
      Special("GLCD_FAST_STROBE", NothingRead),
      Special("GLCD_READ_DELAY", NothingRead),
      Num("GLCD_STROBE_DELAY", &S::GLCD_STROBE_DELAY, &F::GLCD_STROBE_DELAY, kByte),
      Special("GLCD_EXTERNAL_PRINT", GlcdExternalPrint, &F::GLCD_EXTERNAL_PRINT, Repeat::Own),
      Special("GLCD_X_SIZE", GlcdSize, &F::GLCD_X_SIZE),
      Special("GLCD_Y_SIZE", GlcdSize, &F::GLCD_Y_SIZE),
      Special("GLCD_CHAR_WIDTH", GlcdSize, &F::GLCD_CHAR_WIDTH),
      Special("GLCD_CHAR_HEIGHT", GlcdSize, &F::GLCD_CHAR_HEIGHT),
      Words(Special("FLOAT_DISPLAY_TYPE", FloatDisplayType, &F::FLOAT_DISPLAY_TYPE), kFloatDisplays),
      Port("KEYPAD_PORT", &S::KEYPAD_PORT, &F::KEYPAD_PORT),
      Num("BUTTON_DELAY", &S::BUTTON_DELAY, &F::BUTTON_DELAY, kWord),
      // A/D converter
      Words(Special("ADIN_TAD", AdinTad, &F::ADIN_TAD), kAdinClocks, 7),
      Num("ADIN_STIME", &S::ADIN_STIME, &F::ADIN_STIME, kWord),
      Num("ADIN_DELAY", &S::ADIN_STIME, &F::ADIN_STIME, kWord),
      Highest(WithNumber(Special("ADIN_RES", AdinRes, &F::ADIN_RES), &S::ADIN_RES), kResolution),
      // hardware serial ports
      WithNumber(Special("HSERIAL_BAUD", HserialBaud, &F::HSERIAL_BAUD), &S::HSERIAL_BAUD),
      WithNumber(Special("HSERIAL2_BAUD", HserialBaud, &F::HSERIAL2_BAUD), &S::HSERIAL2_BAUD),
      Num("HSERIAL_SPBRG", &S::HSERIAL_SPBRG, &F::HSERIAL_SPBRG, kByte),
      Num("HSERIAL2_SPBRG", &S::HSERIAL2_SPBRG, &F::HSERIAL2_SPBRG, kByte),
      Num("HSERIAL_TXSTA", &S::HSERIAL_TXSTA, &F::HSERIAL_TXSTA, kByte),
      Num("HSERIAL2_TXSTA", &S::HSERIAL2_TXSTA, &F::HSERIAL2_TXSTA, kByte),
      Num("HSERIAL_RCSTA", &S::HSERIAL_RCSTA, &F::HSERIAL_RCSTA, kByte),
      Num("HSERIAL2_RCSTA", &S::HSERIAL2_RCSTA, &F::HSERIAL2_RCSTA, kByte),
      Sw("HSERIAL_CLEAR", &S::HSERIAL_CLEAR, &F::HSERIAL_CLEAR),
      Sw("HSERIAL2_CLEAR", &S::HSERIAL2_CLEAR, &F::HSERIAL2_CLEAR),
      Words(WithNumber(Special("HSERIAL_PARITY", Parity, &F::HSERIAL_PARITY), &S::HSERIAL_PARITY), kParities),
      Words(WithNumber(Special("HSERIAL2_PARITY", Parity, &F::HSERIAL2_PARITY), &S::HSERIAL2_PARITY), kParities),
      // USB
      Special("USB_DESCRIPTOR", UsbFileName, &F::USB_DESCRIPTOR, Repeat::Own),
      Special("USB_CLASS_FILE", UsbFileName, &F::USB_CLASS_FILE, Repeat::Own),
      Sw("USB_SHOW_ENUM", &S::USB_SHOW_ENUM, &F::USB_SHOW_ENUM),
      Sw("USB_COUNT_ERRORS", &S::USB_COUNT_ERRORS, &F::USB_COUNT_ERRORS),
      // device description
      Special("CORE", Core, &F::CORE),
      Special("PIC_PAGES", PicPages, &F::PIC_PAGES, Repeat::Own),
      CoreRange(Dev("RAM_BANKS", &D::RAM_BANKS, &F::RAM_BANKS, RamBanks), BankCount),
      CoreRange(Dev("ACTUAL_BANKS", &D::ACTUAL_BANKS, &F::ACTUAL_BANKS), HighestBank),
      DevAddress("BANK0_START", &D::BANK0_START, &F::BANK0_START),
      DevAddress("BANK0_END", &D::BANK0_END, &F::BANK0_END),
      DevAddress("BANK1_START", &D::BANK1_START, &F::BANK1_START),
      DevAddress("BANK1_END", &D::BANK1_END, &F::BANK1_END),
      DevAddress("BANK2_START", &D::BANK2_START, &F::BANK2_START),
      DevAddress("BANK2_END", &D::BANK2_END, &F::BANK2_END),
      DevAddress("BANK3_START", &D::BANK3_START, &F::BANK3_START),
      DevAddress("BANK3_END", &D::BANK3_END, &F::BANK3_END),
      DevAddress("BANK4_START", &D::BANK4_START), DevAddress("BANK4_END", &D::BANK4_END),
      DevAddress("BANK5_START", &D::BANK5_START), DevAddress("BANK5_END", &D::BANK5_END),
      DevAddress("BANK6_START", &D::BANK6_START), DevAddress("BANK6_END", &D::BANK6_END),
      DevAddress("BANK7_START", &D::BANK7_START), DevAddress("BANK7_END", &D::BANK7_END),
      DevAddress("BANK8_START", &D::BANK8_START), DevAddress("BANK8_END", &D::BANK8_END),
      DevAddress("BANK9_START", &D::BANK9_START), DevAddress("BANK9_END", &D::BANK9_END),
      DevAddress("BANK10_START", &D::BANK10_START), DevAddress("BANK10_END", &D::BANK10_END),
      DevAddress("BANK11_START", &D::BANK11_START), DevAddress("BANK11_END", &D::BANK11_END),
      DevAddress("BANK12_START", &D::BANK12_START), DevAddress("BANK12_END", &D::BANK12_END),
      DevAddress("BANK13_START", &D::BANK13_START), DevAddress("BANK13_END", &D::BANK13_END),
      DevAddress("BANK14_START", &D::BANK14_START), DevAddress("BANK14_END", &D::BANK14_END),
      DevAddress("BANK15_START", &D::BANK15_START), DevAddress("BANK15_END", &D::BANK15_END),
      DevAddress("BANKA_START", &D::BANKA_START), DevAddress("BANKA_END", &D::BANKA_END),
      Dev("ONBOARD_ADC", &D::ONBOARD_ADC, &F::ONBOARD_ADC, DeviceSwitch),
      Highest(Dev("ADC_RESOLUTION", &D::ADC_RESOLUTION, &F::ADC_RESOLUTION), kResolution),
      Dev("EEPROM_SIZE", &D::EEPROM_SIZE, &F::EEPROM_SIZE),
      Dev("ONBOARD_UART", &D::ONBOARD_UART, &F::ONBOARD_UART, DeviceSwitch),
      Dev("ONBOARD_USB", &D::ONBOARD_USB, &F::ONBOARD_USB, DeviceSwitch),
      Dev("FLASH_CAPABLE", &D::FLASH_CAPABLE, &F::FLASH_CAPABLE, DeviceSwitch),
      Dev("MSSP_TYPE", &D::MSSP_TYPE, &F::MSSP_TYPE),
  };
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = MakeRows();
  return rows;
}

// The first crystal pass 1 met, noted aside (driver/PassCarry.h).
std::optional<int> g_passOneCrystal;

// In pass 1 only the two settings the fixed RAM placements read are taken.
void RecordEarlyChoice(std::string_view name) {
  DeclareSettings& d = State().Declare;
  if (name == "FSR_CONTEXT_SAVE") {
    const std::string& word = ReadWord();
    if (word == "OFF" || word == "FALSE" || word == "0") d.ProgramFsrContextSave = 0;
    if (word == "ON" || word == "TRUE" || word == "1") d.ProgramFsrContextSave = 1;
    d.FSR_CONTEXT_SAVE = d.ProgramFsrContextSave;
  } else if (name == "ICD_REQ") {
    const std::string& word = ReadWord();
    if (word == "ON" || word == "TRUE" || word == "1") d.ICD_REQ = 1;
  } else if (name == "XTAL" && !g_passOneCrystal) {
    // Noted aside: pass 2 starts from the crystal pass 1 ended with.
    g_passOneCrystal = ReadCrystal();
  }
}

// The setting a name that is none was likely meant for: one a letter or two
// away (as the misspelt statements are offered theirs), or one of the same
// words in another order or with an underscore more or less (BAUD_HSERIAL,
// HSERIALBAUD). Empty when none is near: such a name is a define of the
// program's own.
std::string NearestSetting(std::string_view name) {
  std::vector<std::string_view> names;
  names.reserve(Rows().size());
  for (const Row& row : Rows()) names.push_back(row.name);
  std::string nearest = NearestWord(name, names);
  if (!nearest.empty()) return nearest;
  std::string joined;
  for (char c : name)
    if (c != '_') joined += c;
  for (const Row& row : Rows()) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at <= row.name.size();) {
      const std::size_t end = std::min(row.name.find('_', at), row.name.size());
      words.push_back(row.name.substr(at, end - at));
      at = end + 1;
    }
    if (words.size() < 2) continue;
    std::sort(words.begin(), words.end());
    do {
      std::string order;
      for (std::string_view word : words) order += word;
      if (order == joined) return std::string(row.name);
    } while (std::next_permutation(words.begin(), words.end()));
  }
  return {};
}

// "A, B ... or Z".
std::string JoinedList(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " or " : ", ";
    list += items[i];
  }
  return list;
}

} // namespace

const Choice* FindChoice(const Row& row, std::string_view word) {
  for (const Choice& choice : row.words)
    if (choice.word == word) return &choice;
  return nullptr;
}

std::string WordList(std::span<const Choice> words) {
  std::vector<std::string> items;
  for (const Choice& choice : words) items.emplace_back(choice.word);
  return JoinedList(items);
}

std::string TakesText(const Row& row) {
  if (row.words.empty() && !row.takesNumbers) {
    // A range no narrower than the field's own is not worth naming.
    const std::uint32_t highest = row.highestForCore ? row.highestForCore() : row.highest;
    const bool bounded = highest < (row.device ? static_cast<std::uint32_t>(INT32_MAX) : UINT32_MAX);
    return " (" + std::string(row.name) + " takes a number" + (bounded ? ", 0 to " + std::to_string(highest) : "") +
           ")";
  }
  std::vector<std::string> items;
  for (const Choice& choice : row.words) items.emplace_back(choice.word);
  if (row.takesNumbers) {
    if (row.highest < 3) {
      for (std::uint32_t n = 0; n <= row.highest; ++n) items.push_back(std::to_string(n));
    } else {
      items.push_back("0 to " + std::to_string(row.highest));
    }
  }
  return " (" + std::string(row.name) + " takes " + JoinedList(items) + ")";
}

const Row* FindRow(std::string_view name) {
  static const auto index = [] {
    std::unordered_map<std::string_view, const Row*> map;
    for (const Row& row : Rows()) map.emplace(row.name, &row);
    return map;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

void ReportOutOfRange(std::string_view name, std::uint32_t value, std::uint32_t lowest, std::uint32_t highest,
                      std::string_view cause) {
  const std::int64_t shown = value > INT32_MAX ? static_cast<std::int64_t>(static_cast<std::int32_t>(value)) : value;
  ReportError(ERR_TEXT, std::string(name) + " " + std::to_string(shown) + " is out of range (" + std::to_string(lowest) +
                            " to " + std::to_string(highest) + ")" + std::string(cause));
}

std::optional<std::uint32_t> ReadNumberInRange(const Row& row) {
  // A switch's word where a number goes (SERIAL_BAUD FALSE), when the program
  // has no name of its own so spelt: the message says what the setting takes.
  CompilerState& st = State();
  if (IsNameStart(SkipBlanksPeekChar())) {
    PeekToken();
    const std::string word = st.Statement.wordBuffer;
    Row switchRow = row;
    switchRow.words = kSwitchWords;
    if (FindChoice(switchRow, word) != nullptr) {
      st.Resolved.type = TC_NOT_FOUND;
      ResolveOperand(false, word);
      if (st.Resolved.type == TC_NOT_FOUND) {
        ReportError(ERR_TEXT, " Variable ' " + word + " ' not found" + TakesText(row));
        return std::nullopt;
      }
    }
  }
  const std::uint32_t value = ReadNumber();
  const std::uint32_t highest = row.highestForCore ? row.highestForCore() : row.highest;
  if (value <= highest) return value;
  ReportOutOfRange(row.name, value, 0, highest);
  return std::nullopt;
}

namespace {

// The words the constant grammar takes between values: a word after a number
// that begins as one of them (M, D, R) is read as an operator, and any other
// such word only stops the grammar with its syntax error.
bool BeginsAsWordOperator(std::string_view word) {
  return !word.empty() && (word[0] == 'M' || word[0] == 'D' || word[0] == 'R') && word != "MAX" && word != "MIN" &&
         word != "DIG" && word != "REV";
}

// A number written alone and followed by a word that is no operator (XTAL 20
// MHZ): the text left after it, which the constant grammar would only call a
// syntax error; empty otherwise.
std::string WordAfterNumber() {
  const StatementBuffer& sb = State().Statement;
  std::uint32_t at = sb.cursor;
  while (at < sb.lineLength && IsBlankChar(sb.Upper(at))) ++at;
  if (at >= sb.lineLength || !IsDigit(sb.Upper(at))) return {};
  while (at < sb.lineLength && (IsDigit(sb.Upper(at)) || sb.Upper(at) == '.')) ++at;
  const std::uint32_t afterNumber = at;
  while (at < sb.lineLength && IsBlankChar(sb.Upper(at))) ++at;
  if (at == afterNumber || at >= sb.lineLength || !IsNameStart(sb.Upper(at))) return {};
  std::string word;
  for (std::uint32_t i = at; i < sb.lineLength && IsNameChar(sb.Upper(i)); ++i) word += sb.Upper(i);
  if (!BeginsAsWordOperator(word)) return {};
  std::string left;
  for (std::uint32_t i = at; i < sb.lineLength; ++i) {
    const char c = sb.Upper(i);
    if (c == '\0' || c == ':' || c == ';' || c == '\'') break;
    left += c;
  }
  while (!left.empty() && IsBlankChar(left.back())) left.pop_back();
  return left;
}

} // namespace

std::uint32_t ReadNumber() {
  CompilerState& st = State();
  if (const std::string left = WordAfterNumber(); !left.empty()) {
    ReportError(ERR_TEXT, "Syntax error (text left after the setting: " + left + ")");
    return 0;
  }
  const std::uint32_t value = EvaluateConstantExpression();
  if (st.Statement.cursor > 0) --st.Statement.cursor;
  return value;
}

const std::string& ReadWord() {
  ReadToken();
  return State().Statement.wordBuffer;
}

int ReadSwitch(const Row& row) {
  const std::string& word = ReadWord();
  if (word.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return 0;
  }
  Row switchRow = row;
  if (switchRow.words.empty()) switchRow.words = kSwitchWords;
  if (const Choice* choice = FindChoice(switchRow, word)) return static_cast<int>(choice->value);
  ReportError(ERR_TEXT, "Invalid switch" + TakesText(switchRow));
  return 0;
}

void WarnRepeat(std::string_view name) {
  ReportWarning(ERR_TEXT, "Declare '" + std::string(name) +
                              "' Has already been used in the program. This declaration "
                              "will be ignored");
}

} // namespace declare

void CompileDeclare(int nameRead) {
  using namespace declare;
  CompilerState& st = State();
  std::string name = nameRead ? ReadWord() : st.Statement.statementKeyword;
  if (SkipBlanksPeekChar() == '=') ++st.Statement.cursor;
  if (st.CompilePass == 1) {
    RecordEarlyChoice(name);
    return;
  }

  const Row* row = FindRow(name);
  if (row == nullptr) {
    // Without a name there is nothing to define: a bare "#Define" line would
    // only stop the assembler.
    if (name.empty()) {
      ReportErrorCode(ERR_MISSING_VALUE);
      return;
    }
    if (SkipBlanksPeekChar() == '=') ++st.Statement.cursor;
    ReadRestOfStatement();
    EmitLine("\t#Define " + name + " " + st.Statement.wordBuffer);
    // A misspelt setting would otherwise leave its default in silence.
    if (st.CompilePass == 4 && st.Declare.REMINDERS != 0 && !st.Statement.lineHasError) {
      const std::string nearest = NearestSetting(name);
      if (!nearest.empty())
        ReportReminder(ERR_TEXT, name + " is no setting: it is passed to the assembler as #Define (did you mean " +
                                     nearest + "?)");
    }
    return;
  }
  if (row->flag != nullptr && st.Declare.declared.*row->flag) {
    if (row->repeat == Repeat::Refused) {
      WarnRepeat(name);
      ReadRestOfStatement();  // the value ignored with it
      return;
    }
    if (row->repeat == Repeat::Obeyed) ReportWarning(WARN_DECLARE_REPEATED, "");
  }
  if (row->rule(*row) && row->flag != nullptr) st.Declare.declared.*row->flag = true;
}

std::optional<int> PassOneCrystal() { return declare::g_passOneCrystal; }

void ForgetPassOneCrystal() { declare::g_passOneCrystal.reset(); }
