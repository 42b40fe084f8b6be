#include "driver/DispatchTables.h"

#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "driver/Dispatcher.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Tokens.h"
#include "driver/StatementCompilers.h"
#include "declarations/DeviceDirectives.h"
#include "declarations/InlineAsm.h"
#include "emit/Mnemonics.h"

namespace {

enum class Prologue : std::uint8_t { None, Full, HookOnly };

// One statement word of the chain: by text when text is set, else by token.
struct StatementWord {
  std::string_view text;  // empty: matched by its token
  std::int32_t token;
  Prologue prologue;
  CoreGate refuse;
  ErrorCode code;       // report of a refusal: 11 (with the text) or 1
  const char* refusal;  // its text
  void (*compile)();
};

std::uint32_t LineNumber() { return State().CurrentLineNumber + 1; }

// Statement forms of the compilers that also serve as value functions.
template <void (*F)(int, std::uint8_t, const std::string&, std::uint8_t)>
void StatementForm() {
  F(kStatementForm, 0, std::string(), 0);
}

// Core variants, chosen after the prologue.
void Button() { IsCore12() ? CompileButtonCore12() : CompileButton(); }
void Print() { IsCore12() ? CompilePrintCore12() : CompilePrint(); }
void Rsout() { IsCore12() ? CompileRsoutCore12() : CompileRsout(); }
void Rsin() { IsCore12() ? CompileRsinCore12() : CompileRsin(); }
void Cdata() { IsCore14() ? CompileCdataCore14() : CompileCdataCore16(); }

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

// DIM builds the table in passes 2 and 3; pass 4 keeps what pass 3 built.
void Dim() {
  if (State().CompilePass == 2 || State().CompilePass == 3) CompileDim();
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
constexpr CoreGate G0 = CoreGate::None;
constexpr CoreGate G12 = CoreGate::Core12;

// The statement words, in test order.
constexpr StatementWord kStatementWords[] = {
    {{}, TK_LOOKUP, P, G0, 0, nullptr, StatementForm<CompileLookup>},
    {{}, TK_LOOKUPL, P, G0, 0, nullptr, StatementForm<CompileLookupl>},
    {{}, TK_LOOKDOWN, P, G0, 0, nullptr, StatementForm<CompileLookdown>},
    {{}, TK_LOOKDOWNL, P, G0, 0, nullptr, StatementForm<CompileLookdownl>},
    {{}, TK_ADIN, P, G0, 0, nullptr, StatementForm<CompileAdin>},
    {{}, TK_PULSIN, P, G0, 0, nullptr, StatementForm<CompilePulsin>},
    {{}, TK_POT, P, G0, 0, nullptr, StatementForm<CompilePot>},
    {{}, TK_RCIN, P, G0, 0, nullptr, StatementForm<CompileRcin>},
    {{}, TK_COUNTER, P, G0, 0, nullptr, StatementForm<CompileCounter>},
    {"DEC", -1, P, G0, 0, nullptr, CompileDec},
    {"DECREMENT", -1, P, G0, 0, nullptr, CompileDec},
    {"ASM", -1, N, G0, 0, nullptr, AsmBlock},
    {"ASM-", -1, N, G0, 0, nullptr, AsmBlock},
    {{}, TK_BUTTON, P, G0, 0, nullptr, Button},
    {{}, TK_PORTB_PULLUPS, N, G0, 0, nullptr, CompilePortbPullups},
    {{}, TK_ALL_DIGITAL, N, G0, 0, nullptr, CompileAllDigital},
    {"EXIT_DEBUG", -1, N, G0, 0, nullptr, CompileExitDebug},
    {{}, TK_ROL, P, G0, 0, nullptr, Rol},
    {{}, TK_ROR, P, G0, 0, nullptr, Ror},
    {{}, TK_BSTART, N, G0, 0, nullptr, BusPrimitive<TK_BSTART>},
    {{}, TK_BRESTART, N, G0, 0, nullptr, BusPrimitive<TK_BRESTART>},
    {{}, TK_BSTOP, N, G0, 0, nullptr, BusPrimitive<TK_BSTOP>},
    {{}, TK_BUSACK, N, G0, 0, nullptr, BusPrimitive<TK_BUSACK>},
    {{}, TK_HBSTART, N, G0, 0, nullptr, BusPrimitive<TK_HBSTART>},
    {{}, TK_HBRESTART, N, G0, 0, nullptr, BusPrimitive<TK_HBRESTART>},
    {{}, TK_HBSTOP, N, G0, 0, nullptr, BusPrimitive<TK_HBSTOP>},
    {{}, TK_HBUSACK, N, G0, 0, nullptr, BusPrimitive<TK_HBUSACK>},
    {{}, TK_BUSOUT, P, G0, 0, nullptr, CompileBusout},
    {{}, TK_HBUSOUT, P, G0, 0, nullptr, CompileHbusout},
    {{}, TK_I2CWRITE, N, CoreGate::Always, ERR_TEXT, "I2CWRITE command not supported. Use BUSOUT instead", Nothing},
    {{}, TK_BUSIN, P, G0, 0, nullptr, CompileBusin},
    {{}, TK_HBUSIN, P, G0, 0, nullptr, CompileHbusin},
    {{}, TK_I2CREAD, N, CoreGate::Always, ERR_TEXT, "I2CREAD command not supported. Use BUSIN instead", Nothing},
    {{}, TK_BRANCH, P, G0, 0, nullptr, CompileBranch},
    {{}, TK_BRANCHL, P, G0, 0, nullptr, CompileBranchl},
    {{}, TK_CONFIG, N, G0, 0, nullptr, CompileConfig},
    {{}, TK_LOADBIT, P, G0, 0, nullptr, CompileLoadbit},
    {{}, TK_SETBIT, P, G0, 0, nullptr, CompileSetbit},
    {{}, TK_CLEARBIT, P, G0, 0, nullptr, CompileClearbit},
    {{}, TK_CLS, N, G0, 0, nullptr, Cls},
    {{}, TK_CURSOR, P, G12, ERR_NOT_ON_CORE12, "CURSOR command", CompileCursor},
    {{}, TK_CLEAR, P, G0, 0, nullptr, CompileClear},
    {{}, TK_CALL, P, G0, 0, nullptr, Call},
    {{}, TK_CONTEXT, N, G12, ERR_NOT_ON_CORE12, "CONTEXT", CompileContext},
    {"WRITECODE", -1, N, CoreGate::Always, ERR_TEXT, "WRITECODE not supported. Use CWRITE instead", Nothing},
    {"READCODE", -1, N, CoreGate::Always, ERR_TEXT, "READCODE not supported. Use CREAD instead", Nothing},
    {"ERASECODE", -1, N, CoreGate::Always, ERR_TEXT, "ERASECODE not supported. Use CERASE instead", Nothing},
    {{}, TK_CWRITE, P, G12, ERR_NOT_ON_CORE12, "CWRITE", CompileCwrite},
    {{}, TK_CERASE, P, CoreGate::Core12Or14, ERR_TEXT, "CERASE only supported with 18 series devices", CompileCerase},
    {{}, TK_DATA, N, G12, ERR_NOT_ON_CORE12, "DATA", CompileData},
    {{}, TK_LDATA, N, G12, ERR_NOT_ON_CORE12, "LDATA", CompileLdata},
    {{}, TK_CDATA, N, G12, ERR_NOT_ON_CORE12, "CDATA", Cdata},
    {{}, TK_EDATA, N, G12, ERR_NOT_ON_CORE12, "EDATA", CompileEdata},
    {"EEPROM", -1, N, CoreGate::Always, ERR_TEXT, "EEPROM command not supported. Use EDATA instead", Nothing},
    {{}, TK_DIM, N, G0, 0, nullptr, Dim},
    {{}, TK_SYMBOL, N, G0, 0, nullptr, CompileSymbol},
    {{}, TK_DEFINE, N, G0, 0, nullptr, CompileDefine},
    {{}, TK_DTMFOUT, P, G12, ERR_NOT_ON_CORE12, "DTMFOUT", CompileDtmfout},
    {{}, TK_FREQOUT, P, G12, ERR_NOT_ON_CORE12, "FREQOUT", CompileFreqout},
    {{}, TK_DELAYMS, P, G0, 0, nullptr, CompileDelayms},
    {{}, TK_DELAYUS, P, G0, 0, nullptr, CompileDelayus},
    {"WRITE", -1, N, CoreGate::Always, ERR_TEXT, "WRITE command not supported. Use EWRITE instead", Nothing},
    {{}, TK_EWRITE, P, G12, ERR_NOT_ON_CORE12, "EWRITE", CompileEwrite},
    {{}, TK_END, N, G0, 0, nullptr, CompileEnd},
    {{}, TK_FOR, P, G0, 0, nullptr, CompileFor},
    {{}, TK_GOTO, P, G0, 0, nullptr, CompileGoto},
    {{}, TK_GOSUB, P, G0, 0, nullptr, CompileGosub},
    {{}, TK_HIGH, P, G0, 0, nullptr, CompileHigh},
    {{}, TK_HSEROUT, P, G0, 0, nullptr, CompileHserout},
    {{}, TK_HSEROUT2, P, G0, 0, nullptr, CompileHserout2},
    {{}, TK_HRSOUT, P, G0, 0, nullptr, CompileHrsout},
    {{}, TK_HRSOUT2, P, G0, 0, nullptr, CompileHrsout2},
    {{}, TK_HSERIN, P, G0, 0, nullptr, CompileHserin},
    {{}, TK_HSERIN2, P, G0, 0, nullptr, CompileHserin2},
    {{}, TK_HRSIN, P, G0, 0, nullptr, CompileHrsin},
    {{}, TK_HRSIN2, P, G0, 0, nullptr, CompileHrsin2},
    {{}, TK_INCLUDE, N, G0, 0, nullptr, CompileInclude},
    {{}, TK_INPUT, P, G0, 0, nullptr, CompileInput},
    {{}, TK_INC, P, G0, 0, nullptr, CompileInc},
    {{}, TK_IF, P, G0, 0, nullptr, If},
    {{}, TK_SELECT, P, G0, 0, nullptr, Select},
    {{}, TK_LCDWRITE, P, G12, ERR_NOT_ON_CORE12, "LCDWRITE", CompileLcdwrite},
    {{}, TK_LOW, P, G0, 0, nullptr, CompileLow},
    {{}, TK_LET, N, G0, 0, nullptr, CompileLet},
    {"MACRO_PARAMS", -1, N, G0, 0, nullptr, CompileMacroParams},
    {{}, TK_NEXT, P, G0, 0, nullptr, Nothing},
    {{}, TK_ORG, N, G0, 0, nullptr, CompileOrg},
    {{}, TK_OUTPUT, P, G0, 0, nullptr, CompileOutput},
    {{}, TK_OREAD, P, G0, 0, nullptr, CompileOread},
    {{}, TK_OWRITE, P, G0, 0, nullptr, CompileOwrite},
    {{}, TK_PLOT, P, G12, ERR_NOT_ON_CORE12, "PLOT", Plot},
    {{}, TK_CIRCLE, P, G12, ERR_NOT_ON_CORE12, "CIRCLE", CompileCircle},
    {{}, TK_BOX, P, G12, ERR_NOT_ON_CORE12, "BOX", CompileBox},
    {{}, TK_LINE, P, G12, ERR_NOT_ON_CORE12, "LINE", CompileLine},
    {{}, TK_LINETO, P, G12, ERR_NOT_ON_CORE12, "LINETO", CompileLineto},
    {{}, TK_PRINT, P, G0, 0, nullptr, Print},
    {{}, TK_HPWM, P, G0, 0, nullptr, CompileHpwm},
    {{}, TK_PWM, P, G0, 0, nullptr, CompilePwm},
    {{}, TK_PULSOUT, P, G0, 0, nullptr, CompilePulsout},
    {{}, TK_POKE, P, G0, 0, nullptr, CompilePoke},
    {"POKECODE", -1, N, CoreGate::Always, ERR_TEXT, "POKECODE command not supported, use CWRITE instead", Nothing},
    {"PEEKCODE", -1, N, CoreGate::Always, ERR_TEXT, "PEEKCODE command not supported, use CREAD instead", Nothing},
    {{}, TK_RETURN, P, G0, 0, nullptr, CompileReturn},
    {{}, TK_REMARKS, N, G0, 0, nullptr, CompileRemarks},
    {{}, TK_READ, P, G12, ERR_NOT_ON_CORE12, "READ", CompileRead},
    {{}, TK_SEED, P, G0, 0, nullptr, CompileSeed},
    {{}, TK_RANDOM, P, G0, 0, nullptr, StatementForm<CompileRandom>},
    {{}, TK_RESTORE, P, G12, ERR_NOT_ON_CORE12, "RESTORE", CompileRestore},
    {{}, TK_REM, N, G0, 0, nullptr, CompileRem},
    {{}, TK_RSOUT, P, G0, 0, nullptr, Rsout},
    {{}, TK_RSIN, P, G0, 0, nullptr, Rsin},
    {{}, TK_SERVO, P, G0, 0, nullptr, CompileServo},
    {{}, TK_SET_OSCCAL, P, G0, 0, nullptr, CompileSetOsccal},
    {{}, TK_SLEEP, P, G0, 0, nullptr, CompileSleep},
    {{}, TK_SNOOZE, P, G0, 0, nullptr, CompileNap},
    {{}, TK_SOUND, P, G0, 0, nullptr, CompileSound},
    {{}, TK_SOUND2, P, G0, 0, nullptr, CompileSound2},
    {{}, TK_SET, P, G0, 0, nullptr, CompileSet},
    {{}, TK_SHIN, P, G0, 0, nullptr, CompileShin},
    {{}, TK_SHOUT, P, G0, 0, nullptr, CompileShout},
    {{}, TK_STR, P, G12, ERR_NOT_ON_CORE12, "STR command", CompileStr},
    {{}, TK_STRN, P, G12, ERR_NOT_ON_CORE12, "STRN command", CompileStrn},
    {{}, TK_SWAP, P, G0, 0, nullptr, CompileSwap},
    {{}, TK_SERIN, P, G12, ERR_NOT_ON_CORE12, "SERIN", CompileSerin},
    {{}, TK_SEROUT, P, G12, ERR_NOT_ON_CORE12, "SEROUT", CompileSerout},
    {{}, TK_STOP, N, G0, 0, nullptr, CompileStop},
    {{}, TK_TOGGLE, P, G0, 0, nullptr, CompileToggle},
    {{}, TK_UNPLOT, P, G12, ERR_NOT_ON_CORE12, "UNPLOT", Unplot},
    {{}, TK_USBIN, N, G0, 0, nullptr, UsbStatement<CompileUsbin>},
    {{}, TK_USBOUT, N, G0, 0, nullptr, UsbStatement<CompileUsbout>},
    {{}, TK_USBINIT, N, G0, 0, nullptr, CompileUsbinit},
    {{}, TK_XIN, P, G12, ERR_NOT_ON_CORE12, "XIN", CompileXin},
    {{}, TK_XOUT, P, G12, ERR_NOT_ON_CORE12, "XOUT", CompileXout},
    {{}, TK_WHILE, P, G0, 0, nullptr, While},
    {{}, TK_REPEAT, Prologue::HookOnly, G0, 0, nullptr, Repeat},
    {{}, TK_S_ASM, P, G0, 0, nullptr, CompileSAsm},
};

// Synonyms that compile as another word, with the reminder that says so.
struct SynonymReminder {
  std::string_view word;
  const char* better;
};
constexpr SynonymReminder kSynonymReminders[] = {
    {"RCTIME", "RCIN"},   {"COUNT", "COUNTER"}, {"PAUSE", "DELAYMS"}, {"PAUSEUS", "DELAYUS"},
    {"OWIN", "OREAD"},    {"OWOUT", "OWRITE"},  {"LCDOUT", "PRINT"},  {"DEBUG", "RSOUT"},
    {"DEBUGIN", "RSIN"},  {"SHIFTIN", "SHIN"},  {"SHIFTOUT", "SHOUT"},
};

bool Refused(CoreGate gate) {
  switch (gate) {
    case CoreGate::Always: return true;
    case CoreGate::Core12: return IsCore12();
    case CoreGate::Core12Or14: return !IsCore16();
    default: return false;
  }
}

// Setting names tested by text; the others are tested by token.
constexpr std::string_view kSettingTexts[] = {
    "LIBRARY_CORE",         "WARNINGS",             "REMINDERS",            "GLCD_EXTERNAL_PRINT",
    "INTERNAL_BUS",         "BUS_SCL",              "BANKA_START",          "BANKA_END",
    "LABEL_BANK_RESETS",    "FSR_CONTEXT_SAVE",     "QUIRN_COMPATIBLE_SIN", "QUIRN_COMPATIBLE_COS",
    "QUIRN_COMPATIBLE_SQR", "MAX_MACRO_PARAMS",
};

bool IsSettingToken(std::int32_t t) {
  static constexpr std::int32_t kSingles[] = {272, 286, 287, 288, 273, 264, 262, 263, 265, 266, 267,
                                             134, 320, 274, 319, 338, 155, 108, 201, 295, 296};
  for (std::int32_t single : kSingles)
    if (t == single) return true;
  return (t >= 136 && t <= 154) || (t >= 345 && t <= 350) || (t >= 156 && t <= 169) ||
         (t >= 364 && t <= 367) || (t >= 170 && t <= 178) || (t >= 186 && t <= 198);
}

// "BANK0_START" ... "BANK15_END".
bool IsBankSettingName(std::string_view word) {
  if (word.substr(0, 4) != "BANK") return false;
  std::size_t i = 4, digits = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++digits;
  if (digits == 0 || digits > 2) return false;
  const int bank = std::stoi(std::string(word.substr(4, digits)));
  const std::string_view rest = word.substr(i);
  return bank <= 15 && (digits == 1 || word[4] != '0') && (rest == "_START" || rest == "_END");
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

constexpr MacroParameterWord kMacroParameterWords[] = {
    {"NUM_WREG", G0},          {"NUM_BYTE", G0},          {"NUM_WORD", G0},
    {"NUM_BIT", G0},           {"BYTE_WREG", G0},         {"BYTE_BYTE", G0},
    {"BYTE_WORD", G0},         {"BYTE_BIT", G0},          {"WORD_WREG", G0},
    {"WORD_BYTE", G0},         {"WORD_WORD", G0},         {"WORD_BIT", G0},
    {"BIT_WREG", G0},          {"BIT_BYTE", G0},          {"BIT_WORD", G0},
    {"BIT_BIT", G0},           {"WREG_BYTE", G0},         {"WREG_WORD", G0},
    {"WREG_BIT", G0},          {"NUM_DWORD", G12},        {"BYTE_DWORD", G12},
    {"WORD_DWORD", G12},       {"BIT_DWORD", G12},        {"WREG_DWORD", G12},
    {"DWORD_WREG", G12},       {"DWORD_BYTE", G12},       {"DWORD_WORD", G12},
    {"DWORD_DWORD", G12},      {"DWORD_BIT", G12},        {"NUM_FLOAT", CoreGate::Core12Or14},
    {"BYTE_FLOAT", CoreGate::Core12Or14},  {"DWORD_FLOAT", CoreGate::Core12Or14},
    {"WORD_FLOAT", CoreGate::Core12Or14},  {"BIT_FLOAT", CoreGate::Core12Or14},
    {"WREG_FLOAT", CoreGate::Core12Or14},  {"FLOAT_WREG", CoreGate::Core12Or14},
    {"FLOAT_BYTE", CoreGate::Core12Or14},  {"FLOAT_WORD", CoreGate::Core12Or14},
    {"FLOAT_DWORD", CoreGate::Core12Or14}, {"FLOAT_BIT", CoreGate::Core12Or14},
    {"FLOAT_FLOAT", G12},      {"RETURN_WREG", G12},      {"RETURN_BIT", G12},
    {"RETURN_BYTE", G12},      {"RETURN_WORD", G12},      {"RETURN_DWORD", G12},
    {"RETURN_FLOAT", G12},
};

}  // namespace

bool IsSettingName(const std::string& word, std::int32_t token) {
  if (IsSettingToken(token) || IsBankSettingName(word)) return true;
  for (std::string_view text : kSettingTexts)
    if (word == text) return true;
  return false;
}

bool DispatchStatementWord(const std::string& word, std::int32_t token) {
  for (const StatementWord& entry : kStatementWords) {
    const bool matches = !entry.text.empty() ? word == entry.text : (token >= 0 && token == entry.token);
    if (!matches) continue;
    if (entry.refuse != CoreGate::None && Refused(entry.refuse)) {
      ReportError(entry.code, entry.refusal);
      return true;
    }
    for (const SynonymReminder& synonym : kSynonymReminders)
      if (word == synonym.word)
        ReportReminder(ERR_TEXT, std::string(synonym.word) +
                              " is recognised in TAVRIN+ but it's more appropriate to use " + synonym.better);
    if (entry.prologue == Prologue::Full) EmitStatementPrologue();
    if (entry.prologue == Prologue::HookOnly) EmitDebugHook();
    entry.compile();
    return true;
  }
  return false;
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

bool IsInlineMnemonic(const std::string& word) {
  for (std::string_view mnemonic : kInlineMnemonics)
    if (word == mnemonic) return true;
  return false;
}

const MacroParameterWord* FindMacroParameterWord(const std::string& word) {
  for (const MacroParameterWord& entry : kMacroParameterWords)
    if (word == entry.word) return &entry;
  return nullptr;
}
