// READ takes the bytes of the DATA table in order, RESTORE moves its pointer,
// and LREAD reads a byte of a table in code memory by its address.
#include <cstdint>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/DataTables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/OperandLoader.h"
#include "core/ExpressionSeam.h"
#include "emit/Routines.h"

namespace {

constexpr ErrorCode kErrUnsupportedWord = 21;  // "<word> is an unsupported variable type/value ..."
constexpr ErrorCode kErrMacroHere = 34;        // "Cannot use macro call <word> at this position"
constexpr ErrorCode kErrQuotedHere = 47;       // "A Quoted character string is not supported ..."

StatementBuffer& Buffer() { return State().Statement; }

// One byte of the DATA table into W; the pointer moves on.
void ReadDataByte() { EmitCall(State().Dispatch.DataReaderLabel); }

// Consecutive table bytes into the bytes of a destination, low byte first.
void ReadDataBytes(const std::string& destination, int count) {
  static const char* const kSuffix[] = {"", "H", "HH", "HHH"};
  for (int i = 0; i < count; ++i) {
    ReadDataByte();
    MoveWToByte(destination + kSuffix[i]);
  }
}

// The bytes a destination of the kind takes (0: W only; -1: none handled).
int BytesOfKind(std::uint8_t kind) {
  switch (kind) {
    case TC_W: case TC_BYTE_ARRAY: return 0;
    case TC_BYTE: case TC_CONST: return 1;
    case TC_WORD: case TC_WORD_ARRAY: return 2;
    case TC_DWORD: case TC_FLOAT: return 4;
    default: return -1;
  }
}

bool RefuseWithoutTable(const char* text) {
  if (State().Dispatch.DataTableOpen) return false;
  ReportError(ERR_TEXT, text);
  return true;
}

bool RefuseMacroName() {
  PeekToken();
  const std::string word = Buffer().wordBuffer;
  if (word.empty() || FindMacro(0, word) != 1) return false;
  ReportError(kErrMacroHere, word);
  return true;
}

// READ n: the index that follows READ, loaded into the pointer first.
bool LoadReadIndex() {
  StatementBuffer& sb = Buffer();
  const std::string& pointer = State().Dispatch.DataPointer;
  const std::uint32_t start = sb.cursor;
  if (ExpressionCompilerEntries().countOperands() < 2) {
    ReadTokenWithDots();
    const std::string token = sb.wordBuffer;
    ResolveOperand(false, token);
    if (State().Resolved.type == TC_LABEL) {
      ReportError(ERR_TEXT, "LABEL names not supported as variable with READ. Use LREAD instead");
      return false;
    }
    sb.cursor = start;
  }
  return LoadNextOperand(TC_WORD, pointer, 0);
}

}  // namespace

void CompileRead() {
  EmitSourceLineLabel();
  if (RefuseWithoutTable("There is NO data to READ") || RefuseMacroName()) return;
  const std::optional<std::string> read = ReadRequiredToken();
  if (!read) return;
  const std::string token = *read;
  ResolveOperand(true, token);
  const ResolvedOperand target = State().Resolved;
  switch (target.type) {
    case TC_NOT_FOUND: return;
    case TC_QUOTED: ReportErrorCode(kErrQuotedHere); return;
    case TC_BYTE: case TC_CONST: return ReadDataBytes(target.text, 1);
    case TC_WORD: return ReadDataBytes(target.text, 2);
    case TC_DWORD: case TC_FLOAT: return ReadDataBytes(target.text, 4);
    case TC_BIT:
      ReadDataByte();
      MoveWToBit(target.text, static_cast<int>(target.size));
      return;
    case TC_BYTE_ARRAY:
      EnsureSystemVariable("ZQ0");
      ReadDataBytes("ZQ0", 1);
      StoreByteArrayElement(TC_BYTE, "ZQ0", 0);
      return;
    case TC_WORD_ARRAY:
      EnsureSystemVariable("ZQ0");
      EnsureSystemVariable("ZQ0H");
      ReadDataBytes("ZQ0", 2);
      StoreWordArrayElement(TC_WORD, "ZQ0", 0);
      return;
    default:
      // A label or a float constant receives nothing: say so rather than
      // compile a READ that stores nowhere.
      ReportError(kErrUnsupportedWord, token);
      return;
  }
}

void CompileRestore() {
  StatementBuffer& sb = Buffer();
  EmitSourceLineLabel();
  if (RefuseWithoutTable("There is NO data to RESTORE")) return;
  const std::string& pointer = State().Dispatch.DataPointer;
  const char next = SkipBlanksPeekChar();
  if (next != '(' || !sb.InsideLine()) {
    if (RefuseMacroName()) return;
    PeekToken();
    if (sb.wordBuffer.empty()) {
      LoadConstantToWord("0", pointer);
      CheckEndOfStatement();
      return;
    }
  }
  if (LoadNextOperand(TC_WORD, pointer, 0)) CheckEndOfStatement();
}

void CompileReadInline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  StatementBuffer& sb = Buffer();
  EmitSourceLineLabel();
  if (RefusedOnCore("READ", kNot12)) return;
  if (RefuseWithoutTable("There is NO data to READ")) return;
  const char next = SkipBlanksPeekChar();
  PeekToken();
  if ((!sb.wordBuffer.empty() || next == '(') && sb.InsideLine() && !LoadReadIndex()) return;
  if (kind == TC_BIT) {
    ReadDataByte();
    MoveWToBit(name, bit);
    return;
  }
  const int bytes = BytesOfKind(kind);
  if (bytes == 0) ReadDataByte();
  if (bytes > 0) ReadDataBytes(name, bytes);
}

void CompileLreadInline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& s = State();
  const std::uint8_t keptType = s.Resolved.type;
  if (RefusedOnCore("LREAD", kNot12)) return;
  // The table read through the table pointer where the core has one, else
  // by a call into its Retlw entries with the address in ZQ8.
  const bool byPointer = !Core().tablePointer.empty();
  if (!byPointer) {
    EnsureSystemVariable("ZQ8");
    EnsureSystemVariable("ZQ8H");
  }
  EmitSourceLineLabel();
  const std::string address = byPointer ? std::string(Core().tablePointer) : "ZQ8";
  if (!LoadNextOperand(TC_WORD, address, 0)) return;
  const char* routine = byPointer ? "c@read" : "read@dat";
  RequestRoutine(routine);
  EmitCall(routine);
  const int bytes = kind == TC_BIT ? 1 : BytesOfKind(kind);
  if (kind == TC_BIT) MoveWToBit(name, bit);
  if (bytes >= 1 && kind != TC_BIT) MoveWToByte(name);
  // 16-bit core: each call leaves the next byte in TABLAT and the pointer one
  // byte on; 14-bit core: each call reads one Retlw entry.
  static const char* const kSuffix[] = {"", "H", "HH", "HHH"};
  for (int i = 1; i < bytes; ++i) {
    if (byPointer && i % 2 == 1) {
      MoveByteToByte("TABLAT", name + kSuffix[i]);
      continue;
    }
    IncrementWordKeepingW(address);
    EmitCall(routine);
    MoveWToByte(name + kSuffix[i]);
  }
  s.Resolved.type = keptType;
}

// The loader has put the included file's lines in place: only its quoted
// name is stepped over here.
void CompileInclude() {
  StatementBuffer& sb = State().Statement;
  if (SkipBlanksPeekChar() != '"') return;
  sb.cursor = QuotedTextEnd(sb.cursor, QuoteRule::Plain).value_or(sb.lineLength);
}
