// LOOKUP and LOOKDOWN: a table of byte constants read by entry number, or
// searched for the first entry equal to a value. Both are statements (the
// destination follows the table) and value functions (the caller names the
// destination).
//
// The entries are Retlw lines: the 12-bit core jumps into them through v@g
// (the table's page comes from STATUS), the 14-bit core calls a small routine
// that adds the entry number to PCL, and the 16-bit core reads them as
// program memory. An index past the table, or a value found nowhere, leaves
// the destination as it was, whatever the index's width.
#include <string>
#include <vector>

#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/Expression.h"
#include "expressions/Interpreter.h"
#include "expressions/OperandLoader.h"
#include "state/CompilerState.h"
#include "statements/flow/FlowStatements.h"
#include "statements/flow/JumpTableCode.h"

namespace {

constexpr int kCarry = 0;
constexpr int kZero = 2;
constexpr std::size_t kMostEntries = 255;
constexpr int kStatement = 0; // the form with its destination behind the table
constexpr char kStringStop = 28;

enum class Kind { Lookup, Lookdown };

// Where the value goes: a variable of a class, W, or an array element (whose
// index is read behind the array's name once the value is in ZQ7).
struct Destination {
  std::uint8_t type = TC_NOT_FOUND;
  std::string name;
  int bit = 0;
  bool element = false;
  std::uint8_t elementType = TC_BYTE;
};

struct Lookup {
  Kind kind = Kind::Lookup;
  const char* name = "LOOKUP";
  std::string exit;
  std::uint8_t operandType = TC_NOT_FOUND;
  std::string operand; // a variable's name, or a constant's value in decimal
  int bit = 0;
  std::vector<unsigned> entries;
  Destination to;
  std::uint32_t elementCursor = 0;
};

std::string NewTableLabel(const char* prefix) { return prefix + std::to_string(++State().Labelno.jumpTables); }

void JumpOnStatus(bool set, int bit, const std::string& label) { EmitBitTestJump(set ? 1 : 0, "STATUS", bit, label); }

int BytesOf(std::uint8_t type) { return type == TC_WORD ? 2 : type == TC_DWORD ? 4 : 1; }

// Jumps to the exit when an upper byte of a WORD or DWORD operand is not 0:
// no table holds more than 255 entries, nor a value above 255.
void ExitIfUpperBytes(const Lookup& t) {
  const int bytes = BytesOf(t.operandType);
  if (bytes == 1) return;
  EmitMovfToW(t.operand + "H");
  for (int i = 2; i < bytes; ++i) EmitIorwfToW(t.operand + std::string(i, 'H'));
  JumpOnStatus(false, kZero, t.exit);
}

void LoadOperandToW(const Lookup& t) {
  if (t.operandType == TC_CONST)
    LoadConstantToW(t.operand);
  else if (t.operandType == TC_BIT)
    MoveBitToW(t.operand, t.bit);
  else
    EmitMovfToW(t.operand);
}

// --------------------------------------------------------------- the stores

void FinishElementStore(const Lookup& t);

// The value in the byte register `reg` into the destination.
void StoreFrom(const Lookup& t, const std::string& reg) {
  const Destination& d = t.to;
  if (d.element) {
    d.elementType == TC_WORD ? MoveByteToWord(reg, "ZQ7") : MoveByteToByte(reg, "ZQ7");
    return FinishElementStore(t);
  }
  switch (d.type) {
  case TC_BYTE: return MoveByteToByte(reg, d.name);
  case TC_WORD: return MoveByteToWord(reg, d.name);
  case TC_DWORD: return MoveByteToDword(reg, d.name);
  case TC_BIT: return MoveByteToBit(reg, d.name, d.bit);
  case TC_FLOAT: return MoveByteToFloat(reg, d.name);
  case TC_W: return EmitMovfToW(reg);
  default: return;
  }
}

// The value in W into the destination.
void StoreW(const Lookup& t) {
  const Destination& d = t.to;
  if (d.element) {
    d.elementType == TC_WORD ? MoveWToWord("ZQ7") : MoveWToByte("ZQ7");
    return FinishElementStore(t);
  }
  switch (d.type) {
  case TC_BYTE: return MoveWToByte(d.name);
  case TC_WORD: return MoveWToWord(d.name);
  case TC_DWORD: return MoveWToDword(d.name);
  case TC_BIT: return MoveWToBit(d.name, d.bit);
  case TC_FLOAT: return MoveWToFloat(d.name);
  default: return;
  }
}

// An element destination: the element's index is read behind the array's
// name, on the path that found a value only.
void FinishElementStore(const Lookup& t) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint32_t after = sb.cursor;
  sb.cursor = t.elementCursor;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, t.to.name);
  sb.wordBuffer = t.to.name;
  if (t.to.elementType == TC_WORD)
    StoreWordArrayElement(TC_WORD, "ZQ7", 0);
  else
    StoreByteArrayElement(TC_BYTE, "ZQ7", 0);
  sb.cursor = after;
}

// ----------------------------------------------------------- LOOKUP, per core

void Lookup16(const Lookup& t, int n) {
  const std::string table = NewTableLabel("lk@lb");
  NewTableLabel("l@lb");
  if (t.operandType == TC_CONST) {
    const std::string at = std::to_string(2 * std::stoul(t.operand)) + " + " + table;
    EmitMovlw("(" + at + ") >> 16");
    EmitMovwf("TBLPTRU");
    EmitMovlw("low ((" + at + ") >> 8)");
    EmitMovwf("TBLPTRH");
    EmitMovlw("low (" + at + ")");
    EmitMovwf("TBLPTRL");
  } else {
    ExitIfUpperBytes(t);
    LoadOperandToW(t);
    ResetRamBank();
    EmitMovwf("TBLPTRL");
    EmitSublw(std::to_string(n - 1));
    JumpOnStatus(false, kCarry, t.exit);
    EmitClrf("TBLPTRH");
    EmitClrf("TBLPTRU");
    EmitClrc();
    EmitRlf("TBLPTRL", 1);
    EmitRlf("TBLPTRH", 1);
    EmitMovlw("low " + table);
    EmitAddwfToF("TBLPTRL");
    EmitMovlw("low (" + table + " >> 8)");
    EmitAddwfcToF("TBLPTRH");
    EmitMovlw(table + " >> 16");
    EmitAddwfcToF("TBLPTRU");
  }
  EmitTblrd("*");
  StoreFrom(t, "TABLAT");
  EmitJump(t.exit);
  EmitLabel(table);
}

// The range check of the 12- and 14-bit cores; W is lost.
void CheckIndex(const Lookup& t, int n) {
  if (t.operandType == TC_CONST) return;
  ExitIfUpperBytes(t);
  if (t.operandType == TC_BIT) {
    if (n < 2) EmitBitTestJump(1, t.operand, t.bit, t.exit);
    return;
  }
  if (IsCore12()) {
    EmitMovlw(std::to_string(256 - n));
    EmitAddwf(t.operand, 0);
    JumpOnStatus(true, kCarry, t.exit);
  } else {
    EmitMovfToW(t.operand);
    EmitSublw(std::to_string(n - 1));
    JumpOnStatus(false, kCarry, t.exit);
  }
}

// The routine that returns entry W (12-bit: the entry number loaded by
// `loadEntry`), placed after the code's jump to the exit.
template <typename Load>
void TableRoutine(const std::string& routine, const std::string& table, int n, Load loadEntry) {
  if (IsCore12()) EmitAlignTo512Words();
  EmitLabel(routine);
  if (IsCore12()) {
    EmitMovlw("(" + table + " >> 4) & 96");
    EmitMovwf("STATUS");
  } else {
    EmitMovlw("high " + table);
    EmitMovwf("PCLATH");
  }
  loadEntry();
  AddToPcl(n);
  EmitLabel(table);
}

// Reaches the routine: a call on the 14-bit core, a jump through v@g (which
// takes the page bits in W and the address in ZQ4) on the 12-bit core.
void CallRoutine(const std::string& routine) {
  if (IsCore12()) {
    State().Requests.NeedV_g = true;
    EnsureSystemVariable("ZQ4");
    EmitMovlw("low " + routine);
    EmitMovwf("ZQ4");
    EmitMovlw("(" + routine + " >> 4) & 96");
    EmitCall("v@g");
  } else {
    EmitCall(routine);
  }
}

void Lookup1214(const Lookup& t, int n) {
  if (IsCore12()) EnsureSystemVariable("ZQ4");
  const std::string table = NewTableLabel("lk@lb");
  const std::string routine = NewTableLabel("l@lb");
  CheckIndex(t, n);
  CallRoutine(routine);
  StoreW(t);
  EmitJump(t.exit);
  TableRoutine(routine, table, n, [&t] { LoadOperandToW(t); });
}

// --------------------------------------------------------- LOOKDOWN, per core

// Z set when the entry in W equals the value.
void CompareWithValue(const Lookup& t) {
  if (t.operandType == TC_CONST) {
    if (IsCore12()) {
      EmitMovwf("ZQ4");
      EmitMovlw(t.operand);
      EmitSubwf("ZQ4", 0);
    } else {
      EmitSublw(t.operand);
    }
    return;
  }
  EmitSubwf(t.operand, 0);
}

// ZQ1 counts the entry number from 255, so that its first step gives 0.
void StartCount(const std::string& loop) {
  LoadConstantToByte("255", "ZQ1");
  ResetRamBank();
  EmitLabel(loop);
  EmitIncf("ZQ1", 1);
}

void Lookdown16(const Lookup& t, int n) {
  const std::string loop = NewTableLabel("lk@lp");
  NewTableLabel("lk@lb");
  const std::string table = NewTableLabel("lk@lb");
  EmitMovlw("low " + table);
  EmitMovwf("TBLPTRL");
  EmitMovlw("low (" + table + " >> 8)");
  EmitMovwf("TBLPTRH");
  EmitMovlw(table + " >> 16");
  EmitMovwf("TBLPTRU");
  StartCount(loop);
  EmitMovfToW("ZQ1");
  EmitSublw(std::to_string(n - 1));
  JumpOnStatus(false, kCarry, t.exit);
  EmitTblrd("*+");
  EmitMovfToW("TABLAT");
  EmitTblrd("*+");
  CompareWithValue(t);
  ResetRamBank();
  JumpOnStatus(false, kZero, loop);
  StoreFrom(t, "ZQ1");
  EmitJump(t.exit);
  EmitLabel(table);
}

void Lookdown1214(const Lookup& t, int n) {
  if (IsCore12()) EnsureSystemVariable("ZQ4");
  const std::string loop = NewTableLabel("lk@lp");
  const std::string routine = NewTableLabel("lk@lb");
  const std::string table = NewTableLabel("lk@lb");
  StartCount(loop);
  if (IsCore12()) {
    EmitMovlw(std::to_string(256 - n));
    EmitAddwf("ZQ1", 0);
    JumpOnStatus(true, kCarry, t.exit);
  } else {
    EmitMovfToW("ZQ1");
    EmitSublw(std::to_string(n - 1));
    JumpOnStatus(false, kCarry, t.exit);
  }
  CallRoutine(routine);
  CompareWithValue(t);
  ResetRamBank();
  JumpOnStatus(false, kZero, loop);
  StoreFrom(t, "ZQ1");
  EmitJump(t.exit);
  TableRoutine(routine, table, n, [] { EmitMovfToW("ZQ1"); });
}

// A constant searched for is found while compiling.
void LookdownConstant(const Lookup& t) {
  const std::uint32_t value = ParseConstantValue(t.operand);
  for (std::size_t i = 0; i < t.entries.size(); ++i) {
    if (t.entries[i] != value) continue;
    EmitMovlw(std::to_string(i));
    StoreW(t);
    break;
  }
  EmitJump(t.exit);
}

// --------------------------------------------------------------- the parse

bool ReadOperand(Lookup& t) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (!word.empty() && FindMacro(false, word) == 1) {
    ReportError(ERR_MACRO_CALL_POSITION, word);
    return false;
  }
  // A computed operand goes into a BYTE temporary; its name stays valid for
  // the code written after the table is read.
  auto computed = [&t](auto compile) {
    const std::string temporary = AllocTemporary(TC_BYTE);
    const bool done = compile(temporary);
    ReleaseTemporary();
    t.operandType = TC_BYTE;
    t.operand = temporary;
    return done;
  };
  if (!word.empty() && LookupKeyword(word) != kNoKeyword) {
    const std::uint32_t before = sb.cursor;
    ReadToken();
    if (computed([&word](const std::string& into) { return CompileBuiltinFunction(word, TC_BYTE, into, 0); }))
      return true;
    sb.cursor = before;
  }
  if (CountExpressionOperands() > 1) {
    // The whole value decides: one too wide for the table finds nothing.
    const std::uint8_t type = st.Expr.Scan.dwordOperand ? TC_DWORD : TC_WORD;
    t.operand = AllocTemporary(type);
    CompileExpression(type, t.operand, 0);
    ReleaseTemporary();
    t.operandType = type;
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
  switch (r.type) {
  case TC_FLOAT: case TC_FLOAT_CONST: ReportError(ERR_FLOAT_UNSUPPORTED, t.name); return false;
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_BYTE_ARRAY: case TC_WORD_ARRAY:
    sb.wordBuffer = token;
    return computed([&r](const std::string& into) {
      r.type == TC_BYTE_ARRAY ? LoadByteArrayElement(TC_BYTE, into, 0) : LoadWordArrayElement(TC_BYTE, into, 0);
      return true;
    });
  case TC_CONST: case TC_NEG_CONST: case TC_COMPL_CONST:
    t.operandType = TC_CONST;
    t.operand = std::to_string(ParseConstantValue(r.text));
    return true;
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_BIT:
    t.operandType = r.type;
    t.operand = r.text;
    t.bit = r.type == TC_BIT ? static_cast<int>(r.size) : 0;
    if (t.kind == Kind::Lookdown && (r.type == TC_DWORD || r.type == TC_BIT)) {
      ReportError(ERR_UNSUPPORTED_TYPE, token);
      return false;
    }
    return true;
  case TC_NOT_FOUND: return false; // reported by the resolver
  default: ReportError(ERR_UNSUPPORTED_TYPE, token); return false;
  }
}

bool AddEntry(Lookup& t, unsigned value) {
  if (t.entries.size() == kMostEntries) {
    ReportError(ERR_TEXT, "Maximum of 255 entries exceeded in " + std::string(t.name) + " table");
    return false;
  }
  t.entries.push_back(value);
  return true;
}

// The characters of a quoted item, each an entry from 0 to 255.
bool ReadQuoted(Lookup& t) {
  StatementBuffer& sb = State().Statement;
  ++sb.cursor;
  while (true) {
    if (!sb.InsideLine()) {
      ReportError(ERR_END_QUOTE_MISSING, t.name);
      return false;
    }
    const char c = sb.Written(sb.cursor++);
    if (c == '"' || c == kStringStop) return true;
    if (!AddEntry(t, static_cast<unsigned char>(c))) return false;
  }
}

// One constant item, which must fold to a value below 256.
bool ReadValue(Lookup& t) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::string kind = t.kind == Kind::Lookup ? "LOOKUP" : "LOOKDOWN";
  const int operands = CountExpressionOperands();
  if (!st.Expr.Scan.integerFold && !(t.kind == Kind::Lookup && st.Expr.Scan.floatFold)) {
    if (operands <= 1 && SkipBlanksPeekChar() == ',') {
      ReportErrorCode(ERR_MISSING_VALUE);
      return false;
    }
    ReportError(ERR_TEXT, operands <= 1 && t.kind == Kind::Lookdown
                              ? "Only Constant integer values allowed in LOOKDOWN table"
                              : "Only Constant expressions allowed in " + kind + " table");
    return false;
  }
  const std::uint32_t value = EvaluateConstantExpression();
  --sb.cursor;
  if (value >= 256) {
    ReportError(ERR_TEXT, "Constant value too large for " + kind + " command. Use " + kind + "L instead");
    return false;
  }
  return AddEntry(t, value);
}

bool ReadTable(Lookup& t) {
  StatementBuffer& sb = State().Statement;
  sb.itemCount = 0;
  char next = 0;
  while (true) {
    if (SkipBlanksPeekChar() == '"') {
      if (!ReadQuoted(t)) return false;
    } else if (!ReadValue(t)) {
      return false;
    }
    next = SkipBlanksPeekChar();
    if (!ExpectCommaOrCloseBracket()) return false;
    if (next == ']' || !sb.InsideLine()) break;
  }
  if (!CheckCloseBracket(next)) return false;
  ++sb.cursor;
  return true;
}

bool ReadDestination(Lookup& t) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (!ExpectComma()) return false;
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const ResolvedOperand& r = st.Resolved;
  if (r.type == TC_QUOTED || sb.lastWasQuoted) {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return false;
  }
  if (r.type == TC_NOT_FOUND) return false;
  t.to.type = r.type;
  t.to.name = r.text;
  t.to.bit = r.type == TC_BIT ? static_cast<int>(r.size) : 0;
  if (r.type == TC_BYTE_ARRAY || r.type == TC_WORD_ARRAY) {
    t.to.element = true;
    t.to.elementType = r.type == TC_WORD_ARRAY ? TC_WORD : TC_BYTE;
    t.to.name = token;
    EnsureSystemVariable("ZQ7");
    if (t.to.elementType == TC_WORD) EnsureSystemVariable("ZQ7H");
    t.elementCursor = sb.cursor;
    // The element's index is read again where the value is stored.
    SkipBlanksPeekChar();
    if (sb.Current() == '[') {
      int depth = 0;
      while (sb.InsideLine()) {
        const char c = sb.Current();
        ++sb.cursor;
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) break;
      }
    }
    return !CheckEndOfStatement();
  }
  switch (r.type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_BIT: case TC_FLOAT: case TC_W: break;
  default: ReportError(ERR_UNSUPPORTED_TYPE, token); return false;
  }
  return !CheckEndOfStatement();
}

void WriteEntries(const Lookup& t) {
  for (unsigned v : t.entries) EmitRetlw(std::to_string(v));
}

void CompileTableStatement(Kind kind, int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  Lookup t;
  t.kind = kind;
  t.name = kind == Kind::Lookup ? "LOOKUP" : "LOOKDOWN";
  if (kind == Kind::Lookdown) EnsureSystemVariable("ZQ1");
  EmitSourceLineLabel();
  t.exit = NewTableLabel(kind == Kind::Lookup ? "Le@lb" : "Ld@lb");
  if (!ReadOperand(t) || !ExpectComma() || !ExpectOpenBracket() || !ReadTable(t)) return;
  if (form == kStatement) {
    if (!ReadDestination(t)) return;
  } else {
    // Inside an expression the value is not combined with what follows yet:
    // refuse it rather than drop the rest.
    const char next = SkipBlanksPeekChar();
    if (State().Statement.InsideLine() && next != ',' && next != ':' && next != ']' && next != ')' &&
        next != '\'') {
      ReportError(ERR_TEXT, std::string(t.name) + " used inside an expression is not supported by this version");
      return;
    }
    t.to.type = type;
    t.to.name = type == TC_W ? "WREG" : name;
    t.to.bit = bit;
  }
  const int n = static_cast<int>(t.entries.size());
  const bool constantPast = t.operandType == TC_CONST && std::stoul(t.operand) >= t.entries.size();
  if (kind == Kind::Lookup && constantPast) {
    EmitJump(t.exit);
  } else if (kind == Kind::Lookdown && t.operandType == TC_CONST) {
    LookdownConstant(t);
  } else if (kind == Kind::Lookup) {
    IsCore16() ? Lookup16(t, n) : Lookup1214(t, n);
  } else {
    ExitIfUpperBytes(t);
    IsCore16() ? Lookdown16(t, n) : Lookdown1214(t, n);
  }
  WriteEntries(t);
  EmitLabelLine(t.exit);
  if (!IsCore16() && State().Device.PIC_PAGES >= 2)
    ReportReminder(ERR_TEXT, std::string(t.name) + "L may be more suitable for this size PICmicro, as " + t.name +
                                 " cannot cross PAGE boundaries");
}

} // namespace

void CompileLookup(int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  CompileTableStatement(Kind::Lookup, form, type, name, bit);
}

void CompileLookdown(int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  CompileTableStatement(Kind::Lookdown, form, type, name, bit);
}
