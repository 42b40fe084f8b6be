// RETURN, JUMP, SET_BANK, RESET_BANK and the macro-parameter statements.
#include "emit/PlainStatements.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"

// Each statement handler here reads its operand from the shared statement buffer in the compiler
// state and either reports an error or emits assembler text. RETURN works together with the
// call-marker routines on cores with a software stack: both sides use S@STP as the pointer to the
// next free entry and ZQ4 as scratch. The bank statements and macro-parameter statements also
// affect which RAM bank later code assumes. The latter are driven by a table that gives the cores
// accepting each keyword and the float support it needs.
void CompileReturn() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  PeekToken();
  if (!st.Statement.wordBuffer.empty()) {
    ReportError(ERR_NOT_IN_THIS_VERSION, "PARAMETER PUSHING");
    return;
  }
  if (Core().Can(Capability::SoftwareStack)) {
    // The top entry of the software stack: 0 was pushed by a CALL, which
    // pops it again after the hardware return; any other number is a
    // GOSUB's, popped here and followed through the library's return table.
    DeclareSoftwareStack12();
    // S@STP points one past the top entry, so the decremented value goes to W only. The pointer
    // must stay unchanged on the zero path, where the CALL does the pop.
    EmitDecf("S@STP", 0);
    EmitMovwf("FSR");
    EmitMovfToW("INDF");
    EmitMovwf("ZQ4");
    // Clearing FSR also sets the Z flag, so the test of ZQ4 has to come after it.
    EmitClrf("FSR");
    EmitMovfToF("ZQ4");
    EmitSkpnz();
    EmitRetlw("0");
    EmitDecfToF("S@STP");
    // With codeSpace 2048 the target is 2048 - 2 - 4 = 2042; the division is integral.
    std::uint32_t words = static_cast<std::uint32_t>(st.Device.codeSpace);
    EmitJump(std::to_string(words - words / 1024 - 4));
  } else {
    if (VariableExists("DEBUG_STACK")) EmitDecf("DEBUG_STACK", 1);
    ResetRamBank();
    EmitLine("\tReturn");
  }
  CheckEndOfStatement();
}

// Both RETURN and PushCallMarker12 call this before using the stack, so either may come first in a
// program.
void DeclareSoftwareStack12() {
  for (const char* name : {"ZQ4", "S@ST", "S@ST1", "S@ST2", "S@ST3", "S@STP"}) EnsureSystemVariable(name);
}

// Pushes the 0 that tells RETURN to use the hardware return. W is parked in ZQ4 and reloaded at
// the end, so a value held in W survives the push.
void PushCallMarker12() {
  DeclareSoftwareStack12();
  ResetRamBank();
  EmitMovwf("ZQ4");
  EmitMovfToW("S@STP");
  // W already holds the old pointer, so the marker goes into the entry that was free while S@STP
  // moves past it.
  EmitIncf("S@STP", 1);
  EmitMovwf("FSR");
  EmitClrf("INDF");
  EmitClrf("FSR");
  EmitMovfToW("ZQ4");
}

// Undoes one PushCallMarker12 by moving the pointer alone; the entry keeps its contents until the
// next push overwrites it.
void PopCallMarker12() { EmitDecfToF("S@STP"); }

// The target is everything up to the end of the statement, upper-cased, with any blanks inside it
// kept. Only an empty target is rejected here; whether the label exists is not checked.
void CompileJump() {
  StatementBuffer& sb = State().Statement;
  SkipBlanksPeekChar();
  std::string target;
  while (sb.InsideLine() && !IsStatementEnd(sb.Current())) target += sb.Upper(sb.cursor++);
  if (target.empty())
    ReportError(ERR_SYNTAX, "");
  else
    EmitGoto(target);
}

void CompileSetBankStatement() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  PeekToken();
  std::string name = st.Statement.wordBuffer;
  // Cleared beforehand so that a type left by an earlier operand cannot trigger the BIT or
  // constant errors below.
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, name);
  if (st.Resolved.type == TC_BIT) {
    ReportError(ERR_TEXT, "Cannot set the BANK of a BIT type variable");
    return;
  }
  if (st.Resolved.type == TC_CONST) {
    ReportError(ERR_TEXT, "Cannot set the BANK using a numeric constant");
    return;
  }
  if (!name.empty() && FindVariable(false, name)) {
    // The name was only peeked at so far; this consumes it, so that the end-of-statement check
    // starts behind it.
    ReadTokenWithDots();
    CompileSetBank(st.Resolved.text);
    CheckEndOfStatement();
    return;
  }
  // An unknown name is passed on whole to the assembler, which takes the rest of the statement, so
  // no end check follows.
  ReadRestOfStatement();
  EmitLine("\tBANKSEL " + st.Statement.wordBuffer);
  ReportReminder(ERR_TEXT, "Variable not recognised by compiler, switching to MPASM's BANKSEL directive");
  ReportReminder(ERR_TEXT, "This will bypass the compiler's bank settings. Use with caution");
}

void CompileResetBank() {
  EmitSourceLineLabel();
  ForceResetRamBank();
  CheckEndOfStatement();
}

namespace {

// The conversion support a keyword needs before its macro can be used. Bit, byte and WREG sources
// share FROM_BYTE, and all float-to-integer forms share TO_INTEGER.
enum FloatPrep { NO_PREP, FROM_BYTE, FROM_WORD, FROM_DWORD, TO_INTEGER };

struct MacroParameterWord {
  const char* keyword;
  CoreSet cores;  // the cores that take it: off the 16-bit core error 28, on the 12-bit core error 11
  FloatPrep prep;
};

const MacroParameterWord kWords[] = {
    {"NUM_WREG", kAllCores, NO_PREP},        {"NUM_BYTE", kAllCores, NO_PREP},
    {"NUM_WORD", kAllCores, NO_PREP},        {"NUM_BIT", kAllCores, NO_PREP},
    {"BYTE_WREG", kAllCores, NO_PREP},       {"BYTE_BYTE", kAllCores, NO_PREP},
    {"BYTE_WORD", kAllCores, NO_PREP},       {"BYTE_BIT", kAllCores, NO_PREP},
    {"WORD_WREG", kAllCores, NO_PREP},       {"WORD_BYTE", kAllCores, NO_PREP},
    {"WORD_WORD", kAllCores, NO_PREP},       {"WORD_BIT", kAllCores, NO_PREP},
    {"BIT_WREG", kAllCores, NO_PREP},        {"BIT_BYTE", kAllCores, NO_PREP},
    {"BIT_WORD", kAllCores, NO_PREP},        {"BIT_BIT", kAllCores, NO_PREP},
    {"WREG_BYTE", kAllCores, NO_PREP},       {"WREG_WORD", kAllCores, NO_PREP},
    {"WREG_BIT", kAllCores, NO_PREP},        {"NUM_DWORD", kNot12, NO_PREP},
    {"BYTE_DWORD", kNot12, NO_PREP},     {"WORD_DWORD", kNot12, NO_PREP},
    {"BIT_DWORD", kNot12, NO_PREP},      {"WREG_DWORD", kNot12, NO_PREP},
    {"DWORD_WREG", kNot12, NO_PREP},     {"DWORD_BYTE", kNot12, NO_PREP},
    {"DWORD_WORD", kNot12, NO_PREP},     {"DWORD_BIT", kNot12, NO_PREP},
    {"DWORD_DWORD", kNot12, NO_PREP},    {"NUM_FLOAT", k16, NO_PREP},
    {"BYTE_FLOAT", k16, FROM_BYTE},  {"BIT_FLOAT", k16, FROM_BYTE},
    {"WREG_FLOAT", k16, FROM_BYTE},  {"WORD_FLOAT", k16, FROM_WORD},
    {"DWORD_FLOAT", k16, FROM_DWORD}, {"FLOAT_WREG", k16, TO_INTEGER},
    {"FLOAT_BYTE", k16, TO_INTEGER}, {"FLOAT_WORD", k16, TO_INTEGER},
    {"FLOAT_BIT", k16, TO_INTEGER},  {"FLOAT_DWORD", k16, TO_INTEGER},
    {"FLOAT_FLOAT", kNot12, NO_PREP},    {"RETURN_WREG", kNot12, NO_PREP},
    {"RETURN_BIT", kNot12, NO_PREP},     {"RETURN_BYTE", kNot12, NO_PREP},
    {"RETURN_WORD", kNot12, NO_PREP},    {"RETURN_DWORD", kNot12, NO_PREP},
    {"RETURN_FLOAT", kNot12, NO_PREP},
};

// The map is built on the first call and keeps views and pointers into kWords, which lives as long
// as the program. Matching is case-sensitive, so keywords must arrive in upper case; an unknown
// one gives null.
const MacroParameterWord* FindWord(const std::string& keyword) {
  static const auto byKeyword = [] {
    std::unordered_map<std::string_view, const MacroParameterWord*> words;
    for (const MacroParameterWord& word : kWords) words.emplace(word.keyword, &word);
    return words;
  }();
  const auto found = byKeyword.find(keyword);
  return found == byKeyword.end() ? nullptr : found->second;
}

} // namespace

bool IsMacroParameterKeyword(const std::string& keyword) { return FindWord(keyword) != nullptr; }

// For example, WORD_FLOAT requests FloatLibrary and FLO@1632U, declares the conversion variables
// and emits the word_float macro with the rest of the statement as its arguments. An unknown
// keyword does nothing.
void CompileMacroParameterStatement(const std::string& keyword) {
  const MacroParameterWord* word = FindWord(keyword);
  if (!word) return;
  if (!Core().In(word->cores)) {
    // The core set decides the error as well as the refusal. Returning here leaves no library
    // request or variable behind for a macro that is never emitted.
    ReportError(word->cores == k16 ? ERR_MACRO_CALL_ONLY_CORE16 : ERR_NOT_ON_CORE12, keyword);
    return;
  }
  LibraryRequestSet& requests = State().Requests;
  if (word->prep != NO_PREP) requests.Request("FloatLibrary");
  switch (word->prep) {
  case FROM_BYTE: requests.Request("FLO@0832U"); break;
  case FROM_WORD: requests.Request("FLO@1632U"); break;
  case FROM_DWORD: requests.Request("FLO@3232S"); break;
  default: break;
  }
  if (word->prep == FROM_BYTE || word->prep == FROM_WORD || word->prep == FROM_DWORD) DeclareFloatConversionVars();
  if (word->prep == TO_INTEGER) {
    DeclareFloatToIntegerVars();
    requests.Request("INT@3232");
  }
  ReadRestOfStatement();
  std::string macro = keyword;
  // The cast to unsigned char keeps tolower defined for characters with a negative value.
  for (char& c : macro) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EmitLine("\t" + macro + " " + State().Statement.wordBuffer);
  // The macros leave the code in bank 0, all but the RETURN_ forms.
  if (macro.rfind("return_", 0) != 0) State().Emit.BankCache = 0;
}
