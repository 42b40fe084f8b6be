#include "driver/LineLoop.h"

#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "driver/Dispatcher.h"
#include "core/Lexicon.h"
#include "core/LineLoopSeam.h"
#include "core/Lists.h"
#include "core/Progress.h"
#include "core/Scanner.h"
#include "core/SourceLine.h"
#include "emit/TableRuns.h"
#include "core/Operands.h"
#include "core/Symbols.h"
#include "declarations/InstructionNames.h"
#include "declarations/Interrupts.h"
#include "emit/Mnemonics.h"

namespace {

// The message of a block nested too deep in this compile ("" when none).
std::string g_nestingTooDeep;

bool g_stopAtFirstError = false;

// The layers below the driver compile the lines of a body through the seam.
const bool kLineLoopInSeam = (LineLoopSeam().compileLines = &CompileLines,
                               LineLoopSeam().compileLineStatements = &CompileLineStatements, true);

bool IsStatementWordChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '"' || c == '$' || c == '%' || c == '.' || c == '#';
}

// Reads the word of a statement start into statementKeyword.
void ReadStatementWord() {
  auto& b = State().Statement;
  std::string word;
  while (b.InsideLine() && IsStatementWordChar(b.Current())) word += b.Upper(b.cursor++);
  // "ASM-" opens a block without a bank reset: the '-' belongs to the word.
  if (word == "ASM" && b.InsideLine() && b.Current() == '-') {
    word += '-';
    ++b.cursor;
  }
  b.statementKeyword = word;
}

// True when the label is the hardware interrupt handler's label, which takes
// no bank handling.
bool IsInterruptHandlerLabel(const std::string& name) {
  const auto& d = State().Dispatch;
  if (IsCore16()) return name == d.HighInterruptLabel || name == d.LowInterruptLabel;
  return name == d.InterruptHandlerLabel;
}

enum class BankHandling { None, Lazy, Explicit };

// Writes the label line and the RAM bank reset its form asks for.
void PlaceLabel(const std::string& name, BankHandling handling) {
  EmitLabel(name);
  if (IsInterruptHandlerLabel(name)) {
    // CONTEXT SAVE and RESTORE after it belong to this handler.
    EnterInterruptHandler(name);
    return;
  }
  if (handling == BankHandling::Lazy) ResetRamBank();
  if (handling == BankHandling::Explicit) ForceResetRamBank();
}

// An EDATA label: a constant holding the EEPROM address of the data after it.
void DeclareEdataLabel(const std::string& word) {
  auto& s = State();
  auto declare = [&s](const std::string& name, std::uint32_t value) {
    std::string lookup = name;
    if (FindVariable(0, lookup)) return;  // its own row, met again in a later pass
    s.Resolved.type = TC_CONST;
    s.Resolved.size = 0;
    s.Resolved.text = std::to_string(value);
    s.Variables.PendingFixedValue = static_cast<std::int32_t>(value);
    AddVariable(0, name, SK_CONSTANT, 1);
  };
  declare(word, s.EdataCount);
  if (s.EdataCount > 255) declare(word + "H", (s.EdataCount >> 8) & 255);
}

// True when nothing but blanks or a comment stands at the cursor.
bool StartsNothingOrAComment() {
  auto& b = State().Statement;
  const char c = SkipBlanksPeekChar();
  return !b.InsideLine() || c == '\'' || c == ';';
}

// True when the next word on the line is one at which a line's statements
// stop (ELSE, ELSEIF, ENDIF ...), with the cursor then on that word;
// otherwise the cursor stays.
bool StartsWithCloser();

}  // namespace

bool IsLoopStopWord(const std::string& word) {
  static const WordSet words{"ELSE", "ENDIF", "WEND", "CASE", "TCASE", "ELSEIF", "NEXT", "UNTIL", "ENDSELECT", "ENDM"};
  return words.Contains(word);
}

bool IsLineStopWord(const std::string& word) {
  static const WordSet words{"ELSE", "ENDIF", "ELSEIF", "WEND", "CASE", "TCASE", "NEXT", "UNTIL", "ENDSELECT"};
  return words.Contains(word);
}

bool IsMisplacedWord(const std::string& word) {
  static const WordSet words{"NEXT", "ELSE", "ELSEIF", "ENDIF", "WEND", "ENDSELECT", "UNTIL"};
  return words.Contains(word);
}

bool IsNeverLabelWord(const std::string& word) {
  static const WordSet words{"#ENDIF", "#ELSE",   "ENDM",  "EXITM", "CLS",    "NOP",    "ENDIF",  "END",    "ELSE",
                             "NEXT",   "WEND",    "ENDSELECT", "REPEAT", "SLEEP", "CLRWDT", "RETURN", "RETFIE", "RET",
                             "REM",    "RESTORE", "STOP",  "SKPZ",  "SKPNZ",  "SKPC",   "SKPNC",  "SKPDC",  "SKPNDC",
                             "SKIP",   "CLRC",    "SETC",  "CLRZ",  "SETZ",   "CLRDC",  "SETDC",  "CLRW",   "RESET",
                             "PUSH",   "POP",     "DAW",   "TBLRD", "TBLWT",  "BREAK",  "SBREAK"};
  return words.Contains(word);
}

namespace {
bool StartsWithCloser() {
  auto& b = State().Statement;
  const std::uint32_t at = b.cursor;
  if (!IsLetter(SkipBlanksPeekChar())) {
    b.cursor = at;
    return false;
  }
  const std::uint32_t word = b.cursor;
  PeekWord();
  const bool closer = IsLineStopWord(b.wordBuffer);
  b.cursor = closer ? word : at;
  return closer;
}
}  // namespace

char SkipToNextStatement() {
  auto& b = State().Statement;
  if (SkipBlanksPeekChar() == ':') return ':';
  b.cursor = b.lineLength;
  return 0;
}

void ScanStatementStart(std::uint32_t position) {
  auto& s = State();
  auto& b = s.Statement;
  b.cursor = position;
  b.statementKeyword.clear();
  b.wordBuffer.clear();
  b.statementLabel = false;

  if (b.Current() == '@') {
    b.statementKeyword = "S_ASM";
    ++b.cursor;
    return;
  }
  ReadStatementWord();
  const std::string word = b.statementKeyword;
  if (IsNeverLabelWord(word)) return;

  PeekToken();
  if (b.wordBuffer == "MACRO") {
    if (IsProtectedName(word))
      ReportError(ERR_PROTECTED_WORD, word);
    else
      AddMacroName(word);
    return;
  }
  if (b.wordBuffer == "EDATA") {
    if (IsProtectedName(word)) {
      ReportError(ERR_PROTECTED_WORD, word);
      return;
    }
    DeclareEdataLabel(word);
  } else if (b.Current() == ':') {
    if (IsProtectedName(word)) {
      ReportError(ERR_PROTECTED_WORD, word);
      return;
    }
    BankHandling handling = s.Declare.LABEL_BANK_RESETS ? BankHandling::Explicit : BankHandling::Lazy;
    const char after = b.Upper(b.cursor + 1);
    const bool plain = after != '-' && after != ':' && after != '+';
    if (after == '-') {
      ++b.cursor;
      handling = BankHandling::None;
    } else if (after == ':') {
      ++b.cursor;
      handling = BankHandling::Lazy;
    } else if (after == '+') {
      ++b.cursor;
      handling = BankHandling::Explicit;
    }
    // The word after the label decides whether a table follows it, whose
    // label names its first byte.
    const std::uint32_t colon = b.cursor;
    ++b.cursor;
    std::string nextWord;
    if (!StartsNothingOrAComment()) {
      PeekToken();
      nextWord = b.wordBuffer;
    }
    b.cursor = colon;
    if (BeforeLabel(nextWord) && plain) handling = BankHandling::None;
    PlaceLabel(word, handling);
    b.statementLabel = true;
    AddLabel(word);
  } else {
    return;
  }

  const char first = word.empty() ? '\0' : word[0];
  if (IsDigit(first) || first == '"' || first == '$' || first == '%') {
    ReportError(ERR_TEXT, "Labels cannot start with a numeric value");
    ++b.cursor;
    return;
  }
  b.statementKeyword.clear();
  ++b.cursor;
  const char next = SkipBlanksPeekChar();
  if (next == '\'' || next == ';') {
    b.statementKeyword = "REM";
  } else if (next == '@') {
    // An assembler line after a label is compiled, not dropped.
    b.statementKeyword = "S_ASM";
    ++b.cursor;
  } else {
    ReadStatementWord();
  }
  if (b.statementKeyword.empty()) b.statementTaken = true;
}

void CompileLineStatements(const std::string& exitLabel) {
  auto& b = State().Statement;
  do {
    b.statementTaken = false;
    ScanStatementStart(b.cursor);
    if (b.statementKeyword.empty() && !StartsNothingOrAComment()) {
      // A statement that begins with a character no statement begins with is
      // an error, not a line quietly left out.
      ReportError(ERR_SYNTAX, "");
      return;
    }
    if (!b.statementTaken) {
      DispatchStatement(exitLabel);
      if (b.statementKeyword.empty() || IsLineStopWord(b.statementKeyword)) return;
    }
    // A closing word needs no colon before it: IF A THEN B = 1 ELSE B = 2.
    if (b.cursor < b.lineLength && StartsWithCloser()) continue;
    // Whatever a statement left unread is a fault of the program (a typo
    // would otherwise make another program), checked here once for every
    // statement; pass 3 records it and the compile then ends there.
    if (State().CompilePass == 3 && !b.statementTaken) CheckEndOfStatement();
    if (b.cursor < b.lineLength && SkipToNextStatement() == ':' && b.cursor < b.lineLength) {
      ++b.cursor;
      SkipBlanksPeekChar();
    }
  } while (static_cast<std::int64_t>(b.cursor) < static_cast<std::int64_t>(b.lineLength) - 1);
}

const std::string& NestingTooDeepMessage() { return g_nestingTooDeep; }

void ClearNestingTooDeep() { g_nestingTooDeep.clear(); }

void StopLinesAtFirstError(bool stop) { g_stopAtFirstError = stop; }

int CompileLines(const std::string& exitLabel) {
  auto& s = State();
  auto& b = s.Statement;
  const bool wholeProgram = s.Dispatch.LineLoopDepth == 0;
  if (s.Dispatch.LineLoopDepth > kMaxBlockNesting) {
    // The block whose body would nest too deep is the statement being
    // compiled: the message names its line. The pass ends here, as after a
    // Cancel, and the driver ends the compile with this message alone.
    if (g_nestingTooDeep.empty())
      g_nestingTooDeep = "Error at Line [" + std::to_string(s.CurrentLineNumber + 1) + "]\tIn file [" +
                                         s.CurrentFileName + "]\t*** Blocks nested too deeply. No more than " +
                                         std::to_string(kMaxBlockNesting) + " levels allowed! ***";
    s.LineIndex = s.LineCount;
    b.statementKeyword.clear();
    return 1;
  }
  ++s.Dispatch.LineLoopDepth;
  s.MisplacedCloserFlag = false;
  SetGaugeMaximum(static_cast<long>(s.LineCount));
  while (s.LineIndex < s.LineCount && !(g_stopAtFirstError && s.ErrorCount != 0)) {
    // A new source line may have its error; the reading may give it one.
    b.lineHasError = false;
    if (ReadStatementLine()) {
      b.newLine = true;
      b.cursor = 0;
      b.statementKeyword.clear();
      CompileLineStatements(exitLabel);
      if (s.CompilePass >= 2 && IsLoopStopWord(b.statementKeyword)) break;
    }
    ++s.LineIndex;
    SetGaugeProgress(static_cast<long>(s.LineIndex));
    PumpMessages();
  }
  --s.Dispatch.LineLoopDepth;
  // Tables at the very end of the program are jumped over like any others.
  if (wholeProgram) CloseTableRun();

  // A closer that stops the whole-program loop stands outside every block; a
  // stray ENDM, CASE or TCASE must not end the program quietly either.
  const std::string& word = b.statementKeyword;
  if (s.CompilePass == 3 && s.LineIndex < s.LineCount &&
      (IsMisplacedWord(word) || (wholeProgram && IsLoopStopWord(word)))) {
    s.MisplacedCloserFlag = true;
    return 0;
  }
  return 1;
}
