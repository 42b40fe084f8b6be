// CREAD, CWRITE, CERASE, EREAD and EWRITE. The address goes to the register
// the library routine reads it from (EEADR, EEADRH on the 14-bit core's
// program memory; TBLPTRL, TBLPTRLH on the 16-bit core; W or EEADR for the
// data EEPROM), the data through W; the routines step the address on, so a
// value of several bytes is read or written by calling their "@w" entries
// again.
//
// An item of CWRITE and EWRITE becomes its bytes, low byte first, each in a
// place the writer loads from: a constant, a RAM byte or a load into W. The
// data EEPROM and the 16-bit core's program memory take them one byte per
// call; the 14-bit core's program memory takes a byte and the one after it
// as one 14-bit word (the upper byte through EEDATH), and a word that has no
// upper byte gets 0 there rather than what the previous item left.
#include "statements/io/Eeprom.h"

#include <functional>
#include <optional>
#include <vector>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "declarations/DataTables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Services.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"
#include "statements/lists/ListStatementRows.h"
#include "statements/lists/ValueItems.h"

namespace {

const char* const kByteSuffix[] = {"", "H", "HH", "HHH"};

// A WORD array element goes through a temporary.
constexpr ValueItemForm kWrittenValues{FloatExpression::Word, false};

// The largest value one 14-bit program word holds.
constexpr std::uint32_t kProgramWordMax = 16383;

// The caller (an expression) may have resolved its destination already.
struct KeptType {
  std::uint8_t type = State().Resolved.type;
  ~KeptType() { State().Resolved.type = type; }
};

bool LargeEeprom() { return State().Device.EEPROM_SIZE > 256; }

bool RefuseWithoutEeprom() {
  if (State().Device.EEPROM_SIZE != 0) return false;
  ReportError(ERR_NO_PERIPHERAL, "Eeprom memory");
  return true;
}

// A single operand at the cursor, resolved without a report; the cursor and
// the resolver's record stay as they were. TC_NOT_FOUND for an expression.
ResolvedOperand PeekOperand() {
  CompilerState& st = State();
  ResolvedOperand r;
  r.type = TC_NOT_FOUND;
  if (CountExpressionOperands() > 1) return r;
  PeekToken();
  const std::string word = st.Statement.wordBuffer;
  if (word.empty()) return r;
  const ResolvedOperand kept = st.Resolved;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, word);
  r = st.Resolved;
  st.Resolved = kept;
  return r;
}

// Loads the address operand into the destination (its TypeCode and name). A
// macro name and a quoted string are refused, and for the data EEPROM a
// label, whose address is one of program memory.
bool LoadAddress(std::uint8_t kind, const std::string& reg, bool dataEeprom) {
  if (RefuseMacroOperand()) return false;
  if (SkipBlanksPeekChar() == '"') {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return false;
  }
  if (dataEeprom && PeekOperand().type == TC_LABEL) {
    ReportErrorCode(ERR_LABEL_NOT_HERE);
    return false;
  }
  return LoadNextOperand(kind, reg, 0);
}

// ---- the bytes of an item

void LoadIntoByte(const ValueByte& b, const std::string& reg) {
  switch (b.kind) {
  case ValueByte::Constant: LoadConstantToByte(b.text, reg); break;
  case ValueByte::Ram: MoveByteToByte(b.text, reg); break;
  default:
    LoadValueByte(b);
    MoveWToByte(reg);
    break;
  }
}

// How a statement writes the bytes of its items.
struct ItemWriter {
  const char* keyword;   // in the messages
  std::string routine;   // called once per byte (per word on the 14-bit core)
  bool programWords;     // the 14-bit core's program memory
  bool labelHighFirst;   // a label's address high byte first (EWRITE)
  bool expressionByte;   // an expression gives one byte (the 16-bit core's CWRITE)
};

void WriteBytes(const ItemWriter& out, const std::vector<ValueByte>& bytes) {
  if (!out.programWords) {
    for (const ValueByte& b : bytes) {
      LoadValueByte(b);
      EmitCall(out.routine);
    }
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    if (i + 1 < bytes.size())
      LoadIntoByte(bytes[i + 1], "EEDATH");
    else
      EmitClrf("EEDATH");
    LoadValueByte(bytes[i]);
    EmitCall(out.routine);
  }
}

// A 14-bit program word takes 14 bits: every upper byte must fit in 6.
bool FitsProgramWords(const ItemWriter& out, const std::vector<std::uint32_t>& values) {
  if (!out.programWords) return true;
  for (std::size_t i = 1; i < values.size(); i += 2) {
    if (values[i] > (kProgramWordMax >> 8)) {
      ReportError(ERR_TEXT, "Value cannot be seperated into two 14-bit words");
      return false;
    }
  }
  return true;
}

// Quoted text: one byte (one program word) per character, as written.
bool WriteQuoted(const ItemWriter& out) {
  StatementBuffer& sb = State().Statement;
  std::string text;
  const std::optional<std::uint32_t> end = QuotedTextEnd(sb.cursor, QuoteRule::Plain, &text);
  sb.cursor = end.value_or(sb.lineLength);
  if (!end) {
    ReportError(ERR_END_QUOTE_MISSING, out.keyword);
    return false;
  }
  if (out.programWords && !text.empty()) EmitClrf("EEDATH");
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // The assembler reads a backslash inside quotes as an escape.
    if (c == '\'')
      EmitMovlw("'\\''");
    else if (code >= 32 && code < 127 && c != '\\')
      EmitMovlw(std::string("'") + c + "'");
    else
      EmitMovlw(std::to_string(code));
    EmitCall(out.routine);
  }
  return true;
}

// An expression: its value through ZQ7 as a WORD, or a DWORD when it has a
// DWORD operand (data EEPROM); on the 16-bit core's program memory its low
// byte through W.
void WriteExpression(const ItemWriter& out) {
  if (out.expressionByte) {
    WriteBytes(out, {{ValueByte::Load, "", 0, [] { CompileExpression(TC_W, "WREG", 0); }}});
    return;
  }
  CountExpressionOperands();
  const bool dword = !out.programWords && State().Expr.Scan.dwordOperand;
  const int count = dword ? 4 : 2;
  for (int i = 0; i < count; ++i) EnsureSystemVariable(std::string("ZQ7") + kByteSuffix[i]);
  CompileExpression(dword ? TC_DWORD : TC_WORD, "ZQ7", 0);
  std::vector<ValueByte> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(RamByte(std::string("ZQ7") + kByteSuffix[i]));
  WriteBytes(out, bytes);
}

// One item; false when the list ends on an error.
bool WriteItem(const ItemWriter& out) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (SkipBlanksPeekChar() == '"') return WriteQuoted(out);
  if (RefuseMacroOperand()) return false;
  if (CountExpressionOperands() > 1) {
    WriteExpression(out);
    return true;
  }
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  if (token.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return false;
  }
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const ResolvedOperand r = st.Resolved;
  const std::string& name = r.text;
  switch (r.type) {
  case TC_CONST:
  case TC_NEG_CONST:
  case TC_COMPL_CONST: {
    const std::uint32_t value = ParseConstantValue(r.text);
    std::vector<std::uint32_t> halves;
    if (value < 65536) halves = {value & 255, value >> 8};
    else halves = {value & 255, (value >> 8) & 255, (value >> 16) & 255, value >> 24};
    if (!FitsProgramWords(out, halves)) return false;
    break;
  }
  case TC_FLOAT_CONST: {
    const auto encoded = FloatConstantBytesOf(r.text);
    if (!FitsProgramWords(out, std::vector<std::uint32_t>(encoded.begin(), encoded.end()))) return false;
    break;
  }
  case TC_LABEL: {
    const std::string label = name.empty() ? token : name;
    ValueByte low = LiteralByte("low " + label), high = LiteralByte("high " + label);
    WriteBytes(out, out.labelHighFirst ? std::vector<ValueByte>{high, low} : std::vector<ValueByte>{low, high});
    return true;
  }
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_NOT_FOUND: return false; // reported by the resolver
  default: break;
  }
  // The bytes in the order a variable holds them (a FLOAT's exponent first),
  // so that a constant and a variable are written alike.
  ValueBytes bytes;
  if (!OperandBytes(token, r, kWrittenValues, bytes)) {
    ReportError(ERR_UNSUPPORTED_TYPE, token);
    return false;
  }
  WriteBytes(out, bytes.bytes);
  bytes.Release();
  return true;
}

// ", [item, item ...]" after the address; false after an error.
bool WriteItemList(const ItemWriter& out) {
  return ExpectComma() && ExpectOpenBracket() && BracketList([&] { return WriteItem(out); });
}

// ---- the values read

// EREAD: the first byte is in W; the others follow through Ee@rd@w.
void StoreEepromValue(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  switch (kind) {
  case TC_BYTE: MoveWToByte(name); break;
  case TC_WORD:
  case TC_WORD_ARRAY:
  case TC_DWORD:
  case TC_FLOAT: {
    const int bytes = kind == TC_DWORD || kind == TC_FLOAT ? 4 : 2;
    MoveWToByte(name);
    for (int i = 1; i < bytes; ++i) {
      EmitCall("Ee@rd@w");
      MoveWToByte(name + kByteSuffix[i]);
    }
    break;
  }
  case TC_BIT: MoveWToBit(name, bit); break;
  default: break; // the byte stays in W
  }
}

// Program memory is read through the table pointer where the core has one,
// else through EEADR (EEADRH above it).
bool ByTablePointer() { return !Core().tablePointer.empty(); }
std::string CodeAddressRegister() { return ByTablePointer() ? std::string(Core().tablePointer) : "EEADR"; }

// CREAD: the low byte is in W, the next in EEDATH (14-bit core: the program
// word's upper bits) or TABLAT (16-bit core).
void StoreCodeValue(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  const std::string address = CodeAddressRegister();
  const std::string high = ByTablePointer() ? "TABLAT" : "EEDATH";
  switch (kind) {
  case TC_BYTE: MoveWToByte(name); break;
  case TC_WORD:
  case TC_WORD_ARRAY:
  case TC_DWORD:
  case TC_FLOAT:
    MoveWToByte(name);
    MoveByteToByte(high, name + "H");
    if (kind == TC_WORD || kind == TC_WORD_ARRAY) break;
    // 16-bit core: c@read has stepped one byte on; 14-bit core: the next word.
    IncrementWordKeepingW(address);
    EmitCall("c@read");
    MoveWToByte(name + "HH");
    MoveByteToByte(high, name + "HHH");
    break;
  case TC_BIT: MoveWToBit(name, bit); break;
  default: break; // the byte stays in W
  }
}

// CWRITE and CERASE: the device must write its own program memory (both
// name CWRITE when it cannot). Requests the routine; false after the report.
bool StartProgramWrite(std::string_view routine) {
  CompilerState& st = State();
  EmitSourceLineLabel();
  if (st.Device.FLASH_CAPABLE == 0) {
    ReportError(ERR_DEVICE_NOT_COMPATIBLE, "CWRITE");
    return false;
  }
  st.Requests.Request(routine);
  return true;
}

} // namespace

void CompileCread(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  CompilerState& st = State();
  EmitSourceLineLabel();
  if (!IsCore16() && (IsCore12() || st.Device.FLASH_CAPABLE == 0)) {
    ReportError(ERR_DEVICE_NOT_COMPATIBLE, "CREAD");
    return;
  }
  RequestRoutine("c@read");
  if (!LoadAddress(TC_WORD, CodeAddressRegister(), false)) return;
  EmitCall("c@read");
  StoreCodeValue(kind, name, bit);
  SkipBlanksPeekChar();
}

void CompileEread(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  // The 12-bit core's data memory has no routines of the library.
  if (RefusedOnCore("EREAD", kNot12)) return;
  if (RefuseWithoutEeprom()) return;
  RequestRoutine("Ee@rd");
  bool viaW = true;
  if (IsCore16() && LargeEeprom()) {
    // A constant address of the first 256 bytes still goes through W.
    const ResolvedOperand r = PeekOperand();
    viaW = r.type == TC_CONST && ParseConstantValue(r.text) < 256;
  }
  if (!LoadAddress(viaW ? TC_W : TC_WORD, viaW ? "" : "EEADR", true)) return;
  EmitCall(viaW ? "Ee@rd" : "Ee@rd@w");
  StoreEepromValue(kind, name, bit);
  SkipBlanksPeekChar();
}

void CompileCwrite() {
  const ListStatementRow& row = ListRow("CWRITE");
  if (!StartProgramWrite(row.request)) return;
  if (!LoadAddress(TC_WORD, CodeAddressRegister(), false)) return;
  // The 16-bit core writes a block of program memory once its holding
  // registers are filled: the last, part-filled block is written here.
  if (WriteItemList({row.keyword, row.byteRoutine, IsCore14(), false, IsCore16()}) && IsCore16())
    EmitCall(row.endRoutine);
}

void CompileEwrite() {
  const ListStatementRow& row = ListRow("EWRITE");
  EmitSourceLineLabel();
  if (RefuseWithoutEeprom()) return;
  RequestRoutine(row.request);
  // A data EEPROM beyond 256 bytes takes its address as a WORD.
  const bool large = LargeEeprom();
  if (!LoadAddress(large ? TC_WORD : TC_BYTE, "EEADR", true)) return;
  WriteItemList({row.keyword, large ? "ee@wr@w" : row.byteRoutine, false, true, false});
}

void CompileCerase() {
  if (!StartProgramWrite("c@erase")) return;
  if (!LoadAddress(TC_WORD, "TBLPTRL", false)) return;
  EmitCall("c@erase2");
  CheckEndOfStatement();
}
