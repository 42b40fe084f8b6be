#include "driver/Dispatcher.h"

#include "declarations/Declare.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "state/CompilerState.h"
#include "driver/DispatchTables.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/SourceLoader.h"
#include "emit/TableRuns.h"
#include "driver/StatementCompilers.h"
#include "core/Suggestions.h"
#include "core/Symbols.h"
#include "core/Tokens.h"
#include "declarations/DeviceDirectives.h"
#include "emit/Mnemonics.h"
#include "declarations/FileRef.h"

using namespace std::string_view_literals;

namespace {


std::int32_t TokenOf(const std::string& word) { return LookupKeyword(word); }


// Step 7: ON INTERRUPT, ON DEBUG, or ON index GOTO/GOSUB.
void DispatchOn() {
  auto& b = State().Statement;
  PeekToken();
  const std::string next = b.wordBuffer;
  if (next == "INTERRUPT") {
    ReadTokenWithDots();
    CompileOnSoftwareInterrupt();
  } else if (next == "DEBUG") {
    ReadTokenWithDots();
    CompileOnDebug();
  } else {
    // The index: a variable, a value function or expression, or a constant,
    // whose entry is known while compiling.
    std::string name = next;
    const bool number = !next.empty() && IsValueStart(next[0]) && next[0] != '"';
    if (number || FindVariable(0, name) || TokenOf(next) != kNoKeyword)
      CompileOnGotoGosub();
    else
      ReportError(ERR_MISSING, "INTERRUPT, DEBUG text, or Valid VARIABLE");
  }
}

// True when the statement word is a variable of the program that the
// statement assigns (`BRA = 1`, `BRA[2] = 1`): a name that is an instruction
// only on another core may be declared, and no mnemonic's operand begins
// with "=" or "[".
bool AssignsVariableNamedLikeAMnemonic(const std::string& word) {
  const char next = SkipBlanksPeekChar();
  return (next == '=' || next == '[') && FindVariable(false, word);
}

// A keyword followed by "=" was meant as a variable (`COUNTER = X + 1`): it is
// refused as a name, as DIM refuses it, rather than compiled as its
// statement, whose operand the "=" cannot begin (after a DIM that refused the
// word, the line is one of its follow-ons and adds no error). The statements that take "[=] value"
// (and the settings, dispatched before) keep their "=".
bool AssignsToKeyword(const std::string& word) {
  static constexpr std::string_view kTakeEquals[] = {"CONFIG",        "SET_DEFAULTS", "REMARKS", "ALL_DIGITAL",
                                                     "PORTB_PULLUPS", "MACRO_PARAMS", "LET",     "REM",
                                                     "S_ASM"};
  auto& b = State().Statement;
  if (LookupKeyword(word) == kNoKeyword) return false;
  // The statement reads its text from where it stands (`@` keeps the blanks).
  const std::uint32_t cursor = b.cursor;
  const bool equals = SkipBlanksPeekChar() == '=' && b.Upper(b.cursor + 1) != '=';
  b.cursor = cursor;
  if (!equals) return false;
  if (std::find(std::begin(kTakeEquals), std::end(kTakeEquals), word) != std::end(kTakeEquals)) return false;
  ReportError(ERR_PROTECTED_WORD, word);
  return true;
}

// A first word that is no keyword and no name, and no assignment follows:
// the statement is misspelt or its variable undeclared, and the message says
// which word is the stranger (and the statement or name it is nearest to).
bool ReportsUnknownStatementWord(const std::string& word) {
  auto& b = State().Statement;
  if (word.find('.') != std::string::npos || LookupKeyword(word) != kNoKeyword || FindVariable(false, word) ||
      FindLabel(false, word) == 1)
    return false;
  if (SkipBlanksPeekChar() == '=') return false;
  PeekToken();
  if (b.wordBuffer == "VAR" || b.wordBuffer == "CON") return false;
  std::string nearest;
  if (ErrorWouldBeListed()) {
    std::vector<std::string_view> candidates = StatementWords();
    const MacroTable& macros = State().Macros;
    for (std::size_t i = 0; i < macros.Count(); ++i) candidates.push_back(macros[i].name);
    for (std::string_view name : DeclaredNames()) candidates.push_back(name);
    nearest = DidYouMean(word, candidates);
  }
  ReportError(ERR_TEXT, "'" + word + "' is neither a statement nor a declared name" + nearest);
  return true;
}

// Step 12: a macro name defines or calls the macro.
bool DispatchMacro() {
  auto& b = State().Statement;
  std::string name = b.statementKeyword;
  if (FindMacro(0, name) != 1) return false;
  PeekToken();
  if (b.wordBuffer == "MACRO") {
    DefineMacro(b.statementKeyword, State().CurrentLineNumber + 1);
  } else {
    EmitStatementPrologue();
    InvokeMacro(0, b.statementKeyword, 0, "X", 0);
  }
  return true;
}

// Step 19: the macro-parameter words (refused on the cores that lack them).
bool DispatchMacroParameterWord(const std::string& word) {
  if (!IsMacroParameterKeyword(word)) return false;
  CompileMacroParameterStatement(word);
  return true;
}

// Where the statement's lines begin, and which expression temporaries stay
// reserved while it runs (an enclosing FOR's limit, a SELECT's operand):
// those hold a value from one statement to another. The program's own
// assembler may use any byte.
void NoteStatementStart(const std::string& word) {
  auto& s = State();
  s.StatementStarts.push_back(s.AsmText.size());
  for (std::int32_t depth = 0; depth < s.TemporaryDepth; ++depth)
    s.HeldTemporaries.insert("QMZ#VAR" + std::to_string(depth));
  if (word == "S_ASM" || word.rfind("ASM", 0) == 0) s.UserAssembler = true;
}

}  // namespace

namespace {

// The statements dispatched in this pass (DEVICE and the loader's file marks
// left out), and whether its
// crystal was declared by the first of them.
std::uint32_t g_statementsInPass = 0;
bool g_crystalFirst = false;

bool CrystalSeenInPass() {
  return State().CompilePass == 1 ? PassOneCrystal().has_value() : State().Declare.XtalSetInPass;
}

void DispatchByWord(const std::string& exitLabel);

}  // namespace

void ForgetStatementsInPass() {
  g_statementsInPass = 0;
  g_crystalFirst = false;
}

bool CrystalDeclaredFirst() { return g_crystalFirst; }

void DispatchStatement(const std::string& exitLabel) {
  const std::string& word = State().Statement.statementKeyword;
  if (word.empty() || word == "DEVICE" || word == "FILE_REF") return DispatchByWord(exitLabel);
  const std::uint32_t ordinal = ++g_statementsInPass;
  const bool crystalBefore = CrystalSeenInPass();
  DispatchByWord(exitLabel);
  if (!crystalBefore && CrystalSeenInPass()) g_crystalFirst = ordinal == 1;
}

namespace {

void DispatchByWord(const std::string& exitLabel) {
  auto& s = State();
  auto& b = s.Statement;
  auto& d = s.Dispatch;
  const std::string word = b.statementKeyword;
  // The word against the fixed words below without measuring them each time.
  const std::string_view w = word;
  d.ExitLabel = exitLabel;
  if (s.CompilePass == 4) NoteStatementStart(word);

  // 1-2: nothing to do; the statements of every pass.
  if (word.empty()) return;
  // 9, taken first: the end label of the tables written last lands before the
  // first statement after them that writes code, including the statements
  // settled early, which would otherwise be jumped over with the tables.
  if (d.TableRunOpen && !KeepsTableRunOpen(word)) CloseTableRun();
  if (w == "ON_INTERRUPT"sv || w == "ON_HARDWARE_INTERRUPT"sv || w == "ON_HARD_INTERRUPT"sv)
    return CompileOnInterrupt();
  if (w == "ON_LOW_INTERRUPT"sv) return CompileOnLowInterrupt();
  if (w == "DEVICE"sv) return CompileDevice();

  // 3-5: the prologue switches; FILE_REF; pass 1 stops here.
  if (s.CompilePass == 1) d.InterruptPollActive = false;
  if (s.CompilePass <= 3) d.DebugHookActive = false;
  if (w == "FILE_REF"sv) return CompileFileRef();
  if (s.CompilePass == 1) {
    // The RAM placed before pass 2 follows the program's FSR_CONTEXT_SAVE
    // and ICD_REQ, so DECLARE takes those two already in pass 1.
    if (w == "DECLARE"sv || w == "FSR_CONTEXT_SAVE"sv || w == "ICD_REQ"sv)
      CompileDeclare(w == "DECLARE"sv ? 1 : 0);
    return;
  }

  // 6-8: interrupts, ON, ENABLE, DISABLE, RESUME.
  if (w == "ON_SOFTWARE_INTERRUPT"sv || w == "ON_SOFT_INTERRUPT"sv) return CompileOnSoftwareInterrupt();
  if (w == "ON"sv) return DispatchOn();
  if (w == "ENABLE"sv) return CompileEnableDisable(true);
  if (w == "DISABLE"sv) return CompileEnableDisable(false);
  const std::int32_t token = TokenOf(word);
  if (token == TK_RESUME) return CompileResume();

  // 10-11: block words and loop exits.
  switch (token) {
    case TK_ELSEIF: case TK_ENDIF: case TK_WEND: case TK_ENDSELECT: return;
    case TK_ELSE: return CompileElse();
    case TK_BREAK: return CompileBreak(false);
    case TK_SBREAK: return CompileBreak(true);
    case TK_CASE: case TK_TCASE:
      if (exitLabel.empty()) ReportError(ERR_MISPLACED, token == TK_CASE ? "CASE" : "TCASE");
      return;
    case TK_UNTIL: return EmitStatementPrologue();
    default: break;
  }

  // 12-13: macros, ENDM, EXITM, comments.
  if (DispatchMacro()) {
    s.UserAssembler = true;
    return;
  }
  if (w == "ENDM"sv) {
    s.Declare.REMARKS = 1;
    CheckEndOfStatement();
    return;
  }
  if (w == "EXITM"sv) {
    EmitLine("\tExitm");
    CheckEndOfStatement();
    return;
  }
  if (w == "'"sv) return CompileRem();

  // 14: settings.
  if (w == "SET_DEFAULTS"sv) return CompileSetDefaults();
  if (w == "DECLARE"sv) return CompileDeclare(1);
  if (IsSettingName(word, token)) return CompileDeclare(0);

  // 15: the statement words.
  if (AssignsToKeyword(word)) return;
  if (DispatchStatementWord(word, token)) return;

  // 16: assembler directives.
  if (DispatchDirective(word)) return;

  // 17: inline mnemonics.
  if (IsInlineMnemonic(word) && !AssignsVariableNamedLikeAMnemonic(word)) {
    s.UserAssembler = true;
    return CompileInlineMnemonic(word);
  }

  // 18-21: the prologue once for all that follow.
  EmitStatementPrologue();
  if (DispatchMacroParameterWord(word)) return;
  if (w == "RESET_BANK"sv) return CompileResetBank();
  if (w == "SET_BANK"sv) return CompileSetBankStatement();
  // DJNZ to IJC: the decrement-and-jump family, numbered in a run.
  if (token >= TK_DJNZ && token <= TK_IJC) return CompileDecrementJump(word);
  if (ReportsUnknownStatementWord(word)) return;
  CompileAssignment();
}

}  // namespace
