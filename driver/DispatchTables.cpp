#include "driver/DispatchTables.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "driver/Dispatcher.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "core/Tokens.h"
#include "driver/StatementCompilers.h"
#include "declarations/DeviceDirectives.h"
#include "declarations/InlineAsm.h"
#include "emit/Mnemonics.h"

namespace {

enum class Prologue : std::uint8_t { None, Full, HookOnly };

// What a statement word does at the start of a statement.
enum class Role : std::uint8_t { None, Compile, CompileAndRemind, Setting };

// One row of the dispatcher's statement words and settings: a keyword row
// (matched by its token) or a word row (matched by its text).
// A row's compiler on each core.
using CoreCompilers = ByCore<void (*)()>;

struct StatementWord {
  std::string_view text;  // a word row's text; empty for a keyword row
  std::int32_t token;
  std::string_view firstSpelling;  // what a reminder recommends
  Role role;
  Prologue prologue;
  CoreSet cores;        // the cores that compile it; refused on the others
  const char* refusal;  // the report of a refusal
  CoreCompilers compile;
};

std::uint32_t LineNumber() { return State().CurrentLineNumber + 1; }

// Statement forms of the compilers that also serve as value functions.
template <void (*F)(int, std::uint8_t, const std::string&, std::uint8_t)>
void StatementForm() {
  F(kStatementForm, 0, std::string(), 0);
}


void AsmBlock() {
  CheckEndOfStatement();
  EmitStatementPrologue();
  CompileAsmBlock(State().CurrentLineNumber);
  // The block has read its own lines; no closing word is left for the loop.
  State().Statement.statementKeyword = "NULL";
}

void Cls() {
  CheckEndOfStatement();
  EmitStatementPrologue();
  CompileCls();
}

// DIM builds the table in passes 2 and 3; pass 4 keeps what pass 3 built and
// only steps over the declaration to the statement after it.
void Dim() {
  StatementBuffer& sb = State().Statement;
  if (State().CompilePass != 4) {
    CompileDim();
    return;
  }
  while (sb.InsideLine() && !IsStatementEnd(sb.Current()))
    sb.cursor = sb.Current() == '"' ? QuotedTextEnd(sb.cursor, QuoteRule::Plain).value_or(sb.lineLength) : sb.cursor + 1;
}

template <void (*F)()>
void UsbStatement() {
  if (State().Device.ONBOARD_USB != 1) {
    ReportError(ERR_NO_USB, "");
    return;
  }
  if (!UsbStatementsAvailable()) return;
  EmitDebugHook();
  F();
}

void If() { CompileIf(LineNumber(), State().CurrentFileName, State().Dispatch.ExitLabel); }
void Select() { CompileSelect(LineNumber(), State().CurrentFileName, State().Dispatch.ExitLabel); }
void While() { CompileWhile(LineNumber(), State().CurrentFileName); }
void Repeat() { CompileRepeat(LineNumber(), State().CurrentFileName); }
void Call() { CompileCall(1); }
void Rol() { CompileRolRor(0); }
template <std::int32_t T> void BusPrimitive() { CompileBusPrimitive(T); }
void Ror() { CompileRolRor(1); }
void Plot() { CompilePlotUnplot(1); }
void Unplot() { CompilePlotUnplot(0); }
void Nothing() {}

constexpr Prologue P = Prologue::Full;
constexpr Prologue N = Prologue::None;
constexpr Prologue HOOK = Prologue::HookOnly;

#define FIRST_SPELLING(first, ...) first
#define BY_CORE(compiler12, compiler14, compiler16) CoreCompilers(compiler12, compiler14, compiler16)
#define RUN(prologue, compiler) Role::Compile, prologue, kAllCores, nullptr, compiler
#define REMIND(prologue, compiler) Role::CompileAndRemind, prologue, kAllCores, nullptr, compiler
#define ONLY(cores, text, prologue, compiler) Role::Compile, prologue, cores, text, compiler
#define REFUSED(text) Role::Compile, N, kNoCore, text, Nothing
#define SETTING Role::Setting, N, kAllCores, nullptr, nullptr
#define NONE Role::None, N, kAllCores, nullptr, nullptr
#define KEYWORD(name, token, keywordClass, spellings, statement, value) \
  {{}, token, FIRST_SPELLING spellings, statement},
#define WORD(text, statement) {text, kNoKeyword, text, statement},
constexpr StatementWord kStatementWords[] = {
#include "core/Keywords.def"
};
#undef KEYWORD
#undef WORD
#undef NONE
#undef SETTING
#undef REFUSED
#undef ONLY
#undef BY_CORE
#undef REMIND
#undef RUN
#undef FIRST_SPELLING

// A word means one statement: no token has two rows with statements, and no
// word row repeats another.
constexpr bool EachWordHasOneRow() {
  for (const StatementWord& a : kStatementWords)
    for (const StatementWord& b : kStatementWords) {
      if (&a == &b || a.role == Role::None || b.role == Role::None) continue;
      if (a.text.empty() && b.text.empty() && a.token == b.token) return false;
      if (!a.text.empty() && a.text == b.text) return false;
    }
  return true;
}
static_assert(EachWordHasOneRow());

// The row of each token that has a statement or setting; a token's other
// rows (SIN beside REPEAT) have none.
const StatementWord* RowOfToken(std::int32_t token) {
  static const auto byToken = [] {
    std::array<const StatementWord*, kTokenCount> rows{};
    for (const StatementWord& row : kStatementWords)
      if (row.text.empty() && row.role != Role::None) rows[static_cast<std::size_t>(row.token)] = &row;
    return rows;
  }();
  return token >= 0 && token < kTokenCount ? byToken[static_cast<std::size_t>(token)] : nullptr;
}

// The word rows by their text (the first row of a text, as the table lists them).
const StatementWord* RowOfText(std::string_view word) {
  static const auto byText = [] {
    std::unordered_map<std::string_view, const StatementWord*> rows;
    for (const StatementWord& row : kStatementWords)
      if (!row.text.empty()) rows.try_emplace(row.text, &row);
    return rows;
  }();
  const auto found = byText.find(word);
  return found == byText.end() ? nullptr : found->second;
}

// The row the statement's first word selects (a word row before its token's).
const StatementWord* StatementRow(const std::string& word, std::int32_t token) {
  const StatementWord* row = RowOfText(word);
  return row ? row : RowOfToken(token);
}

using DirectiveCompiler = void (*)();
struct Directive {
  std::string_view word;
  DirectiveCompiler compile;
};
void ErrorDirective() { CompileErrorDirective(LineNumber()); }
constexpr Directive kDirectives[] = {
    {"#ENABLE", CompileEnableDirective}, {"#DISABLE", CompileDisableDirective},
    {"#LOCAL", CompileLocalDirective},   {"#ERROR", ErrorDirective},
    {"#INCLUDE", CompileIncludeDirective}, {"#IF", CompileIfDirective},
    {"#ELSE", CompileElseDirective},     {"#ENDIF", CompileEndifDirective},
    {"#DEFINE", CompileDefineDirective}, {"#UNDEFINE", CompileUndefineDirective},
    {"#IFDEF", CompileIfdefDirective},   {"#IFNDEF", CompileIfndefDirective},
    {"#WHILE", CompileWhileDirective},   {"#ENDW", CompileEndwDirective},
};

constexpr std::string_view kInlineMnemonics[] = {
    "ANDWF",  "ADDWF",  "COMF",   "DECF",   "DECFSZ", "INCF",   "INCFSZ", "IORWF",  "MOVF",
    "RLF",    "RRF",    "SUBWF",  "SWAPF",  "XORWF",  "INFSNZ", "DCFSNZ", "RLNCF",  "RRNCF",
    "ADDWFC", "SUBFWB", "SUBWFB", "RLCF",   "RRCF",   "CLRF",   "MOVWF",  "MOVFW",  "TSTF",
    "SETF",   "TSTFSZ", "MULWF",  "MOVLB",  "CPFSEQ", "CPFSLT", "CPFSGT", "BCF",    "BSF",
    "BTFSC",  "BTFSS",  "BTG",    "ANDLW",  "IORLW",  "XORLW",  "MOVLW",  "RETLW",  "ADDLW",
    "SUBLW",  "MULLW",  "CLRW",   "CLRWDT", "NOP",    "OPTION", "RET",    "RETFIE", "DAW",
    "RESET",  "CLRC",   "CLRDC",  "CLRZ",   "SETC",   "SETDC",  "SETZ",   "SKPC",   "SKPDC",
    "SKPZ",   "SKPNC",  "SKPNDC", "SKPNZ",  "SKIP",   "TRIS",   "LGOTO",  "LJUMP",  "RCALL",
    "BRA",    "BN",     "BNN",    "BOV",    "BNOV",   "BC",     "BNC",    "BZ",     "BNZ",
    "BDC",    "BNDC",   "TBLRD",  "TBLWT",  "JUMP",   "SCALL",  "PUSH",   "POP",    "LFSR",
    "MOVFF",
};


}  // namespace

bool IsSettingName(const std::string& word, std::int32_t token) {
  const StatementWord* row = StatementRow(word, token);
  return row && row->role == Role::Setting;
}

bool DispatchStatementWord(const std::string& word, std::int32_t token) {
  const StatementWord* row = StatementRow(word, token);
  if (!row || (row->role != Role::Compile && row->role != Role::CompileAndRemind)) return false;
  if (!Core().In(row->cores)) {  // error 11 where only the 12-bit core refuses it, else the row's text
    ReportError(row->cores == kNot12 ? ERR_NOT_ON_CORE12 : ERR_TEXT, row->refusal);
    return true;
  }
  if (row->role == Role::CompileAndRemind && word != row->firstSpelling)
    ReportReminder(ERR_TEXT, word + " is recognised in TAVRIN+ but it's more appropriate to use " +
                                 std::string(row->firstSpelling));
  if (row->prologue == Prologue::Full) EmitStatementPrologue();
  if (row->prologue == Prologue::HookOnly) EmitDebugHook();
  row->compile.On(Core())();
  return true;
}

bool DispatchDirective(const std::string& word) {
  for (const Directive& directive : kDirectives) {
    if (word == directive.word) {
      directive.compile();
      return true;
    }
  }
  return false;
}

std::vector<std::string_view> StatementWords() {
  std::vector<std::string_view> words;
  for (const KeywordSpelling& k : KeywordSpellings())
    if (k.keywordClass == KC_STATEMENT) words.push_back(k.spelling);
  for (const StatementWord& row : kStatementWords)
    if (!row.text.empty()) words.push_back(row.text);
  for (std::string_view mnemonic : kInlineMnemonics) words.push_back(mnemonic);
  return words;
}

bool IsInlineMnemonic(const std::string& word) {
  static const WordSet mnemonics{std::span<const std::string_view>(kInlineMnemonics)};
  return mnemonics.Contains(word);
}

