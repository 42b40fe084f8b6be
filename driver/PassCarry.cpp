/*
 * Decides whether a compile may go from pass 1 straight to pass 3, and makes it possible to turn
 * back. WorthSkippingPassTwo judges by the macros, the interrupts and the words of the source
 * lines. CarriedStateText and DeviceText write the state out as strings, so that two moments of a
 * compile are compared by comparing text. PassOneEnd copies the state when it is constructed, so
 * it has to be built before a later pass changes anything; StartPassThree then lends out its
 * DECLARE settings and Restore puts the whole copy back. They all work on the state that State()
 * gives.
 */
#include "driver/PassCarry.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "driver/PassReset.h"
#include "driver/Dispatcher.h"
#include "declarations/Declare.h"

namespace {

// The switch and the count below are not part of CompilerState: no reset of a pass or Restore
// touches them, and they last from one compile to the next.
bool g_skipping = true;
std::size_t g_skipped = 0;

// The fields one after another, each a length and its characters, so that
// no two different states read the same.
class Text {
 public:
  // "ab" then "c" gives "2:ab1:c", but "a" then "bc" gives "1:a2:bc"; without the lengths both
  // would read "abc".
  Text& operator<<(std::string_view field) {
    out_ += std::to_string(field.size());
    out_ += ':';
    out_ += field;
    return *this;
  }
  // Flags and small integers come here too, written in decimal: 20 becomes "2:20" and true becomes
  // "1:1".
  Text& operator<<(std::int64_t number) { return *this << std::string_view(std::to_string(number)); }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

void AddPin(Text& t, const PinSetting& pin) { t << pin.port << pin.bit; }

// The DECLARE settings a pass starts from: the ones SetPassDefaults keeps.
void AddDeclareCarry(Text& t, const DeclareSettings& d) {
  t << d.XTAL << d.ICD_REQ << d.ProgramFsrContextSave << d.PllCrystal;
  for (const DeclareSettings::UsartInProgram& u : d.usartInProgram)
    t << u.baud << u.txsta << u.baudDeclared << u.txstaDeclared << u.spbrgDeclared;
  for (const PinSetting& pin : d.ccpPinsInProgram) AddPin(t, pin);
}

void AddDevice(Text& t, const CompilerState& s) {
  const DeviceInfo& d = s.Device;
  t << s.DeviceName << s.DevicePlace << s.DeviceChosen;
  t << d.CORE << d.AVAILABLE_RAM << d.codeSpace << d.PIC_PAGES << d.filePicPages << d.ACTUAL_BANKS << d.portCount
    << d.ONBOARD_ADC << d.ADC_RESOLUTION << d.EEPROM_SIZE << d.RAM_BANKS;
  for (int bank = 0; bank < 16; ++bank) t << BankStart(d, bank) << BankEnd(d, bank);
  t << d.BANKA_START << d.BANKA_END << d.ramTop << d.lfsrCapable << d.ONBOARD_UART << d.ONBOARD_USB
    << d.FLASH_CAPABLE << d.MSSP_TYPE << d.eepromDataAddress << d.osccal << d.icdCapable << d.icdRam;
  t << d.portLoName << d.portHiName << d.trisLoName << d.trisHiName;
  // The bit names go in by their number alone: a change of a name that keeps the count does not
  // show in the text.
  t << static_cast<std::int64_t>(d.bitNames.size());
  for (const auto& [name, bit] : d.converterBits) t << name << bit;
  for (const auto& [number, pin] : d.ccpPins) t << number << pin;
}

// The words looked for in the source: XTAL first, then those that teach pass
// 3 what pass 1 does not learn.
constexpr std::string_view kWatchedWords[] = {"XTAL",     "ASIN",     "ACOS",    "FREQOUT",     "DIV32",
                                              "HSERIAL",  "CCP1_PIN", "CCP2_PIN", "PLL_REQ", "SET_DEFAULTS"};
// WorthSkippingPassTwo reads the count at index 0 as XTAL's and treats the others alike, so XTAL
// must keep the first place. The words must be in capitals, because the source is compared
// upper-cased.
constexpr std::size_t kWatched = std::size(kWatchedWords);

char UpperLetter(char c) {  // ASCII letters only, as the C library's toupper in the "C" locale
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// How many source lines (upper-cased) hold each watched word. Each line is
// read once: a watched word is tried only where a character that begins one
// stands.
std::array<std::size_t, kWatched> LinesHoldingWatchedWords() {
  // Indexed by the character as unsigned: a plain char above 127 could be negative and index
  // before the array.
  std::array<bool, 256> begins{};
  for (std::string_view word : kWatchedWords) begins[static_cast<unsigned char>(word[0])] = true;
  std::array<std::size_t, kWatched> lines{};
  for (const std::string& line : State().SourceList) {
    // Fresh for each line, so a word standing twice on one line counts that line once.
    std::array<bool, kWatched> held{};
    for (std::size_t at = 0; at < line.size(); ++at) {
      const char first = UpperLetter(line[at]);
      if (!begins[static_cast<unsigned char>(first)]) continue;
      for (std::size_t i = 0; i < kWatched; ++i) {
        const std::string_view word = kWatchedWords[i];
        // The length test keeps the comparison below inside the line. Nothing asks for a word
        // boundary, so a longer name that contains a watched word counts as holding it.
        if (held[i] || word[0] != first || line.size() - at < word.size()) continue;
        std::size_t k = 1;
        while (k < word.size() && UpperLetter(line[at + k]) == word[k]) ++k;
        // True only when the whole word matched: for XTAL, k must have reached 4. After a mismatch
        // the word is tried again further along the line.
        held[i] = k == word.size();
      }
    }
    for (std::size_t i = 0; i < kWatched; ++i) lines[i] += held[i] ? 1 : 0;
  }
  return lines;
}

}  // namespace

// The cheap tests come first and the source is searched only if they pass. crystal is set on the
// last path alone; on every other return it is empty, whatever the caller passed in.
bool WorthSkippingPassTwo(std::optional<int>& crystal) {
  crystal.reset();
  const CompilerState& s = State();
  // Pass 3 lays the interrupt's context save out again (core/DeviceFile.h).
  if (s.Macros.Count() != 0 || (s.Dispatch.InterruptsOn && s.Device.CORE != 18)) return false;
  const std::array<std::size_t, kWatched> lines = LinesHoldingWatchedWords();
  for (std::size_t i = 1; i < kWatched; ++i)
    if (lines[i] != 0) return false;
  // With no crystal from pass 1, a single line naming XTAL is enough to keep pass 2.
  if (!PassOneCrystal()) return lines[0] == 0;
  // A program that declares XTAL first and names it again on a later line has lines[0] == 2, and
  // pass 2 stays.
  if (!CrystalDeclaredFirst() || lines[0] != 1) return false;
  crystal = PassOneCrystal();
  return true;
}

std::string DeviceText() {
  Text t;
  AddDevice(t, State());
  return t.Take();
}

// Takes the steps ResetPassState takes on the DECLARE settings and the requests, but on copies:
// the text tells what the next pass would start from while the live state stays as it is. A
// setting newly carried between passes has to be added here, or a change of it goes unnoticed.
std::string CarriedStateText() {
  const CompilerState& s = State();
  Text t;

  // DECLARE: what the next pass's defaults keep of it.
  DeclareSettings declare = s.Declare;
  declare.SetPassDefaults(s.Device.CORE);
  AddDeclareCarry(t, declare);

  // The library requests kept from pass to pass.
  LibraryRequestSet requests = s.Requests;
  CarryRequestsOver(requests);
  for (std::string_view key : requests.Keys()) t << key;
  // Closes a list whose length is not written, so that its last keys and the fields after it stay
  // apart.
  t << "|";

  const DispatchState& d = s.Dispatch;
  t << d.OnDebugDeclared << d.DebugHandlerLabel << d.PollRoutineName << d.InterruptsOn << d.HighInterruptLabel
    << d.LowInterruptLabel;
  const EmitState& e = s.Emit;
  t << e.TrisAInUse << e.TrisBInUse << e.TrisCInUse << e.UserAssemblerSeen << e.RecordBanks;

  for (std::size_t i = 0; i < s.Macros.Count(); ++i) {
    const MacroEntry& m = s.Macros[i];
    // The callees are numbers, with their count before them to mark where one macro's list ends.
    t << m.name << m.returnType << m.called << static_cast<std::int64_t>(m.calls.size());
    for (std::size_t callee : m.calls) t << static_cast<std::int64_t>(callee);
  }
  t << "|" << static_cast<std::int64_t>(s.Labels.Count());
  for (std::size_t i = 0; i < s.Labels.Count(); ++i) t << s.Labels[i];
  for (const std::string& path : s.FileNames.paths) t << path;
  for (const std::string& name : s.RefusedKeywordNames) t << name;
  t << "|";
  for (const std::string& name : s.WideRoutinesForBytes) t << name;
  // The source lines go in by their count, not their text.
  t << "|" << static_cast<std::int64_t>(s.SourceList.size()) << s.LineCount << s.FileNumberCounter
    << s.CurrentFileNumber << s.CurrentLineNumber << s.CurrentFileName;
  return t.Take();
}

struct PassOneEnd::Copy {
  DeviceInfo device;
  std::string deviceName, devicePlace;
  bool deviceChosen = false;
  DeclareSettings declare;
  DispatchState dispatch;
  EmitState emit;
  std::vector<MacroEntry> macros;
  std::uint8_t currentMacroType = 1;
  std::vector<std::size_t> defining;
  // Views, not strings: Restore reads them after ClearForCompile, so their characters must outlive
  // that call.
  std::vector<std::string_view> requests;
  std::vector<std::string> refusedKeywordNames;
  TextList messages;
  bool warningsIssued = false;
  std::uint32_t errorCount = 0;
  std::map<std::string, CompilerState::DeclarationPlace> declarationPlaces;
  std::string currentFileName;
  std::uint32_t currentFileNumber = 0, currentLineNumber = 0;
  ResolvedOperand resolved;
  LiteralValues literals;
  ArrayIndexState arrayIndex;
  ConditionContext condition;
  ExpressionReader reader;
  std::string lastTypeLetter;
  ExpressionTriple triple;
  StatementBuffer statement;
  std::int32_t keywordClass = -1;
  std::string temporaryName;
  bool lookingUpDestination = false;
  std::int32_t pendingFixedValue = 0;
  std::uint32_t nextRamAddress = 0;
  bool ramOverflowFlag = false, floatHighMemoryFlag = false, stringConstantsFlag = false;
};

namespace {

// Every field kept, as a pair (the copy's, the state's): taken one way, put
// back the other. The macros and the library requests go apart.
template <typename Visit> void EachKeptField(PassOneEnd::Copy& c, CompilerState& s, Visit visit) {
  visit(c.device, s.Device);
  visit(c.deviceName, s.DeviceName);
  visit(c.devicePlace, s.DevicePlace);
  visit(c.deviceChosen, s.DeviceChosen);
  visit(c.declare, s.Declare);
  visit(c.dispatch, s.Dispatch);
  visit(c.emit, s.Emit);
  visit(c.currentMacroType, s.Macros.CurrentMacroType);
  visit(c.defining, s.Macros.defining);
  visit(c.refusedKeywordNames, s.RefusedKeywordNames);
  visit(c.messages, s.MessageList);
  visit(c.warningsIssued, s.WarningsIssued);
  visit(c.errorCount, s.ErrorCount);
  visit(c.declarationPlaces, s.DeclarationPlaces);
  visit(c.currentFileName, s.CurrentFileName);
  visit(c.currentFileNumber, s.CurrentFileNumber);
  visit(c.currentLineNumber, s.CurrentLineNumber);
  visit(c.resolved, s.Resolved);
  visit(c.literals, s.Literals);
  visit(c.arrayIndex, s.ArrayIndex);
  visit(c.condition, s.Condition);
  visit(c.reader, s.Expr.Reader);
  visit(c.lastTypeLetter, s.Expr.LastTypeLetter);
  visit(c.triple, s.Expr.Triple);
  visit(c.statement, s.Statement);
  visit(c.keywordClass, s.KeywordClass);
  visit(c.temporaryName, s.TemporaryName);
  visit(c.lookingUpDestination, s.LookingUpDestination);
  visit(c.pendingFixedValue, s.Variables.PendingFixedValue);
  visit(c.nextRamAddress, s.Variables.NextRamAddress);
  visit(c.ramOverflowFlag, s.RamOverflowFlag);
  visit(c.floatHighMemoryFlag, s.FloatHighMemoryFlag);
  visit(c.stringConstantsFlag, s.StringConstantsFlag);
}

}  // namespace

// The crystal is kept beside the copy, not written into it, so that Restore gives back pass 1's
// own value.
PassOneEnd::PassOneEnd(std::optional<int> crystal) : copy_(std::make_unique<Copy>()), crystal_(crystal) {
  CompilerState& s = State();
  Copy& c = *copy_;
  EachKeptField(c, s, [](auto& kept, const auto& live) { kept = live; });
  for (std::size_t i = 0; i < s.Macros.Count(); ++i) c.macros.push_back(s.Macros[i]);
  c.requests = s.Requests.Keys();
}

// Defined here because unique_ptr needs the complete Copy to delete it, and the header only
// declares that type.
PassOneEnd::~PassOneEnd() = default;

// Has to run before ResetPassState, which makes the pass's defaults from these settings. The
// crystal goes in second, or the assignment of the whole settings would overwrite it.
void PassOneEnd::StartPassThree() const {
  State().Declare = copy_->declare;
  if (crystal_) State().Declare.XTAL = *crystal_;
}

// Without a given crystal there is nothing to confirm, and the result is true.
bool PassOneEnd::CrystalKnown() const { return !crystal_ || CrystalDeclaredFirst(); }

// Leaves the copy unchanged, so it can be put back more than once. State outside the kept fields,
// the macros and the requests stays as the later pass left it.
void PassOneEnd::Restore() const {
  CompilerState& s = State();
  Copy& c = *copy_;
  EachKeptField(c, s, [](const auto& kept, auto& live) { live = kept; });
  // Pass 1 alone adds macros: the rest of a pass may only set their types
  // and calls.
  for (std::size_t i = 0; i < c.macros.size() && i < s.Macros.Count(); ++i) s.Macros.Entry(i) = c.macros[i];
  // Cleared first, so that requests made since the copy do not survive beside pass 1's.
  s.Requests.ClearForCompile();
  for (std::string_view key : c.requests) s.Requests.Request(key);
}

void SetPassTwoSkipping(bool on) { g_skipping = on; }

bool PassTwoSkipping() { return g_skipping; }

std::size_t PassTwoLinesSkipped() { return g_skipped; }

void CountPassTwoLinesSkipped() { ++g_skipped; }
