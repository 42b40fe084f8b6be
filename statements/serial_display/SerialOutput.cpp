// RSOUT (and DEBUG), HRSOUT, HSEROUT, HRSOUT2, HSEROUT2 and SEROUT on the
// 14- and 16-bit cores. Each statement is its row of the list statements'
// table: its byte routine, the device code that ch@snd sends by, its
// request and its list form. The items are read
// into a record first (ListStatement.h) and then generated: quoted text and
// raw values go to the byte routine one byte at a time; numbers, STR and REP
// go through the shared output items, which send through ch@snd.
#include <cstdio>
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
#include "core/SerialTiming.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/Macro.h"
#include "declarations/String_functions.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"
#include "statements/lists/OutputItems.h"
#include "statements/lists/ValueItems.h"
#include "statements/serial_display/PrintStatements.h"
#include "statements/serial_display/SerialStatements.h"

namespace {

// An expression with a FLOAT operand is sent as its FLOAT; a WORD array
// element goes through ZQ7.
constexpr ValueItemForm kSerialValues{FloatExpression::Float, true};

// SEROUT names its pin, its mode and its pace before the list.
bool PinHeader(const ListStatementRow& row) { return row.device == ListDevice::SerialPin; }

// The statement's device checks; false after an error (nothing emitted).
bool DeviceAccepts(const ListStatementRow& row) {
  const DeclareSettings& d = State().Declare;
  if (PinHeader(row)) return true;
  if (row.Usart() == 0) {
    if (!ComputeSoftSerialTiming(d.XTAL, d.SERIAL_BAUD, IsCore16()).reachable)
      return Fail(ERR_TEXT, "SERIAL_BAUD " + std::to_string(d.SERIAL_BAUD) + " cannot be reached with XTAL " +
                                std::to_string(d.XTAL));
    return true;
  }
  return SerialUsartAccepts(row.keyword, row.Usart(), row.brackets);
}

// SEROUT's forms: the byte routine and ch@snd's device code of each. A
// flow pin holds every byte until it shows a 0; with a time-out a byte not
// sent within it ends the statement at the label.
struct SeroutForm {
  const char* byteRoutine = "serout";
  const char* deviceCode = "32";
  std::string timeoutLabel;  // empty: no time-out
};

// One statement's generation.
struct SerialList {
  const ListStatementRow& row;
  const char* byteRoutine;
  std::string deviceCode;
  std::string timeoutLabel;
  bool deviceCodeWritten = false;

  explicit SerialList(const ListStatementRow& r, const SeroutForm* form = nullptr)
      : row(r), byteRoutine(form ? form->byteRoutine : r.byteRoutine), deviceCode(form ? form->deviceCode : r.deviceCode),
        timeoutLabel(form ? form->timeoutLabel : "") {}

  OutputItemContext Context() const {
    OutputItemContext item;
    item.deviceCode = deviceCode;
    item.jumpFlag = !timeoutLabel.empty();
    item.jumpLabel = timeoutLabel;
    if (PinHeader(row)) item.multiBankSender = "somb@st";
    return item;
  }

  // BPFH, once per statement, before the first item that sends through ch@snd.
  void SetDeviceCode() {
    if (deviceCodeWritten) return;
    deviceCodeWritten = true;
    LoadConstantToByte(deviceCode, kPrintDeviceCode);
  }

  void TimeoutJump() const {
    if (!timeoutLabel.empty()) EmitBitTestJump(0, "STATUS", 0, timeoutLabel);
  }
  void SendW() const {
    EmitCall(byteRoutine);
    TimeoutJump();
  }
  void SendConstant(std::uint32_t v) const {
    LoadConstantToW(std::to_string(v & 255));
    SendW();
  }
  // The bytes of a value, in the row's order.
  void SendBytes(const ValueBytes& value) const {
    SendValueBytes(value, row.byteOrder, [this](const ValueByte& byte, bool) {
      LoadValueByte(byte);
      SendW();
    });
  }
  void SendBytes(const std::string& name, int bytes) const {
    static const char* const kSuffix[] = {"", "H", "HH", "HHH"};
    ValueBytes value;
    for (int i = 0; i < bytes; ++i) value.bytes.push_back(RamByte(name + kSuffix[i]));
    SendBytes(value);
  }

  bool Text() const {
    std::string text;
    if (!ReadQuotedText(row.keyword, text)) return false;
    // The statement's table sender sends a longer text from code memory.
    std::function<void()> sendTable;
    if (*row.textRoutine)
      sendTable = [this] {
        State().Requests.Request(row.textRoutine);
        EmitCall(row.textRoutine);
      };
    SendQuotedText(text, sendTable, [this] { SendW(); });
    return true;
  }

  bool Macro() const {
    StatementBuffer& sb = State().Statement;
    ++sb.cursor;  // the brace
    ReadToken();
    const std::string name = sb.wordBuffer;
    if (FindMacro(false, name) != 1) return Fail(ERR_MISSING_VALUE, "");
    const std::uint8_t type = State().Macros.CurrentMacroType;
    const int bytes = type == TC_BYTE ? 1 : type == TC_WORD ? 2 : type == TC_DWORD || type == TC_FLOAT ? 4 : 0;
    EnsureSystemVariables({"ZQ7", "ZQ7H"});
    if (bytes == 4) EnsureSystemVariables({"ZQ7HH", "ZQ7HHH"});
    InvokeMacro(1, name, type, "ZQ7", 0);
    if (SkipBlanksPeekChar() != '}') return Fail(ERR_MACRO_END_BRACE, "");
    ++sb.cursor;
    SendBytes("ZQ7", bytes);
    return true;
  }

  bool Expression() const {
    SendBytes(ExpressionBytes(kSerialValues));
    return true;
  }

  bool Value() {
    CompilerState& st = State();
    StatementBuffer& sb = st.Statement;
    PeekToken();
    const std::string word = sb.wordBuffer;
    if (!word.empty() && FindMacro(false, word) == 1) return Fail(ERR_MACRO_BRACES, word);
    // A table function is an expression's operand (below): where its table
    // finds nothing it gives 0, not what ZQ7 held.
    if (!word.empty() && LookupKeyword(word) >= 0 && !IsTableFunction(word)) {
      if (st.KeywordClass != KC_FUNCTION) return Fail(ERR_PROTECTED_WORD, word);
      ReadTokenWithDots();
      EnsureSystemVariables({"ZQ7", "ZQ7H"});
      if (!CompileBuiltinFunction(word, TC_WORD, "ZQ7", 0)) return Fail(ERR_TEXT, "Incorrect use of command " + word);
      SendBytes("ZQ7", 2);
      return true;
    }
    if (SkipBlanksPeekChar() == '{') return Macro();
    if (CountExpressionOperands() > 1) return Expression();
    std::string token;
    ResolvedOperand value;
    if (!ReadListOperand(token, value)) return false;
    switch (value.type) {
    case TC_QUOTED: return Fail(ERR_QUOTED_NOT_HERE, "");
    case TC_LABEL:
      SetDeviceCode();
      return CompileCstrLabelItem(value.text.empty() ? token : value.text, Context());
    default: break;
    }
    ValueBytes bytes;
    if (OperandBytes(token, value, kSerialValues, bytes)) SendBytes(bytes);
    return true;
  }

  // A serial display's clear: 254, 1 and the 30 ms the display takes. The
  // display routines work in SEROUT's pin and mode registers (GEN, ZQ5), so
  // SEROUT sends the bytes itself, each with its time-out jump.
  bool Cls() {
    if (!PinHeader(row)) {
      SetDeviceCode();
      RequestRoutine("cls");
      EmitCall("Cls");
      return true;
    }
    SendConstant(254);
    SendConstant(1);
    LoadConstantToByte("117", "ZQ0H");
    LoadConstantToW("48");
    RequestRoutine("dl@us");
    EmitCall("dlus@w");
    return true;
  }

  // AT line, column: 254 and the display command of the position.
  bool At() {
    if (!PinHeader(row)) {
      SetDeviceCode();
      return CompileLcdPosition("curs@", "Cursor");
    }
    // The cursor routine works in SEROUT's pin and mode registers: the
    // statement sends the two bytes itself.
    return CompileSentPosition([this] { SendW(); });
  }

  bool Item(const ListItem& item) {
    if (IsSharedOutputItem(item.kind)) {
      SetDeviceCode();
      return CompileSharedOutputItem(item, Context());
    }
    StatementBuffer& sb = State().Statement;
    switch (item.kind) {
    case ListItemKind::Text: return Text();
    // A serial display's clear (254, 1 and the wait it takes) and cursor
    // (254 and the position's command), through ch@snd to the statement's
    // device.
    case ListItemKind::Cls:
      sb.cursor += 3;
      return Cls();
    case ListItemKind::At:
      sb.cursor += 2;
      return At();
    case ListItemKind::Value: return Value();
    default: break;
    }
    return false;
  }
};

// The options between SEROUT's mode and its list: each a single word or
// number followed by a comma, at most three. The count tells them apart: a
// pace; a time-out and its label; a pace, a time-out and its label. The
// cursor stays where it was.
bool CountSeroutOptions(int& count) {
  StatementBuffer& sb = State().Statement;
  const std::uint32_t saved = sb.cursor;
  count = 0;
  for (int i = 0; i < 3 && SkipBlanksPeekChar() != '['; ++i) {
    ReadTokenWithDots();
    if (sb.wordBuffer.empty()) break;
    if (SkipBlanksPeekChar() != ',') {
      sb.cursor = saved;
      return Fail(ERR_COMMA_MISSING, "");
    }
    ++sb.cursor;
    ++count;
  }
  sb.cursor = saved;
  return true;
}

// SEROUT's header: pin[\flow pin], mode[, pace][, timeout, label], up to
// its list's bracket. The pin goes into GEN (GENL) and GENH, the flow pin
// into GEN2 (GEN2L) and GEN2H, the mode into ZQ5, the pace (milliseconds
// after each byte) into GEN3, the time-out into ZQ9.
bool SeroutHeader(SeroutForm& form) {
  StatementBuffer& sb = State().Statement;
  if (Core().ramAddressBytes > 1) EnsureSystemVariables({"GENL"});
  if (!LoadGenFormPin()) return false;
  bool flow = false;
  if (SkipBlanksPeekChar() == '\\') {
    ++sb.cursor;
    EnsureSystemVariables({"GEN2", "GEN2H"});
    if (Core().ramAddressBytes > 1) EnsureSystemVariables({"GEN2L"});
    if (!LoadGen2FormPin()) return false;
    flow = true;
    form.byteRoutine = "sro@f";
    form.deviceCode = "16";
  }
  if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
  if (!LoadNextOperand(TC_WORD, "ZQ5", 0)) return Fail(ERR_MISSING_VALUE, "");
  if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
  int options = 0;
  if (!CountSeroutOptions(options)) return false;
  if (options == 1 || options == 3) {
    if (!LoadNextOperand(TC_WORD, "GEN3", 0)) return Fail(ERR_MISSING_VALUE, "");
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
  } else {
    LoadConstantToWord("0", "GEN3");
  }
  if (options >= 2) {
    if (!flow) return Fail(ERR_TEXT, "TIMEOUT can only be used in conjunction with a FLOW control pin");
    // Not ZQ7 (as SERIN's number readers): the DWORD and FLOAT items hold
    // their values there while they send.
    EnsureSystemVariables({"ZQ9", "ZQ9H"});
    if (!LoadNextOperand(TC_WORD, "ZQ9", 0)) return Fail(ERR_MISSING_VALUE, "");
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
    ReadToken();
    const std::string label = sb.wordBuffer;
    if (label.empty()) return Fail(ERR_MISSING_VALUE, "");
    FindLabel(true, label);
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
    form.byteRoutine = "sro@t";
    form.deviceCode = "8";
    form.timeoutLabel = label;
  }
  return true;
}

void CompileSerialStatement(const ListStatementRow& row) {
  if (!DeviceAccepts(row)) return;
  SeroutForm form;
  if (PinHeader(row)) {
    EnsureRowVariables(row);
    EmitSourceLineLabel();
    if (!SeroutHeader(form)) return;
  }
  ListRecord record;
  if (!ReadList(row.brackets, record)) {
    State().Statement.cursor = State().Statement.lineLength;
    return;
  }
  if (!PinHeader(row)) {
    EmitSourceLineLabel();
    EnsureRowVariables(row);
  }
  State().Requests.Request(row.request);
  if (PinHeader(row) && std::string(form.byteRoutine) != "serout") RequestRoutine(form.byteRoutine);
  // The start-up code sets the USART up.
  if (row.Usart() == 1) State().Requests.Request("UsartInit");
  if (row.Usart() == 2) State().Requests.Request("Usart2Init");
  SerialList list(row, PinHeader(row) ? &form : nullptr);
  if (!GenerateList(row, record, [&](const ListItem& item) { return list.Item(item); }))
    State().Statement.cursor = State().Statement.lineLength;
}

} // namespace

bool SerialUsartAccepts(const char* keyword, int usart, bool brackets) {
  const CompilerState& st = State();
  const int usarts = st.Device.ONBOARD_UART;
  const DeclareSettings& d = st.Declare;
  if (usart == 2 && !IsCore16())
    return Fail(ERR_TEXT, std::string(keyword) + " only available on 16-bit core devices");
  if (usarts == 0) return Fail(ERR_NO_USART, "");
  if (usart == 2 && usarts < 2) {
    if (brackets) return Fail(ERR_TEXT, "Device does not contain a 2nd USART");
    return Fail(ERR_NO_PERIPHERAL, "2nd USART");
  }
  // A declared rate is judged at its DECLARE; the default one here, with the
  // settings the whole program declares. A rate the divisor can only come
  // near is refused too: a few per cent off garbles frames at the other end.
  const DeclareSettings::UsartInProgram& program = d.usartInProgram[usart - 1];
  if (st.CompilePass < 3 || program.spbrgDeclared || program.baudDeclared) return true;
  const std::string refusal = UsartRateRefusal(usart == 1 ? "HSERIAL_BAUD" : "HSERIAL2_BAUD", d.XTAL, program.baud,
                                               program.txsta, program.txstaDeclared);
  return refusal.empty() || Fail(ERR_TEXT, refusal);
}

void CompileRsout() { CompileSerialStatement(ListRow("RSOUT")); }
void CompileHrsout() { CompileSerialStatement(ListRow("HRSOUT")); }
void CompileHserout() { CompileSerialStatement(ListRow("HSEROUT")); }
void CompileHrsout2() { CompileSerialStatement(ListRow("HRSOUT2")); }
void CompileHserout2() { CompileSerialStatement(ListRow("HSEROUT2")); }
void CompileSerout() { CompileSerialStatement(ListRow("SEROUT")); }
