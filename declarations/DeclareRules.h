#pragma once
// Shared pieces of the DECLARE compiler: how a setting's row looks and the
// readers its rules use. Only the Declare*.cpp files include this.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "state/DeviceInfo.h"
#include "state/DeclareSettings.h"

namespace declare {

struct Row;

// A word a setting takes and the value it stands for.
struct Choice {
  std::string_view word;
  std::uint32_t value;
};

// The words of a switch: ON and OFF, TRUE and FALSE, 1 and 0.
extern const std::span<const Choice> kSwitchWords;

// A setting's rule: reads, checks and stores the value. Returns true when the
// declared flag is to be set.
using Rule = bool (*)(const Row&);

// How a repeat DECLARE of a setting with a flag is met.
enum class Repeat : std::uint8_t {
  Refused, // warning with the repeat text, nothing read
  Obeyed,  // warning 69, then obeyed (the last one wins)
  Own,     // the rule tests the flag itself
};

// One setting name. The field pointers the rule needs are set, the others are
// null; a row without a flag is obeyed every time.
struct Row {
  std::string_view name;
  Rule rule;
  bool DeclaredFlags::*flag = nullptr;
  Repeat repeat = Repeat::Refused;
  int DeclareSettings::*sw = nullptr;
  std::uint32_t DeclareSettings::*number = nullptr;
  PinSetting DeclareSettings::*pin = nullptr;
  std::string DeclareSettings::*port = nullptr;
  std::int32_t DeviceInfo::*device = nullptr;
  // The values a number setting takes: the routines that read it load it
  // into registers of this width, or count with it. A setting whose range
  // depends on the core gives it as a function instead.
  std::uint32_t highest = UINT32_MAX;
  std::uint32_t (*highestForCore)() = nullptr;
  // The words a word setting takes, in the order its messages name them (a
  // row that reads a switch and has none takes kSwitchWords); with
  // takesNumbers it also takes the numbers 0 to highest.
  std::span<const Choice> words{};
  bool takesNumbers = false;
};

// The choice a word names among the row's words, or null.
const Choice* FindChoice(const Row& row, std::string_view word);

// " (NAME takes W1, W2 ... or Wn)": the row's words, then its numbers (each
// of a range of three or fewer, else "0 to highest"); for a row without
// words " (NAME takes a number, 0 to highest)", the range left out where it
// is the whole field's. The cause a refusal of a value appends to its text.
std::string TakesText(const Row& row);

// "W1, W2 ... or Wn" of the words alone.
std::string WordList(std::span<const Choice> words);

// The error of a value beyond a setting's range: "NAME v is out of range
// (lowest to highest)", a negative value shown as it was written, then the
// cause when one is given (TakesText).
void ReportOutOfRange(std::string_view name, std::uint32_t value, std::uint32_t lowest, std::uint32_t highest,
                      std::string_view cause = {});

// The setting's value read whole and checked against the row's range; nothing
// after the error.
std::optional<std::uint32_t> ReadNumberInRange(const Row& row);

// The row of a setting name, or null.
const Row* FindRow(std::string_view name);

// Readers at the cursor.
// A constant expression; the cursor ends after it. A number followed by a
// word the expression cannot take (XTAL 20 MHZ) is refused with the text left.
std::uint32_t ReadNumber();
// One word of the row's switch words: 1 or 0; another is refused naming the
// words the setting takes, and gives 0.
int ReadSwitch(const Row& row);
const std::string& ReadWord(); // one token, upper-cased

// The repeat warning of a setting.
void WarnRepeat(std::string_view name);

// Special rules (DeclareSpecial.cpp, DeclareRam.cpp).
bool MaxMacroParams(const Row&);
bool ShowSystemVariables(const Row&);
bool OptimiseBitTest(const Row&);
bool ByteMath(const Row&);
bool LabelBankResets(const Row&);
bool QuirnCompatible(const Row&);
bool IcdReq(const Row&);
bool Bootloader(const Row&);
bool Xtal(const Row&);
// The crystal a DECLARE XTAL names, in MHz (3 and 14 for the colour-burst
// crystals; 0 for one with a fraction that has no timing).
int ReadCrystal();
bool PllReq(const Row&);
bool StackSize(const Row&);
bool ReserveRam(const Row&);
bool SerialMode(const Row&);
bool SerialData(const Row&);
bool Parity(const Row&);
bool HserialBaud(const Row&);
bool NothingRead(const Row&);
bool InternalBus(const Row&);
bool PulsinMaximum(const Row&);
bool LcdDataPin(const Row&);
bool LcdInterface(const Row&);
bool LcdLines(const Row&);
bool LcdType(const Row&);
bool InternalFont(const Row&);
bool FontAddress(const Row&);
bool GlcdExternalPrint(const Row&);
bool GlcdSize(const Row&);
bool FloatDisplayType(const Row&);
bool AdinTad(const Row&);
bool AdinRes(const Row&);
bool UsbFileName(const Row&);
bool Core(const Row&);
bool PicPages(const Row&);
bool RamBanks(const Row&);

} // namespace declare
