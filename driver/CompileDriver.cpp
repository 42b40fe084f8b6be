#include "driver/CompileDriver.h"

#include "declarations/DataTables.h"

#include "core/AsmSources.h"
#include "core/AssemblerRun.h"
#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/DeviceFile.h"
#include "core/DeviceNames.h"
#include "core/Diagnostics.h"
#include "driver/Dispatcher.h"
#include "library/LibraryInterface.h"
#include "driver/LineLoop.h"
#include "emit/AssembledLayout.h"
#include "emit/PageSelection.h"
#include "emit/AssemblerIncludes.h"
#include "emit/SourceLayout.h"
#include "emit/TablePool.h"
#include "platform/Assembler.h"
#include "core/RamAllocation.h"
#include "core/VariableDefinitions.h"
#include "declarations/DataTables.h"
#include "driver/PassReset.h"
#include "driver/PassCarry.h"
#include "declarations/Declare.h"
#include "core/DeclarationPlaces.h"
#include "driver/InterruptSharing.h"
#include "driver/ProgramFlow.h"
#include "driver/SystemRowSharing.h"
#include "core/Progress.h"
#include "core/SourceLoader.h"
#include "core/SystemVariables.h"
#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>

namespace {

// Where a pass sends the driver next.
// Again: the last pass declared system rows the pass before it never saw;
// both run once more with those rows declared from the start.
// Trim: the 12-bit core's last pass found system rows its code never
// refers to (UpdateUnusedSystemRows); both run once more without them.
// RamFull: a round laid out past the end of RAM (RamOverflowProbe) still
// overflows and no trim is left to try; the passes run again as they would
// have without the probe, and report the RAM full.
// Redo: pass 3, run without pass 2's lines (driver/PassCarry.h), did not end
// with what it started from; the compile goes back to the end of pass 1.
enum class Next { NextPass, Checks, Output, Failed, Again, Trim, RamFull, Redo };

// How often the last two passes may run again before a row the last pass
// alone declares counts as an internal error. Each round carries at least one
// more row, and a program's system rows are few, so the rounds end; a real
// program needs one.
constexpr int kLastPassRounds = 4;
// The rounds that leave out unused system rows: the first finds them, the
// next runs without them (and the one after, should the new layout change
// the code), then the round with temporaries sharing scratch bytes and the
// one that drops the sharing should the new layout change the code; the
// last takes back whatever a round left out and found used.
constexpr int kTrimRounds = 5;

std::string Plural(std::uint32_t n, const char* one, const char* many) { return n == 1 ? one : many; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void ClearVariableTable() { State().Variables.Clear(); }

// Ends a compile that cannot go on: the message alone in the result.
Next Abandon(const std::string& message, bool emptyMessages) {
  auto& s = State();
  if (emptyMessages) s.MessageList.clear();
  s.AsmText.clear();
  ++s.ErrorCount;
  s.LineCount = 10;
  SetGaugeMaximum(10);
  s.ErrorsFlag = true;
  s.MessageList.push_back(message);
  return Next::Failed;
}

// Ends a compile whose blocks nest deeper than the line loops allow; the
// blocks left open on the way out report nothing more.
Next AbandonTooDeep() { return Abandon(NestingTooDeepMessage(), true); }

// Sends the pass's outcome on: a misplaced closer goes to the checks, a
// Cancel to the output stage.
Next AfterLines(int linesResult) {
  if (!NestingTooDeepMessage().empty()) return AbandonTooDeep();
  if (linesResult == 0) return Next::Checks;
  if (State().CancelFlag) return Next::Output;
  return Next::NextPass;
}

// Writes one output file of the compile; a file that cannot be written whole
// (disk full, read-only, a folder in the way) is an error naming it and why.
bool SaveOutputText(const std::string& path, std::string_view text) {
  std::string reason;
  if (platform::WriteWholeFile(path, text, &reason)) return true;
  auto& s = State();
  s.MessageList.push_back("\t*** Unable to write " + path + ": " + reason + " ***");
  ++s.ErrorCount;
  return false;
}

// The same for lines, each ended by a carriage return and a line feed.
bool SaveOutput(const std::string& path, const TextList& lines) {
  return SaveOutputText(path, platform::TextOfLines(lines));
}

// A generator may take another path in the last pass than in the one before
// it (an array that fits one bank once RAM is laid out for good), and so
// declare a system row, or request a routine with rows of its own, that the
// pass laying out RAM never saw. Such rows are carried into another round of
// the last two passes; any other row, or one still new after the last round,
// would have no RAM address and is an internal error.
bool CarryRowsAddedInPass4(std::size_t rowsBefore, bool mayRunAgain) {
  auto& s = State();
  bool carryAll = mayRunAgain;
  for (std::size_t i = rowsBefore; i < s.Variables.Count(); ++i)
    carryAll = carryAll && IsCarriedSystemKind(s.Variables[i].kind);
  if (carryAll && s.Variables.Count() > rowsBefore) {
    for (std::size_t i = rowsBefore; i < s.Variables.Count(); ++i) s.CarriedSystemRows.push_back(s.Variables[i]);
    return true;
  }
  for (std::size_t i = rowsBefore; i < s.Variables.Count(); ++i) {
    s.MessageList.push_back("\t*** Internal error: '" + s.Variables[i].name +
                            "' was first declared in the last pass and has no RAM address ***");
    ++s.ErrorCount;
  }
  return false;
}

void StartPass(std::uint8_t pass, const char* phase) {
  auto& s = State();
  s.CompilePass = pass;
  // The last pass writes what the pass before it wrote, and a little more.
  const std::size_t expected = s.LinesNotKept + s.LinesNotKept / 8;
  s.LinesNotKept = 0;
  ResetPassState();
  if (pass == 4) s.AsmText.reserve(expected);
  ShowPhase(phase);
}

Next RunPass1() {
  auto& s = State();
  s.LineCount = static_cast<std::uint32_t>(s.SourceList.size());
  s.DeviceChosen = false;
  s.Requests.Clear("dv@32");
  s.Requests.Clear("dv@32w");
  s.Declare.SetCompileDefaults();
  s.FileNumberCounter = 1;
  s.Emit.UserAssemblerSeen = false;
  s.UserAssemblerListingOff = false;
  s.Emit.RecordBanks = true;

  StartPass(1, "COMPILING PASS 1");
  s.Declare.XTAL = 4;
  s.Dispatch.OnDebugDeclared = false;
  s.Dispatch.InterruptsOn = false;
  s.Dispatch.HighInterruptLabel.clear();
  s.Dispatch.LowInterruptLabel.clear();
  s.WarningsIssued = false;
  s.ErrorCount = 0;
  s.DeviceName = "16F84";
  s.DeclarationPlaces.clear();
  s.DevicePlace.clear();

  LoadDeviceFile();  // a missing default device is judged before pass 2
  ClearVariableTable();
  DeclareDeviceRegisters();
  return AfterLines(CompileLines(""));
}

// With skipLines, pass 2 stops before its lines: linesSkipped then tells the
// pass 3 that follows to check that it can go without them (on the 12-bit
// core the first round's pass 3; the rounds after it start from its end).
Next RunPass2(bool skipLines, bool& linesSkipped) {
  auto& s = State();
  linesSkipped = false;
  StartPass(2, "COMPILING PASS 2");
  s.WarningsIssued = false;
  s.ErrorCount = 0;
  if (!LoadDeviceFile()) {
    ShowDevice("Unknown");
    const Next failed = Abandon("\t'" + s.DeviceName + "' PICmicro device not recognised by the compiler.", true);
    if (!s.DevicePlace.empty()) s.MessageList.push_back(s.DevicePlace);
    for (const std::string& line : UnknownDeviceDetail(s.DeviceName)) s.MessageList.push_back(line);
    return failed;
  }
  ShowDevice(s.DeviceName);
  MarkTrisShadows();
  ClearVariableTable();
  DeclareDeviceRegisters();
  PlaceFixedSystemVariables();
  AllocateRam();
  if (skipLines && !s.CancelFlag) {
    linesSkipped = true;
    return Next::NextPass;
  }
  return AfterLines(CompileLines(""));
}

// The system variables of the library routines the program requested,
// declared as the statements that call them would have.
void DeclareLibraryVariables() {
  constexpr ByCore<std::vector<std::string> (*)()> kUndeclaredNames{
      UndeclaredLibraryNames12, UndeclaredLibraryNames14, UndeclaredLibraryNames16};
  const std::vector<std::string> names = kUndeclaredNames.On(Core())();
  for (const std::string& name : names)
    if (IsSystemVariableName(name)) EnsureSystemVariable(name);
}

// With passOneEnd, pass 2's lines were left out: pass 3 starts from the
// state pass 1 ended with, and hands back Redo unless it ends with the same.
Next RunPass3(const PassOneEnd* passOneEnd) {
  auto& s = State();
  std::string carried;
  if (passOneEnd) {
    passOneEnd->StartPassThree();
    carried = CarriedStateText();
  }
  s.RamOverflowFlag = false;
  StartPass(3, "COMPILING PASS 3");
  s.WarningsIssued = false;
  s.ErrorCount = 0;
  ClearVariableTable();
  DeclareDeviceRegisters();
  PlaceFixedAddressVariables();
  DeclareCarriedSystemRows();
  AllocateRam();
  std::string device;
  if (passOneEnd) {
    device = DeviceText();
    NoteDeclarationPlacesIn(3);
    StopLinesAtFirstError(true);
  }
  const int result = CompileLines("");
  if (passOneEnd) {
    StopLinesAtFirstError(false);
    NoteDeclarationPlacesIn(2);
    const bool sound = result != 0 && s.ErrorCount == 0 && !s.CancelFlag && !s.RamOverflowFlag &&
                       NestingTooDeepMessage().empty() && passOneEnd->CrystalKnown() &&
                       CarriedStateText() == carried && DeviceText() == device;
    if (!sound) {
      ClearNestingTooDeep();
      return Next::Redo;
    }
    CountPassTwoLinesSkipped();
  }
  if (!NestingTooDeepMessage().empty()) return AbandonTooDeep();
  if (result != 0 && s.ErrorCount == 0 && !s.CancelFlag) DeclareLibraryVariables();
  // Variables beyond the device's RAM are reported by the checks, in place
  // of the errors each refused declaration recorded.
  if (result == 0 || (s.RamOverflowFlag && !s.RamOverflowProbe && !s.CancelFlag)) return Next::Checks;
  if (s.ErrorCount > 0 || s.CancelFlag) return Next::Output;
  return Next::NextPass;
}

// On the 12-bit core the rows the program declares are set against the
// names its code (the text of the last pass) and its library refer to; a
// row is used when any row of its variable is (ZQ3H goes with ZQ3, which
// code may reach as ZQ3 + 1). The unused rows go into UnusedSystemRows for
// the next round; true when that round must run: the set has grown, or a
// row it leaves out is referred to after all (the layout changed the code).
// Rows read by position from another row (the packed digits, the bit
// variables, the parameter bytes) are never left out. The software stack's
// entries past the deepest GOSUB chain are unused (SoftwareStackEntries12).
bool UpdateUnusedSystemRows(const std::set<std::string>& libraryNames, bool mayGrow) {
  auto& s = State();
  auto base = [](std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (upper.size() > 1 && upper.back() == 'H') upper.pop_back();
    return upper;
  };
  const ReferredNames& program = ProgramReferredNames();
  std::unordered_set<std::string> used;
  used.reserve(program.size() + libraryNames.size());
  for (const std::string* name : program) used.insert(base(*name));
  for (const std::string& name : libraryNames) used.insert(base(name));
  // Read from the program's flow where a row of the stack asks for it.
  std::optional<std::optional<int>> stackEntries;
  std::set<std::string> unused;
  bool referred = false;
  for (const VariableRow& row : s.Variables.Rows()) {
    if (row.kind != SK_SYSTEM && row.kind != SK_SYSTEM_FIXED) continue;
    bool isUsed = used.count(base(row.name)) != 0;
    bool stackEntry = false;
    for (const int entry : {1, 2, 3})
      if (row.name == "S@ST" + std::to_string(entry)) {
        if (!stackEntries) stackEntries = SoftwareStackEntries12();
        if (!*stackEntries) continue;
        isUsed = entry < **stackEntries;
        stackEntry = true;
      }
    if (isUsed && s.UnusedSystemRows.count(row.name)) referred = true;
    const bool positional = row.name.rfind("FP#BCD", 0) == 0 || row.name.rfind("_B#VR", 0) == 0 ||
                            row.name.rfind("SP#P", 0) == 0;
    if (!isUsed && !positional && (IsSystemVariableName(row.name) || stackEntry)) unused.insert(row.name);
  }
  if (referred) {
    s.UnusedSystemRows = mayGrow ? unused : std::set<std::string>();
    return true;
  }
  if (!mayGrow || std::includes(s.UnusedSystemRows.begin(), s.UnusedSystemRows.end(), unused.begin(), unused.end()))
    return false;
  s.UnusedSystemRows.insert(unused.begin(), unused.end());
  return true;
}

// The sharing is chosen over the code of a round that runs without the
// unused rows, and confirmed by the round after it. The round that first
// finds those rows wrote the same code but where leaving them out moves the
// other rows (their addresses, now and then a bank): the sharing is chosen
// over its code at once, as if the rows were already left out, and the next
// round confirms both. Should that round find the rows or the sharing
// otherwise, the early choice is dropped and the rounds go on as they run
// without it (from a round without the unused rows and without sharing).
struct EarlySharing {
  bool on = true;
  bool pending = false;  // chosen early; the round running with it confirms it
  bool dropped = false;  // the round just run dropped it
  std::size_t confirmed = 0;
};

EarlySharing& Early() {
  static EarlySharing early;
  return early;
}

// The rows left out come first; the sharing is chosen over the layout
// without them, and checked after every round that follows. With
// mayChooseEarly, a round that first finds unused rows chooses the sharing
// too (EarlySharing): not a round laid out past the end of RAM, nor one
// whose system rows overflow the first bank, whose code is not that of a
// round that fits.
bool UpdateSystemRows(bool mayChange, bool mayChooseEarly = false) {
  auto& s = State();
  EarlySharing& early = Early();
  const std::vector<std::string> used = LibraryNamesUsed12();
  const std::set<std::string> libraryNames(used.begin(), used.end());
  if (early.pending) {
    early.pending = false;
    if (!UpdateUnusedSystemRows(libraryNames, mayChange) && !UpdateSharedSystemRows(libraryNames, mayChange)) {
      ++early.confirmed;
      return false;
    }
    s.SharedSystemRows.clear();
    s.SharingChoices = 0;
    early.dropped = true;
    return true;
  }
  const bool first = s.UnusedSystemRows.empty() && s.SharedSystemRows.empty() && s.SharingChoices == 0;
  if (UpdateUnusedSystemRows(libraryNames, mayChange)) {
    if (first && mayChooseEarly && early.on && mayChange && !s.UnusedSystemRows.empty()) {
      UpdateSharedSystemRows(libraryNames, true);
      early.pending = true;
    }
    return true;
  }
  return UpdateSharedSystemRows(libraryNames, mayChange);
}

Next RunPass4(bool mayRunAgain, bool mayTrim) {
  auto& s = State();
  s.StatementStarts.clear();
  s.HeldTemporaries.clear();
  s.UserAssembler = false;
  const std::vector<std::string_view> pass3Requests = s.Requests.Keys();
  StartPass(4, "CREATING MNEMONICS");
  s.Emit.RecordBanks = s.Emit.UserAssemblerSeen;
  EmitLine(s.Banner);
  EmitLine("\tNOLIST");
  // By name: gpasm finds it beside the .ASM, so the .ASM assembles in
  // another place too.
  EmitLine("\r\n #include \"" + platform::FileNameOf(s.LibraryPath) + "\" \r\n");
  EmitLine("\tLIST");
  std::string tooMany;
  // A round laid out past the end of RAM counted in pass 3 the rows it
  // leaves out; the layout here alone says whether the rest fit.
  if (s.RamOverflowProbe) s.RamOverflowFlag = false;
  if (!AllocateRam()) {
    ShowDevice(s.DeviceName);
    const auto& d = s.Device;
    const std::int32_t available =
        IsCore16() ? d.BANKA_END - d.BANKA_START + 1 : d.BANK0_END - d.BANK0_START + 1;
    tooMany = "\t'Too many SYSTEM variables. " + std::to_string(available) + " available. " +
              std::to_string(s.SystemBytesNeeded) + " used.'";
    // The 12-bit core compiles on to see which of the rows its code uses.
    if (!IsCore12() || !mayTrim) return s.RamOverflowProbe ? Next::RamFull : Abandon(tooMany, true);
  }
  WriteVariableDefinitions();
  ClearReadPointerAtStart();
  // Every row has its address now: a row first added in this pass would have
  // none, and its code would overlay other variables.
  const std::size_t rows = s.Variables.Count();
  s.RecordingAsmSources = true;
  const Next next = AfterLines(CompileLines(""));
  s.RecordingAsmSources = false;
  // Routines the last pass alone requested declare their rows here, to be
  // carried like the generators' own.
  if (next == Next::NextPass && s.ErrorCount == 0 && s.Requests.Keys() != pass3Requests) DeclareLibraryVariables();
  if (CarryRowsAddedInPass4(rows, mayRunAgain && next == Next::NextPass)) return Next::Again;
  if (s.RamOverflowProbe && s.RamOverflowFlag) {
    if (next == Next::NextPass && s.ErrorCount == 0 && mayTrim && UpdateSystemRows(true)) return Next::Trim;
    return Next::RamFull;
  }
  if (!tooMany.empty()) {
    if (next == Next::NextPass && s.ErrorCount == 0 && UpdateSystemRows(true)) return Next::Trim;
    return s.RamOverflowProbe ? Next::RamFull : Abandon(tooMany, true);
  }
  if (next != Next::NextPass) return next;

  if (s.StringConstantsFlag && s.ErrorCount == 0) {
    const std::string stringPath = platform::ChangeExtension(s.AsmPath, ".STR");
    SaveOutput(stringPath, s.StringDataText);
    EmitLine("\r\n #include \"" + platform::FileNameOf(stringPath) + "\"");
  }
  EmitLine("\tEND\r\n");
  if (IsCore12() && s.ErrorCount == 0 && UpdateSystemRows(mayTrim, !s.RamOverflowProbe)) return Next::Trim;
  return Next::Checks;
}

// Passes 3 and 4, run again while the last one declares system rows that
// the pass before it did not; a round's messages go with it.
// On the 12-bit core a round whose variables overflow RAM is laid out again
// past its end (RamOverflowProbe), so that its last pass finds the system
// rows the code leaves unused: a program that fits without them compiles.
// One that still overflows runs the rounds again without the probe and is
// refused with the figures it always had.
Next RunLastPasses(const PassOneEnd* withoutPassTwo) {
  auto& s = State();
  const TextList messages = s.MessageList;
  // Pass 3 takes the context-save and debugger bytes out of the banks it was
  // given; each round starts from the device as pass 2 left it.
  const DeviceInfo device = s.Device;
  EarlySharing& early = Early();
  for (bool mayProbe : {true, false}) {
    early.pending = early.dropped = false;
    s.CarriedSystemRows.clear();
    s.UnusedSystemRows.clear();
    s.SharedSystemRows.clear();
    s.SharingChoices = 0;
    s.RamOverflowProbe = false;
    for (int round = 1, trims = 0;;) {
      s.MessageList = messages;
      s.Device = device;
      Next next = RunPass3(withoutPassTwo);
      if (next == Next::Redo) return next;
      withoutPassTwo = nullptr;
      if (next == Next::Checks && s.RamOverflowFlag && !s.RamOverflowProbe && mayProbe && IsCore12() &&
          !s.CancelFlag) {
        s.RamOverflowProbe = true;
        continue;
      }
      if (next == Next::NextPass) next = RunPass4(round < kLastPassRounds, trims < kTrimRounds);
      // A round that carries rows into the next drops the early sharing, as
      // one that finds the rows or the sharing otherwise does; the round
      // after it runs as it would have without the early choice, and a
      // round that dropped it is not counted among the trims.
      if (next == Next::Again && early.pending) {
        early.pending = false;
        s.SharedSystemRows.clear();
        s.SharingChoices = 0;
      }
      if (next == Next::Again) ++round;
      else if (next == Next::Trim && early.dropped) early.dropped = false;
      else if (next == Next::Trim) ++trims;
      else if (s.RamOverflowProbe && (next != Next::Checks || s.RamOverflowFlag || s.ErrorCount > 0 ||
                                      s.MisplacedCloserFlag))
        break;
      else {
        s.RamOverflowProbe = false;
        return next;
      }
    }
  }
  s.RamOverflowProbe = false;
  return Next::Checks;
}

// The RAM-full error with the bytes the variables need and the bytes the
// device has; RAM enough in all that its banks cannot hold as they lie.
std::string RamFullMessage() {
  const auto& s = State();
  const std::uint64_t needed = static_cast<std::uint32_t>(s.UserRamBytes + s.SystemRamBytes) + s.RamBytesRefused;
  const std::uint64_t available = static_cast<std::uint32_t>(s.Device.AVAILABLE_RAM);
  std::string figures = std::to_string(needed) + " bytes needed, " + std::to_string(available) +
                        " available in the " + s.DeviceName;
  if (needed <= available) figures += ", whose RAM banks cannot hold them as they are divided";
  return "Not enough user RAM for all the variables used: " + figures +
         ". Reduce the amount, or switch to a larger device.";
}

// End checks: misplaced closers, RAM overflow, duplicate labels.
void RunChecks() {
  auto& s = State();
  if (s.MisplacedCloserFlag) {
    s.AsmText.clear();
    const std::string& word = s.Statement.statementKeyword;
    s.MessageList.push_back("Error at Line [" + std::to_string(s.CurrentLineNumber + 1) + "]\tIn file [" +
                            s.CurrentFileName + "]\t*** Misplaced or Incorrect '" + word +
                            "'. Also check its corresponding " + OpenerOfCloser(word) + " Command! ***");
    s.WarningsIssued = false;
    ++s.ErrorCount;
  }
  if (s.RamOverflowFlag) {
    s.MessageList.clear();
    s.AsmText.clear();
    s.MessageList.push_back(RamFullMessage());
    s.WarningsIssued = false;
    ++s.ErrorCount;
  }
  const auto& duplicates = s.Labels.Duplicates();
  if (!duplicates.empty()) {
    s.AsmText.clear();
    ++s.ErrorCount;
    // Each names the label and its first definition (with the file, when
    // that lies in another).
    for (const LabelTable::Duplicate& d : duplicates) {
      const std::string file = d.first.file == d.place.file ? std::string() : " of " + d.first.file;
      s.MessageList.push_back("Error at Line [" + std::to_string(d.place.line) + "]\tIn file [" + d.place.file +
                              "]\t*** Duplicate Label Name Found! (" + d.name + " is already a label at line " +
                              std::to_string(d.first.line) + file + ") ***");
    }
  }
}

// Reports a library that has outgrown its room and skips the assembler.
void RefuseLibrary(const std::string& message) {
  auto& s = State();
  s.AsmText.clear();
  s.MessageList.clear();
  s.MessageList.push_back(message);
  ++s.ErrorCount;
  s.WarningsIssued = false;
  s.AssemblerRan = 0;
}

// Set when the 12-bit library did not fit the first 256 words.
bool library12TooBig = false;

// The 16-bit multiply and division of a 12-bit program that also calls the
// byte routines serve its byte operands too, so that the library, which
// must lie in the first 256 words, holds one routine of each; false when
// there is none to share.
bool ShareWideRoutinesWithBytes() {
  auto& s = State();
  if (!IsCore12() || !s.WideRoutinesForBytes.empty()) return false;
  for (const auto& [wide, narrow] : {std::pair<const char*, const char*>{"m@py", "m@py8"}, {"d@vd", "d@vd8"}})
    if (s.Requests.Requested(wide) && s.Requests.Requested(narrow)) s.WideRoutinesForBytes.insert(wide);
  return !s.WideRoutinesForBytes.empty();
}

// Writes the library of the device's core; false when it is refused.
bool WriteLibrary() {
  auto& s = State();
  // A library left by an earlier run, or placed beside the source by hand, is
  // never assembled in place of the one this compile writes: it goes first,
  // so that a writer which cannot write leaves no file to be taken for its own.
  // (A device such as /dev/full in its place stays, to be written and fail.)
  if (platform::FileExists(s.LibraryPath)) platform::DeleteFile(s.LibraryPath);
  if (IsCore12()) {
    const std::string refusal = Library12Refusal(WriteLibrary12Bit());
    library12TooBig = !refusal.empty();
    if (!refusal.empty()) {
      RefuseLibrary(refusal);
      return false;
    }
    return true;
  }
  if (IsCore14()) {
    s.FloatHighMemoryFlag = false;
    const std::uint32_t words = WriteLibrary14Bit();
    if (words > Core().pageWords) {
      RefuseLibrary("The Library has exceeded PAGE 0 by " + std::to_string(words - Core().pageWords) +
                    " Words. Reduce the amount of commands, or switch to a 16-bit device.");
      return false;
    }
    if (s.FloatHighMemoryFlag) AddPositionFreeWarning("Floating point library located in high memory");
    return true;
  }
  WriteLibrary16Bit();
  return true;
}

// The line (from 1) of the text that holds its END, its last line that is
// not empty; 0 when that is no END. A carriage return, a line feed or the
// pair ends a line, as the assembler counts them.
std::uint32_t AsmEndLineOf(std::string_view text) {
  std::uint32_t line = 1, endLine = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    std::string_view content = text.substr(start, i - start);
    while (!content.empty() && (content.front() == ' ' || content.front() == '\t')) content.remove_prefix(1);
    while (!content.empty() && (content.back() == ' ' || content.back() == '\t')) content.remove_suffix(1);
    if (!content.empty()) endLine = content.size() == 3 && Upper(std::string(content)) == "END" ? line : 0;
    if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++line;
    start = i + 1;
  }
  return endLine;
}

// Saves the .ASM with the plan's present forms.
bool SaveShapedText(const TransferPlan& plan, std::vector<MarkedLine>& marked) {
  std::vector<SourceLine> lines;
  plan.Lines(lines, &marked);
  std::size_t size = 0;
  for (const SourceLine& line : lines) size += line.text.size() + 2;
  std::string text;
  text.reserve(size);
  for (const SourceLine& line : lines) {
    text += line.text;
    text += "\r\n";
  }
  State().AsmText.clear();
  // The END the text closes with, for the check that the assembler read it
  // all (its listing shows the line).
  State().AsmEndLine = AsmEndLineOf(text);
  return SaveOutputText(State().AsmPath, text);
}

// The BASIC line of each line of the .ASM as last saved, for the messages
// that name lines of it (the assembler's errors, a stray jump).
void KeepLineSources(const TransferPlan& plan) {
  auto& s = State();
  std::vector<SourceLine> lines;
  plan.Lines(lines);
  std::vector<std::uint32_t> origins;
  origins.reserve(lines.size());
  s.AsmText.clear();
  for (const SourceLine& line : lines) {
    s.AsmText.emplace_back(line.text);
    origins.push_back(line.from);
  }
  KeepAsmLineSources(plan.Source().size(), origins);
  s.AsmText.clear();
}

// The layout of the last assembly; the line of each placed address too
// where `lines`.
AssembledLayout ReadLayout(const TransferPlan& plan, const std::vector<MarkedLine>& marked, bool lines = true) {
  auto& s = State();
  const std::uint32_t words = static_cast<std::uint32_t>(std::max(s.Device.codeSpace, 0)) / Core().addressUnit;
  const auto text = [](const char* extension) -> std::string_view {
    const std::optional<std::string>& read = ReadAssemblerOutput(extension);
    return read ? std::string_view(*read) : std::string_view();
  };
  return ReadAssembledLayout({text(".cod"), text(".lst"), text(".hex"), text(".err"), platform::FileNameOf(s.AsmPath), lines},
                             marked, plan.MarkCount(), words, Core().wordMask);
}

// A Goto or Call whose page bits may not hold its destination's page would
// send the program into another page: the compile fails, naming the BASIC
// line (or the library) where it stands.
void RefuseStrayTransfers(const AssembledLayout& layout, const std::vector<std::uint32_t>& stray) {
  auto& s = State();
  std::set<std::string> reported;
  for (const std::uint32_t address : stray) {
    std::string where = "Error";
    const auto line = layout.sourceLines.find(address);
    if (line != layout.sourceLines.end() && line->second >= 1 && line->second <= s.AsmLineSources.size()) {
      const SourcePosition& at = s.AsmLineSources[line->second - 1];
      const std::string& path = s.FileNames.Get(at.file);
      if (at.file != 0 && !path.empty())
        where = "Error at Line [" + std::to_string(at.line + 1) + "]\tIn file [" + path + "]";
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", address);
    const std::string message =
        where + "\t*** The jump or call at address 0x" + hex +
        (where == "Error" ? " in the library" : "") +
        " may take the wrong code page: the page it needs is not selected there. Move the code, or use a device with "
        "fewer pages ***";
    if (reported.insert(where).second) s.MessageList.push_back(message);
  }
  if (stray.empty()) return;
  s.WarningsIssued = false;
  ++s.ErrorCount;
}

// The compiler's own layout of the program text (emit/SourceLayout.h), which
// reads the files the text includes where gpasm finds them: in the INC
// folder (its working folder and first include folder), the .ASM's folder,
// then gputils' device headers.
SourceLayoutSettings OwnLayoutSettings() {
  const auto& s = State();
  SourceLayoutSettings settings;
  settings.core = Core().kind;
  settings.codeWords = static_cast<std::uint32_t>(std::max(s.Device.codeSpace, 0)) / Core().addressUnit;
  settings.machineWords = Core().addressUnit == 1;
  AssemblerIncludeSearch search = AssemblerIncludeSearchOfThisCompile();
  settings.includeFolders = std::move(search.folders);
  settings.retryLowerCase = search.retryLowerCase;
  return settings;
}

// At most this many layouts of the text (the last with the forms last found
// to hold, or with every transfer in its long form) before the forms count
// as settled.
constexpr int kMaxLayouts = 12;

// Each layout after the first laid again from its first changed line (on
// unless a test compares with every layout laid whole), and how many were.
struct LayoutResume {
  bool on = true;
  std::size_t resumed = 0;
};
LayoutResume& Resume() {
  static LayoutResume resume;
  return resume;
}

// The last layout of the text, left to the next compile's or to the end of
// the process, like the program flow's readings: freeing what it read of
// every line costs a tenth of what laying the text out costs.
std::unique_ptr<SourceLayout>& KeptLayout() {
  static auto& kept = *new std::unique_ptr<SourceLayout>();
  return kept;
}

// Settles the plan's forms (emit/PageSelection.h) on the compiler's own
// layout of the text, laid out anew after each change until the forms hold.
// False when the text holds what that layout does not model. `last` is the
// layout of the forms settled on (none when they were made long after the
// last layout, or when nothing was laid out).
bool SettleOnOwnLayout(TransferPlan& plan, std::optional<AssembledLayout>& last) {
  last.reset();
  if (plan.MarkCount() == 0 || !plan.FormsDependOnLayout()) return true;
  SourceLayoutSettings settings = OwnLayoutSettings();
  settings.lineAddresses = plan.ReadsLineAddresses();
  // Each layout after the first is laid again from the first line that
  // changed, on the last one.
  settings.resume = Resume().on;
  std::unique_ptr<SourceLayout>& kept = KeptLayout();
  kept.reset();
  kept = std::make_unique<SourceLayout>(settings);
  SourceLayout& own = *kept;
  std::vector<MarkedLine> marked;
  std::vector<SourceLine> lines;
  const std::vector<std::string> labels = plan.MarkLabels();
  AssembledLayout layout;
  for (int round = 1;; ++round) {
    plan.Lines(lines, &marked);
    if (!own.Lay(lines, marked, plan.MarkCount(), layout, &labels)) return false;
    if (own.LaidFrom() > 0) ++Resume().resumed;
    if (!plan.Refine(layout)) {
      last = std::move(layout);
      return true;
    }
    // A layout that does not settle takes the forms that hold anywhere; on
    // the 12- and 14-bit cores first the forms last found to hold, laid out
    // once more.
    if (round == kMaxLayouts || (round + 1 == kMaxLayouts && !plan.UseSettledForms())) {
      plan.UseLongForms();
      return true;
    }
  }
}

// What the last assembly shows of the forms: the 16-bit branches it refused
// for their reach, or (12- and 14-bit cores, several pages) the Goto and Call
// words whose page bits the trace does not prove.
struct AssembledForms {
  bool read = false;
  AssembledLayout layout;
  std::vector<std::uint32_t> stray;
  bool refused = false;
};

AssembledForms CheckAssembledForms(const TransferPlan& plan, const std::vector<MarkedLine>& marked) {
  AssembledForms forms;
  if (!plan.FormsDependOnLayout()) return forms;
  const bool errors = ReadAssemblerErrors() == 2;
  if (IsCore16() && !errors) return forms;
  forms.read = true;
  // The lines of the code are read only to name a stray transfer's.
  forms.layout = ReadLayout(plan, marked, false);
  if (IsCore16()) {
    for (const AssembledLayout::Place& place : forms.layout.marks) forms.refused = forms.refused || place.refused;
  } else if (!errors) {
    forms.stray = plan.StrayTransfers(forms.layout);
    if (!forms.stray.empty()) forms.layout = ReadLayout(plan, marked);
  }
  return forms;
}

// True when the assembled program shows a transfer the compiler's layout
// got wrong: a branch gpasm refused that the layout had in reach (not one
// whose label it could not find: gpasm refuses those for the name), or a
// Goto or Call the trace of gpasm's words does not prove where the trace of
// the layout's own words did.
bool LayoutWentWrong(const TransferPlan& plan, const AssembledForms& forms, const AssembledLayout& own) {
  if (IsCore16()) {
    for (std::size_t n = 0; n < forms.layout.marks.size() && n < own.marks.size(); ++n)
      if (forms.layout.marks[n].refused && !own.marks[n].refused && !own.marks[n].doubtful) return true;
    return false;
  }
  return !forms.stray.empty() && plan.StrayTransfers(own) != forms.stray;
}

// Assembles the program. The forms of its jumps and calls come from the
// compiler's own layout of the text, and one assembly makes the program.
// Where the text holds what that layout does not model, the first assembly's
// layout settles the forms and a second makes the program. Either way the
// assembled program is the check: should a branch have been refused for its
// reach, or a Goto or Call not be proved to find its page selected, the
// program is assembled again with every transfer in its long form (and a
// Goto or Call still unproved then is refused). Returns what the last
// assembly returned; `forms` what it showed.
int AssembleProgram(TransferPlan& plan, std::vector<MarkedLine>& marked, AssembledForms& forms) {
  const std::uint32_t changes = plan.Changes();
  std::optional<AssembledLayout> settled;
  const bool own = SettleOnOwnLayout(plan, settled);
  State().LayoutFromAssembler = !own;
  if (plan.Changes() != changes && !SaveShapedText(plan, marked)) return 0;
  int ran = RunAssembler();
  if (ran != 1) return ran;
  if (!own) {
    const AssembledLayout layout = ReadLayout(plan, marked);
    if (plan.Refine(layout)) {
      if (!SaveShapedText(plan, marked)) return 0;
      ran = RunAssembler();
      if (ran != 1) return ran;
    }
  }
  forms = CheckAssembledForms(plan, marked);
  if (!forms.refused && forms.stray.empty()) return ran;
  // Forms settled on the layout of an assembly, or made long, are checked by
  // the refusal alone.
  if (!own || !settled || !LayoutWentWrong(plan, forms, *settled)) return ran;
  const std::uint32_t longer = plan.Changes();
  plan.UseLongForms();
  if (plan.Changes() == longer) return ran;
  if (!SaveShapedText(plan, marked)) return 0;
  ran = RunAssembler();
  forms = ran == 1 ? CheckAssembledForms(plan, marked) : AssembledForms{};
  return ran;
}

// The code and variables used, in the progress view's fields.
void ShowUsage() {
  auto& s = State();
  const bool bytes = Core().addressUnit == 2;
  if (s.CodeWordsUsed > 0)
    ShowCodeUsed(std::to_string(s.CodeWordsUsed) + (bytes ? " bytes of " : " words of ") +
                 std::to_string(s.Device.codeSpace));
  ShowVariablesUsed(std::to_string(s.UserRamBytes + s.SystemRamBytes) + " bytes of " +
                    std::to_string(s.Device.AVAILABLE_RAM));
}

// The start of a message about a table unit's statement.
std::string TableUnitMessageStart(const TableUnit& unit) {
  const std::string& path = State().FileNames.Get(unit.at.file);
  return unit.at.file != 0 && !path.empty()
             ? "Error at Line [" + std::to_string(unit.at.line + 1) + "]\tIn file [" + path + "]\t"
             : "Error\t";
}

// A BRANCH or ON GOTO table one of whose labels lies beyond page 0, where the
// table can go only to the pool in page 0.
std::string StrandedTableMessage(const TableUnit& unit, const std::string& label) {
  return TableUnitMessageStart(unit) + "*** The table of " + unit.statement + " must lie in the first " +
         std::to_string(Core().callableWords) + " words of its labels' code page, as its jump reaches that page "
         "alone, and label " + label + " lies beyond page 0, while the only first half with room for the table is "
         "that of page 0, at the program's start. Use " + unit.statement +
         "L, whose table reaches labels in every page ***";
}

// The units (by number) that went to the pool only to give back the words
// their move left empty, and those of them that stay where their statement
// writes them from then on, since their labels lay beyond page 0 with them
// in the pool. Kept over the rounds of one compile.
struct PoolChoices {
  std::set<std::size_t> forRoom;
  std::set<std::size_t> inPlace;
};
PoolChoices& Choices() {
  static PoolChoices choices;
  return choices;
}

// 12-bit core: after a compile that failed in the output stage, the tables
// the layout shows out of the first half of every page (gone past the end of
// the device, or away from the page of the labels a BRANCH jumps to), and
// where the code did not fit, those whose alignment left words empty before
// them, go to the pool at the program's start for the next round, while the
// first half of page 0 has room for them (emit/TablePool.h). True when the
// pool takes another. `refusal` receives the message for a table no first
// half holds, or one whose labels lie where its jump cannot reach them.
bool PoolMisplacedTables(std::string& refusal) {
  auto& s = State();
  TablePoolState& p = s.TablePool;
  refusal.clear();
  if (!IsCore12() || p.units.empty()) return false;
  const std::optional<std::string> listing = ReadAssemblerOutput(".lst");
  if (!listing) return false;
  const AssembledLayout layout = ReadAssembledLayout({"", *listing, "", "", ""}, {}, 0, 0, 0xFFF);
  auto start = layout.symbols.find("F1_SOF");
  if (start == layout.symbols.end()) start = layout.symbols.find(Upper(kProgramStartSymbol));
  if (start == layout.symbols.end()) return false;
  const CoreRecord& core = Core();
  const std::uint32_t codeWords = static_cast<std::uint32_t>(std::max(s.Device.codeSpace, 0));
  auto addressOf = [&](const std::string& label) -> std::optional<std::uint32_t> {
    const auto found = layout.symbols.find(Upper(label));
    if (found == layout.symbols.end()) return std::nullopt;
    return found->second;
  };
  // A BRANCH table's Gotos reach its own page alone: the first of its labels
  // (within the device) that lies in another page than `page`.
  auto labelAway = [&](const TableUnit& unit, std::uint32_t page) -> std::optional<std::string> {
    for (const std::string& label : unit.reach) {
      const std::optional<std::uint32_t> at = addressOf(label);
      if (at && *at < codeWords && *at / core.pageWords != page) return label;
    }
    return std::nullopt;
  };
  // A pooled table lies in page 0: labels that lie elsewhere with it there
  // are out of its jump's reach wherever the pool stands. One pooled only
  // for room goes back where it stood, and the code's size is the cause.
  PoolChoices& choices = Choices();
  for (const std::size_t u : p.pooled) {
    if (u >= p.units.size()) continue;
    if (const std::optional<std::string> away = labelAway(p.units[u], 0)) {
      if (choices.forRoom.count(u)) {
        p.pooled.erase(u);
        choices.forRoom.erase(u);
        choices.inPlace.insert(u);
        return true;
      }
      refusal = StrandedTableMessage(p.units[u], *away);
      return false;
    }
  }
  // The jump over the pool takes up to three words.
  const std::uint32_t half = core.callableWords;
  const std::uint32_t room = start->second + 3 < half ? half - start->second - 3 : 0;
  std::uint32_t used = 0;
  for (const std::size_t u : p.pooled)
    if (u < p.units.size()) used += p.units[u].words;
  // Where the code runs past the end of the device, a table its alignment
  // moved to a page start goes to the pool too, giving back the words left
  // empty before it.
  const bool overfull = !CodeFits();
  bool pooled = false;
  for (std::size_t u = 0; u < p.units.size(); ++u) {
    const TableUnit& unit = p.units[u];
    const std::optional<std::uint32_t> at = addressOf(unit.label);
    if (p.pooled.count(u) || !at) continue;
    const bool misplaced = *at >= codeWords || !core.Callable(*at) || labelAway(unit, *at / core.pageWords);
    const bool moved = std::any_of(unit.heads.begin(), unit.heads.end(), [&](const std::string& label) {
      const std::optional<std::uint32_t> head = addressOf(label);
      return head && *head > 0 && *head % core.pageWords == 0;
    });
    if (!misplaced && !(overfull && moved && !choices.inPlace.count(u))) continue;
    // Its labels go with it to page 0 where they lie there, or after it in
    // page 1 (they move back as it leaves, by less than a page); one before
    // it in a later page, or after it in a page beyond, cannot.
    std::optional<std::string> stranded;
    for (const std::string& label : unit.reach) {
      const std::optional<std::uint32_t> where = addressOf(label);
      if (where && *where < codeWords && *where / core.pageWords > (*where > *at ? 1u : 0u)) {
        stranded = label;
        break;
      }
    }
    if (stranded) {
      if (misplaced && refusal.empty()) refusal = StrandedTableMessage(unit, *stranded);
      continue;
    }
    if (unit.words > 0 && used + unit.words <= room) {
      p.pooled.insert(u);
      if (!misplaced) choices.forRoom.insert(u);
      used += unit.words;
      pooled = true;
    } else if (misplaced && refusal.empty()) {
      refusal = TableUnitMessageStart(unit) + "*** A table of " + std::to_string(unit.words) +
                " words must lie in the first " + std::to_string(half) + " words of a code page, and no first half has room for it: the "
                "code and tables before it fill the first half of every later page, and the first half of page 0 "
                "has " + std::to_string(room > used ? room - used : 0) +
                " words left for tables. Reduce the tables or the code before them, or switch to a device with "
                "more program memory ***";
    }
  }
  return pooled;
}

void RunOutputStage() {
  auto& s = State();
  if (s.ErrorCount == 0 && s.DeviceChosen && !s.CancelFlag) {
    ShowDevice(s.DeviceName);
    ShowUsage();
    PlaceTablePool();
    // The text as the last pass wrote it, which the source marks describe.
    const TextList program = HasHardwareInterruptHandler() ? s.AsmText : TextList();
    TransferPlan plan(std::move(s.AsmText));
    std::vector<MarkedLine> marked;
    const bool asmSaved = SaveShapedText(plan, marked);
    if (asmSaved && WriteLibrary()) {
      if (!program.empty()) WarnOfInterruptHandlers(program);
      if (s.ErrorCount > 0) {
        s.AssemblerRan = 0;
      } else if (s.RunTheAssembler) {
        // A 12-bit program with tables may compile again with them pooled.
        if (!IsCore12() || s.TablePool.units.empty()) s.SourceList.clear();
        s.AsmText.clear();
        AssembledForms forms;
        s.AssemblerRan = static_cast<std::uint8_t>(AssembleProgram(plan, marked, forms));
        const bool failed = s.AssemblerRan != 1 || ReadAssemblerErrors() == 2;
        if (failed || !forms.stray.empty()) KeepLineSources(plan);
        if (failed) {
          s.AssemblerErrorFlag = true;
          s.MessageList.emplace_back("ASSEMBLER ERROR/s! HEX file NOT created");
          ++s.ErrorCount;
        } else {
          RefuseStrayTransfers(forms.layout, forms.stray);
        }
      }
    }
    // After assembler errors too: a program too large for its device runs
    // into the words that follow the program memory, which gpasm reports as
    // overwritten, and the size is the cause to report.
    if (s.AssemblerRan == 1 && (s.ErrorCount == 0 || s.AssemblerErrorFlag)) {
      ReadCodeSize();
      ShowUsage();
    }
  }
  if (!s.CancelFlag && !CodeFits()) {
    s.AsmText.clear();
    s.MessageList.clear();
    s.MessageList.push_back(CodeDoesNotFitMessage());
    ++s.ErrorCount;
    s.WarningsIssued = false;
    s.AssemblerErrorFlag = false;
  }
}

void AddSuccessLines() {
  auto& s = State();
  const std::int32_t variables = s.UserRamBytes + s.SystemRamBytes;
  const std::string words = std::to_string(s.CodeWordsUsed);
  s.MessageList.insert(s.MessageList.begin(),
                       s.DeviceName + "," + words + "," + std::to_string(variables) + ",");
  ShowUsage();
  SetGaugeMaximum(1);
  SetGaugeProgress(1);
  ShowPhase("COMPILE SUCCESSFUL");
  const bool bytes = Core().addressUnit == 2;
  s.MessageList.push_back(
      std::string(s.WarningsIssued ? "\tPROGRAM COMPILED WITH WARNINGS. " : "\tPROGRAM COMPILED OK. ") + words +
      (bytes ? Plural(s.CodeWordsUsed, " Byte used from a possible ", " Bytes used from a possible ")
             : Plural(s.CodeWordsUsed, " Word used from a possible ", " Words used from a possible ")) +
      std::to_string(s.Device.codeSpace) + " (" + s.SourcePath + ")");
  s.MessageList.push_back("\t" + std::to_string(variables) + " Variables used in the " + s.DeviceName +
                          " from a possible " + std::to_string(s.Device.AVAILABLE_RAM));
  if (s.Device.FLASH_CAPABLE != 0 && s.Declare.BOOTLOADER) {
    const std::uint32_t reserve = bytes ? 512 : 256;
    if (s.CodeWordsUsed > static_cast<std::uint32_t>(s.Device.codeSpace) - reserve) {
      s.MessageList.emplace_back("\tWarning! Code will overwrite bootloader routine at top of program area.");
      s.WarningsIssued = true;
    }
  }
  if (s.WarningsIssued) {
    SetGaugeColour(GaugeColour::Yellow);
    ShowPhase("THERE ARE WARNINGS");
    s.MessageList.emplace_back("\tTHERE ARE WARNINGS!");
  }
}

int SaveResult(int result) {
  auto& s = State();
  SaveResultFile(s.MessageList);
  s.MessageList.clear();
  return result;
}

int FailureResult() {
  auto& s = State();
  s.ErrorsFlag = true;
  ShowPhaseColour(PhaseColour::Red);
  if (s.AssemblerErrorFlag) {
    ShowPhase("ASSEMBLER ERRORS");
    s.MessageList.insert(s.MessageList.begin(), "ASSEMBLER ERROR");
  } else {
    ShowPhase("THERE ARE ERRORS");
    s.MessageList.insert(s.MessageList.begin(), "ERROR");
  }
  if (const std::string more = ErrorsNotRecordedLine(); !more.empty()) s.MessageList.push_back(more);
  SetGaugeColour(GaugeColour::Red);
  SetGaugeProgress(static_cast<long>(s.LineCount));
  return SaveResult(0);
}

int CancelledResult() {
  auto& s = State();
  s.MessageList.clear();
  s.MessageList.push_back("ERROR");
  s.MessageList.emplace_back("\tCompilation Cancelled!");
  return SaveResult(0);
}

}  // namespace

void SetEarlySharing(bool on) { Early().on = on; }

std::size_t EarlySharingConfirmed() { return Early().confirmed; }

void SetLayoutResume(bool on) { Resume().on = on; }
std::size_t LayoutsResumed() { return Resume().resumed; }

const char* OpenerOfCloser(const std::string& closer) {
  if (closer == "WEND") return "WHILE";
  if (closer == "UNTIL") return "REPEAT";
  if (closer == "NEXT") return "FOR";
  if (closer == "ENDSELECT") return "SELECT";
  if (closer == "ENDM") return "MACRO";
  if (closer == "CASE" || closer == "TCASE") return "SELECT";
  return "IF";
}

int CompileProgram() {
  auto& s = State();
  s.AssemblerErrorFlag = false;
  s.ErrorsFlag = false;
  s.CancelFlag = false;
  ShowPhaseColour(PhaseColour::Blue);
  ShowProgramName(platform::FileNameOf(s.SourcePath));
  PumpMessages();
  s.AsmText.clear();

  s.Labels.Clear();
  s.Macros.Clear();
  s.FileNames.Clear();
  s.Dispatch.InterruptsOn = false;
  ClearNestingTooDeep();

  if (!LoadSource()) {
    ++s.ErrorCount;
    s.LineCount = 10;
    SetGaugeMaximum(10);
    s.ErrorsFlag = true;
    s.MessageList.push_back(s.LoaderMessage);
    return FailureResult();
  }

  s.WideRoutinesForBytes.clear();
  ForgetTrialLibraries12();
  s.AssemblerRuns = 0;
  s.LayoutFromAssembler = false;
  s.TablePool.pooled.clear();
  Choices() = {};
  library12TooBig = false;
  ForgetPassOneCrystal();
  // As a compile that ended by an exception may have left them.
  StopLinesAtFirstError(false);
  NoteDeclarationPlacesIn(2);
  Next next = RunPass1();
  std::optional<PassOneEnd> passOneEnd;
  bool withoutPassTwo = false;
  if (next == Next::NextPass) {
    std::optional<int> crystal;
    if (PassTwoSkipping() && WorthSkippingPassTwo(crystal)) passOneEnd.emplace(crystal);
    next = RunPass2(passOneEnd.has_value(), withoutPassTwo);
  }
  // The last passes start again from here when a 12-bit library has no room
  // for the byte routines beside the 16-bit ones.
  DeviceInfo device = s.Device;
  TextList messages = s.MessageList;
  bool warnings = s.WarningsIssued;
  for (;;) {
    if (next == Next::NextPass) next = RunLastPasses(withoutPassTwo ? &*passOneEnd : nullptr);
    withoutPassTwo = false;
    if (next == Next::Redo) {
      passOneEnd->Restore();
      next = RunPass2(false, withoutPassTwo);
      device = s.Device;
      messages = s.MessageList;
      warnings = s.WarningsIssued;
      continue;
    }
    if (next == Next::Failed) return FailureResult();
    if (next == Next::Checks) RunChecks();
    RunOutputStage();
    // Runs again while tables go to the pool (each round takes one more
    // at least, or gives back one it took for room alone, which stays out
    // from then on, and their number is finite); once for a library that
    // shares its routines, which stay shared from then on.
    std::string tableRefusal;
    const bool again = s.CancelFlag ? false
                       : library12TooBig ? ShareWideRoutinesWithBytes()
                       : s.ErrorCount > 0 && PoolMisplacedTables(tableRefusal);
    if (!tableRefusal.empty()) {
      // The refusal names the cause of the assembler's errors too.
      s.MessageList.clear();
      s.MessageList.push_back(tableRefusal);
      s.WarningsIssued = false;
      s.AssemblerErrorFlag = false;
    }
    if (!again) break;
    s.Device = device;
    s.MessageList = messages;
    s.WarningsIssued = warnings;
    s.ErrorCount = 0;
    s.AssemblerErrorFlag = false;
    library12TooBig = false;
    next = Next::NextPass;
  }

  if (s.CancelFlag) {
    DiscardAssemblerOutputs();
    return CancelledResult();
  }
  if (s.ErrorCount == 0) {
    // The program files go beside the source only now, and stay only with a
    // result that says so.
    std::string reason;
    if (!PlaceProgramFiles(&reason)) {
      s.MessageList.push_back("\t*** " + reason + " ***");
      ++s.ErrorCount;
      return FailureResult();
    }
    AddSuccessLines();
    const int result = SaveResult(1);
    if (!s.ResultSaved) RemoveProgramFiles();
    return result;
  }
  DiscardAssemblerOutputs();
  return FailureResult();
}

std::string Library12Refusal(std::uint32_t words) {
  if (words <= 256) return {};
  return "The Library has exceeded the first 256 bytes of memory by " + std::to_string(words - 256) +
         " Words. Reduce the amount of commands, or switch to a 14-bit device.";
}
