// OREAD and OWRITE: the pin goes to GEN (GENL) and GENH, the mode to GPR, and
// each item is one call of the statement's byte routine (its row of the list
// statements' table), which moves a byte (one bit in bit mode) in W (and
// ZQ1). The row's start and end routines are the resets before and after the
// transfer; with a presence label, each is followed by a jump to it when the
// carry is clear (no device answered).
#include "statements/buses/OneWire.h"

#include <initializer_list>
#include <optional>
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
#include "expressions/ArrayAccess.h"
#include "expressions/ArrayElements.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"
#include "statements/lists/OutputItems.h"
#include "statements/lists/ValueItems.h"

namespace {

// What an unknown presence label is called: OREAD's statement form names
// it an invalid label, OWRITE and OREAD's value form a presence label not
// found.
constexpr const char* kInvalidLabel = "Invalid LABEL name";
constexpr const char* kPresenceNotFound = "Presence LABEL not found";

// Ends the statement after an error already reported.
bool Stop() {
  State().Statement.cursor = State().Statement.lineLength;
  return false;
}

void Declare(const ListStatementRow& row) {
  if (Core().ramAddressBytes > 1) EnsureSystemVariable("GENL");
  EnsureRowVariables(row);
}

// The statement's resets: the mode's low byte, and the presence label.
struct Resets {
  const ListStatementRow& row;
  const char* unknownLabel;
  std::uint32_t mode = 0;
  std::string label;

  void Jump() const {
    if (!label.empty()) EmitBitTestJump(0, "STATUS", 0, label);
  }
  // ow@rst2 keeps W as the mode in GPR, so W is loaded with it right before.
  void Before() const {
    if (label.empty() && (mode & 1) == 0) return;
    LoadConstantToW(std::to_string(mode));
    CallRoutine(row.startRoutine);
    Jump();
  }
  void After() const {
    if (label.empty() && (mode & 2) == 0) return;
    CallRoutine(row.endRoutine);
    Jump();
  }
};

// The pin and the mode, up to the comma after the mode; false after an
// error, which ends the statement.
bool ReadHead(Resets& resets) {
  CompilerState& st = State();
  std::optional<PortBit> port;
  if (!PortWithinRoutinesReach("1-wire") || !LoadGenFormPin(&port) || !ExpectComma() || RefuseMacroOperand())
    return Stop();
  // The 12-bit library writes the routines' slot code once for each port
  // the pins may name (the direction register is reached by tris).
  LibraryRequestSet& r = st.Requests;
  const std::string name = port ? port->port : "";
  if (!port || name == "PORTA") r.Request("OwPortA");
  if (!port || name == "PORTB" || name == "GPIO") r.Request("OwPortB");
  if (!port || name == "PORTC") r.Request("OwPortC");
  if (CountExpressionOperands() > 1) return Fail(ERR_EXPRESSION_HERE, "");
  ReadTokenWithDots();
  const std::string token = st.Statement.wordBuffer;
  if (token.empty()) return Fail(ERR_MISSING_VALUE, "");
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  if (st.Resolved.type == TC_NOT_FOUND) return Stop();
  if (st.Resolved.type != TC_CONST)
    return Fail(ERR_TEXT, std::string("Must be a constant declaration for ") + resets.row.keyword + " mode");
  resets.mode = ParseConstantValue(st.Resolved.text) & 255;
  LoadConstantToByte(std::to_string(resets.mode), "GPR");
  return true;
}

// A presence label at the cursor (the comma before it taken); false after
// an error.
bool ReadLabel(Resets& resets) {
  CompilerState& st = State();
  if (RefuseMacroOperand()) return Stop();
  ReadToken();
  const std::string word = st.Statement.wordBuffer;
  if (word.empty()) return Fail(ERR_MISSING_VALUE, "");
  if (st.CompilePass != 1 && FindLabel(false, word) != 1) return Fail(ERR_TEXT, resets.unknownLabel);
  resets.label = word;
  RequestRoutine("ow@fin");
  return true;
}

// The items' list after the head: an optional label, then the bracketed
// list (read whole before any code of it is written).
bool ReadLabelAndList(Resets& resets, ListRecord& record) {
  StatementBuffer& sb = State().Statement;
  if (!ExpectComma()) return Stop();
  if (SkipBlanksPeekChar() != '[') {
    if (!ReadLabel(resets)) return false;
    if (!ExpectComma()) return Stop();
  }
  if (SkipBlanksPeekChar() != '[') return Fail(ERR_OPEN_BRACKET, "");
  if (!ReadList(true, record)) {
    sb.cursor = sb.lineLength;
    return false;
  }
  return true;
}

// STR's array and count, the cursor on STR; false after an error.
bool ReadStr(StrArrayItem& item) {
  StatementBuffer& sb = State().Statement;
  SkipBlanksPeekChar();
  sb.cursor += 3;
  if (!ReadStrArrayItem(item, false)) {
    sb.cursor = sb.lineLength;
    return false;
  }
  if (item.count > 255) return Fail(ERR_TEXT, "STR length must be 0 to 255");
  // A count beyond the array would read or send the bytes that follow it.
  return StrCountWithinArray(item);
}

// A loop over the array's first count elements; body runs with the index
// in the temporary.
template <typename Body> void ElementLoop(const StrArrayItem& item, Body body) {
  if (item.count == 0) return;
  const std::string index = AllocTemporary(TC_BYTE);
  const ElementIndex at{IndexForm::Var, index, 0};
  EmitClrf(index);
  const std::string loop = PlaceUniqueLabel();
  body(at);
  EmitIncf(index, 1);
  EmitMovfToW(index);
  EmitXorlw(std::to_string(item.count));
  EmitBitTestJump(0, "STATUS", 2, loop);
  ReleaseTemporary();
}

// The byte read: in W, in ZQ1 where a return loads W (the 12-bit core; and
// for an element on every core).
void StoreRead(std::uint8_t kind, const std::string& name, int bit) {
  StoreReceived(Core().Can(Capability::Return) ? ReceivedValue{} : ReceivedValue{ReceivedValue::Byte, "ZQ1"}, kind,
                name, bit);
}

bool ReadItem(const ListItem& item) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (item.kind == ListItemKind::Str) {
    if (RefusedOnCore("STR", kNot12)) return false;
    StrArrayItem str;
    if (!ReadStr(str)) return false;
    ElementLoop(str, [&](const ElementIndex& at) {
      CallRoutine(ListRow("OREAD").byteRoutine);
      StoreArrayElement(str.array, at, TC_BYTE, "ZQ1", 0);
    });
    return true;
  }
  PeekWord();
  if (sb.wordBuffer == "SKIP") {
    SkipBlanksPeekChar();
    sb.cursor += 4;
    EnsureSystemVariable("GEN4H");
    if (!LoadNextOperand(TC_BYTE, "GEN4H", 0)) return Fail(ERR_MISSING_VALUE, "");
    const std::string loop = "ow@lb" + std::to_string(st.Labelno.general++);
    const std::string exit = "ow@lb" + std::to_string(st.Labelno.general++);
    EmitLabelLine(loop);
    EmitMovfToW("GEN4H");
    EmitBitTestJump(1, "STATUS", 2, exit);
    CallRoutine(ListRow("OREAD").byteRoutine);
    EmitDecf("GEN4H", 1);
    EmitJump(loop);
    EmitLabelLine(exit);
    return true;
  }
  if (CountExpressionOperands() > 1) return Fail(ERR_TEXT, "Expressions cannot be used in this position");
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  if (token.empty()) return Fail(ERR_MISSING_VALUE, "");
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const ResolvedOperand dst = st.Resolved;
  switch (dst.type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: case TC_BIT:
    CallRoutine(ListRow("OREAD").byteRoutine);
    StoreRead(dst.type, dst.text, static_cast<int>(dst.size));
    return true;
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY:
    // The read routine leaves the byte in ZQ1 on every core.
    CallRoutine(ListRow("OREAD").byteRoutine);
    StoreReceivedElement({ReceivedValue::Byte, "ZQ1"}, token, dst.type);
    return true;
  case TC_CONST: return Fail(ERR_TEXT, "A constant cannot receive a value read from the bus");
  case TC_NOT_FOUND: return Stop();
  case TC_QUOTED: return Fail(ERR_QUOTED_NOT_HERE, "");
  default: return Fail(ERR_UNSUPPORTED_TYPE, token);
  }
}

bool WriteItem(const ListItem& item) {
  if (item.kind == ListItemKind::Str) {
    StrArrayItem str;
    if (!ReadStr(str)) return false;
    ElementLoop(str, [&](const ElementIndex& at) {
      LoadArrayElement(str.array, at, TC_W, "", 0);
      CallRoutine(ListRow("OWRITE").byteRoutine);
    });
    return true;
  }
  if (RefuseMacroOperand()) return Stop();
  if (!LoadNextOperand(TC_W, "", 0)) return Stop();
  CallRoutine(ListRow("OWRITE").byteRoutine);
  return true;
}

template <typename Item> void Statement(const ListStatementRow& row, const char* unknownLabel, Item item) {
  EmitSourceLineLabel();
  Declare(row);
  Resets resets{row, unknownLabel, 0, {}};
  if (!ReadHead(resets)) return;
  ListRecord record;
  if (!ReadLabelAndList(resets, record)) return;
  resets.Before();
  if (!GenerateList(row, record, item)) return;
  if (CheckEndOfStatement()) return;
  resets.After();
}

}  // namespace

void CompileOread() { Statement(ListRow("OREAD"), kInvalidLabel, ReadItem); }
void CompileOwrite() { Statement(ListRow("OWRITE"), kPresenceNotFound, WriteItem); }

void CompileOreadInline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  const std::uint8_t entryType = st.Resolved.type;
  const ListStatementRow& row = ListRow("OREAD");
  Declare(row);
  Resets resets{row, kPresenceNotFound, 0, {}};
  if (ReadHead(resets)) {
    bool ok = true;
    if (SkipBlanksPeekChar() == ',') {
      ++st.Statement.cursor;
      ok = ReadLabel(resets);
    }
    if (ok) {
      resets.Before();
      CallRoutine(ListRow("OREAD").byteRoutine);
      const bool stored = kind == TC_BYTE || kind == TC_WORD || kind == TC_DWORD || kind == TC_FLOAT || kind == TC_BIT;
      if (stored) StoreRead(kind, name, bit);
      resets.After();
      // The reset's delays take W: the byte comes back from ZQ1.
      if (!stored) MoveByteToW("ZQ1");
    }
  }
  st.Resolved.type = entryType;
}
