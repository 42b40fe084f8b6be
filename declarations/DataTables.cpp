// The tables in code memory: DATA (read in order by READ), LDATA (read by
// LREAD through its label) and CDATA (read by CREAD, or LREAD on the 16-bit
// core), and EDATA, the initial contents of the data EEPROM.
#include "declarations/DataTables.h"

#include <cstdint>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/TableRuns.h"
#include "declarations/Symbol.h"
#include "declarations/TableItems.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "core/ExpressionSeam.h"
#include "emit/Routines.h"
#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"

namespace {

constexpr ErrorCode kErrBitSize = 43;  // "Cannot force a BIT length for a value"
constexpr const char* kDataPointer = "DT@PTR";
constexpr const char* kTableStart = "T@Start";

StatementBuffer& Buffer() { return State().Statement; }

// The tables are bytes the table pointer reads (Tblrd), else Retlw entries.
bool TableRead() { return !Core().tablePointer.empty(); }

// Tables written where a previous run has ended get a run of their own; a
// byte a DATA statement held back goes out before anything else is written.
void BeginCodeTable() {
  FlushPendingDataByte();
  OpenTableRun();
}

// The first DATA statement of a pass: the pointer is cleared where the
// statement stands, then a jump passes over the reader routine and the table.
void EmitDataMachinery() {
  CompilerState& s = State();
  DispatchState& d = s.Dispatch;
  d.DataReaderLabel = "Dat@rd" + std::to_string(s.Labelno.dataReading++);
  // The pointer is cleared on the way through, so it must not stand inside
  // tables that are jumped over.
  CloseTableRun();
  // A WORD of its own: a temporary would be shared with the statements that
  // stand before the table in the text.
  d.DataPointer = kDataPointer;
  DeclareVariableWithParts(TC_WORD, d.DataPointer);
  LoadConstantToWord("0", d.DataPointer);
  OpenTableRun();
  EmitLabelLine(d.DataReaderLabel);
  const std::string& ptr = d.DataPointer;
  if (TableRead()) {
    EnsureSystemVariable("DT@STORE");
    RequestRoutine("c@read");
    EmitMovlw("high " + std::string(kTableStart));
    EmitMovwf("DT@STORE");
    EmitMovlw("low " + std::string(kTableStart));
    EmitAddwfToW(ptr);
    EmitMovwf("TBLPTRL");
    EmitMovfToW("DT@STORE");
    EmitSkpnc();
    EmitAddlw("1");
    EmitAddwfToW(ptr + "H");
    EmitMovwf("TBLPTRH");
    IncrementWordKeepingW(ptr);
    EmitJump("c@read");
  } else {
    EmitMovlw("high " + std::string(kTableStart));
    EmitAddwfToW(ptr + "H");
    EmitMovwf("PCLATH");
    EmitMovlw("low " + std::string(kTableStart));
    EmitAddwfToW(ptr);
    EmitSkpnc();
    EmitIncf("PCLATH", 1);
    IncrementWordKeepingW(ptr);
    // The Retlw returns to the reader's caller, which expects bank 0.
    ResetRamBank();
    EmitMovwf("PCL");
  }
  EmitLine(kTableStart);
  d.DataTableOpen = true;
}

// 16-bit DATA: the assembler pads a DB line of an odd count with a 0, which
// READ would return inside the table; the odd last byte of a statement waits
// for the next statement's bytes instead.
void WriteDataBytes16(const std::vector<std::string>& bytes) {
  DispatchState& d = State().Dispatch;
  std::vector<std::string> all;
  if (!d.PendingDataByte.empty()) all.push_back(d.PendingDataByte);
  d.PendingDataByte.clear();
  all.insert(all.end(), bytes.begin(), bytes.end());
  if (all.size() % 2 != 0) {
    d.PendingDataByte = all.back();
    all.pop_back();
  }
  WriteDbLines(all);
}

// 16-bit LDATA and CDATA: the reminder of an odd byte count, once per
// compilation, then the DB lines.
void WriteOddCheckedDbLines(const std::vector<std::string>& bytes, bool& shown, const char* keyword) {
  if (bytes.size() % 2 != 0 && !shown) {
    ReportReminder(ERR_TEXT, std::string(keyword) +
                                 " table is not an even number of bytes. This may result in data not being read "
                                 "correctly");
    shown = true;
  }
  WriteDbLines(bytes);
}

// ------------------------------------------------------------ CDATA, 14-bit

// One program word of a 14-bit core holds 14 bits: a value is one word, or
// two (its upper and lower 16 bits) from 65536 up.
bool WriteValueWords(std::uint32_t v) {
  constexpr std::uint32_t kWordMax = 16383;
  if (v < 65536) {
    if (v > kWordMax) {
      ReportError(ERR_TEXT, "Value cannot fit a 14-bit word");
      return false;
    }
    EmitLine("\tDATA " + std::to_string(v));
    return true;
  }
  const std::uint32_t upper = v >> 16, lower = v & 0xFFFF;
  if (upper > kWordMax || lower > kWordMax) {
    ReportError(ERR_TEXT, "Value cannot be seperated to fit a 14-bit word");
    return false;
  }
  EmitLine("\tDATA " + std::to_string(upper));
  EmitLine("\tDATA " + std::to_string(lower));
  return true;
}

std::string ForcingText(const std::string& word) {
  return "Forcing a " + word +
         " is not supported with CDATA on a 14-bit core device. Use LDATA instead, or switch to a 16-bit core device";
}

bool ReadCdataItem14() {
  StatementBuffer& sb = Buffer();
  if (SkipBlanksPeekChar() != '"') {
    PeekToken();
    const std::string word = sb.wordBuffer;
    if (word == "BIT") {
      ReportErrorCode(kErrBitSize);
      return false;
    }
    if (word == "BYTE" || word == "DWORD" || word == "FLOAT") {
      ReadToken();
      ReportError(ERR_TEXT, ForcingText(word));
      return false;
    }
    if (word == "WORD") ReadToken();  // a program word is the natural size
  }
  if (SkipBlanksPeekChar() == '"') {
    ++sb.cursor;
    if (!WriteQuotedTextLines(false, "CDATA")) return false;
    SkipBlanksPeekChar();
    return true;
  }
  if (ExpressionCompilerEntries().countOperands() > 1) {
    std::uint32_t v;
    if (HasFloatOperand(sb.cursor)) {
      EvaluateFloatConstantExpression();
      ReportError(ERR_TEXT,
                  "Floating point is not supported with CDATA on a 14-bit core device. Use LDATA instead, or switch "
                  "to a 16-bit core device");
      v = static_cast<std::uint32_t>(ConvertFloatConstant(State().Resolved.text));
    } else {
      v = EvaluateConstantExpression();
    }
    if (sb.cursor > 0) sb.cursor -= 1;
    return WriteValueWords(v);
  }
  const std::optional<std::string> read = ReadRequiredToken();
  if (!read) return false;
  const std::string token = *read;
  ResolveOperand(true, token);
  const ResolvedOperand r = State().Resolved;
  switch (r.type) {
    case TC_NOT_FOUND: return false;
    case TC_FLOAT_CONST:
      ReportWarning(ERR_TEXT, "CDATA tables not suitable for floating point because of the 14-bit limit. Use LDATA "
                              "instead");
      ConvertFloatConstant(r.text);
      for (const std::string& byte : State().Literals.floatByteTexts) EmitLine("\tDATA " + byte);
      return true;
    case TC_LABEL: EmitLine("\tDATA " + r.text); return true;
    case TC_CONST: return WriteValueWords(ParseConstantValue(r.text));
    default: return WriteValueWords(static_cast<std::uint32_t>(GetVariableAddress(token)));
  }
}

}  // namespace

void IncrementWordKeepingW(const std::string& word) {
  // Both bytes lie in one bank, so no bank selection falls under the skip.
  SelectRamBank(word);
  EmitIncf(word, 1);
  EmitSkpnz();
  EmitIncf(word + "H", 1);
}

// READ takes bytes from where the pointer stands, and the pointer is set where
// the first DATA statement stands. Code that jumps past that statement (or a
// subroutine reached before it runs) would read from wherever the RAM byte
// happened to point: the pointer starts at the first byte before any code.
void ClearReadPointerAtStart() {
  if (State().Variables.Find(kDataPointer) < 0) return;
  LoadConstantToWord("0", kDataPointer);
}

void CompileData() {
  EmitSourceLineLabel();
  if (!State().Dispatch.DataTableOpen)
    EmitDataMachinery();
  else
    OpenTableRun();
  TableList list(TableRead() ? TableMember::Data16 : TableMember::Data14);
  if (!ReadTableSize(list)) return;
  ReadTableItems(list);
  if (TableRead()) WriteDataBytes16(list.bytes);
}

void CompileLdata() {
  BeginCodeTable();
  TableList list(TableRead() ? TableMember::Ldata16 : TableMember::Ldata14);
  if (!ReadTableSize(list)) return;
  ReadTableItems(list);
  if (TableRead()) WriteOddCheckedDbLines(list.bytes, State().Dispatch.LdataOddReminderShown, "LDATA");
}

void CompileCdataCore16() {
  BeginCodeTable();
  TableList list(TableMember::Cdata16);
  if (!ReadTableSize(list)) return;
  ReadTableItems(list);
  WriteOddCheckedDbLines(list.bytes, State().Dispatch.CdataOddReminderShown, "CDATA");
}

void CompileCdataCore14() {
  StatementBuffer& sb = Buffer();
  BeginCodeTable();
  PeekToken();
  if (sb.wordBuffer == "AS") {
    ReadToken();
    ReportError(ERR_TEXT,
                "Casting a table is not supported with CDATA on a 14-bit core device. Use LDATA instead, or switch "
                "to a 16-bit core device");
    return;
  }
  sb.itemCount = 0;
  for (;;) {
    if (!ReadCdataItem14()) return;
    // A comma at the line's end asks for another item (reported missing).
    const char next = SkipBlanksPeekChar();
    const bool ends = IsStatementEnd(next) || !sb.InsideLine();
    if (!ExpectCommaOrEnd() || ends) return;
  }
}

void CompileEdata() {
  CompilerState& s = State();
  StatementBuffer& sb = s.Statement;
  if (s.Device.EEPROM_SIZE == 0) {
    ReportError(ERR_TEXT, "No EEPROM memory on this device");
    return;
  }
  s.Requests.Request("EdataBlock");
  TableList list(TableMember::Edata);
  // After AS, BIT ends the statement; any other word that is no size has
  // been reported and the list goes on without a size.
  if (!ReadTableSize(list) && sb.wordBuffer == "BIT") return;
  ReadTableItems(list);
  s.EdataItemList.insert(s.EdataItemList.end(), list.bytes.begin(), list.bytes.end());
  s.EdataCount = static_cast<std::uint32_t>(s.EdataItemList.size());
  const std::int64_t excess = static_cast<std::int64_t>(s.EdataCount) - s.Device.EEPROM_SIZE;
  if (excess > 0)
    ReportWarning(ERR_TEXT, "EDATA has exceeded EEPROM_SIZE capacity on this device by " + std::to_string(excess) +
                                (excess == 1 ? " Byte" : " Bytes"));
  CheckEndOfStatement();
}
