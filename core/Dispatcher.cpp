#include "core/Dispatcher.h"

#include <array>
#include <string_view>
#include <unordered_set>

#include "core/CompilerState.h"
#include "core/DispatchTables.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/SourceLoader.h"
#include "core/TableRuns.h"
#include "core/StatementCompilers.h"
#include "core/Symbols.h"
#include "declarations/DeviceDirectives.h"
#include "emit/Mnemonics.h"

namespace {

constexpr ErrorCode kErrMisplaced = 83;    // "Misplaced <text> command"
constexpr ErrorCode kErrOnly16Bit = 28;    // "<text> macro call is only supported with 16-bit core devices"

std::int32_t TokenOf(const std::string& word) { return LookupKeyword(word); }

bool IsCore(std::uint8_t core) { return State().Device.CORE == core; }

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
    std::string name = next;
    if (FindVariable(0, name) || TokenOf(next) != kNoKeyword)
      CompileOnGotoGosub();
    else
      ReportError(ERR_MISSING, "INTERRUPT, DEBUG text, or Valid VARIABLE");
  }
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

// Step 19: the macro-parameter words with their core gates.
bool DispatchMacroParameterWord(const std::string& word) {
  const MacroParameterWord* entry = FindMacroParameterWord(word);
  if (!entry) return false;
  if (entry->gate == CoreGate::Core12 && IsCore(CORE_12))
    ReportError(ERR_NOT_ON_CORE12, word);
  else if (entry->gate == CoreGate::Core12Or14 && !IsCore(CORE_16))
    ReportError(kErrOnly16Bit, word);
  else
    CompileMacroParameterStatement(word);
  return true;
}

}  // namespace

void ReportStatementNotAvailable(const std::string& word) {
  ReportError(ERR_TEXT, "'" + word + "' is not supported by this version of the compiler");
}

void EmitDebugHook() {
  auto& d = State().Dispatch;
  if (d.DebugHookActive) EmitOnDebugHook(d.DebugHandlerLabel);
}

void EmitStatementPrologue() {
  auto& d = State().Dispatch;
  EmitDebugHook();
  if (!IsCore(CORE_12) && d.InterruptPollActive) EmitCall(d.PollRoutineName);
}

void DispatchStatement(const std::string& exitLabel) {
  auto& s = State();
  auto& b = s.Statement;
  auto& d = s.Dispatch;
  const std::string word = b.statementKeyword;
  d.ExitLabel = exitLabel;

  // 1-2: nothing to do; the statements of every pass.
  if (word.empty()) return;
  // 9, taken first: the end label of the tables written last lands before the
  // first statement after them that writes code, including the statements
  // settled early, which would otherwise be jumped over with the tables.
  if (d.TableRunOpen && !KeepsTableRunOpen(word)) CloseTableRun();
  if (word == "ON_INTERRUPT" || word == "ON_HARDWARE_INTERRUPT" || word == "ON_HARD_INTERRUPT")
    return CompileOnInterrupt();
  if (word == "ON_LOW_INTERRUPT") return CompileOnLowInterrupt();
  if (word == "DEVICE") return CompileDevice();

  // 3-5: the prologue switches; FILE_REF; pass 1 stops here.
  if (s.CompilePass == 1) d.InterruptPollActive = false;
  if (s.CompilePass <= 3) d.DebugHookActive = false;
  if (word == "FILE_REF") return CompileFileRef();
  if (s.CompilePass == 1) {
    // The RAM placed before pass 2 follows the program's FSR_CONTEXT_SAVE
    // and ICD_REQ, so DECLARE takes those two already in pass 1.
    if (word == "DECLARE" || word == "FSR_CONTEXT_SAVE" || word == "ICD_REQ")
      CompileDeclare(word == "DECLARE" ? 1 : 0);
    return;
  }

  // 6-8: interrupts, ON, ENABLE, DISABLE, RESUME.
  if (word == "ON_SOFTWARE_INTERRUPT" || word == "ON_SOFT_INTERRUPT") return CompileOnSoftwareInterrupt();
  if (word == "ON") return DispatchOn();
  if (word == "ENABLE") return CompileEnableDisable(true);
  if (word == "DISABLE") return CompileEnableDisable(false);
  const std::int32_t token = TokenOf(word);
  if (token == 227) return CompileResume();

  // 10-11: block words and loop exits.
  switch (token) {
    case 290: case 38: case 82: case 294: return;  // ELSEIF ENDIF WEND ENDSELECT
    case 37: return CompileElse();
    case 237: return CompileBreak(false);
    case 238: return CompileBreak(true);
    case 292: case 293:                             // CASE TCASE
      if (exitLabel.empty()) ReportError(kErrMisplaced, token == 292 ? "CASE" : "TCASE");
      return;
    case 86: return EmitStatementPrologue();         // UNTIL
    default: break;
  }

  // 12-13: macros, ENDM, EXITM, comments.
  if (DispatchMacro()) return;
  if (word == "ENDM") {
    s.Declare.REMARKS = 1;
    CheckEndOfStatement();
    return;
  }
  if (word == "EXITM") {
    EmitLine("\tExitm");
    CheckEndOfStatement();
    return;
  }
  if (word == "'") return CompileRem();

  // 14: settings.
  if (word == "SET_DEFAULTS") return CompileSetDefaults();
  if (word == "DECLARE") return CompileDeclare(1);
  if (IsSettingName(word, token)) return CompileDeclare(0);

  // 15: the statement words.
  if (DispatchStatementWord(word, token)) return;

  // 16: assembler directives.
  if (DispatchDirective(word)) return;

  // 17: inline mnemonics.
  if (IsInlineMnemonic(word)) return CompileInlineMnemonic(word);

  // 18-21: the prologue once for all that follow.
  EmitStatementPrologue();
  if (DispatchMacroParameterWord(word)) return;
  if (word == "RESET_BANK") return CompileResetBank();
  if (word == "SET_BANK") return CompileSetBankStatement();
  if (token >= 277 && token <= 284) return CompileDecrementJump(word);
  CompileAssignment();
}
