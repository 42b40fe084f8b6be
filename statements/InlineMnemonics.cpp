// Inline mnemonics: the table of the regular ones, the words with forms of
// their own, and the decrement-and-jump family.
#include "statements/InlineMnemonics.h"

#include <iterator>
#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "emit/Instructions.h"
#include "emit/Mnemonics.h"
#include "emit/PlainStatements.h"
#include "operators/Integer_addition.h"
#include "operators/Integer_subtraction.h"

void CompileCall(int call);  // CALL and SCALL

namespace {


StatementBuffer& Buffer() { return State().Statement; }

// How a regular mnemonic reads its operand and what it writes.
enum class Shape : std::uint8_t {
  RegisterWithDestination,  // register, then ",W" or ",F"
  Register,                 // register; the line ends in the row's suffix
  Bit,                      // register,bit
  Literal,                  // literal through the row's emitter
  Line,                     // no operand: the row's line
};

// When a mnemonic another core lacks is refused: before or after its
// operand is read.
enum class Refusal : std::uint8_t { Early, Late };

struct Mnemonic {
  std::string_view word;
  Shape shape;
  CoreSet cores;  // the cores that take it: off the 16-bit core error 16, on the 12-bit core error 11
  Refusal refusal;
  std::string_view instruction;  // its row in the instruction table (emit/Instructions.h)
  bool coreSpelling = false;     // written as that row spells it on the 16-bit core (RLCF)
  const char* suffix = "";       // Shape::Register: after the operand; Shape::Line: the operand
};

using S = Shape;
using R = Refusal;

// Written as the program spells them (RLF stays Rlf on the 16-bit core).
constexpr Mnemonic kMnemonics[] = {
    {"ANDWF", S::RegisterWithDestination, kAllCores, R::Early, "Andwf"},
    {"ADDWF", S::RegisterWithDestination, kAllCores, R::Early, "Addwf"},
    {"COMF", S::RegisterWithDestination, kAllCores, R::Early, "Comf"},
    {"DECF", S::RegisterWithDestination, kAllCores, R::Early, "Decf"},
    {"DECFSZ", S::RegisterWithDestination, kAllCores, R::Early, "Decfsz"},
    {"INCF", S::RegisterWithDestination, kAllCores, R::Early, "Incf"},
    {"INCFSZ", S::RegisterWithDestination, kAllCores, R::Early, "Incfsz"},
    {"IORWF", S::RegisterWithDestination, kAllCores, R::Early, "Iorwf"},
    {"MOVF", S::RegisterWithDestination, kAllCores, R::Early, "Movf"},
    {"RLF", S::RegisterWithDestination, kAllCores, R::Early, "Rlf"},
    {"RRF", S::RegisterWithDestination, kAllCores, R::Early, "Rrf"},
    {"SUBWF", S::RegisterWithDestination, kAllCores, R::Early, "Subwf"},
    {"SWAPF", S::RegisterWithDestination, kAllCores, R::Early, "Swapf"},
    {"XORWF", S::RegisterWithDestination, kAllCores, R::Early, "Xorwf"},
    {"INFSNZ", S::RegisterWithDestination, k16, R::Early, "Infsnz"},
    {"DCFSNZ", S::RegisterWithDestination, k16, R::Early, "Dcfsnz"},
    {"RLNCF", S::RegisterWithDestination, k16, R::Early, "Rlncf"},
    {"RRNCF", S::RegisterWithDestination, k16, R::Early, "Rrncf"},
    {"ADDWFC", S::RegisterWithDestination, k16, R::Early, "Addwfc"},
    {"SUBFWB", S::RegisterWithDestination, k16, R::Early, "Subfwb"},
    {"SUBWFB", S::RegisterWithDestination, k16, R::Early, "Subwfb"},
    {"RLCF", S::RegisterWithDestination, kAllCores, R::Early, "Rlf", true},
    {"RRCF", S::RegisterWithDestination, kAllCores, R::Early, "Rrf", true},
    {"CLRF", S::Register, kAllCores, R::Early, "Clrf"},
    {"MOVWF", S::Register, kAllCores, R::Early, "Movwf"},
    {"MOVFW", S::Register, kAllCores, R::Early, "Movf", false, ",W"},
    {"TSTF", S::Register, kAllCores, R::Early, "Movf", false, ",F"},
    {"TSTFSZ", S::Register, k16, R::Late, "Tstfsz"},
    {"MULWF", S::Register, k16, R::Late, "Mulwf"},
    {"MOVLB", S::Register, k16, R::Late, "Movlb"},
    {"CPFSEQ", S::Register, k16, R::Late, "Cpfseq"},
    {"CPFSLT", S::Register, k16, R::Late, "Cpfslt"},
    {"CPFSGT", S::Register, k16, R::Late, "Cpfsgt"},
    {"BCF", S::Bit, kAllCores, R::Early, "Bcf"},
    {"BSF", S::Bit, kAllCores, R::Early, "Bsf"},
    {"BTFSC", S::Bit, kAllCores, R::Early, "Btfsc"},
    {"BTFSS", S::Bit, kAllCores, R::Early, "Btfss"},
    {"BTG", S::Bit, k16, R::Late, "Btg"},
    {"ANDLW", S::Literal, kAllCores, R::Early, "Andlw"},
    {"IORLW", S::Literal, kAllCores, R::Early, "Iorlw"},
    {"XORLW", S::Literal, kAllCores, R::Early, "Xorlw"},
    {"MOVLW", S::Literal, kAllCores, R::Early, "Movlw"},
    {"RETLW", S::Literal, kAllCores, R::Early, "Retlw"},
    {"ADDLW", S::Literal, kNot12, R::Early, "Addlw"},
    {"SUBLW", S::Literal, kNot12, R::Early, "Sublw"},
    {"MULLW", S::Literal, k16, R::Late, "Mullw"},
    {"RET", S::Line, kAllCores, R::Early, "Return"},
    {"DAW", S::Line, k16, R::Early, "Daw"},
    {"RESET", S::Line, k16, R::Early, "Reset"},
    {"CLRC", S::Line, kAllCores, R::Early, "Bcf", false, "STATUS,C"},
    {"CLRDC", S::Line, kAllCores, R::Early, "Bcf", false, "STATUS,1"},
    {"CLRZ", S::Line, kAllCores, R::Early, "Bcf", false, "STATUS,Z"},
    {"SETC", S::Line, kAllCores, R::Early, "Bsf", false, "STATUS,C"},
    {"SETDC", S::Line, kAllCores, R::Early, "Bsf", false, "STATUS,1"},
    {"SETZ", S::Line, kAllCores, R::Early, "Bsf", false, "STATUS,Z"},
    {"SKPC", S::Line, kAllCores, R::Early, "Btfss", false, "STATUS,C"},
    {"SKPDC", S::Line, kAllCores, R::Early, "Btfss", false, "STATUS,1"},
    {"SKPZ", S::Line, kAllCores, R::Early, "Btfss", false, "STATUS,Z"},
    {"SKPNC", S::Line, kAllCores, R::Early, "Btfsc", false, "STATUS,C"},
    {"SKPNDC", S::Line, kAllCores, R::Early, "Btfsc", false, "STATUS,1"},
    {"SKPNZ", S::Line, kAllCores, R::Early, "Btfsc", false, "STATUS,Z"},
};

// The instruction of each row, found when the rows are first used; a row
// whose instruction is not in the table (or cannot be written in its shape)
// is a fault that refuses every inline mnemonic.
struct LoadedMnemonics {
  const Instruction* instructions[std::size(kMnemonics)] = {};
  std::string fault;
};

const LoadedMnemonics& Loaded() {
  static const LoadedMnemonics loaded = [] {
    LoadedMnemonics l;
    for (std::size_t i = 0; i < std::size(kMnemonics); ++i) {
      const Mnemonic& m = kMnemonics[i];
      const Instruction* instruction = FindInstruction(m.instruction);
      const bool fits = instruction && (m.shape != S::Literal || instruction->file) &&
                        (!m.coreSpelling || CoreRecordOf(k16).Spelling(instruction->name) != instruction->name);
      if (!fits && l.fault.empty()) l.fault = std::string(m.word) + " " + std::string(m.instruction);
      l.instructions[i] = instruction;
    }
    return l;
  }();
  return loaded;
}

// ",W" for a destination W or 0, ",F" for F, 1 or none. Only a destination
// is taken: any other text is left for the end of the statement to report,
// not read as F.
std::string DestinationLetter() {
  StatementBuffer& sb = Buffer();
  const char c = SkipBlanksPeekChar();
  const bool letter = c == 'W' || c == '0' || c == 'F' || c == '1';
  if (!sb.InsideLine() || !letter || IsNameChar(sb.Upper(sb.cursor + 1))) return ",F";
  ++sb.cursor;
  return c == 'W' || c == '0' ? ",W" : ",F";
}

// A skip the program writes in BASIC stands in a block of its own: a block
// of assembler right after it joins it, and the selection of that block's
// page goes in front of the skip, never between the skip and what it skips.
bool IsSkipWord(const std::string& word) {
  return word == "BTFSC" || word == "BTFSS" || word == "DECFSZ" || word == "INCFSZ" || word.rfind("SKP", 0) == 0;
}

void CompileRegularInstruction(const std::string& word, const Mnemonic& m, const Instruction& instruction);

void CompileRegular(const std::string& word, const Mnemonic& m, const Instruction& instruction) {
  if (!IsSkipWord(word)) return CompileRegularInstruction(word, m, instruction);
  BeginOwnPageBlock();
  CompileRegularInstruction(word, m, instruction);
  EndOwnPageBlock();
}

void CompileRegularInstruction(const std::string& word, const Mnemonic& m, const Instruction& instruction) {
  if (m.refusal == R::Early && RefusedOnCore(word, m.cores)) return;
  const std::string text(m.coreSpelling ? InstructionName(instruction) : instruction.name);
  if (m.shape == S::Line) {
    EmitRaw(text, m.suffix);
    return;
  }
  const int kind = m.shape == S::Literal ? kLiteralOperand
                   : m.shape == S::Bit   ? kBitOperand
                                         : kRegisterOperand;
  CompileMnemonicOperand(kind);
  const std::string operand = Buffer().wordBuffer;
  if (m.refusal == R::Late && RefusedOnCore(word, m.cores)) return;
  switch (m.shape) {
    case S::Literal: EmitInstruction(instruction, operand); break;
    case S::RegisterWithDestination:
      EmitRaw(text, operand + DestinationLetter());
      break;
    default: EmitRaw(text, operand + m.suffix); break;
  }
}

// The rest of the statement, upper-cased, blanks dropped (TBLRD * + -> *+).
std::string UpperRestWithoutBlanks() {
  StatementBuffer& sb = Buffer();
  std::string text;
  while (sb.InsideLine() && !IsStatementEnd(sb.Current())) {
    const char c = sb.Upper(sb.cursor++);
    if (c != ' ' && c != '\t') text += c;
  }
  return text;
}

std::string RawRest() {
  ReadRestOfStatement();
  return Buffer().wordBuffer;
}

std::string PeekedWord() {
  PeekToken();
  return Buffer().wordBuffer;
}

std::string ReadWord() {
  ReadTokenWithDots();
  return Buffer().wordBuffer;
}

// BC, BNC, BZ, BNZ, BDC, BNDC: a branch on the 16-bit core, a flag test and a
// Goto elsewhere.
void CompileFlagBranch(const std::string& word, const char* test) {
  if (Core().Can(Capability::Branches)) {
    std::string mnemonic = word;
    for (std::size_t i = 1; i < mnemonic.size(); ++i) mnemonic[i] = static_cast<char>(mnemonic[i] - 'A' + 'a');
    EmitRaw(mnemonic, RawRest());
    return;
  }
  ReportWarning(WARN_TWO_PART_MNEMONIC, word);
  EmitRawLine(test);
  CompileJump();
}

void CompileRetfie(const std::string& word) {
  if (RefusedOnCore(word, kNot12)) return;
  if (IsCore16()) {
    const std::string next = PeekedWord();
    if (next == "FAST" || next == "1") {
      ReadWord();
      EmitRaw("Retfie", "1");
      return;
    }
  }
  EmitRetfie();
}

void CompileSetf() {
  CompileMnemonicOperand(kRegisterOperand);
  const std::string x = Buffer().wordBuffer;
  if (Core().Can(Capability::Setf)) {
    EmitRaw("Setf", x);
    return;
  }
  ReportWarning(WARN_TWO_PART_MNEMONIC, "SETF");
  EmitRaw("Clrf", x);
  EmitRaw("Decf", x + ",F");
}

// A token read with dots and resolved with report: its assembler text, empty
// (after error 15) when there is none.
bool ReadResolvedName(std::string& token, std::string& text) {
  ReadTokenWithDots();
  token = Buffer().wordBuffer;
  if (token.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return false;
  }
  State().Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  text = State().Resolved.text;
  return true;
}

void CompileLfsr(const std::string& word) {
  if (RefusedOnCore(word, k16)) return;
  if (!State().Device.lfsrCapable) {
    ReportError(ERR_TEXT, "LFSR mnemonic not supported on this device");
    return;
  }
  ReadToken();
  const std::string number = Buffer().wordBuffer;
  if (number.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return;
  }
  ResolveOperand(true, number);
  const std::string n = State().Resolved.text;
  if (!ExpectComma()) return;
  CompileMnemonicOperand(kWideLiteralOperand);
  EmitRaw("Lfsr", n + "," + Buffer().wordBuffer);
}

void CompileMovff() {
  std::string token, source, destination;
  if (!ReadResolvedName(token, source)) return;
  if (!ExpectComma()) return;
  ReadTokenWithDots();
  token = Buffer().wordBuffer;
  if (token.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return;
  }
  if (token == "PCL" || token == "TOSL" || token == "TOSH" || token == "TOSU") {
    ReportError(ERR_TEXT, "PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF");
    return;
  }
  State().Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  destination = State().Resolved.text;
  if (Core().Can(Capability::FileToFile)) {
    EmitRaw("Movff", source + "," + destination);
    return;
  }
  ReportWarning(WARN_TWO_PART_MNEMONIC, "MOVFF will effect WREG, and");
  EmitRaw("Movfw", source);
  EmitRaw("Movwf", destination);
}

// The words with forms of their own.
bool CompileSpecial(const std::string& word) {
  struct FlagTest {
    std::string_view word;
    const char* test;
  };
  static constexpr FlagTest kFlagBranches[] = {
      {"BC", "\tBtfsc STATUS,C"},  {"BNC", "\tBtfss STATUS,C"}, {"BZ", "\tBtfsc STATUS,Z"},
      {"BNZ", "\tBtfss STATUS,Z"}, {"BDC", "\tBtfsc STATUS,1"}, {"BNDC", "\tBtfss STATUS,1"},
  };
  for (const FlagTest& b : kFlagBranches)
    if (word == b.word) {
      CompileFlagBranch(word, b.test);
      return true;
    }

  if (word == "CLRW" || word == "CLRWDT" || word == "NOP" || word == "OPTION" || word == "SKIP") {
    if (word == "CLRW") EmitClrw();
    else if (word == "CLRWDT") EmitClrwdt();
    else if (word == "NOP") EmitNop();
    else if (word == "OPTION") EmitOption();
    else if (Core().Can(Capability::Branches)) EmitRaw("Bra", "$ + 4");
    else {
      BeginOwnPageBlock();
      EmitGoto("$ + 2");
      EndOwnPageBlock();
    }
    CheckEndOfStatement();
  } else if (word == "RETFIE") CompileRetfie(word);
  else if (word == "SETF") CompileSetf();
  else if (word == "TRIS") EmitTris(ReadWord());
  else if (word == "LGOTO") EmitJump(ReadWord());
  else if (word == "LJUMP") EmitCall(ReadWord());
  else if (word == "RCALL") {
    const std::string rest = RawRest();
    if (Core().Can(Capability::Branches)) {
      EmitRaw("Rcall", rest);
    } else {
      ReportWarning(ERR_TEXT, "RCALL only for use with 16-bit core devices. Using standard CALL instead");
      EmitRaw("Call", rest);
    }
  } else if (word == "BRA") EmitRaw(Core().Can(Capability::Branches) ? "Bra" : "Goto", RawRest());
  else if (word == "BN" || word == "BNN" || word == "BOV" || word == "BNOV") {
    if (RefusedOnCore(word, k16)) return true;
    std::string mnemonic = word;
    for (std::size_t i = 1; i < mnemonic.size(); ++i) mnemonic[i] = static_cast<char>(mnemonic[i] - 'A' + 'a');
    EmitRaw(mnemonic, RawRest());
  } else if (word == "TBLRD" || word == "TBLWT") {
    if (RefusedOnCore(word, k16)) return true;
    EmitRaw(word == "TBLRD" ? "Tblrd" : "Tblwt", UpperRestWithoutBlanks());
  } else if (word == "JUMP") CompileJump();
  else if (word == "SCALL") CompileCall(0);
  else if (word == "PUSH") { if (!RefusedOnCore(word, k16)) CompilePush(); }
  else if (word == "POP") { if (!RefusedOnCore(word, k16)) CompilePop(); }
  else if (word == "LFSR") CompileLfsr(word);
  else if (word == "MOVFF") CompileMovff();
  else return false;
  return true;
}

void CompileStackWord(const char* line, const char* refusal) {
  EmitSourceLineLabel();
  if (!PeekedWord().empty()) {
    ReportError(ERR_NOT_IN_THIS_VERSION, refusal);
  } else {
    EmitRawLine(line);
  }
  CheckEndOfStatement();
}

}  // namespace

void CompileInlineMnemonic(const std::string& word) {
  EmitSourceLineLabel();
  for (std::size_t i = 0; i < std::size(kMnemonics); ++i)
    if (word == kMnemonics[i].word) {
      if (!Loaded().fault.empty()) {
        ReportError(ERR_TEXT, "internal fault in the mnemonic rows: " + Loaded().fault);
        return;
      }
      CompileRegular(word, kMnemonics[i], *Loaded().instructions[i]);
      return;
    }
  CompileSpecial(word);
}

void CompilePush() { CompileStackWord("\tPush", "VARIABLE PUSHING"); }
void CompilePop() { CompileStackWord("\tPop", "PARAMETER POPPING"); }

// ------------------------------------------------------ decrement and jump

namespace {

struct CountJump {
  std::string_view word;
  bool increment;
  bool early;         // the arithmetic comes before the comma and the label
  int flagBit;        // STATUS bit tested: 2 (Z) or 0 (C)
  int jumpIfSet;      // jump when the bit is set (1) or clear (0)
  bool skipForm;      // one-page form: Decfsz/Incfsz and a Goto
};

constexpr CountJump kCountJumps[] = {
    {"DJNZ", false, false, 2, 0, true}, {"IJNZ", true, false, 2, 0, true},
    {"DJZ", false, true, 2, 1, false},  {"IJZ", true, true, 2, 1, false},
    {"DJNC", false, true, 0, 0, false}, {"IJNC", true, true, 0, 0, false},
    {"DJC", false, true, 0, 1, false},  {"IJC", true, true, 0, 1, false},
};

// The variable changed by one in place: Incf/Decf for the zero-flag forms,
// an Addwf/Subwf of 1 for the carry forms.
void StepInPlace(const CountJump& j, const std::string& v) {
  if (j.flagBit == 2) {
    j.increment ? Add_BCB(v, "1", v) : Sub_BCB(v, "1", v);
    return;
  }
  EmitMovlw("1");
  j.increment ? EmitAddwf(v, 1) : EmitSubwf(v, 1);
}

// The skip form jumps without returning the bank to 0, so it is taken only
// where the variable needs no bank other than 0 (labels are entered in bank 0)
// and the device has one code page (or a 16-bit core, where the page macro is
// one skippable Goto).
bool UsesSkipForm(const std::string& v) {
  if (SelectsCodePages()) return false;
  SelectRamBank(v);
  return State().Emit.BankCache == 0;
}

}  // namespace

void CompileDecrementJump(const std::string& word) {
  const CountJump* j = nullptr;
  for (const CountJump& row : kCountJumps)
    if (word == row.word) j = &row;
  if (j == nullptr) return;
  StatementBuffer& sb = Buffer();

  EmitSourceLineLabel();
  std::string token, v;
  if (!ReadResolvedName(token, v)) return;
  if (State().Resolved.type != TC_BYTE) {
    ReportError(ERR_BYTE_ONLY_MNEMONIC, word);
    return;
  }
  if (j->early) StepInPlace(*j, v);

  if (!ExpectComma()) return;
  ReadToken();
  const std::string label = sb.wordBuffer;
  if (label.empty()) {
    ReportError(ERR_MISSING, "LABEL");
    return;
  }
  if (FindLabel(true, label) != 1) return;
  ReportWarning(WARN_MULTI_INSTRUCTION, word);

  if (j->skipForm && UsesSkipForm(v)) {
    j->increment ? EmitIncfsz(v, 1) : EmitDecfsz(v, 1);
    EmitGoto(label);
    return;
  }
  if (!j->early) StepInPlace(*j, v);
  EmitBitTestJump(j->jumpIfSet, "STATUS", j->flagBit, label);
}
