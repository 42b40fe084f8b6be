#pragma once
// All state of one compilation. There is one instance, reached through State();
// every compiler routine reads and writes it there.
//
// The record is composed of sub-records, each declared in the header of the
// subsystem that owns it; scalar members that belong to the driver live here.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "state/ConditionState.h"
#include "state/CoreRecord.h"
#include "state/DeviceInfo.h"
#include "state/DispatchState.h"
#include "state/StatementBuffer.h"
#include "state/SymbolTables.h"
#include "state/JumpTableRecord.h"
#include "state/TextList.h"
#include "state/Types.h"
#include "state/DeclareSettings.h"
#include "state/DeviceDirectiveState.h"
#include "state/DimState.h"
#include "state/EmitState.h"
#include "state/ExpressionState.h"

// The seven counters that number compiler-made labels.
struct InternalLabelCounters {
  std::uint32_t general = 1;     // bc@LL db@lb so@lb fr@lb nx@lb Pb@lb sk@lb Dat@end
  std::uint32_t jumpTables = 1;  // jp@lb b@lb Je@lb Le@lb Ld@lb l@lb lk@lb lk@lp us@lb
  std::uint32_t operators = 1;   // E@LB D@LB M@LB Sl@lb Sr@lb P@LB GB@LB
  std::uint32_t comparisons = 1; // cp@lb P@LB
  std::uint32_t negation = 1;    // n@lb
  std::uint32_t strings = 1;     // str@lb
  std::uint32_t dataReading = 1; // Dat@rd
};

// A place in the BASIC source: a file number of the FileNameTable (0: none)
// and a line counted from 0.
struct SourcePosition {
  std::uint32_t file = 0;
  std::uint32_t line = 0;
  bool operator==(const SourcePosition&) const = default;
};

// Where the assembler text of one source line begins: the AsmText entry
// index and the line (core/AsmSources.h).
struct AsmSourceMark {
  std::size_t entry = 0;
  SourcePosition position;
};

// 12-bit core: the tables reached through a computed jump (a write of PCL,
// which lands in the first 256 words of a code page) that the last pass
// writes at the start of the program, in the first half of page 0, instead
// of where their statements stand (emit/TablePool.h).
struct TableUnit {
  std::string label;       // the label of its entries, which must lie in a first half
  std::uint32_t words = 0; // its size; 0 when a line of it has no known size
  SourcePosition at;       // its statement
  // The labels its entries jump to bare (BRANCH): it goes to page 0 only
  // where they all lie there. `statement` names the statement in messages.
  std::vector<std::string> reach;
  std::string statement;
  // The labels of the unit that a move to a page start (the table's
  // alignment or its guard) places there: at a page start, the code before
  // the unit may have left words empty that the pool would not.
  std::vector<std::string> heads;
};

struct TablePoolState {
  // Kept over the rounds of the last passes: the units (by their number in
  // the order the last pass writes them) the pool holds.
  std::set<std::size_t> pooled;
  // Each last pass: its units, the AsmText entries of the pooled ones
  // ([first, end) each), the unit open now (its first entry), and the entry
  // the pool goes before (the first line after the program's first file
  // marker). The pooled lines move there once the pass is done.
  std::vector<TableUnit> units;
  std::vector<std::pair<std::size_t, std::size_t>> pooledLines;
  std::size_t openEntry = 0;
  bool open = false;
  std::size_t startEntry = 0;
  bool startSeen = false;
};

namespace platform {
class ProgressView;
}

// The library's request set and #DISABLE set (state/LibraryFlags.h).
class LibraryRequestSet;
class LibraryDisableSet;
struct LibraryFlagSets;

struct CompilerState {
  CompilerState();
  ~CompilerState();
  CompilerState(const CompilerState&) = delete;
  CompilerState& operator=(const CompilerState&) = delete;

private:
  std::unique_ptr<LibraryFlagSets> flagSets_; // first: Requests and Disables refer into it

public:
  // Text lists.
  TextList FileBuffer;
  TextList SourceList;
  TextList AsmText;
  // The source line of each part of the AsmText, kept while the last pass
  // compiles the program's lines, and of each line of the saved .ASM.
  std::vector<AsmSourceMark> AsmSourceMarks;
  bool RecordingAsmSources = false;
  std::vector<SourcePosition> AsmLineSources;
  // Lines the current pass wrote but did not keep (only the last pass keeps
  // its output): the last pass reserves room for as many.
  std::size_t LinesNotKept = 0;
  TextList MessageList;
  TextList StringDataText;

  // File names derived at start-up.
  std::string SourcePath, CompilerFolder, DefaultsFolder, ResultPath, AsmPath,
      LibraryPath, AssemblerSourcePath, ShortSourceFolder;
  // The INC folders looked for at start-up, in order (the message of a
  // missing file names them).
  std::vector<std::string> IncFoldersSearched;
  bool ShortPathFlag = false;
  bool RelativePathFlag = false;
  std::string Banner;

  // Driver.
  std::uint8_t CompilePass = 1;
  std::uint32_t LineIndex = 0;
  std::uint32_t LineCount = 0;
  bool CancelFlag = false;
  bool ErrorsFlag = false;
  bool AssemblerErrorFlag = false;
  std::uint8_t AssemblerRan = 0;
  std::uint32_t AssemblerRuns = 0;  // times this compile started the assembler
  // The forms of the jumps and calls were settled on an assembly's layout:
  // the text held what the compiler's own layout does not model.
  bool LayoutFromAssembler = false;
  bool ResultSaved = false;  // this run's result file is on disk
  bool RunTheAssembler = true;  // false: the compile ends after writing its files (the fuzz target)
  // The run-time library is checked for calls that overwrite bytes their
  // caller holds (library/LibraryCallCheck.h) where a test asks for it.
  bool CheckLibraryCalls = false;
  // The lines of the library the check could not read for certain, and the
  // faults it found (each also an error of the compile).
  std::vector<std::string> LibraryCallProblems;
  std::vector<std::string> LibraryCallFaults;
  std::string AssemblerFailure;  // what happened to an assembler run its error file does not tell
  // Program files an earlier run left that could be neither removed nor
  // emptied (a read-only file in a read-only folder): a failed result names them.
  std::vector<std::string> StaleOutputs;
  double AssemblerTimeLimit = 0;  // seconds; 0: the limit grows with the program's size
  // System rows the last pass declared first; the passes run again with them
  // declared from the start (kept across passes, unlike the table).
  std::vector<VariableRow> CarriedSystemRows;
  // 12-bit core: system rows the program declares but neither its code nor
  // its library refers to (found after a round of the last passes); they
  // take no RAM byte and have no definition, so a reference the rounds did
  // not see fails in the assembler instead of reaching another byte.
  std::set<std::string> UnusedSystemRows;
  // 12-bit core: system rows that share the byte of another (row -> the
  // row whose byte it takes): expression temporaries on scratch rows no
  // statement uses together with them, held rows on held rows never in use
  // at once. Found after a round of the last passes; kept across the rounds.
  std::map<std::string, std::string> SharedSystemRows;
  int SharingChoices = 0;  // how often the sharing was chosen in these rounds
  // What the last pass saw of its statements, for the sharing: where each
  // statement's lines begin in AsmText, the temporaries that stayed reserved
  // while another statement ran (a FOR limit, a SELECT operand), and whether
  // the program wrote assembler of its own or called a macro.
  std::vector<std::size_t> StatementStarts;
  std::set<std::string> HeldTemporaries;
  bool UserAssembler = false;
  // The tables of computed jumps the last pass wrote (JumpTableRecord).
  std::vector<JumpTableRecord> JumpTables;
  // 12-bit core: the GOSUBs the last pass wrote; each places an entry of
  // the library's return-jump table under the reset word.
  std::uint32_t ReturnTableEntries12 = 0;
  // The program's own assembler text (its lines, and the files they include)
  // leaves the assembler's listing off at its end (a NOLIST with no LIST
  // after it): the listing then cannot show that the assembler read the
  // text to its END. Set by the last pass's lines.
  bool UserAssemblerListingOff = false;
  // The line (from 1) of the .ASM as last saved that holds its END; 0 when
  // none was saved.
  std::uint32_t AsmEndLine = 0;

  // Diagnostics.
  std::uint32_t ErrorCount = 0;
  // The source lines (line number from 1, file name) that have an error in
  // this pass: a block opened on one of them is not also reported unclosed,
  // as its closing word may have been on the rest of the line the error
  // left unread.
  std::set<std::pair<std::uint32_t, std::string>> ErrorLines;
  // Errors beyond the recorded ones (kMaxRecordedErrors), one a source line,
  // so that the result can say how many more there were; the position (file
  // and line number) of the last one counted.
  std::uint32_t ErrorsNotRecorded = 0;
  // Names compared with a word found nowhere, for the suggestions of the
  // errors listed (core/Suggestions.h): a measure of their cost.
  std::uint64_t SuggestionDistances = 0;
  // Where the program declares each name (its first declaration), noted in
  // pass 2 and kept for the compile: a name used on a line above its
  // declaration is told where that is.
  struct DeclarationPlace {
    std::string file;
    std::uint32_t line = 0; // from 1
  };
  std::map<std::string, DeclarationPlace> DeclarationPlaces;
  // The name being looked up is the destination of an assignment: only a
  // variable could stand there, so no constant or function is suggested.
  bool LookingUpDestination = false;
  std::pair<std::uint32_t, std::uint32_t> LastErrorNotRecordedAt{~0u, ~0u};
  // Keywords a declaration was refused as names (core/Diagnostics.h), kept
  // over the passes of the compile.
  std::vector<std::string> RefusedKeywordNames;
  bool WarningsIssued = false;
  std::string CurrentFileName;
  std::uint32_t CurrentLineNumber = 0;
  std::uint32_t CurrentFileNumber = 0;

  // Device.
  std::string DeviceName = "16F84";
  // The line of the program's DEVICE, as the messages name it
  // ("\tat Line [n]\tIn file [name]"); empty without one.
  std::string DevicePlace;
  bool DeviceChosen = false;
  DeviceInfo Device;

  bool StringConstantsFlag = false;
  bool MisplacedCloserFlag = false;
  bool RamOverflowFlag = false;
  // The 12-bit core lays out a round whose variables overflow RAM past its
  // end, to learn which system rows its code leaves unused; the round is
  // never output, and one that still overflows is refused as before.
  bool RamOverflowProbe = false;
  bool FloatHighMemoryFlag = false;
  std::uint32_t CodeWordsUsed = 0;
  // The words (bytes on the 16-bit core) the program's code takes wherever
  // it lies, and whether any of it lies past the program memory.
  std::uint32_t ProgramSize = 0;
  bool CodeBeyondDevice = false;
  std::int32_t UserRamBytes = 0;
  std::int32_t SystemRamBytes = 0;
  std::int32_t SystemBytesNeeded = 0;
  std::uint64_t RamBytesRefused = 0;  // bytes of variables refused for want of RAM in this pass
  std::uint16_t SystemVariableCount = 0; // fixed system variables placed (core/RamAllocation.h)
  bool FitsInFirstBank = true;           // every variable reachable without bank selection
  std::uint32_t EdataCount = 0;
  std::uint8_t FileNumberCounter = 1;
  std::string LoaderMessage;

  DispatchState Dispatch;
  DeviceDirectiveState Directives;

  StatementBuffer Statement;
  std::int32_t KeywordClass = -1; // class of the last LookupKeyword (core/Lexicon.h)

  VariableTable Variables;
  LabelTable Labels;
  MacroTable Macros;
  FileNameTable FileNames;
  ResolvedOperand Resolved;
  LiteralValues Literals;
  ArrayIndexState ArrayIndex;

  std::int32_t TemporaryDepth = 0;
  std::int32_t HeldTemporaryCount = 0; // QMZ#HLD rows made so far in the pass
  // 12-bit core: the 16-bit routines ("m@py", "d@vd") that also serve byte
  // operands, set for a compile whose library did not fit its first 256
  // words with the byte routines beside them.
  std::set<std::string> WideRoutinesForBytes;
  std::string TemporaryName; // the expression temporary made last

  ExpressionState Expr;
  ConditionContext Condition;

  DeclareSettings Declare;
  DimState Dim;
  // Declared in state/LibraryFlags.h, which the files that set or read them
  // include. Both are keyed by name (a routine's label, a #DISABLE keyword),
  // so a new routine changes neither header.
  LibraryRequestSet& Requests;
  LibraryDisableSet& Disables;

  EmitState Emit;
  InternalLabelCounters Labelno;
  TablePoolState TablePool;

  std::vector<std::string> EdataItemList; // the EEPROM bytes of EDATA, in order

  // The progress display (created on first use; shared so that this header
  // needs only its name).
  std::shared_ptr<platform::ProgressView> Progress;
};

// The one compilation's state (asked for at nearly every step, so read in
// place).
namespace compiler_state_detail {
extern CompilerState* current;
}
inline CompilerState& State() { return *compiler_state_detail::current; }

// Puts a fresh state in place (start of a run; tests).
void ResetCompilerState();

// The target's core (state/CoreRecord.h): the record of the device's core,
// read from the device each time, so it follows DEVICE and DECLARE CORE.
inline const CoreRecord& Core() { return CoreRecordOfDevice(State().Device.CORE); }
// As Core() tells them (CoreRecordOfDevice): the device's CORE 12 the
// 12-bit core, 18 the 16-bit core, any other the 14-bit core.
inline bool IsCore12() { return State().Device.CORE == 12; }
inline bool IsCore16() { return State().Device.CORE == 18; }
inline bool IsCore14() { return !IsCore12() && !IsCore16(); }
// The page-select bits the device's code needs (CoreRecord::PageBits): what
// a jump or call across pages, and a delay loop, sets.
int PageBitsToSelect();
// The program may lie in more than one code page (the device's PIC_PAGES, or
// a DECLARE's): its calls and jumps are written as marks whose form the
// assembled layout chooses (emit/PageSelection.h). Always so on the 16-bit
// core, whose marks choose between the short and the long forms.
bool TransfersMarked();
// Transfers are marked and their page bits selected: more than one code page
// on a core that has pages to select (the 12- and 14-bit cores).
bool SelectsCodePages();
