// BUSOUT and BUSIN on the software I2C bus, HBUSOUT and HBUSIN on the MSSP.
// Each statement is its row of the list statements' table; the generators
// below only load W and call the rows' routines in order:
//   BUSOUT control, [address,] [items]   control, the address and the items
//                                         through the byte routine, the last
//                                         byte through the last-byte routine
//                                         (STOP)
//   BUSOUT value                          one byte alone
//   BUSIN control, [address,] [items]     control and address through
//                                         BUSOUT's byte routine, the items
//                                         through BUSIN's, the last through
//                                         its last-byte routine (NAK, STOP)
//   BUSIN variable                        bytes alone, each acknowledged
//                                         before the next
// A byte the device does not acknowledge ends the transfer in the routine
// (STOP, carry set); every call that can fail is followed by a jump on the
// carry to the statement's end, so no later item starts a new transfer.
#include "statements/buses/BusStatements.h"

#include <initializer_list>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/buses/BusStrItems.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"
#include "statements/lists/OutputItems.h"
#include "statements/lists/ValueItems.h"

namespace {

// A bus is the rows of its two lists: the write list's (whose routines the
// read list's control byte and address go through too) and the read list's.
struct Bus {
  const ListStatementRow& write;
  const ListStatementRow& read;
};

Bus SoftwareBus() { return {ListRow("BUSOUT"), ListRow("BUSIN")}; }
Bus MsspBus() { return {ListRow("HBUSOUT"), ListRow("HBUSIN")}; }

bool IsMssp(const Bus& bus) { return bus.write.device == ListDevice::Mssp; }

// The MSSP forms need a module that can be master; checked before anything
// is written. The start-up code sets the module up.
bool DeviceAccepts(const Bus& bus) {
  if (!IsMssp(bus)) return true;
  const int mssp = State().Device.MSSP_TYPE;
  if (mssp <= 1) {
    ReportErrorCode(mssp == 0 ? ERR_NO_MSSP : ERR_I2C_SLAVE_ONLY);
    State().Statement.cursor = State().Statement.lineLength;
    return false;
  }
  State().Requests.Request("MsspInit");
  return true;
}

constexpr const char* kSuffix[] = {"", "H", "HH", "HHH"};

// An expression with a FLOAT operand is sent as a DWORD; a WORD array
// element goes through a temporary.
constexpr ValueItemForm kBusValues{FloatExpression::Dword, false};

std::string NewEndLabel() { return "bs@lb" + std::to_string(State().Labelno.general++); }

// One statement's generation.
struct Transfer {
  const Bus& bus;
  std::string end;  // the statement's end: where a missing acknowledge jumps
  bool deviceCodeWritten = false;

  void JumpIfNotAcknowledged() const { EmitBitTestJump(1, "STATUS", 0, end); }

  // STR array[\count] in a write list: every element through send, the
  // transfer ended after the list's last item.
  bool SendStr(bool last) const {
    if (RefusedOnCore("STR modifier", kNot12)) return false;
    StrArrayItem str;
    if (!ReadBusStrItem(str)) return false;
    EmitStrSendLoop(str, [this] { SendW(false); });
    if (last) EmitCall(bus.write.endRoutine);
    return true;
  }

  // A number shown as text (DEC, HEX, BIN and their signed and I-prefixed
  // forms, a value after '@' or '#') or a repeated character (REP): its
  // characters go through ch@snd, which the device code in BPFH (3: the
  // software bus, 1: the MSSP) sends to the bus through bus@chr. A byte not
  // acknowledged ends the transfer there; the rest of the item's bytes are
  // dropped, and ZQ4 bit 0 tells it after the item.
  bool SendFormatted(const ListItem& item, bool last) {
    StatementBuffer& sb = State().Statement;
    std::string plain = item.word;
    const char prefix = item.kind == ListItemKind::PrefixedNumber ? NumericPrefixOf(item.word, plain) : 0;
    if (RefusedOnCore((item.kind == ListItemKind::DecPrefix ? std::string(1, sb.Written(item.begin)) : item.word) +
                          " modifier",
                      kNot12))
      return false;
    OutputItemContext context;
    context.deviceCode = bus.write.deviceCode;
    if (!deviceCodeWritten) {
      deviceCodeWritten = true;
      LoadConstantToByte(context.deviceCode, kPrintDeviceCode);
    }
    RequestRoutine(IsMssp(bus) ? "hbus@chr" : "bus@chr");
    bool ok = false;
    switch (item.kind) {
    case ListItemKind::Number:
      if (plain == "DEC" || plain == "SDEC") EnsureSystemVariables({"ZQ3"});
      ok = CompileModifierItem(plain, context);
      break;
    case ListItemKind::PrefixedNumber:
      if (plain == "DEC" || plain == "SDEC") EnsureSystemVariables({"ZQ3"});
      RequestRoutine("ch@snd");
      LoadConstantToW(std::to_string(static_cast<int>(prefix)));
      EmitCall("ch@snd");
      SkipBlanksPeekChar();
      ++sb.cursor;  // the I
      ok = CompileModifierItem(plain, context);
      break;
    case ListItemKind::DecPrefix:
      EnsureSystemVariables({"ZQ3"});
      SkipBlanksPeekChar();
      ++sb.cursor;  // '@' or '#'
      ok = CompileDecPrefixItem(context);
      break;
    default:
      ok = CompileRepItem(context);
      break;
    }
    if (!ok) return false;
    // The acknowledge of the item's last byte into the carry.
    EmitRrf("ZQ4", 0);
    JumpIfNotAcknowledged();
    if (last) EmitCall(bus.write.endRoutine);
    return true;
  }

  void SendW(bool last) const {
    EmitCall(last ? bus.write.lastByteRoutine : bus.write.byteRoutine);
    JumpIfNotAcknowledged();
  }
  void SendConstant(std::uint32_t v, bool last) const {
    LoadConstantToW(std::to_string(v & 255));
    SendW(last);
  }
  // The bytes of a value, in the bus's order (most significant first).
  void SendBytes(const ValueBytes& value, bool last) const {
    SendValueBytes(value, bus.write.byteOrder, [&](const ValueByte& byte, bool final) {
      LoadValueByte(byte);
      SendW(last && final);
    });
  }

  // An address or a raw value of the list; false after an error.
  bool SendValue(bool last) const {
    if (CountExpressionOperands() > 1) {
      SendBytes(ExpressionBytes(kBusValues), last);
      return true;
    }
    std::string token;
    ResolvedOperand value;
    if (!ReadListOperand(token, value)) return false;
    ValueBytes bytes;
    if (OperandBytes(token, value, kBusValues, bytes)) {
      SendBytes(bytes, last);
      bytes.Release();
      return true;
    }
    if (value.type == TC_QUOTED) return Fail(ERR_QUOTED_NOT_HERE, "");
    return Fail(ERR_UNSUPPORTED_TYPE, token);
  }

  bool SendText(bool last) const {
    std::string text;
    if (!ReadQuotedText(bus.write.keyword, text)) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
      SendConstant(static_cast<unsigned char>(text[k]), last && k + 1 == text.size());
    return true;
  }

  // The received byte (in W; in ZQ1 on the 12-bit core) into a byte or a bit.
  static void StoreByte(const std::string& name) {
    if (IsCore12()) MoveByteToByte("ZQ1", name);
    else MoveWToByte(name);
  }
  static void StoreBit(const std::string& name, int bit) {
    if (IsCore12()) MoveByteToBit("ZQ1", name, bit);
    else MoveWToBit(name, bit);
  }

  void Read(bool last) const {
    EmitCall(last ? bus.read.lastByteRoutine : bus.read.byteRoutine);
    JumpIfNotAcknowledged();
  }

  // STR array[\count] in a read list: the elements read in turn, the last
  // one ending the transfer when the item ends the list.
  bool ReadStr(bool last) const {
    StrArrayItem str;
    if (!ReadBusStrItem(str)) return false;
    if (str.count == 0 && last) EmitCall(bus.write.endRoutine);
    EmitStrReceiveLoop(str, "ZQ1", [&](bool final) { Read(last && final); });
    return true;
  }

  // One destination of a read list; last marks the list's last item.
  bool ReadItem(const ListItem& item, bool last) const {
    if (item.kind == ListItemKind::Str) return ReadStr(last);
    if (CountExpressionOperands() > 1) return Fail(ERR_TEXT, "Expressions cannot be used in this position");
    std::string token;
    ResolvedOperand dst;
    if (!ReadListOperand(token, dst)) return false;
    // The byte read is in W, in ZQ1 where a return loads W (the 12-bit core).
    const ByteReceiver receiver{bus.read.byteOrder, [&](bool final) { Read(last && final); },
                                Core().Can(Capability::Return) ? ReceivedValue{} : ReceivedValue{ReceivedValue::Byte, "ZQ1"},
                                "ZQ1"};
    if (ReceiveValueBytes(token, dst, receiver)) return true;
    switch (dst.type) {
    case TC_CONST:
    case TC_FLOAT_CONST:
      return Fail(ERR_TEXT, "A constant cannot receive a value read from the bus");
    case TC_QUOTED: return Fail(ERR_QUOTED_NOT_HERE, "");
    default: return Fail(ERR_UNSUPPORTED_TYPE, token);
    }
  }
};

// The control byte and the address, up to the list's bracket; false after
// an error. The control byte's call only keeps it: it never fails.
bool SendHeader(const Transfer& t) {
  if (!LoadNextOperand(TC_W, "", 0)) return Fail(ERR_MISSING_VALUE, "");
  EmitCall(t.bus.write.byteRoutine);
  if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
  if (SkipBlanksPeekChar() != '[') {
    if (!t.SendValue(false)) return false;
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
  }
  return true;
}

// Whether a comma outside parentheses, brackets, braces and quotes follows
// the first operand before the statement ends.
bool CommaFollowsFirstOperand() { return ScanListText(State().Statement.cursor, ",").stop == ','; }

// The bracketed list; an empty one ("[]") has no items. False after an
// error (reported).
bool ReadItems(ListRecord& record) {
  StatementBuffer& sb = State().Statement;
  const std::uint32_t open = sb.cursor;
  if (SkipBlanksPeekChar() == '[') {
    ++sb.cursor;
    if (SkipBlanksPeekChar() == ']') {
      ++sb.cursor;
      record.after = sb.cursor;
      return true;
    }
  }
  sb.cursor = open;
  if (ReadList(true, record)) return true;
  sb.cursor = sb.lineLength;
  return false;
}

bool StartsWithStr() {
  PeekWord();
  return State().Statement.wordBuffer == "STR";
}

// BUSOUT STR array[\count]: the elements as bytes alone.
void WriteStrAlone(const Bus& bus) {
  if (RefusedOnCore("STR modifier", kNot12)) return;
  EmitSourceLineLabel();
  EnsureRowVariables(bus.write);
  RequestRoutine(bus.write.request);
  RequestRoutine(bus.write.aloneRequest);
  const Transfer t{bus, NewEndLabel()};
  StrArrayItem str;
  if (!ReadBusStrItem(str)) return;
  EmitStrSendLoop(str, [&] {
    EmitCall(bus.write.aloneRoutine);
    t.JumpIfNotAcknowledged();
  });
  EmitLabelLine(t.end);
  CheckEndOfStatement();
}

// BUSIN STR array[\count]: the elements read as bytes alone, each but the
// last acknowledged.
void ReadStrAlone(const Bus& bus) {
  EmitSourceLineLabel();
  EnsureRowVariables(bus.read);
  RequestRoutine(bus.read.request);
  RequestRoutine(bus.read.aloneRequest);
  StrArrayItem str;
  if (!ReadBusStrItem(str)) return;
  EmitStrReceiveLoop(str, "ZQ1", [&](bool last) {
    EmitCall(bus.read.aloneRoutine);
    if (!last) EmitCall(bus.read.ackRoutine);
  });
  CheckEndOfStatement();
}

void PlaceEnd(const Transfer& t) {
  EmitLabelLine(t.end);
}


void WriteStatement(const Bus& bus) {
  if (!DeviceAccepts(bus)) return;
  if (StartsWithStr()) {
    WriteStrAlone(bus);
    return;
  }
  EmitSourceLineLabel();
  EnsureRowVariables(bus.write);
  RequestRoutine(bus.write.request);
  Transfer t{bus, NewEndLabel()};
  if (!CommaFollowsFirstOperand()) {
    // One byte alone.
    if (!LoadNextOperand(TC_W, "", 0)) {
      Fail(ERR_MISSING_VALUE, "");
      return;
    }
    RequestRoutine(bus.write.aloneRequest);
    EmitCall(bus.write.aloneRoutine);
    CheckEndOfStatement();
    return;
  }
  if (!SendHeader(t)) return;
  ListRecord record;
  if (!ReadItems(record)) return;
  if (record.items.empty()) EmitCall(bus.write.endRoutine);
  const bool sent = GenerateList(bus.write, record, [&](const ListItem& item, bool last) {
    switch (item.kind) {
    case ListItemKind::Text: return t.SendText(last);
    case ListItemKind::Str: return t.SendStr(last);
    case ListItemKind::Value: return t.SendValue(last);
    default: return t.SendFormatted(item, last);
    }
  });
  if (!sent) return;
  PlaceEnd(t);
  CheckEndOfStatement();
}

void ReadStatement(const Bus& bus) {
  if (!DeviceAccepts(bus)) return;
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (StartsWithStr()) {
    ReadStrAlone(bus);
    return;
  }
  EmitSourceLineLabel();
  EnsureRowVariables(bus.read);
  RequestRoutine(bus.read.request);
  Transfer t{bus, NewEndLabel()};
  const std::uint32_t start = sb.cursor;
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  if (!token.empty() && IsStatementEnd(SkipBlanksPeekChar())) {
    // A variable alone: its bytes read alone, most significant first, each
    // but the last acknowledged.
    RequestRoutine(bus.read.aloneRequest);
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(true, token);
    const ResolvedOperand dst = st.Resolved;
    int bytes = 0;
    switch (dst.type) {
    case TC_BYTE: bytes = 1; break;
    case TC_WORD: bytes = 2; break;
    case TC_DWORD: case TC_FLOAT: bytes = 4; break;
    case TC_BIT:
      EmitCall(bus.read.aloneRoutine);
      Transfer::StoreBit(dst.text, static_cast<int>(dst.size));
      return;
    case TC_CONST:
    case TC_FLOAT_CONST:
      Fail(ERR_TEXT, "A constant cannot receive a value read from the bus");
      return;
    case TC_QUOTED: Fail(ERR_QUOTED_NOT_HERE, ""); return;
    default: Fail(ERR_UNSUPPORTED_TYPE, token); return;
    }
    for (int i = bytes - 1; i >= 0; --i) {
      EmitCall(bus.read.aloneRoutine);
      Transfer::StoreByte(dst.text + kSuffix[i]);
      if (i > 0) EmitCall(bus.read.ackRoutine);
    }
    return;
  }
  sb.cursor = start;
  if (!SendHeader(t)) return;
  ListRecord record;
  if (!ReadItems(record)) return;
  if (record.items.empty()) EmitCall(bus.write.endRoutine);
  if (!GenerateList(bus.read, record, [&](const ListItem& item, bool last) { return t.ReadItem(item, last); }))
    return;
  PlaceEnd(t);
  CheckEndOfStatement();
}

void ReadValue(const Bus& bus, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  const std::uint8_t entryType = st.Resolved.type;
  if (!DeviceAccepts(bus)) {
    st.Resolved.type = entryType;
    return;
  }
  EnsureRowVariables(bus.read);
  RequestRoutine(bus.read.request);
  const int bytes = kind == TC_WORD ? 2 : kind == TC_DWORD || kind == TC_FLOAT ? 4 : 1;
  auto store = [&](int i) {
    if (kind == TC_BIT) Transfer::StoreBit(name, bit);
    else if (kind == TC_BYTE || kind == TC_WORD || kind == TC_DWORD || kind == TC_FLOAT)
      Transfer::StoreByte(name + kSuffix[i]);
    else if (IsCore12()) MoveByteToW("ZQ1");
  };
  if (IsStatementEnd(SkipBlanksPeekChar()) || SkipBlanksPeekChar() == ')') {
    // Bytes alone, each but the last acknowledged.
    RequestRoutine(bus.read.aloneRequest);
    for (int i = bytes - 1; i >= 0; --i) {
      EmitCall(bus.read.aloneRoutine);
      store(i);
      if (i > 0) EmitCall(bus.read.ackRoutine);
    }
    st.Resolved.type = entryType;
    return;
  }
  Transfer t{bus, NewEndLabel()};
  if (!LoadNextOperand(TC_W, "", 0)) {
    Fail(ERR_MISSING_VALUE, "");
    st.Resolved.type = entryType;
    return;
  }
  EmitCall(bus.write.byteRoutine);
  if (!ExpectComma()) {
    Fail(ERR_COMMA_MISSING, "");
    st.Resolved.type = entryType;
    return;
  }
  if (!t.SendValue(false)) {
    st.Resolved.type = entryType;
    return;
  }
  const bool stored = kind == TC_BIT || kind == TC_BYTE || kind == TC_WORD || kind == TC_DWORD || kind == TC_FLOAT;
  for (int i = bytes - 1; i >= 0; --i) {
    // A byte left in W for the caller is read whatever the answer: the
    // carry tells the program.
    if (stored) t.Read(i == 0);
    else EmitCall(bus.read.lastByteRoutine);
    store(i);
  }
  EmitLabelLine(t.end);
  st.Resolved.type = entryType;
}

}  // namespace

void CompileBusout() { WriteStatement(SoftwareBus()); }
void CompileHbusout() { WriteStatement(MsspBus()); }
void CompileBusin() { ReadStatement(SoftwareBus()); }
void CompileHbusin() { ReadStatement(MsspBus()); }
void CompileBusinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  ReadValue(SoftwareBus(), kind, name, bit);
}
void CompileHbusinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  // HBUSIN may hold its operands in parentheses.
  StatementBuffer& sb = State().Statement;
  const bool open = SkipBlanksPeekChar() == '(';
  if (open) ++sb.cursor;
  ReadValue(MsspBus(), kind, name, bit);
  if (open && SkipBlanksPeekChar() == ')') ++sb.cursor;
}
