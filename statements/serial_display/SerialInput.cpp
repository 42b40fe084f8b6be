// RSIN (and DEBUGIN), HRSIN, HRSIN2, HSERIN and HSERIN2 on the 14- and 16-bit
// cores, and the inline forms RSIN, HRSIN and HRSIN2 that receive a value
// inside an expression. Each statement is a row: its byte routines without
// and with a time-out, the register that holds the received byte, the
// receive codes the numeric readers take their characters by, and its header
// form. The items are read into a record first (ListStatement.h) and then
// generated one after another; every receive is the byte routine's call
// followed by the time-out and parity jumps the statement asked for.
#include <string>
#include <vector>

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
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/ArrayAccess.h"
#include "expressions/ArrayElements.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"
#include "statements/lists/OutputItems.h"
#include "statements/lists/ValueItems.h"
#include "statements/serial_display/SerialStatements.h"

namespace {

enum class Header : std::uint8_t {
  Rsin,    // RSIN {label}, items
  Hrsin,   // HRSIN {timeout, label[, parity label]} or {parity label}, items
  Hserin,  // HSERIN [parity label,] [timeout, label,] [items]
  Serin,   // SERIN pin, mode, [parity label,] [timeout, label,] [items]
};

// The form of the statement's head, from its row.
Header HeaderOf(const ListStatementRow& row) {
  if (row.device == ListDevice::SerialPin) return Header::Serin;
  if (row.Usart() == 0) return Header::Rsin;
  return row.brackets ? Header::Hserin : Header::Hrsin;
}

// Ends the statement after an error.
bool Expect(char c, ErrorCode code) {
  if (SkipBlanksPeekChar() != c) return Fail(code, "");
  ++State().Statement.cursor;
  return true;
}

// A label of the compiler's own, from the shared counter.
std::string NewLabel(const char* stem) { return stem + std::to_string(++State().Labelno.general); }

bool DeviceAccepts(const ListStatementRow& row) {
  if (HeaderOf(row) == Header::Serin) return true;
  if (row.Usart() != 0) return SerialUsartAccepts(row.keyword, row.Usart(), row.brackets);
  const DeclareSettings& d = State().Declare;
  if (!ComputeSoftSerialTiming(d.XTAL, d.SERIAL_BAUD, IsCore16()).reachable)
    return Fail(ERR_TEXT, "SERIAL_BAUD " + std::to_string(d.SERIAL_BAUD) + " cannot be reached with XTAL " +
                              std::to_string(d.XTAL));
  return true;
}

// One statement's (or inline form's) receive.
struct Receiver {
  explicit Receiver(const ListStatementRow& r) : row(r) {}
  const ListStatementRow& row;
  bool timeout = false;
  std::string timeoutLabel;
  bool parity = false;
  std::string parityLabel;
  bool codeWritten = false;
  bool flow = false;  // SERIN with a flow pin

  const char* Routine() const {
    if (flow) return timeout ? "srin@ft" : "srin@f";
    return timeout ? row.timedRoutine : row.byteRoutine;
  }

  void Request() const {
    RequestRoutine(Routine());
    if (parity && *row.parityRoutine) RequestRoutine(row.parityRoutine);
    if (row.Usart() == 1) State().Requests.Request("UsartInit");
    if (row.Usart() == 2) State().Requests.Request("Usart2Init");
  }

  void Jumps() const {
    if (timeout) EmitBitTestJump(0, "STATUS", 0, timeoutLabel);
    if (parity) EmitBitTestJump(1, "ZQ4", 0, parityLabel);
  }

  // The byte routine's call and its jumps: the byte in W (where a return
  // loads W, the 12-bit core's routines return it in ZQ1).
  void Receive() const {
    EmitCall(Routine());
    Jumps();
    if (!Core().Can(Capability::Return)) EmitMovfToW("ZQ1");
  }

  // RPFH, once per statement, before the first numeric reader.
  void SetReceiveCode() {
    if (codeWritten) return;
    codeWritten = true;
    EnsureSystemVariable(kReceiveDeviceCode);
    const char* code = flow ? (timeout ? "2" : "4") : timeout ? row.timedDeviceCode : row.deviceCode;
    LoadConstantToByte(code, kReceiveDeviceCode);
  }

  InputItemContext Numeric() const {
    InputItemContext input;
    input.timeoutFlag = timeout;
    input.timeoutLabel = timeoutLabel;
    input.parityFlag = parity;
    input.parityLabel = parityLabel;
    return input;
  }

  // ---- headers

  void UseTimeoutLabel(const std::string& label) {
    timeout = true;
    timeoutLabel = label;
    EnsureSystemVariable("GEN");
    EnsureSystemVariable("GENH");
  }
  void UseParityLabel(const std::string& label) {
    parity = true;
    parityLabel = label;
    EnsureSystemVariable("ZQ4");
  }

  // A label read at the cursor; false after an error.
  bool ReadLabel(std::string& label, ErrorCode missing, const char* missingText) {
    ReadToken();
    label = State().Statement.wordBuffer;
    if (label.empty()) return Fail(missing, missingText);
    FindLabel(true, label);
    return true;
  }

  // RSIN's brace: {timeout label}; the time-out is RSIN_TIMEOUT.
  bool RsinBrace() {
    ++State().Statement.cursor;
    std::string label;
    if (!ReadLabel(label, ERR_MISSING, "TIMEOUT LABEL")) return false;
    if (!Expect('}', 7)) return false;
    timeout = true;
    timeoutLabel = label;
    return true;
  }

  // HRSIN's brace: {timeout, label[, parity label]} or {parity label}.
  bool HrsinBrace() {
    StatementBuffer& sb = State().Statement;
    ++sb.cursor;
    SkipBlanksPeekChar();
    PeekToken();
    const std::string first = sb.wordBuffer;
    if (!first.empty() && FindLabel(false, first) == 1) {
      ReadToken();
      UseParityLabel(first);
    } else {
      EnsureSystemVariable("GEN");
      EnsureSystemVariable("GENH");
      if (!LoadNextOperand(TC_WORD, "GEN", 0)) return Fail(ERR_MISSING_VALUE, "");
      if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
      std::string label;
      if (!ReadLabel(label, ERR_MISSING_VALUE, "")) return false;
      UseTimeoutLabel(label);
      if (SkipBlanksPeekChar() == ',') {
        ++sb.cursor;
        ReadTokenWithDots();
        const std::string p = sb.wordBuffer;
        // Labels are known from the second pass on.
        if (p.empty() || (State().CompilePass > 1 && FindLabel(false, p) != 1))
          return Fail(ERR_TEXT, "Must be a label for PARITY error to jump to");
        UseParityLabel(p);
      }
    }
    return Expect('}', 7);
  }

  // The options before the item list: a parity label, then a time-out (into
  // `into`) and its label, each with its comma. True at the opening bracket.
  bool ParityAndTimeout(const char* into) {
    StatementBuffer& sb = State().Statement;
    if (SkipBlanksPeekChar() == '[') return true;
    PeekToken();
    const std::string first = sb.wordBuffer;
    if (!first.empty() && FindLabel(false, first) == 1) {
      ReadToken();
      UseParityLabel(first);
      if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
      if (SkipBlanksPeekChar() == '[') return true;
    }
    EnsureSystemVariable("GEN");
    EnsureSystemVariable("GENH");
    if (!LoadNextOperand(TC_WORD, into, 0)) return Fail(ERR_MISSING_VALUE, "");
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
    std::string label;
    if (!ReadLabel(label, ERR_MISSING_VALUE, "")) return false;
    UseTimeoutLabel(label);
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
    return true;
  }

  // HSERIN's header up to and with its opening bracket.
  bool HserinHeader() { return ParityAndTimeout("GEN"); }

  // SERIN's header: pin[\flow pin], mode, then the HSERIN options, the
  // time-out into GEN3. The pin goes into GEN (GENL) and GENH, the flow pin
  // into GEN2 (GEN2L) and GEN2H, the mode into ZQ5.
  bool SerinHeader() {
    for (const char* n : {"GPR", "GEN", "GENH", "GEN3", "GEN3H", "ZQ4", "ZQ5", "ZQ5H"}) EnsureSystemVariable(n);
    if (Core().ramAddressBytes > 1) EnsureSystemVariable("GENL");
    if (!LoadGenFormPin()) return false;
    if (SkipBlanksPeekChar() == '\\') {
      ++State().Statement.cursor;
      for (const char* n : {"GEN2", "GEN2H"}) EnsureSystemVariable(n);
      if (Core().ramAddressBytes > 1) EnsureSystemVariable("GEN2L");
      if (!LoadGen2FormPin()) return false;
      flow = true;
    }
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
    if (!LoadNextOperand(TC_WORD, "ZQ5", 0)) return Fail(ERR_MISSING_VALUE, "");
    if (!ExpectComma()) return Fail(ERR_COMMA_MISSING, "");
    return ParityAndTimeout("GEN3");
  }

  // ---- items

  // STR array[\count[\end]]: count bytes into the array, or fewer when the
  // end character arrives: a 0 then takes its place. Each byte goes through
  // ZQ7 (a second read of a USART's RCREG would take the next byte).
  bool StrItem() {
    StatementBuffer& sb = State().Statement;
    SkipBlanksPeekChar();
    sb.cursor += 3;  // STR
    StrArrayItem item;
    if (!ReadStrArrayItem(item, true)) {
      sb.cursor = sb.lineLength;
      return false;
    }
    if (item.count > 255) return Fail(ERR_TEXT, "STR length must be 0 to 255");
    if (!StrCountWithinArray(item)) return false;
    if (item.count == 0) return true;
    const std::string index = AllocTemporary(TC_BYTE);
    const ElementIndex at{IndexForm::Var, index, 0};
    EmitClrf(index);
    const std::string loop = PlaceUniqueLabel();
    const std::string ended = item.hasEnd ? NewLabel("st@lab") : "";
    const std::string done = item.hasEnd ? NewLabel("st@lab") : "";
    Receive();
    MoveWToByte("ZQ7");
    if (item.hasEnd) {
      EmitXorlw(std::to_string(item.end));
      EmitBitTestJump(1, "STATUS", 2, ended);
    }
    StoreArrayElement(item.array, at, TC_BYTE, "ZQ7", 0);
    EmitIncf(index, 1);
    EmitMovfToW(index);
    EmitSublw(std::to_string(item.count));
    EmitBitTestJump(0, "STATUS", 2, loop);
    if (item.hasEnd) {
      EmitJump(done);
      EmitLabelLine(ended);
      StoreArrayElement(item.array, at, TC_CONST, "0", 0);
      EmitLabelLine(done);
    }
    ReleaseTemporary();
    return true;
  }

  // SKIP count: count bytes received and dropped.
  bool SkipItem() {
    StatementBuffer& sb = State().Statement;
    SkipBlanksPeekChar();
    sb.cursor += 4;
    EnsureSystemVariable("GEN4H");
    if (!LoadNextOperand(TC_BYTE, "GEN4H", 0)) return Fail(ERR_MISSING_VALUE, "");
    const std::string loop = NewLabel("sk@lb");
    const std::string exit = NewLabel("sk@lb");
    EmitLabelLine(loop);
    EmitMovfToW("GEN4H");
    if (timeout) EmitSetc();
    EmitBitTestJump(1, "STATUS", 2, exit);
    Receive();
    EmitDecf("GEN4H", 1);
    EmitJump(loop);
    EmitLabelLine(exit);
    return true;
  }

  // One value of a WAIT list: the lines that turn W into W xor the value,
  // so that Z tells a match and the same lines again give W back.
  struct WaitValue {
    enum { Constant, Byte, Bit } kind = Constant;
    std::string text;
    int bit = 0;
  };

  static void XorWith(const WaitValue& v) {
    switch (v.kind) {
    case WaitValue::Constant: EmitXorlw(v.text); break;
    case WaitValue::Byte: EmitXorwfToW(v.text); break;
    case WaitValue::Bit:
      EmitBtfsc(v.text, v.bit);
      EmitXorlw("1");
      break;
    }
    ResetRamBank();
  }

  // Whether two values are equal whatever the program holds: 1 equal, 0
  // different, -1 known only when the program runs.
  static int SameValue(const WaitValue& a, const WaitValue& b) {
    if (a.kind == b.kind && a.text == b.text && a.bit == b.bit) return 1;
    if (a.kind == WaitValue::Constant && b.kind == WaitValue::Constant) return 0;
    return -1;
  }

  // Where the wait goes on after a byte c that is not value i, with values
  // 0 .. i-1 just received: k values in a row when values i-k+1 .. i-1 are
  // values 0 .. k-2 and c is value k-1. The values a variable holds are
  // compared when the program runs (`pairs`, by index); the rest here.
  struct Resume {
    std::size_t k;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
  };

  static std::vector<Resume> ResumesAfter(const std::vector<WaitValue>& values, std::size_t i) {
    std::vector<Resume> resumes;
    std::vector<std::size_t> tried;  // values c was compared with where nothing else stood in the way
    for (std::size_t k = i; k >= 1; --k) {
      Resume r{k, {}};
      bool possible = true;
      for (std::size_t j = 0; j + 1 < k && possible; ++j) {
        const int same = SameValue(values[i - k + 1 + j], values[j]);
        if (same == 0) possible = false;
        if (same < 0) r.pairs.emplace_back(i - k + 1 + j, j);
      }
      // c is not value i, nor a value a longer resume already took it for.
      if (possible && SameValue(values[k - 1], values[i]) == 1) possible = false;
      for (std::size_t t : tried)
        if (possible && SameValue(values[k - 1], values[t]) == 1) possible = false;
      if (!possible) continue;
      if (r.pairs.empty()) tried.push_back(k - 1);
      resumes.push_back(std::move(r));
    }
    return resumes;
  }

  // One place of the wait per value: value i's label receives a byte and
  // goes on to the next place when it is value i, else to the place its
  // resumes give, else back to the start; after the last, the item ends.
  void WaitFor(const std::vector<WaitValue>& values) {
    const std::size_t n = values.size();
    std::vector<std::string> place(n + 1);
    place[0] = PlaceUniqueLabel();
    for (std::size_t i = 1; i <= n; ++i) place[i] = NewLabel("wt@lb");
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) EmitLabelLine(place[i]);
      Receive();
      const std::vector<Resume> resumes = ResumesAfter(values, i);
      XorWith(values[i]);
      if (resumes.empty()) {
        EmitBitTestJump(0, "STATUS", 2, place[0]);
        continue;
      }
      EmitBitTestJump(1, "STATUS", 2, place[i + 1]);
      XorWith(values[i]);
      // Comparing two values takes W: the byte waits in ZQ7 meanwhile.
      bool kept = false;
      for (const Resume& r : resumes) kept = kept || !r.pairs.empty();
      if (kept) MoveWToByte("ZQ7");
      for (const Resume& r : resumes) {
        const std::string other = r.pairs.empty() ? "" : NewLabel("wt@lb");
        for (const auto& [a, b] : r.pairs) {
          if (values[a].kind == WaitValue::Constant) EmitMovlw(values[a].text);
          else {
            EmitMovlw("0");
            XorWith(values[a]);
          }
          XorWith(values[b]);
          EmitBitTestJump(0, "STATUS", 2, other);
        }
        if (kept) EmitMovfToW("ZQ7");
        XorWith(values[r.k - 1]);
        EmitBitTestJump(1, "STATUS", 2, place[r.k]);
        if (!kept) XorWith(values[r.k - 1]);
        if (!other.empty()) EmitLabelLine(other);
      }
      EmitJump(place[0]);
    }
    EmitLabelLine(place[n]);
  }

  // WAIT(values): bytes received until the values have arrived in a row,
  // wherever in the stream they first stand: after a byte that breaks the
  // sequence, the wait goes on from the longest start of the list that the
  // bytes just received end with (WAIT("AAB") ends on "AAAB").
  bool WaitItem() {
    CompilerState& st = State();
    StatementBuffer& sb = st.Statement;
    SkipBlanksPeekChar();
    sb.cursor += 4;
    if (SkipBlanksPeekChar() != '(') return Fail(18, "");
    ++sb.cursor;
    std::vector<WaitValue> values;
    if (SkipBlanksPeekChar() == '"') {
      std::string text;
      if (!ReadQuotedText("WAIT", text)) return false;
      for (const char c : text) values.push_back({WaitValue::Constant, std::to_string(static_cast<unsigned char>(c)), 0});
    } else {
      while (true) {
        std::string token;
        ResolvedOperand v;
        if (!ReadListOperand(token, v)) return false;
        switch (v.type) {
        case TC_CONST: values.push_back({WaitValue::Constant, std::to_string(ParseConstantValue(v.text) & 255), 0}); break;
        case TC_BYTE_ARRAY: case TC_WORD_ARRAY: case TC_QUOTED: return Fail(60, "");
        case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: values.push_back({WaitValue::Byte, v.text, 0}); break;
        case TC_BIT: values.push_back({WaitValue::Bit, v.text, static_cast<int>(v.size)}); break;
        default: return Fail(ERR_UNSUPPORTED_TYPE, token);
        }
        if (SkipBlanksPeekChar() != ',') break;
        ++sb.cursor;
      }
    }
    if (SkipBlanksPeekChar() != ')') return Fail(ERR_CLOSE_PAREN_MISSING, "");
    ++sb.cursor;
    if (!values.empty()) WaitFor(values);
    return true;
  }

  // WAITSTR array[\count]: bytes received until those of the array have
  // arrived in a row: count of them, or up to its first 0 (the end of a text
  // copied into it), at most its length; as WAIT, wherever they first stand
  // in the stream.
  bool WaitStrItem() {
    StatementBuffer& sb = State().Statement;
    SkipBlanksPeekChar();
    sb.cursor += 7;  // WAITSTR
    StrArrayItem item;
    if (!ReadStrArrayItem(item, false)) {
      sb.cursor = sb.lineLength;
      return false;
    }
    if (item.count > 255) return Fail(ERR_TEXT, "WAITSTR length must be 0 to 255");
    if (item.count > item.array.count) item.count = item.array.count;
    if (item.count == 0) return true;
    const std::string index = AllocTemporary(TC_BYTE);
    const ElementIndex at{IndexForm::Var, index, 0};
    const std::string next = NewLabel("ws@lb");
    const std::string match = NewLabel("ws@lb");
    const std::string done = NewLabel("ws@lb");
    EmitClrf(index);
    // The next byte wanted: a 0 ends the text.
    EmitLabelLine(next);
    LoadArrayElement(item.array, at, TC_W, "", 0);
    ResetRamBank();
    EmitIorlw("0");
    EmitBitTestJump(1, "STATUS", 2, done);
    Receive();
    MoveWToByte("ZQ7");
    LoadArrayElement(item.array, at, TC_W, "", 0);
    EmitXorwfToW("ZQ7");
    ResetRamBank();
    EmitBitTestJump(1, "STATUS", 2, match);
    // Not the byte wanted after i of the text: the wait goes on from the
    // longest start of the text that the bytes just received end with, the
    // first shift s from 1 up whose text[s .. i-1] is text[0 .. i-s-1] and
    // whose text[i-s] is the byte; none: the byte is dropped.
    EmitMovfToW(index);
    EmitBitTestJump(1, "STATUS", 2, next);
    const std::string shift = AllocTemporary(TC_BYTE);
    const std::string j = AllocTemporary(TC_BYTE);
    const std::string shifted = AllocTemporary(TC_BYTE);
    const std::string held = AllocTemporary(TC_BYTE);
    const ElementIndex atJ{IndexForm::Var, j, 0};
    const std::string tryShift = NewLabel("ws@lb");
    const std::string compare = NewLabel("ws@lb");
    const std::string last = NewLabel("ws@lb");
    const std::string none = NewLabel("ws@lb");
    EmitClrf(shift);
    EmitLabelLine(tryShift);
    EmitIncf(shift, 1);
    EmitMovfToW(shift);
    EmitSubwf(index, 0);
    ResetRamBank();
    EmitBitTestJump(0, "STATUS", 0, none);
    EmitClrf(j);
    EmitLabelLine(compare);
    EmitMovfToW(shift);
    EmitAddwfToW(j);
    MoveWToByte(shifted);
    EmitXorwfToW(index);
    ResetRamBank();
    EmitBitTestJump(1, "STATUS", 2, last);
    LoadArrayElement(item.array, {IndexForm::Var, shifted, 0}, TC_W, "", 0);
    MoveWToByte(held);
    LoadArrayElement(item.array, atJ, TC_W, "", 0);
    EmitXorwfToW(held);
    ResetRamBank();
    EmitBitTestJump(0, "STATUS", 2, tryShift);
    EmitIncf(j, 1);
    EmitJump(compare);
    EmitLabelLine(last);
    LoadArrayElement(item.array, atJ, TC_W, "", 0);
    EmitXorwfToW("ZQ7");
    ResetRamBank();
    EmitBitTestJump(0, "STATUS", 2, tryShift);
    EmitMovfToW(j);
    MoveWToByte(index);
    EmitJump(match);
    EmitLabelLine(none);
    EmitClrf(index);
    EmitJump(next);
    for (int k = 0; k < 4; ++k) ReleaseTemporary();
    EmitLabelLine(match);
    EmitIncf(index, 1);
    EmitMovfToW(index);
    EmitSublw(std::to_string(item.count));
    EmitBitTestJump(0, "STATUS", 2, next);
    EmitLabelLine(done);
    ReleaseTemporary();
    return true;
  }

  // A variable or array element: one receive per byte, lowest first.
  bool VariableItem() {
    CompilerState& st = State();
    StatementBuffer& sb = st.Statement;
    PeekToken();
    const std::string word = sb.wordBuffer;
    if (!word.empty() && FindMacro(false, word) == 1) return Fail(ERR_MACRO_CALL_POSITION, word);
    if (!word.empty() && LookupKeyword(word) >= 0) return Fail(68, "");
    if (CountExpressionOperands() > 1) return Fail(ERR_EXPRESSION_HERE, "");
    std::string token;
    ResolvedOperand dest;
    if (!ReadListOperand(token, dest)) return false;
    switch (dest.type) {
    case TC_LABEL: case TC_CONST: case TC_FLOAT_CONST: case TC_QUOTED: return Fail(ERR_SYNTAX, "General");
    case TC_WORD:
      // The 12-bit core receives one byte into a WORD, its high byte cleared.
      if (IsCore12()) {
        Receive();
        MoveWToByte(dest.text);
        EmitClrf(dest.text + "H");
        return true;
      }
      break;
    default: break;
    }
    // Each byte arrives in W.
    const ByteReceiver receiver{row.byteOrder, [this](bool) { Receive(); }, {}, "ZQ7"};
    return ReceiveValueBytes(token, dest, receiver) || Fail(ERR_UNSUPPORTED_TYPE, token);
  }

  bool Item(const ListItem& item) {
    StatementBuffer& sb = State().Statement;
    switch (item.kind) {
    case ListItemKind::Str: return StrItem();
    case ListItemKind::Number:
      if (item.word == "HEX" || item.word == "DEC" || item.word == "BIN") {
        SetReceiveCode();
        const InputItemContext input = Numeric();
        return item.word == "HEX"   ? CompileHexInputItem(input)
               : item.word == "DEC" ? CompileDecInputItem(input)
                                    : CompileBinInputItem(input);
      }
      return Fail(62, item.word);
    case ListItemKind::Value: {
      PeekToken();
      const std::string token = sb.wordBuffer;
      if (token == "WAIT") return WaitItem();
      if (token == "WAITSTR") return WaitStrItem();
      if (token == "SKIP") return SkipItem();
      return VariableItem();
    }
    default: return Fail(ERR_SYNTAX, "General");
    }
  }
};

void CompileInputStatement(const ListStatementRow& row) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (!DeviceAccepts(row)) return;
  EnsureRowVariables(row);
  EmitSourceLineLabel();
  Receiver receiver(row);
  bool ok = true;
  const Header header = HeaderOf(row);
  switch (header) {
  case Header::Rsin:
  case Header::Hrsin:
    if (SkipBlanksPeekChar() == '{') {
      ok = header == Header::Rsin ? receiver.RsinBrace() : receiver.HrsinBrace();
      if (ok && !ExpectComma()) ok = Fail(ERR_COMMA_MISSING, "");
    }
    break;
  case Header::Hserin: ok = receiver.HserinHeader(); break;
  case Header::Serin: ok = receiver.SerinHeader(); break;
  }
  if (!ok) return;
  ListRecord record;
  if (!ReadList(row.brackets, record)) {
    sb.cursor = sb.lineLength;
    return;
  }
  receiver.Request();
  // HSERIN asks for the plain routine also when it waits with a time-out.
  if (header == Header::Hserin) RequestRoutine(row.byteRoutine);
  if (!GenerateList(row, record, [&](const ListItem& item) { return receiver.Item(item); })) sb.cursor = sb.lineLength;
}

// ---- inline forms

struct InlineRow {
  const ListStatementRow& row;
  const char* modifierMessage;
};

void CompileInline(const InlineRow& form, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint8_t savedType = st.Resolved.type;
  if (!DeviceAccepts(form.row)) return;
  EnsureRowVariables(form.row);
  Receiver receiver(form.row);
  const std::uint32_t saved = sb.cursor;
  bool brace = false;
  if (SkipBlanksPeekChar() == ',') {
    ++sb.cursor;
    if (SkipBlanksPeekChar() == '{') {
      brace = true;
      const bool ok = HeaderOf(form.row) == Header::Rsin ? receiver.RsinBrace() : receiver.HrsinBrace();
      if (!ok) return;
    } else {
      PeekToken();
      if (sb.wordBuffer.empty()) {
        Fail(6, "");
        return;
      }
      if (LookupKeyword(sb.wordBuffer) >= 0 && st.KeywordClass == KC_MODIFIER) {
        Fail(ERR_TEXT, form.modifierMessage);
        return;
      }
    }
  }
  if (!brace) sb.cursor = saved;
  receiver.Request();
  static const char* const kSuffix[] = {"", "H", "HH", "HHH"};
  switch (kind) {
  case TC_BYTE:
  case TC_WORD:
  case TC_DWORD:
  case TC_FLOAT: {
    const int bytes = kind == TC_BYTE ? 1 : kind == TC_WORD ? 2 : 4;
    for (int i = 0; i < bytes; ++i) {
      receiver.Receive();
      MoveWToByte(name + kSuffix[i]);
    }
    break;
  }
  case TC_BIT:
    receiver.Receive();
    MoveWToBit(name, bit);
    break;
  case TC_W: receiver.Receive(); break;
  default: Fail(ERR_SYNTAX, "General"); return;
  }
  st.Resolved.type = savedType;
}

} // namespace

void CompileRsin() { CompileInputStatement(ListRow("RSIN")); }
void CompileHrsin() { CompileInputStatement(ListRow("HRSIN")); }
void CompileHrsin2() { CompileInputStatement(ListRow("HRSIN2")); }
void CompileHserin() { CompileInputStatement(ListRow("HSERIN")); }
void CompileHserin2() { CompileInputStatement(ListRow("HSERIN2")); }
void CompileSerin() { CompileInputStatement(ListRow("SERIN")); }
void CompileRsinCore12() { CompileInputStatement(ListRow("RSIN")); }

void CompileRsinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileInline({ListRow("RSIN"), "Cannot use a MODIFIER with inline version of RSIN"}, kind, name, bit);
}
void CompileHrsinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileInline({ListRow("HRSIN"), "Cannot use a MODIFIER with inline version of HRSIN"}, kind, name, bit);
}
void CompileHrsin2Inline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileInline({ListRow("HRSIN2"), "Cannot use a MODIFIER with inline version of HRSIN2"}, kind, name, bit);
}
