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
#include <algorithm>
#include <optional>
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
#include "emit/TablePool.h"
#include "emit/Moves.h"
#include "expressions/Expression.h"
#include "expressions/InlineOperand.h"
#include "expressions/Interpreter.h"
#include "expressions/OperandLoader.h"
#include "state/CompilerState.h"
#include "emit/Routines.h"
#include "statements/flow/FlowStatements.h"
#include "statements/flow/JumpTableCode.h"
#include "statements/flow/StatementOperand.h"
#include "statements/lists/ListStatementRows.h"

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
  const ListStatementRow* row = nullptr;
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

// The 16-bit table pointer set to a constant address expression.
void LoadTablePointer(const std::string& at) {
  EmitMovlw("(" + at + ") >> 16");
  EmitMovwf("TBLPTRU");
  EmitMovlw("low ((" + at + ") >> 8)");
  EmitMovwf("TBLPTRH");
  EmitMovlw("low (" + at + ")");
  EmitMovwf("TBLPTRL");
}

void Lookup16(const Lookup& t, int n) {
  const std::string table = NewTableLabel("lk@lb");
  NewTableLabel("l@lb");
  if (t.operandType == TC_CONST) {
    const std::string at = std::to_string(2 * std::stoul(t.operand)) + " + " + table;
    LoadTablePointer(at);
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
  ExitIfEntryPast(t.operand, n, t.exit);
}

// The jump from a statement's code past the tables that follow it, which
// the 12-bit core may write at the program's start instead.
void JumpPastTables(const std::string& exit, std::size_t tables = 1) {
  if (!NextTableUnitsPooled(tables)) return EmitJump(exit);
  ResetRamBank();
}

// The routine that returns entry W (12-bit: the entry number loaded by
// `loadEntry`), placed after the code's jump to the exit.
template <typename Load>
void TableRoutine(const std::string& routine, const std::string& table, int n, Load loadEntry) {
  OpenTableUnit(table);
  if (JumpsInHalfPage()) EmitAlignTo512Words();
  EmitLabel(routine);
  NoteTableHead(routine);
  SelectTablePage(table);
  loadEntry();
  AddToPcl(n);
  EmitTableLabel(table);
}

// Reaches the routine: a call, or where a call reaches only the first half
// of a page, a jump through v@g (which takes the page bits in W and the
// address in ZQ4).
void CallRoutine(const std::string& routine) {
  if (JumpsInHalfPage()) {
    RequestRoutine("v@g");
    EnsureSystemVariable("ZQ4");
    EmitMovlw("low " + routine);
    EmitMovwf("ZQ4");
    EmitMovlw(PageBitsText(routine));
    EmitCall("v@g");
  } else {
    EmitCall(routine);
  }
}

void Lookup1214(const Lookup& t, int n) {
  if (JumpsInHalfPage()) EnsureSystemVariable("ZQ4");
  const std::string table = NewTableLabel("lk@lb");
  const std::string routine = NewTableLabel("l@lb");
  CheckIndex(t, n);
  CallRoutine(routine);
  StoreW(t);
  JumpPastTables(t.exit);
  TableRoutine(routine, table, n, [&t] { LoadOperandToW(t); });
}

// --------------------------------------------------------- LOOKDOWN, per core

// Z set when the entry in W equals the value.
void CompareWithValue(const Lookup& t) {
  if (t.operandType == TC_CONST) {
    if (Core().Can(Capability::AddSubLiteral)) {
      EmitSublw(t.operand);
    } else {
      EmitMovwf("ZQ4");
      EmitMovlw(t.operand);
      EmitSubwf("ZQ4", 0);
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
  if (JumpsInHalfPage()) EnsureSystemVariable("ZQ4");
  const std::string loop = NewTableLabel("lk@lp");
  const std::string routine = NewTableLabel("lk@lb");
  const std::string table = NewTableLabel("lk@lb");
  StartCount(loop);
  ExitIfEntryPast("ZQ1", n, t.exit);
  CallRoutine(routine);
  CompareWithValue(t);
  ResetRamBank();
  JumpOnStatus(false, kZero, loop);
  StoreFrom(t, "ZQ1");
  JumpPastTables(t.exit);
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

// The index (LOOKUP) or the value searched for (LOOKDOWN, which takes no
// DWORD or BIT); a computed one is a byte. False after an error.
bool ReadOperand(Lookup& t) {
  TableOperand operand{t.operandType, t.operand, t.bit, false};
  const bool read = ReadTableOperand({t.name, false, false, t.kind == Kind::Lookdown}, operand);
  t.operandType = operand.type;
  t.operand = operand.name;
  t.bit = operand.bit;
  return read;
}

bool AddEntry(Lookup& t, unsigned value) {
  if (t.entries.size() == kMostEntries) {
    ReportError(ERR_TEXT, "Maximum of 255 entries exceeded in " + std::string(t.name) + " table");
    return false;
  }
  t.entries.push_back(value);
  return true;
}

// The entries of a table up to its closing bracket, its row's items: quoted
// texts, each character an entry from 0 to 255 (addChar), and single items
// (readItem). False after an error (reported).
template <typename AddChar, typename ReadItem>
bool ReadTableEntries(const ListStatementRow& row, AddChar addChar, ReadItem readItem) {
  return ReadTableItems(row, [&](const ListItem& item) {
    StatementBuffer& sb = State().Statement;
    if (item.kind != ListItemKind::Text) return static_cast<bool>(readItem());
    ++sb.cursor;
    while (true) {
      if (!sb.InsideLine()) {
        ReportError(ERR_END_QUOTE_MISSING, row.keyword);
        return false;
      }
      const char c = sb.Written(sb.cursor++);
      if (c == '"' || c == kStringStop) return true;
      if (!addChar(static_cast<unsigned char>(c))) return false;
    }
  });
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
  return ReadTableEntries(*t.row, [&t](unsigned char c) { return AddEntry(t, c); }, [&t] { return ReadValue(t); });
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
    if (SkipBlanksPeekChar() == '[') {
      const ListScan index = ScanListText(sb.cursor + 1, "");
      sb.cursor = index.stop == ']' ? index.at + 1 : index.at;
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
  for (unsigned v : t.entries) WriteTableEntry(t.row->entry.On(Core()), {.v = std::to_string(v)}, t.name);
}

void CompileTableStatement(Kind kind, int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  Lookup t;
  t.kind = kind;
  t.name = kind == Kind::Lookup ? "LOOKUP" : "LOOKDOWN";
  t.row = &ListRow(t.name);
  EnsureRowVariables(*t.row);
  EmitSourceLineLabel();
  t.exit = NewTableLabel(kind == Kind::Lookup ? "Le@lb" : "Ld@lb");
  if (!ReadOperand(t) || !ExpectComma() || !ExpectOpenBracket() || !ReadTable(t)) return;
  if (form == kStatement) {
    if (!ReadDestination(t)) return;
  } else {
    // Inside an expression the value is not combined with what follows yet:
    // refuse it rather than drop the rest.
    const char next = SkipBlanksPeekChar();
    if (!CompilingInlineOperand() && State().Statement.InsideLine() && next != ',' && next != ':' &&
        next != ']' && next != ')' && next != '\'') {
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
    ByCore<void (*)(const Lookup&, int)>{Lookup1214, Lookup1214, Lookup16}.On(Core())(t, n);
  } else {
    ExitIfUpperBytes(t);
    ByCore<void (*)(const Lookup&, int)>{Lookdown1214, Lookdown1214, Lookdown16}.On(Core())(t, n);
  }
  WriteEntries(t);
  CloseTableUnit();
  EmitLabelLine(t.exit);
  if (SelectsCodePages())
    ReportReminder(ERR_TEXT, std::string(t.name) + "L may be more suitable for this size PICmicro, as " + t.name +
                                 " cannot cross PAGE boundaries");
}

// ------------------------------------------------------ LOOKUPL and LOOKDOWNL

// One entry of a LOOKUPL or LOOKDOWNL table: two bytes and a descriptor that
// tells l@kl what they are: 0 the value itself, 1 the address of a byte, 2
// the address of a word, 128 + b the address of a byte whose bit b is the
// value.
struct LongEntry {
  std::string low, high;
  unsigned descriptor = 0;
};

struct LongTable {
  Kind kind = Kind::Lookup;
  const char* name = "LOOKUPL";
  const ListStatementRow* row = nullptr;
  std::string exit;
  std::uint8_t operandType = TC_NOT_FOUND;
  std::string operand;
  int bit = 0;
  bool valueInPlace = false; // LOOKDOWNL: the computed value is in its register already
  unsigned mask = 2;         // LOOKDOWNL: the relation as t@st's mask
  std::vector<LongEntry> entries;
  Destination to;
  std::uint32_t elementCursor = 0;
  bool entriesWritten = false; // the member wrote the entries beside its routines
};

std::size_t MostLongEntries() { return kMostEntries; }

bool AddLongEntry(LongTable& t, LongEntry entry) {
  if (t.entries.size() == MostLongEntries()) {
    ReportError(ERR_TEXT, "Maximum of " + std::to_string(MostLongEntries()) + " entries exceeded in " + t.name +
                              " table");
    return false;
  }
  t.entries.push_back(std::move(entry));
  return true;
}

LongEntry ValueEntry(std::uint32_t value) {
  return {std::to_string(value & 255), std::to_string((value >> 8) & 255), 0};
}

// The search value of LOOKDOWNL, sized to 16 bits, in ZQ1:ZQ1H, where t@st
// takes it (ZQ3:ZQ3H on the 12-bit core, whose l@kl works in ZQ1: it is
// copied there for each test).
constexpr ByCore<const char*> kLongValue{"ZQ3", "ZQ1", "ZQ1"};
std::string LongValueRegister() { return kLongValue.On(Core()); }

bool ReadLongOperand(LongTable& t) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (!word.empty() && FindMacro(false, word) == 1) {
    ReportError(ERR_MACRO_CALL_POSITION, word);
    return false;
  }
  // LOOKUPL takes a computed index in a BYTE temporary, LOOKDOWNL a computed
  // value as a WORD in its register.
  const bool down = t.kind == Kind::Lookdown;
  auto computed = [&](auto compile) {
    const std::uint8_t type = down ? TC_WORD : TC_BYTE;
    const std::string temporary = AllocTemporary(type);
    const bool done = compile(type, temporary);
    ReleaseTemporary();
    if (down) {
      MoveWordToWord(temporary, LongValueRegister());
      t.valueInPlace = true;
    }
    t.operandType = type;
    t.operand = temporary;
    return done;
  };
  // A table function as the operand is an expression's operand (below).
  if (!word.empty() && LookupKeyword(word) != kNoKeyword && !IsTableFunction(word)) {
    const std::uint32_t before = sb.cursor;
    ReadToken();
    if (computed([&word](std::uint8_t type, const std::string& into) {
          return CompileBuiltinFunction(word, type, into, 0);
        }))
      return true;
    sb.cursor = before;
  }
  if (CountExpressionOperands() > 1) {
    if (down) return computed([](std::uint8_t type, const std::string& into) {
      CompileExpression(type, into, 0);
      return true;
    });
    // The whole value decides: one too wide for the table finds nothing.
    std::uint8_t type = st.Expr.Scan.dwordOperand ? TC_DWORD : TC_WORD;
    if (st.Expr.Scan.loneInline && IsTableFunction(word)) type = InlineCommandType(word);
    t.operand = AllocTemporary(type);
    CompileExpression(type, t.operand, 0);
    ReleaseTemporary();
    t.operandType = type;
    return true;
  }
  const std::optional<std::string> read = ReadResolvedOperand();
  if (!read) return false;
  const std::string token = *read;
  const ResolvedOperand r = st.Resolved;
  switch (r.type) {
  case TC_FLOAT: case TC_FLOAT_CONST: ReportError(ERR_FLOAT_UNSUPPORTED, t.name); return false;
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_BYTE_ARRAY: case TC_WORD_ARRAY:
    sb.wordBuffer = token;
    return computed([&r](std::uint8_t type, const std::string& into) {
      r.type == TC_BYTE_ARRAY ? LoadByteArrayElement(type, into, 0) : LoadWordArrayElement(type, into, 0);
      return true;
    });
  case TC_CONST:
    t.operandType = TC_CONST;
    t.operand = std::to_string(ConstantSizedFor(r, down ? 2 : 4));
    return true;
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_BIT:
    t.operandType = r.type;
    t.operand = r.text;
    t.bit = r.type == TC_BIT ? static_cast<int>(r.size) : 0;
    return true;
  case TC_NOT_FOUND: return false; // reported by the resolver
  default: ReportError(ERR_UNSUPPORTED_TYPE, token); return false;
  }
}

// The relation written before the table; t@st tests the entry against the
// value, so the mask is mirrored: LOOKDOWNL X, < [...] finds the first entry
// e for which X < e holds.
bool ReadRelation(LongTable& t) {
  StatementBuffer& sb = State().Statement;
  const char c = SkipBlanksPeekChar();
  if (c == '[') return true;
  const char d = sb.cursor + 1 < sb.lineLength ? sb.Upper(sb.cursor + 1) : '\0';
  struct Pair {
    char c, d;
    unsigned mask;
  };
  // Masks as written (value op entry): 1 greater, 2 equal, 4 less.
  constexpr Pair kPairs[] = {{'!', '=', 5}, {'<', '>', 5}, {'>', '=', 3}, {'=', '>', 3}, {'<', '=', 6}, {'=', '<', 6}};
  unsigned written = 0;
  for (const Pair& p : kPairs)
    if (c == p.c && d == p.d) {
      written = p.mask;
      sb.cursor += 2;
      break;
    }
  if (written == 0) {
    if (c == '<') written = 4;
    else if (c == '>') written = 1;
    else if (c == '=') written = 2;
    else {
      ReportError(ERR_TEXT, "Unknown operator");
      return false;
    }
    ++sb.cursor;
  }
  // value op entry is entry op' value with greater and less exchanged.
  t.mask = (written & 2) | ((written & 1) << 2) | ((written & 4) >> 2);
  return true;
}

bool ReadLongItem(LongTable& t) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (CountExpressionOperands() > 1) {
    if (!st.Expr.Scan.integerFold) {
      ReportError(ERR_TEXT, std::string("Only Constant expressions allowed in ") + t.name + " table");
      return false;
    }
    const std::uint32_t value = EvaluateConstantExpression();
    --sb.cursor;
    return AddLongEntry(t, ValueEntry(value));
  }
  const std::optional<std::string> read = ReadResolvedOperand();
  if (!read) return false;
  const std::string token = *read;
  const ResolvedOperand r = st.Resolved;
  auto address = [&r](unsigned descriptor) { return LongEntry{"low " + r.text, "high " + r.text, descriptor}; };
  switch (r.type) {
  case TC_CONST:
    if ((r.literalSign ? r.literalMagnitude : ParseConstantValue(r.text)) > 65535) {
      ReportError(ERR_TEXT, std::string("Value out of range for ") + t.name);
      return false;
    }
    return AddLongEntry(t, ValueEntry(ConstantSizedFor(r, 2)));
  case TC_LABEL: return AddLongEntry(t, address(0));
  case TC_BYTE: return AddLongEntry(t, address(1));
  case TC_WORD: return AddLongEntry(t, address(2));
  case TC_DWORD:
    ReportWarning(ERR_TEXT, std::string("Only 8 or 16-bit variables supported in ") + t.name +
                                ". The extra bytes will be ignored");
    return AddLongEntry(t, address(2));
  case TC_BIT: return AddLongEntry(t, address(128 + r.size));
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_NOT_FOUND: return false; // reported by the resolver
  default: ReportError(ERR_UNSUPPORTED_TYPE, token); return false;
  }
}

bool ReadLongTable(LongTable& t) {
  return ReadTableEntries(*t.row, [&t](unsigned char c) { return AddLongEntry(t, ValueEntry(c)); },
                          [&t] { return ReadLongItem(t); });
}

// The entry's value, left by l@kl in ZQ0:ZQ0H, into the destination.
void StoreLongValue(const LongTable& t) {
  const Destination& d = t.to;
  if (d.element) {
    d.elementType == TC_WORD ? MoveWordToWord("ZQ0", "ZQ7") : MoveWordToByte("ZQ0", "ZQ7");
    Lookup element;
    element.to = d;
    element.elementCursor = t.elementCursor;
    return FinishElementStore(element);
  }
  switch (d.type) {
  case TC_BYTE: return MoveWordToByte("ZQ0", d.name);
  case TC_WORD: return MoveWordToWord("ZQ0", d.name);
  case TC_DWORD: return MoveWordToDword("ZQ0", d.name);
  case TC_BIT: return MoveWordToBit("ZQ0", d.name, d.bit);
  case TC_FLOAT: return MoveWordToFloat("ZQ0", d.name);
  case TC_W: return MoveWordToW("ZQ0");
  default: return;
  }
}

// An entry number in the byte register `reg` into the destination.
void StoreLongNumber(const LongTable& t, const std::string& reg) {
  Lookup shim;
  shim.to = t.to;
  shim.elementCursor = t.elementCursor;
  StoreFrom(shim, reg);
}

void ExitIfLongUpperBytes(const LongTable& t) {
  Lookup shim;
  shim.operandType = t.operandType;
  shim.operand = t.operand;
  shim.exit = t.exit;
  ExitIfUpperBytes(shim);
}

void LoadLongIndexToW(const LongTable& t) {
  Lookup shim;
  shim.operandType = t.operandType;
  shim.operand = t.operand;
  shim.bit = t.bit;
  LoadOperandToW(shim);
}

// The 14-bit core numbers a long table's words in two bytes: the entry's
// byte number has its high byte in the register after the low one's.
std::string NumberHigh(const std::string& number) { return number == "ZQ1" ? "ZQ1H" : "ZQ3"; }

// One byte of the entry whose byte number is in `number` (12- and 14-bit).
void FetchByte(const std::string& routine) { CallRoutine(routine); }

void NextByte(const std::string& number) {
  EmitIncf(number, 1);
  if (JumpsInHalfPage()) return;
  EmitBtfsc("STATUS", kZero);
  EmitIncf(NumberHigh(number), 1);
}

void FetchEntry1214(const std::string& routine, const std::string& number) {
  FetchByte(routine);
  EmitMovwf("ZQ0");
  NextByte(number);
  FetchByte(routine);
  EmitMovwf("ZQ0H");
  NextByte(number);
  FetchByte(routine);
  EmitCall("l@kl");
}

// `number` := 3 x `number` (in two bytes, but in one where the table lies in
// the first half of a page: the number stays below 256 and the carry clear).
void TimesThree(const std::string& number) {
  if (JumpsInHalfPage()) {
    EmitClrc();
    EmitRlf(number, 0);
    EmitAddwf(number, 1);
    return;
  }
  const std::string high = NumberHigh(number);
  EmitClrf(high);
  EmitClrc();
  EmitRlf(number, 0);   // W = the low byte of 2 x number, the carry its ninth bit
  EmitRlf(high, 1);
  EmitAddwf(number, 1);
  EmitBtfsc("STATUS", kCarry);
  EmitIncf(high, 1);
}

// The 14-bit core's routine that returns byte `number` of a long table,
// wherever the table lies: PCLATH and PCL take the table's address plus the
// 16-bit number.
void WideTableRoutine14(const std::string& routine, const std::string& table, const std::string& number) {
  EmitLabel(routine);
  EmitMovlw("high " + table);
  EmitMovwf("PCLATH");
  EmitMovfToW(NumberHigh(number));
  EmitAddwf("PCLATH", 1);
  EmitMovlw("low " + table);
  EmitAddwf(number, 0);
  EmitBtfsc("STATUS", kCarry);
  EmitIncf("PCLATH", 1);
  ResetRamBank();
  EmitMovwf("PCL");
  EmitTableLabel(table);
}

void TablePointerTo16(const std::string& table) {
  EmitMovlw("low " + table);
  EmitAddwfToF("TBLPTRL");
  EmitMovlw("high " + table);
  EmitAddwfcToF("TBLPTRH");
  EmitMovlw("upper " + table);
  EmitAddwfcToF("TBLPTRU");
}

void FetchEntry16() {
  EmitTblrd("*+");
  EmitMovff("TABLAT", "ZQ0");
  EmitTblrd("*+");
  EmitMovff("TABLAT", "ZQ0H");
  EmitTblrd("*+");
  EmitMovfToW("TABLAT");
}

void Lookupl16(LongTable& t, int n) {
  const std::string table = NewTableLabel("lk@lb");
  NewTableLabel("l@lb");
  if (t.operandType == TC_CONST) {
    const std::string at = std::to_string(4 * std::stoul(t.operand)) + " + " + table;
    LoadTablePointer(at);
  } else {
    ExitIfLongUpperBytes(t);
    LoadLongIndexToW(t);
    ResetRamBank();
    EmitMovwf("TBLPTRL");
    EmitSublw(std::to_string(n - 1));
    JumpOnStatus(false, kCarry, t.exit);
    EmitClrf("TBLPTRH");
    EmitClrf("TBLPTRU");
    EmitClrc();
    for (int twice = 0; twice < 2; ++twice) {
      EmitRlf("TBLPTRL", 1);
      EmitRlf("TBLPTRH", 1);
    }
    TablePointerTo16(table);
  }
  FetchEntry16();
  EmitCall("l@kl");
  StoreLongValue(t);
  EmitJump(t.exit);
  EmitLabel(table);
}

// The 12-bit core reaches a table through one byte, three times the entry's
// number, in the first 256 words of a code page, and reaches the routine in
// front of it through a write of PCL, which lands in that half too: a table
// of more than 85 entries is cut into runs of 82, whose routine and entries
// share the first half of a page from its start.
constexpr int kRun12 = 82;

bool LongRuns12(int n) { return JumpsInHalfPage() && n > 85; }


struct Runs12 {
  std::vector<std::string> routines, tables;
};

Runs12 NameRuns12(int n) {
  Runs12 runs;
  for (int from = 0; from < n; from += kRun12) {
    runs.tables.push_back(NewTableLabel("lk@lb"));
    runs.routines.push_back(NewTableLabel("l@lb"));
  }
  return runs;
}

// Entry `number` (below the table's length) into ZQ0:ZQ0H and l@kl: the
// number comes down by 82 for each run it passes, and that run's routine
// fetches the entry.
void FetchRunEntry12(const Runs12& runs, const std::string& number) {
  const std::size_t count = runs.routines.size();
  std::vector<std::string> starts;
  for (std::size_t r = 0; r + 1 < count; ++r) {
    starts.push_back(NewTableLabel("lk@lp"));
    EmitMovlw(std::to_string(kRun12));
    EmitSubwf(number, 0);
    JumpOnStatus(false, kCarry, starts.back());
    EmitMovlw(std::to_string(kRun12));
    EmitSubwf(number, 1);
  }
  const std::string done = NewTableLabel("lk@lp");
  TimesThree(number);
  FetchEntry1214(runs.routines.back(), number);
  for (std::size_t r = 0; r + 1 < count; ++r) {
    EmitJump(done);
    ResetRamBank();
    EmitLabel(starts[r]);
    TimesThree(number);
    FetchEntry1214(runs.routines[r], number);
  }
  ResetRamBank();
  EmitLabel(done);
}

void WriteLongEntries(const LongTable& t, std::size_t from, std::size_t to);

// Each run's routine, which returns byte `number` of the run, and its
// entries. The last run, the shortest, goes first: it may still fit in the
// first half of the page the code has reached, where a full run starts a
// page (nothing runs into the gap: a jump or a table ends what stands before).
void WriteRunTables12(const LongTable& t, const Runs12& runs, const std::string& number) {
  const std::size_t n = t.entries.size();
  for (std::size_t r = runs.routines.size(); r-- > 0;) {
    const std::size_t from = r * kRun12, to = std::min(n, from + kRun12);
    OpenTableUnit(runs.tables[r]);
    if (to - from == kRun12) AlignToPageStart();
    TableRoutine(runs.routines[r], runs.tables[r], static_cast<int>(3 * (to - from)),
                 [&number] { EmitMovfToW(number); });
    WriteLongEntries(t, from, to);
    CloseTableUnit();
  }
}

void Lookupl12Runs(LongTable& t, int n) {
  const Runs12 runs = NameRuns12(n);
  if (t.operandType != TC_CONST) ExitIfLongUpperBytes(t);
  LoadLongIndexToW(t);
  EmitMovwf("ZQ1");
  if (t.operandType != TC_CONST) ExitIfEntryPast("ZQ1", n, t.exit);
  FetchRunEntry12(runs, "ZQ1");
  StoreLongValue(t);
  JumpPastTables(t.exit, runs.routines.size());
  WriteRunTables12(t, runs, "ZQ1");
  t.entriesWritten = true;
}

void Lookupl1214(LongTable& t, int n) {
  if (LongRuns12(n)) return Lookupl12Runs(t, n);
  const std::string table = NewTableLabel("lk@lb");
  const std::string routine = NewTableLabel("l@lb");
  if (t.operandType != TC_CONST) ExitIfLongUpperBytes(t);
  LoadLongIndexToW(t);
  EmitMovwf("ZQ1");
  if (t.operandType != TC_CONST) ExitIfEntryPast("ZQ1", n, t.exit);
  TimesThree("ZQ1");
  FetchEntry1214(routine, "ZQ1");
  StoreLongValue(t);
  JumpPastTables(t.exit);
  if (JumpsInHalfPage())
    TableRoutine(routine, table, 3 * n, [] { EmitMovfToW("ZQ1"); });
  else
    WideTableRoutine14(routine, table, "ZQ1");
}

// Z clear when the entry in ZQ0:ZQ0H stands in the relation to the value.
void TestEntry(const LongTable& t) {
  if (LongValueRegister() != "ZQ1") MoveWordToWord(LongValueRegister(), "ZQ1");
  EmitMovlw(std::to_string(t.mask));
  EmitCall("t@st");
}

void LoadLongValue(const LongTable& t) {
  if (t.valueInPlace) return;
  const std::string reg = LongValueRegister();
  switch (t.operandType) {
  case TC_CONST: return LoadConstantToWord(t.operand, reg);
  case TC_BYTE: return MoveByteToWord(t.operand, reg);
  case TC_WORD: return MoveWordToWord(t.operand, reg);
  case TC_DWORD: return MoveDwordToWord(t.operand, reg);
  case TC_BIT: return MoveBitToWord(t.operand, t.bit, reg);
  default: return;
  }
}

void Lookdownl16(LongTable& t, int n) {
  const std::string loop = NewTableLabel("lk@lp");
  NewTableLabel("lk@lb");
  const std::string table = NewTableLabel("l@lb");
  EmitMovlw("low " + table);
  EmitMovwf("TBLPTRL");
  EmitMovlw("low (" + table + " >> 8)");
  EmitMovwf("TBLPTRH");
  EmitMovlw(table + " >> 16");
  EmitMovwf("TBLPTRU");
  LoadConstantToByte("255", "ZQ2");
  ResetRamBank();
  EmitLabel(loop);
  EmitIncf("ZQ2", 1);
  ExitIfEntryPast("ZQ2", n, t.exit);
  FetchEntry16();
  EmitTblrd("*+");
  EmitCall("l@kl");
  TestEntry(t);
  ResetRamBank();
  JumpOnStatus(true, kZero, loop);
  StoreLongNumber(t, "ZQ2");
  EmitJump(t.exit);
  EmitLabel(table);
}

// The search: entry ZQ2 (counted from 0) fetched and tested until one
// stands in the relation or the table ends. A long 12-bit table reads its
// entries through its runs.
void Lookdownl1214(LongTable& t, int n) {
  const bool inRuns = LongRuns12(n);
  const std::string loop = NewTableLabel("lk@lp");
  Runs12 runs;
  std::string routine, table;
  if (inRuns) {
    runs = NameRuns12(n);
  } else {
    routine = NewTableLabel("lk@lb");
    table = NewTableLabel("l@lb");
  }
  LoadConstantToByte("255", "ZQ2");
  ResetRamBank();
  EmitLabel(loop);
  EmitIncf("ZQ2", 1);
  ExitIfEntryPast("ZQ2", n, t.exit);
  EmitMovfToW("ZQ2");
  EmitMovwf("ZQ2H");
  if (inRuns) {
    FetchRunEntry12(runs, "ZQ2H");
  } else {
    TimesThree("ZQ2H");
    FetchEntry1214(routine, "ZQ2H");
  }
  TestEntry(t);
  ResetRamBank();
  JumpOnStatus(true, kZero, loop);
  StoreLongNumber(t, "ZQ2");
  JumpPastTables(t.exit, inRuns ? runs.routines.size() : 1);
  if (inRuns) {
    WriteRunTables12(t, runs, "ZQ2H");
    t.entriesWritten = true;
  } else if (JumpsInHalfPage()) {
    TableRoutine(routine, table, 3 * n, [] { EmitMovfToW("ZQ2H"); });
  } else {
    WideTableRoutine14(routine, table, "ZQ2H");
  }
}

void WriteLongEntries(const LongTable& t, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const LongEntry& e = t.entries[i];
    WriteTableEntry(t.row->entry.On(Core()), {.lo = e.low, .hi = e.high, .d = std::to_string(e.descriptor)}, t.name);
  }
}

void CompileLongTable(Kind kind, int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  LongTable t;
  t.kind = kind;
  t.name = kind == Kind::Lookup ? "LOOKUPL" : "LOOKDOWNL";
  CompilerState& st = State();
  const bool down = kind == Kind::Lookdown;
  t.row = &ListRow(t.name);
  EnsureRowVariables(*t.row);
  if (*t.row->searchRoutine) RequestRoutine(t.row->searchRoutine);
  RequestRoutine(t.row->request);
  EmitSourceLineLabel();
  t.exit = NewTableLabel(down ? "Ld@lb" : "Le@lb");
  if (!ReadLongOperand(t) || !ExpectComma()) return;
  if (down && !ReadRelation(t)) return;
  if (!ExpectOpenBracket() || !ReadLongTable(t)) return;
  if (form == kStatement) {
    Lookup shim;
    shim.name = t.name;
    shim.row = t.row;
    if (!ReadDestination(shim)) return;
    t.to = shim.to;
    t.elementCursor = shim.elementCursor;
  } else {
    const char next = SkipBlanksPeekChar();
    if (!CompilingInlineOperand() && st.Statement.InsideLine() && next != ',' && next != ':' && next != ']' &&
        next != ')' && next != '\'') {
      ReportError(ERR_TEXT, std::string(t.name) + " used inside an expression is not supported by this version");
      return;
    }
    t.to.type = type;
    t.to.name = type == TC_W ? "WREG" : name;
    t.to.bit = bit;
  }
  const int n = static_cast<int>(t.entries.size());
  if (down) {
    LoadLongValue(t);
    ByCore<void (*)(LongTable&, int)>{Lookdownl1214, Lookdownl1214, Lookdownl16}.On(Core())(t, n);
  } else if (t.operandType == TC_CONST && std::stoul(t.operand) >= t.entries.size()) {
    EmitJump(t.exit);
  } else {
    ByCore<void (*)(LongTable&, int)>{Lookupl1214, Lookupl1214, Lookupl16}.On(Core())(t, n);
  }
  if (!t.entriesWritten) WriteLongEntries(t, 0, t.entries.size());
  CloseTableUnit();
  EmitLabelLine(t.exit);
}

} // namespace

void CompileLookup(int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  CompileTableStatement(Kind::Lookup, form, type, name, bit);
}

void CompileLookdown(int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  CompileTableStatement(Kind::Lookdown, form, type, name, bit);
}

void CompileLookupl(int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  CompileLongTable(Kind::Lookup, form, type, name, bit);
}

void CompileLookdownl(int form, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  CompileLongTable(Kind::Lookdown, form, type, name, bit);
}
