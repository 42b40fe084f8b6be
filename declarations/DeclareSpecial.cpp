// DECLARE: the settings whose values are checked or have side effects.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "core/SerialTiming.h"
#include "core/Operands.h"
#include "core/SystemVariables.h"
#include "declarations/Declare.h"
#include "declarations/DeclareRules.h"
#include "emit/AssemblerIncludes.h"
#include "emit/Services.h"
#include "platform/Files.h"

namespace declare {
namespace {

DeclareSettings& Settings() { return State().Declare; }

// Reads a word for a setting that takes one; an empty one is reported.
const std::string* ReadRequiredWord() {
  const std::string& word = ReadWord();
  if (word.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return nullptr;
  }
  return &word;
}

} // namespace

// The whole value is judged, not its low byte; one outside 1 to 30 leaves
// the macros' parameter places as they were.
bool MaxMacroParams(const Row&) {
  const std::uint32_t value = ReadNumber();
  if (value == 0) ReportError(ERR_TEXT, "Minimum permitted amount of MACRO parameters is 1");
  else if (value > 30) ReportError(ERR_TEXT, "Maximum permitted amount of MACRO parameters is 30");
  else Settings().MAX_MACRO_PARAMS = static_cast<std::uint8_t>(value);
  return true;
}

bool ShowSystemVariables(const Row& row) {
  if (Settings().SHOW_SYSTEM_VARIABLES == 1) return false;
  Settings().SHOW_SYSTEM_VARIABLES = ReadSwitch(row);
  return false;
}

bool OptimiseBitTest(const Row& row) {
  if (IsCore12()) {
    ReportWarning(ERR_TEXT, "OPTIMISE_BIT_TEST option only applies to 14, and 16-bit core "
                            "devices. Declaration will be ignored");
    return false;
  }
  const int value = ReadSwitch(row);
  Settings().OPTIMISE_BIT_TEST = value;
  ReportWarning(ERR_TEXT, value ? "Using Optimised Comparison Testing. Please use with caution, "
                                  "as large programs spanning many BANKS may fail to organise "
                                  "themselves correctly"
                                : "Disabling Optimised Comparison Testing. You can relax now");
  return false;
}

bool ByteMath(const Row& row) {
  const int value = ReadSwitch(row);
  Settings().BYTE_MATH = value;
  ReportWarning(ERR_TEXT, value ? "Implementing BYTE Oriented Expressions. Please use with "
                                  "caution, as complex expressions may fail to give the correct "
                                  "answer"
                                : "Disabling BYTE Oriented Expressions. You can relax now");
  return false;
}

bool LabelBankResets(const Row& row) {
  const int value = ReadSwitch(row);
  Settings().LABEL_BANK_RESETS = value;
  ReportReminder(ERR_TEXT, value ? "Enabling Bank Resets on Labels"
                                 : "Disabling Bank Resets on Labels");
  return false;
}

bool QuirnCompatible(const Row& row) {
  if (!IsCore16()) {
    Settings().*row.sw = 1;
    // The name ends in SIN, COS or SQR.
    const std::string_view function = row.name.substr(row.name.size() - 3);
    ReportReminder(ERR_TEXT, "12 and 14-bit core devices can only use BASIC QUIRN compatible " +
                                 std::string(function) + ". Declare ignored");
    return false;
  }
  Settings().*row.sw = ReadSwitch(row);
  return true;
}

bool IcdReq(const Row& row) {
  CompilerState& st = State();
  if (!st.Device.icdCapable) {
    ReportError(ERR_TEXT, "ICD not supported on this device");
    return false;
  }
  st.Declare.ICD_REQ = ReadSwitch(row);
  st.Declare.DEBUG_REQ = 1;
  if (IsCore16() && st.CompilePass == 4) {
    st.Device.ramTop -= 11;
    st.Device.AVAILABLE_RAM = st.Device.ramTop;
  }
  return true;
}

// The row's words give 0 (none), 1 (high memory) or 2 (low memory); another
// word is refused with them and leaves no boot loader.
bool Bootloader(const Row& row) {
  DeclareSettings& d = Settings();
  const std::string word = ReadWord();
  const Choice* choice = FindChoice(row, word);
  if (choice == nullptr) {
    if (word.empty()) ReportErrorCode(ERR_MISSING_VALUE);
    else ReportError(ERR_TEXT, "Invalid switch" + TakesText(row));
  }
  const std::uint32_t place = choice ? choice->value : 0;
  const bool highMemory = place == 1;
  if (place == 2) {
    d.BOOTLOADER = 1;
    d.BOOTLOADER_LOW_MEMORY = 1;
  } else if (place == 0) {
    d.BOOTLOADER = 0;
  }
  if (highMemory) {
    d.BOOTLOADER = 1;
    d.BOOTLOADER_LOW_MEMORY = 0;
    EnsureSystemVariable(kLibraryFlags);
  }
  return true;
}

// The crystals (MHz) the timed routines are written for: 3 stands for 3.58
// and 14 for 14.32 MHz.
constexpr int kCrystals12[] = {4, 8, 10, 12, 16, 20};
constexpr int kCrystals[] = {3, 4, 8, 10, 12, 14, 16, 20, 24, 25, 32, 33, 40, 64};

// "4, 8 ... or 20", the two that stand for others with their frequency.
template <std::size_t N> std::string CrystalList(const int (&crystals)[N]) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) list += i + 1 == N ? " or " : ", ";
    list += std::to_string(crystals[i]);
    if (crystals[i] == 3) list += " (3.58 MHz)";
    if (crystals[i] == 14) list += " (14.32 MHz)";
  }
  return list;
}

template <std::size_t N> bool IsCrystal(int value, const int (&crystals)[N]) {
  return std::find(std::begin(crystals), std::end(crystals), value) != std::end(crystals);
}

// A crystal written with a fraction: the colour-burst crystals that 3 and 14
// stand for (3.58 or 3.579545, 14.32 or 14.31818), or a whole number (20.0).
// Any other (11.0592, 20.5) has no timing written for it: 0, refused with
// the list, never cut to its whole MHz. Nullopt for a number without a
// fraction or an expression, which ReadNumber reads.
std::optional<int> CrystalWithFraction() {
  StatementBuffer& sb = State().Statement;
  const std::uint32_t start = sb.cursor;
  std::uint32_t end = start;
  while (end < sb.lineLength && (IsDigit(sb.Upper(end)) || sb.Upper(end) == '.')) ++end;
  const std::string number = sb.upperText.substr(start, end - start);
  const std::size_t point = number.find('.');
  if (point == std::string::npos || point != number.rfind('.') || (end < sb.lineLength && IsNameChar(sb.Upper(end))))
    return std::nullopt;
  sb.cursor = end;
  const double mhz = std::strtod(number.c_str(), nullptr);
  if (std::abs(mhz - 3.579545) < 0.01) return 3;
  if (std::abs(mhz - 14.31818) < 0.01) return 14;
  return mhz == std::floor(mhz) && mhz < 1000 ? static_cast<int>(mhz) : 0;
}

int ReadCrystal() {
  SkipBlanksPeekChar();
  const std::optional<int> fraction = CrystalWithFraction();
  return fraction ? *fraction : static_cast<int>(ReadNumber());
}

bool Xtal(const Row&) {
  CompilerState& st = State();
  const int value = ReadCrystal();
  st.Declare.XTAL = value;
  st.Declare.XtalSetInPass = true;
  if (IsCore12()) {
    if (!IsCrystal(value, kCrystals12))
      ReportError(ERR_TEXT, "Crystal Frequency not supported with this device: XTAL takes " + CrystalList(kCrystals12) +
                                " on a 12-bit device");
  } else if (!IsCrystal(value, kCrystals)) {
    ReportError(ERR_TEXT, "Crystal Frequency not supported: XTAL takes " + CrystalList(kCrystals));
  }
  return true;
}

bool PllReq(const Row& row) {
  CompilerState& st = State();
  DeclareSettings& d = st.Declare;
  if (!IsCore16()) {
    ReportWarning(ERR_TEXT, "PLL option is only available with 16-bit core devices. "
                            "Declaration will be ignored");
    return false;
  }
  if (d.declared.PLL_REQ) {
    WarnRepeat("PLL_REQ");
    return false;
  }
  d.PLL_REQ = ReadSwitch(row);
  if (d.PLL_REQ != 1) return true;
  // The crystal: the XTAL set in this pass, else the one an earlier pass
  // multiplied (XTAL already holds its product then).
  const int crystal = d.XtalSetInPass || d.PllCrystal == 0 ? d.XTAL : d.PllCrystal;
  if (crystal == 10)
    ReportReminder(ERR_TEXT, "XTAL values of 10MHz may not oscillate when using the PLL option");
  if (crystal > 10) {
    ReportWarning(ERR_TEXT, "XTAL values over 10MHz cannot be multiplied by 4. Declaration will "
                            "be ignored");
    return false;
  }
  d.PllCrystal = crystal;
  if (crystal == 3) {
    d.XTAL = 14;
    ReportReminder(ERR_TEXT, "Now operating at a frequency of 14.32MHz using PLL fuse "
                             "configuration");
  } else {
    d.XTAL = crystal * 4;
    ReportReminder(ERR_TEXT, "Now operating at a frequency of " + std::to_string(d.XTAL) +
                                 "MHz using PLL fuse configuration");
  }
  ReportReminder(ERR_TEXT, "Ensure XTAL declare precedes this Declare");
  return true;
}

// True when the word at the cursor is none of the row's words but a constant
// the program declared: its number is the value.
bool NamesAConstant(const Row& row) {
  CompilerState& st = State();
  PeekToken();
  const std::string word = st.Statement.wordBuffer;
  if (word.empty() || FindChoice(row, word) != nullptr) return false;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, word);
  return st.Resolved.type == TC_CONST;
}

// The row's words (TRUE, INVERTED, and for RSOUT OPEN: open drive, a 0
// drives the pin low, a 1 lets it float) or their numbers, a constant's
// included. Another number is refused with the range, another word with the
// words; neither is taken for the mode the setting had.
bool SerialMode(const Row& row) {
  const char first = SkipBlanksPeekChar();
  if (IsValueStart(first) || first == '-' || first == '~' || first == '(' ||
      (IsNameStart(first) && NamesAConstant(row))) {
    const std::uint32_t value = ReadNumber();
    if (value > row.highest) {
      const std::int64_t shown = value > INT32_MAX ? static_cast<std::int32_t>(value) : std::int64_t{value};
      ReportError(ERR_TEXT, std::string(row.name) + " " + std::to_string(shown) + " is out of range (0 to " +
                                std::to_string(row.highest) + ": " + WordList(row.words) + ")");
      return false;
    }
    Settings().*row.number = value;
    return true;
  }
  const std::string* word = ReadRequiredWord();
  if (word == nullptr) return false;
  const Choice* choice = FindChoice(row, *word);
  if (choice == nullptr) {
    ReportError(ERR_TEXT, "Unknown declare value" + TakesText(row));
    return false;
  }
  Settings().*row.number = choice->value;
  return true;
}

bool SerialData(const Row&) {
  const std::uint32_t value = ReadNumber();
  Settings().SERIAL_DATA = value;
  if (value < 4 || value > 9) ReportError(ERR_TEXT, "Invalid amount of SERIAL DATA bits (4 - 9) only");
  return true;
}

// The software port keeps 1 for odd parity, the hardware ports 1 for even.
bool Parity(const Row& row) {
  const std::string* word = ReadRequiredWord();
  if (word == nullptr) return false;
  const std::uint32_t even = row.number == &DeclareSettings::SERIAL_PARITY ? 0 : 1;
  const Choice* choice = FindChoice(row, *word);
  if (choice == nullptr) {
    ReportError(ERR_TEXT, "Unknown PARITY type" + TakesText(row));
    return false;
  }
  Settings().*row.number = choice->value == 1 ? even : 1 - even;
  return true;
}

// A rate the USART's divisors do not bring within the tolerance is refused
// here, where it is given, with the crystal, TXSTA and SPBRG the whole program
// declares (a DECLARE after this one included).
bool HserialBaud(const Row& row) {
  CompilerState& st = State();
  const std::uint32_t baud = ReadNumber();
  const int usart = row.number == &DeclareSettings::HSERIAL2_BAUD ? 2 : 1;
  // No rate: the divisor would stay at its default, another rate.
  if (baud == 0) {
    ReportOutOfRange(row.name, baud, 1, UINT32_MAX);
    return false;
  }
  Settings().*row.number = baud;
  const DeclareSettings::UsartInProgram& program = Settings().usartInProgram[usart - 1];
  // A port the device lacks is refused where a statement uses it.
  if (st.Device.ONBOARD_UART < usart || program.spbrgDeclared) return true;
  const std::string refusal = UsartRateRefusal(row.name, Settings().XTAL, baud, program.txsta, program.txstaDeclared);
  if (!refusal.empty()) ReportError(ERR_TEXT, refusal);
  return true;
}

bool NothingRead(const Row&) { return true; }

bool InternalBus(const Row& row) {
  DeclareSettings& d = Settings();
  d.INTERNAL_BUS = ReadSwitch(row);
  d.SDA_PIN = {"PORTB", 6};
  d.SCL_PIN = {"PORTB", 7};
  return true;
}

bool PulsinMaximum(const Row&) {
  const std::uint32_t value = ReadNumber();
  Settings().PULSIN_MAXIMUM = value;
  if (value == 0 || (value & 0x80000000u) != 0) {
    ReportError(ERR_TEXT, "PULSIN maximum count cannot be 0");
    return false;
  }
  if (value >= 65536) {
    ReportError(ERR_TEXT, "PULSIN maximum count cannot be over 65535");
    return false;
  }
  return true;
}

bool LcdDataPin(const Row&) {
  CompilerState& st = State();
  if (ReadPortPin()) {
    st.Declare.LCD_DTPORT = st.Resolved.text;
    st.Declare.LCD_DTPIN = static_cast<std::int32_t>(st.Resolved.size);
  }
  return true;
}

bool LcdInterface(const Row&) {
  const std::uint32_t value = ReadNumber();
  if (value != 4 && value != 8) {
    ReportError(ERR_TEXT, "Invalid LCD interface type");
    return false;
  }
  Settings().LCD_INTERFACE = value;
  return true;
}

bool LcdLines(const Row&) {
  const std::uint32_t value = ReadNumber();
  if (value != 1 && value != 2 && value != 4) {
    ReportError(ERR_TEXT, "Invalid number of Lines. 1, 2 or 4 only");
    return false;
  }
  Settings().LCD_LINES = value;
  return true;
}

// One of the row's words or a number literal; a number beyond the types, or
// a word that is neither, is refused with the words.
bool LcdType(const Row& row) {
  const std::string* word = ReadRequiredWord();
  if (word == nullptr) return false;
  const Choice* choice = FindChoice(row, *word);
  if (choice == nullptr && !IsValueStart((*word)[0])) {
    ReportError(ERR_TEXT, "Invalid Display Type" + TakesText(row));
    return false;
  }
  const std::uint32_t value = choice ? choice->value : ParseConstantValue(*word);
  Settings().LCD_TYPE = value;
  if (value > row.highest) {
    ReportError(ERR_TEXT, "Invalid Display Type" + TakesText(row));
    return false;
  }
  return true;
}

bool InternalFont(const Row& row) {
  CompilerState& st = State();
  st.Declare.INTERNAL_FONT = ReadSwitch(row);
  if (st.Device.FLASH_CAPABLE == 0) {
    ReportError(ERR_TEXT, "Incompatible device for internal font");
    return false;
  }
  return true;
}

bool FontAddress(const Row&) {
  const std::uint32_t value = ReadNumber();
  Settings().FONT_ADDR = value;
  if (value > 7) {
    ReportError(ERR_TEXT, "Invalid SLAVE Address for FONT EEPROM_SIZE");
    return false;
  }
  return true;
}

bool GlcdExternalPrint(const Row& row) {
  CompilerState& st = State();
  DeclareSettings& d = st.Declare;
  if (d.LCD_TYPE == 0) {
    ReportError(ERR_TEXT, "Incompatible LCD type for EXTERNAL PRINT subroutine");
    return false;
  }
  if (d.declared.GLCD_EXTERNAL_PRINT) {
    WarnRepeat(row.name);
    return false;
  }
  const std::string name = ReadWord();
  if (name.empty()) {
    ReportError(ERR_TEXT, "Name missing for EXTERNAL PRINT subroutine");
    return false;
  }
  d.GLCD_EXTERNAL_PRINT = name;
  const std::optional<std::string> found = platform::FindFileNoCase(st.CompilerFolder + "/INC", name + ".INC");
  if (!found) {
    ReportError(ERR_TEXT, "Cannot find " + name + ".INC file. Make sure it's in the INC folder");
    return false;
  }
  d.GlcdExternalPrintFound = true;
  // The library includes the file: gpasm must find text there.
  if (st.CompilePass == 3) {
    const AssemblerFileCheck check = CheckIncludedAssemblerFile(*found, AssemblerIncludeSearchOfThisCompile());
    if (!check.problem.empty()) ReportError(ERR_TEXT, check.problem);
  }
  return true;
}

// GLCD_X_SIZE up to 65534, the Y size up to 255, the character sizes up to
// 254, judged on the whole value (not the bits the setting keeps); 0 is a
// syntax error for each. A refused size leaves the setting as it was.
bool GlcdSize(const Row& row) {
  DeclareSettings& d = Settings();
  const std::uint32_t value = ReadNumber();
  const bool x = row.name == "GLCD_X_SIZE", y = row.name == "GLCD_Y_SIZE";
  const std::uint32_t highest = x ? 65534 : y ? 255 : 254;
  if (value == 0) {
    ReportError(ERR_SYNTAX, "");
  } else if (value > highest) {
    ReportError(ERR_TEXT, "Maximum permitted is " + std::to_string(highest));
  } else if (x) {
    d.GLCD_X_SIZE = static_cast<std::uint16_t>(value);
  } else if (y) {
    d.GLCD_Y_SIZE = static_cast<std::uint16_t>(value);
  } else {
    (row.name == "GLCD_CHAR_WIDTH" ? d.GLCD_CHAR_WIDTH : d.GLCD_CHAR_HEIGHT) = static_cast<std::uint8_t>(value);
  }
  return true;
}

bool FloatDisplayType(const Row& row) {
  const std::string* word = ReadRequiredWord();
  if (word == nullptr) return false;
  const Choice* choice = FindChoice(row, *word);
  if (choice == nullptr) {
    ReportError(ERR_TEXT, "Unknown declare value" + TakesText(row));
    return false;
  }
  Settings().FLOAT_DISPLAY_TYPE = choice->value;
  return true;
}

// ADIN_RES holds for the whole program: rd@ad, one routine, is written with
// the last value, and on a converter with two result registers that value
// decides which of them it reads (above 8 bits both, right-justified;
// otherwise the high one). An ADIN compiled before this DECLARE stored the
// routine's result at its own width, so a width of the other class would
// leave it a wrong reading: refused. A width of the same class, or any on a
// converter read the one way (8 bits, or the 12-bit core), is taken. 0, the
// converter's own, keeps the width the ADIN statements took it as.
bool AdinRes(const Row& row) {
  const std::optional<std::uint32_t> value = ReadNumberInRange(row);
  if (!value) return false;
  DeclareSettings& d = Settings();
  if (d.AdinReadWidth == 0) {
    d.ADIN_RES = *value;
    return true;
  }
  const std::uint32_t width = *value != 0 ? *value : static_cast<std::uint32_t>(State().Device.ADC_RESOLUTION);
  const bool readByWidth = !IsCore12() && VariableExists("ADRESL");
  if (readByWidth && (width > 8) != (d.AdinReadWidth > 8)) {
    ReportError(ERR_TEXT, "ADIN_RES " + std::to_string(*value) + " after an ADIN read with " +
                              std::to_string(d.AdinReadWidth) +
                              " bits: one converter routine serves the whole program, so ADIN_RES is declared "
                              "once, before the first ADIN");
    return false;
  }
  d.ADIN_RES = *value != 0 ? *value : d.AdinReadWidth;
  return true;
}

// One of the row's clock names, or a number: the converter's clock bits
// (ADCS2..ADCS0). A number beyond them would be cut to its low bits, another
// clock than the one asked for; a name of another clock (16_FOSC) is none of
// the names and no number either. Both are refused with what it takes.
bool AdinTad(const Row& row) {
  CompilerState& st = State();
  PeekToken();
  const std::string word = st.Statement.wordBuffer;
  if (word.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return false;
  }
  if (const Choice* choice = FindChoice(row, word)) {
    ReadTokenWithDots();
    st.Declare.ADIN_TAD = choice->value;
    return false;
  }
  if (IsDigit(word[0]) && word.find('_') != std::string::npos) {
    ReportError(ERR_TEXT, "Unknown declare value" + TakesText(row));
    return false;
  }
  const std::uint32_t value = ReadNumber();
  if (value > row.highest) {
    ReportOutOfRange(row.name, value, 0, row.highest, TakesText(row));
    return false;
  }
  st.Declare.ADIN_TAD = value;
  return true;
}

// USB_DESCRIPTOR needs its closing quote; USB_CLASS_FILE takes what it finds.
bool UsbFileName(const Row& row) {
  CompilerState& st = State();
  const bool descriptor = row.name == "USB_DESCRIPTOR";
  bool DeclaredFlags::*flag = row.flag;
  if (st.Declare.declared.*flag) {
    WarnRepeat(row.name);
    ReadRestOfStatement();  // the name ignored with it
    return false;
  }
  if (SkipBlanksPeekChar() != '"') {
    ReportError(ERR_QUOTES_MISSING, row.name);
    return false;
  }
  StatementBuffer& sb = st.Statement;
  ++sb.cursor;
  std::string name;
  bool closed = false;
  while (sb.InsideLine()) {
    const char c = sb.Current();
    if (c == '"') {
      closed = true;
      break;
    }
    name += c;
    ++sb.cursor;
    if (c == '\'' || (descriptor && c == ';')) break;
  }
  if (closed) ++sb.cursor;
  (descriptor ? st.Declare.USB_DESCRIPTOR : st.Declare.USB_CLASS_FILE) = name;
  if (descriptor && !closed) {
    ReportError(ERR_END_QUOTE_MISSING, row.name);
    return false;
  }
  return true;
}

// An 8-bit number: one beyond it is refused rather than taken by its low
// byte (268 would be 12); within it, an unknown core is 14 with a warning.
bool Core(const Row& row) {
  CompilerState& st = State();
  const std::uint32_t value = ReadNumber();
  if (value > 255) {
    ReportOutOfRange(row.name, value, 0, 255);
    return false;
  }
  const CoreSet core = ParseCoreSet(std::to_string(value));
  if (core != kNoCore) {
    st.Device.CORE = CoreRecordOf(core).deviceCore;
    return true;
  }
  st.Device.CORE = CoreRecordOf(k14).deviceCore;
  ReportWarning(ERR_TEXT, "Unknown CORE. Defaulting to 14-bit");
  return false;
}

// The page bits of the 12- and 14-bit cores select one of four code pages.
bool PicPages(const Row& row) {
  CompilerState& st = State();
  const std::uint32_t value = ReadNumber();
  if (::Core().pageWords == 0) return false;  // no code pages to select
  if (value > 4) {
    ReportOutOfRange(row.name, value, 0, 4);
    return false;
  }
  if (st.Declare.declared.PIC_PAGES) ReportWarning(WARN_DECLARE_REPEATED, "");
  const std::uint32_t pages = value == 0 ? 1 : value;
  st.Device.PIC_PAGES = static_cast<std::int32_t>(pages);
  EmitLine(" #undefine _PAGES");
  EmitLine(" #define _PAGES " + std::to_string(pages));
  return true;
}

bool RamBanks(const Row& row) {
  const std::optional<std::uint32_t> value = ReadNumberInRange(row);
  if (!value) return false;
  State().Device.RAM_BANKS = static_cast<std::int32_t>(*value == 0 ? 1 : *value);
  return true;
}

} // namespace declare
