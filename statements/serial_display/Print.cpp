// PRINT (and LCDOUT), CLS and CURSOR for a text LCD on the 14- and 16-bit
// cores. The list is read into a record first (ListStatement.h) and then
// generated item by item: quoted text and plain values go to the LCD's byte
// routine print one byte at a time; numbers, STR, REP, CSTR and ESTR go
// through the shared output items, which send through ch@snd with the LCD's
// device code (128) in BPFH. AT and CURSOR fold a constant position into one
// display command (lcd@crs) and move the cursor at run time otherwise
// (cursor, lcd@cur).
//
// The graphic LCD (LCD_TYPE GRAPHIC) has statements of its own
// (statements/glcd): each statement here hands over to them first.
#include <functional>
#include <initializer_list>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/String_functions.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/glcd/GlcdStatements.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"
#include "statements/lists/OutputItems.h"
#include "statements/lists/ValueItems.h"
#include "statements/serial_display/PrintStatements.h"

namespace {

const ListStatementRow& PrintRow() { return ListRow("PRINT"); }

void Clear12();  // the 12-bit core's clear: the command and its wait

// Ends the statement after an error.
// A display needs a data port besides its control lines.
bool DeviceHasLcdPins() {
  if (State().Device.portCount >= 2) return true;
  return Fail(ERR_TEXT, "Not Enough Pins for an LCD on this Device");
}

// A display type that is neither text nor the graphic type is refused here,
// and only here.
bool GraphicLcdStatement(const char* keyword) {
  if (State().Declare.LCD_TYPE == 0) return false;
  ReportStatementNotAvailable(std::string(keyword) + " on a graphic LCD");
  State().Statement.cursor = State().Statement.lineLength;
  return true;
}

// The display command of a line and column: the line's DDRAM base (lines 1
// to 4) + column - 1; a column of 0 is the first column, as the run-time
// routine takes it.
bool LineBase(std::uint32_t line, std::uint32_t& base) {
  constexpr std::uint32_t kBases[] = {128, 192, 148, 212};
  if (line < 1 || line > 4) return false;
  base = kBases[line - 1];
  return true;
}

// The folded cursor command of a constant line (already checked) and
// column: a column that would carry the command past its byte is an error.
bool FoldedPosition(std::int64_t line, std::int64_t column, std::uint32_t& command) {
  std::uint32_t base = 0;
  LineBase(static_cast<std::uint32_t>(line), base);
  const std::int64_t last = 256 - base;
  if (column < 0 || column > last)
    return Fail(ERR_TEXT, "LCD column on line " + std::to_string(line) + " must be 0 to " + std::to_string(last));
  command = base + static_cast<std::uint32_t>(column == 0 ? 0 : column - 1);
  return true;
}

// A line that the declared display does not have is an error.
bool LineFits(std::int64_t line) {
  const std::uint32_t lines = State().Declare.LCD_LINES;
  if (line >= 1 && line <= lines) return true;
  return Fail(ERR_TEXT, "LCD line " + std::to_string(line) + " outside the display's " + std::to_string(lines) +
                            (lines == 1 ? " line" : " lines"));
}

// The constant value of the operand at the cursor, when it is one token
// standing alone (up to its separator); the cursor is left where it was.
bool ConstantOperand(std::int64_t& value) {
  StatementBuffer& sb = State().Statement;
  const std::uint32_t start = sb.cursor;
  if (CountExpressionOperands() > 1) {
    sb.cursor = start;
    return false;
  }
  sb.cursor = start;
  PeekToken();
  const std::string token = sb.wordBuffer;
  if (token.empty()) return false;
  CompilerState& st = State();
  const ResolvedOperand saved = st.Resolved;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, token);
  const bool constant = st.Resolved.type == TC_CONST;
  if (constant) value = ConstantAsWritten(st.Resolved);
  st.Resolved = saved;
  return constant;
}

// One PRINT statement's generation.
struct PrintList {
  bool deviceCodeWritten = false;

  static OutputItemContext Context() {
    OutputItemContext item;
    item.deviceCode = PrintRow().deviceCode;
    return item;
  }

  // BPFH, once per statement, before the first item that sends through ch@snd.
  void SetDeviceCode() {
    if (deviceCodeWritten) return;
    deviceCodeWritten = true;
    LoadConstantToByte(PrintRow().deviceCode, kPrintDeviceCode);
  }

  static void SendW() { EmitCall(PrintRow().byteRoutine); }

  static bool Text() {
    std::string text;
    if (!ReadQuotedText("PRINT", text)) return false;
    SendQuotedText(text, [] { CallRoutine(PrintRow().textRoutine); }, SendW);
    return true;
  }

  // A plain value is one character: its low byte. A label names a text in
  // code memory (CSTR).
  bool Value() {
    CompilerState& st = State();
    StatementBuffer& sb = st.Statement;
    const std::uint32_t start = sb.cursor;
    PeekToken();
    const std::string token = sb.wordBuffer;
    if (!token.empty() && CountExpressionOperands() <= 1) {
      sb.cursor = start;
      const ResolvedOperand saved = st.Resolved;
      st.Resolved.type = TC_NOT_FOUND;
      ResolveOperand(false, token);
      const ResolvedOperand value = st.Resolved;
      st.Resolved = saved;
      if (value.type == TC_LABEL) {
        ReadTokenWithDots();
        SetDeviceCode();
        return CompileCstrLabelItem(value.text.empty() ? token : value.text, Context());
      }
    }
    sb.cursor = start;
    if (!LoadNextOperand(TC_W, "", 0)) return Fail(ERR_MISSING_VALUE, "");
    SendW();
    return true;
  }

  bool At() {
    StatementBuffer& sb = State().Statement;
    PeekWord();
    sb.cursor += 2;  // AT
    SetDeviceCode();
    return CompileLcdPosition("LCD@crs", "Cursor");
  }

  bool Item(const ListItem& item) {
    StatementBuffer& sb = State().Statement;
    if (IsSharedOutputItem(item.kind)) {
      SetDeviceCode();
      if (item.kind == ListItemKind::DecPrefix) EnsureSystemVariables({"ZQ1", "ZQ1H"});
      return CompileSharedOutputItem(item, Context());
    }
    switch (item.kind) {
    case ListItemKind::Text: return Text();
    case ListItemKind::Cls:
      sb.cursor += 3;
      SetDeviceCode();
      RequestRoutine("cls");
      EmitCall("Cls");
      return true;
    case ListItemKind::At: return At();
    case ListItemKind::Value: {
      PeekToken();
      const std::string word = sb.wordBuffer;
      for (const char* graphic : {"INVERSE", "XOR", "OR", "FONT"})
        if (word == graphic) return Fail(ERR_INVALID_MODIFIER, std::string("LCD Type for the ") + graphic);
      return Value();
    }
    default: break;
    }
    return false;
  }
};

} // namespace

// A position: "line, column" at the cursor. Constants fold into one command
// byte in W, called through the folded routine; otherwise the line goes into
// GEN and the column into W for the run-time routine. Both forms check a
// constant line against the declared display.
bool CompileLcdPosition(const char* foldedRoutine, const char* runtimeRoutine) {
  StatementBuffer& sb = State().Statement;
  EnsureSystemVariables({"GEN"});
  const std::uint32_t start = sb.cursor;
  std::int64_t line = 0, column = 0;
  const bool lineConstant = ConstantOperand(line);
  if (lineConstant && !LineFits(line)) return false;
  if (lineConstant) {
    ReadTokenWithDots();
    if (SkipBlanksPeekChar() == ',') {
      ++sb.cursor;
      if (ConstantOperand(column)) {
        std::uint32_t command = 0;
        if (!FoldedPosition(line, column, command)) return false;
        ReadTokenWithDots();
        EnsureSystemVariables({kLibraryFlags, kPrintDeviceCode, "ZQ5"});
        LoadConstantToW(std::to_string(command));
        RequestRoutine("lcd@crs");
        EmitCall(foldedRoutine);
        return true;
      }
    }
    sb.cursor = start;
  }
  if (!LoadNextOperand(TC_BYTE, "GEN", 0)) return Fail(ERR_MISSING_VALUE, "");
  if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
  if (!LoadNextOperand(TC_W, "", 0)) return Fail(ERR_MISSING_VALUE, "");
  EnsureSystemVariables({kLibraryFlags, kPrintDeviceCode, "ZQ5"});
  RequestRoutine("lcd@cur");
  EmitCall(runtimeRoutine);
  return true;
}

void CompilePrint() {
  if (State().Declare.LCD_TYPE == 1) return CompileGlcdPrint();
  EmitSourceLineLabel();
  if (!DeviceHasLcdPins() || GraphicLcdStatement("PRINT")) return;
  ListRecord record;
  if (!ReadList(false, record)) {
    State().Statement.cursor = State().Statement.lineLength;
    return;
  }
  const ListStatementRow& row = PrintRow();
  EnsureRowVariables(row);
  RequestRoutine(row.request);
  PrintList list;
  if (!GenerateList(row, record, [&](const ListItem& item) { return list.Item(item); }))
    State().Statement.cursor = State().Statement.lineLength;
}

void CompileCls() {
  if (State().Declare.LCD_TYPE == 1) return CompileGlcdCls();
  EmitSourceLineLabel();
  if (!DeviceHasLcdPins() || GraphicLcdStatement("CLS")) return;
  if (IsCore12()) {
    EnsureSystemVariables({"GPR", kLibraryFlags, kPrintDeviceCode, "ZQ0", "ZQ0H", "ZQ3", "ZQ3H"});
    RequestRoutine("print");
    Clear12();
    return;
  }
  EnsureSystemVariables({kLibraryFlags, kPrintDeviceCode, "ZQ0", "ZQ0H", "ZQ3", "ZQ3H", "ZQ4"});
  RequestRoutine("print");
  RequestRoutine("cls");
  EmitCall("Lcd@Cls");
}

void CompileCursor() {
  if (State().Declare.LCD_TYPE == 1) return CompileGlcdCursor();
  EmitSourceLineLabel();
  if (!DeviceHasLcdPins() || GraphicLcdStatement("CURSOR")) return;
  EnsureSystemVariables({kLibraryFlags, kPrintDeviceCode, "ZQ0", "ZQ0H", "GEN", "ZQ5", "ZQ3", "ZQ3H"});
  RequestRoutine("print");
  if (!CompileLcdPosition("LCD@crs", "Lcd@Cur")) return;
  EmitClrf(kPrintDeviceCode);
  CheckEndOfStatement();
}

namespace {

// The 12-bit core's PRINT: quoted text, CLS, DEC and DEC3, '@' and '#' and
// plain values (no AT: the core has no cursor routine), through print and
// the decimal printers pr@dec (a word) and pr@dec2b (a byte) in ZQ2.
bool Refuse12(const std::string& word) { return Fail(ERR_NOT_ON_CORE12, word); }

void Clear12() {
  LoadConstantToW("254");
  EmitCall("Print");
  LoadConstantToW("1");
  EmitCall("Print");
  LoadConstantToByte("117", "ZQ0H");
  LoadConstantToW("48");
  RequestRoutine("dl@us");
  EmitCall("Dlus@w");
}

// A decimal number: a BYTE-sized operand (a BYTE, BIT, BYTE array element
// or constant up to 255) through pr@dec2b, any other through pr@dec; DEC3
// takes the low byte of every value.
bool Decimal12(bool byteOnly) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EnsureSystemVariables({"ZQ2", "ZQ2H", "ZQ3"});
  bool byteSized = byteOnly;
  const std::uint32_t start = sb.cursor;
  if (!byteSized && CountExpressionOperands() <= 1) {
    sb.cursor = start;
    const char first = SkipBlanksPeekChar();
    if (first == '-' || first == '~') ++sb.cursor;
    PeekToken();
    const std::string token = sb.wordBuffer;
    const ResolvedOperand saved = st.Resolved;
    st.Resolved.type = TC_NOT_FOUND;
    if (!token.empty()) ResolveOperand(false, token);
    const ResolvedOperand value = st.Resolved;
    st.Resolved = saved;
    if (value.type == TC_CONST && ParseConstantValue(value.text) > 65535)
      return Fail(ERR_TEXT, DecimalRangeText(value.text));
    byteSized = value.type == TC_BYTE || value.type == TC_BIT || value.type == TC_BYTE_ARRAY ||
                (value.type == TC_CONST && ParseConstantValue(value.text) <= 255);
  }
  sb.cursor = start;
  if (!LoadNextOperand(byteSized ? TC_BYTE : TC_WORD, "ZQ2", 0)) return Fail(ERR_MISSING_VALUE, "");
  CallRoutine(byteSized ? "pr@dec2b" : "pr@dec");
  return true;
}

bool Item12(const ListItem& item) {
  StatementBuffer& sb = State().Statement;
  switch (item.kind) {
  case ListItemKind::Text: {
    std::string text;
    if (!ReadQuotedText("PRINT", text)) return false;
    for (unsigned char c : text) {
      LoadConstantToW(std::to_string(c));
      EmitCall("Print");
    }
    return true;
  }
  case ListItemKind::Cls:
    sb.cursor += 3;
    Clear12();
    return true;
  case ListItemKind::At: return Refuse12("AT");
  case ListItemKind::Number: {
    if (item.word != "DEC") return Refuse12(item.word);
    sb.cursor += 3;
    int count = 5;
    if (IsDigit(sb.Upper(sb.cursor))) {
      count = sb.Upper(sb.cursor) - '0';
      ++sb.cursor;
      if (count != 3 || IsDigit(sb.Upper(sb.cursor)))
        return Fail(ERR_TEXT, "Only DEC or DEC3 modifier supported with 12-bit devices");
    }
    if (SkipBlanksPeekChar() == ',') ++sb.cursor;
    return Decimal12(count == 3);
  }
  case ListItemKind::DecPrefix:
    ++sb.cursor;
    return Decimal12(false);
  case ListItemKind::Value: {
    PeekToken();
    const std::string word = sb.wordBuffer;
    for (const char* refused : {"INVERSE", "XOR", "OR", "FONT"})
      if (word == refused) return Refuse12(refused);
    if (!LoadNextOperand(TC_W, "", 0)) return Fail(ERR_MISSING_VALUE, "");
    EmitCall("print");
    return true;
  }
  default: return Refuse12(item.word);
  }
}

} // namespace

namespace {

// The display command of the line in the BYTE register `line` and the
// column in `column`, left in `column`.
void WorkOutPosition(const std::string& line, const std::string& column) {
  auto newLabel = [] { return "ap@lb" + std::to_string(State().Labelno.general++); };
  // W holds the line, then the line XOR 1, 2, 3 and 4 in turn: 0 at a match.
  struct Test {
    const char* xorWith;
    int base;
  };
  constexpr Test kTests[] = {{nullptr, 0}, {"1", 0}, {"3", 1}, {"1", 2}, {"7", 3}};
  constexpr const char* kBases[] = {"128", "192", "148", "212"};
  std::string at[4];
  for (std::string& label : at) label = newLabel();
  const std::string add = newLabel();
  EmitMovfToW(column);
  EmitSkpz();
  EmitDecfToF(column);
  EmitMovfToW(line);
  for (const Test& t : kTests) {
    if (t.xorWith) EmitXorlw(t.xorWith);
    EmitBitTestJump(1, "STATUS", 2, at[t.base]);
  }
  EmitMovfToW(line);
  EmitJump(add);
  for (int i = 0; i < 4; ++i) {
    ResetRamBank();
    EmitLabel(at[i]);
    EmitMovlw(kBases[i]);
    if (i < 3) EmitJump(add);
  }
  ResetRamBank();
  EmitLabel(add);
  EmitAddwfToF(column);
}

} // namespace

bool CompileSentPosition(const std::function<void()>& sendW) {
  StatementBuffer& sb = State().Statement;
  const std::uint32_t start = sb.cursor;
  std::int64_t line = 0, column = 0;
  if (ConstantOperand(line)) {
    if (!LineFits(line)) return false;
    ReadTokenWithDots();
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
    if (ConstantOperand(column)) {
      std::uint32_t command = 0;
      if (!FoldedPosition(line, column, command)) return false;
      ReadTokenWithDots();
      // A constant position is two characters: the prefix and the command.
      LoadConstantToW("254");
      sendW();
      LoadConstantToW(std::to_string(command));
      sendW();
      return true;
    }
    sb.cursor = start;
  }
  const std::string lineRegister = AllocTemporary(TC_BYTE);
  const std::string columnRegister = AllocTemporary(TC_BYTE);
  const bool read = LoadNextOperand(TC_BYTE, lineRegister, 0) && ExpectComma() &&
                    LoadNextOperand(TC_BYTE, columnRegister, 0);
  if (read) {
    WorkOutPosition(lineRegister, columnRegister);
    LoadConstantToW("254");
    sendW();
    MoveByteToW(columnRegister);
    sendW();
  }
  ReleaseTemporary();
  ReleaseTemporary();
  return read || Fail(ERR_MISSING_VALUE, "");
}

void CompilePrintCore12() {
  EmitSourceLineLabel();
  if (!DeviceHasLcdPins()) return;
  if (State().Declare.LCD_TYPE != 0) {
    Fail(ERR_TEXT, "Graphic LCD not supported with 12-bit CORE devices");
    return;
  }
  ListRecord record;
  if (!ReadList(false, record)) {
    State().Statement.cursor = State().Statement.lineLength;
    return;
  }
  EnsureSystemVariables({"GPR", kLibraryFlags, "ZQ0", "ZQ0H", "ZQ3", "ZQ3H"});
  RequestRoutine("print");
  if (!GenerateList(record, Item12)) State().Statement.cursor = State().Statement.lineLength;
}

void CompileInkey(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  const std::uint8_t savedType = st.Resolved.type;
  if (st.Device.portCount < 2) {
    ReportError(ERR_TEXT, "Not Enough pins for a KEYPAD on this device");
    return;
  }
  constexpr ByCore<const char*> kWork{"ZQ0", "ZQ7", "ZQ7"};  // the routine's work byte
  EnsureSystemVariables({kWork.On(Core())});
  CallRoutine("inkey");
  // The key in W, or in ZQ0 where a return loads W (the 12-bit core). A key
  // for W, or for a BYTE array element stored from W, stays in W.
  if (!Core().Can(Capability::Return)) {
    if (!StoreReceived({ReceivedValue::Byte, "ZQ0"}, kind, name, bit)) MoveByteToW("ZQ0");
  } else {
    StoreReceived({}, kind, name, bit);
  }
  st.Resolved.type = savedType;
  SkipBlanksPeekChar();
}

// The 12-bit core holds no value beyond a WORD: a larger constant would be
// printed wrapped.
std::string DecimalRangeText(const std::string& constant) {
  return "Value " + constant + " out of range for DEC on a 12-bit core (0 to 65535)";
}
