// XIN and XOUT. The data pin goes to GEN (GENL) and GENH, the zero-crossing
// pin to GEN2 (GEN2L) and GEN2H; the library's x@in, x@in2, x@out and x@out2
// time the bits on the mains half cycles.
//
// XIN: the entry x@in2 counts the time-out (ZQ6:ZQ6H, attempts) and returns
// with the carry clear when it runs out; x@in waits for a code for ever. Both
// return the code in ZQ1 (key code) and ZQ1H (house code). A program whose
// XIN statements all or partly have a time-out gets both entries (GPR bit 4
// tells them apart), so the request x@in stands for the time-out entry and x@in2
// for any XIN at all.
//
// XOUT: house code in ZQ5H, key code in ZQ5, the count in W for x@out;
// x@out2 sends twice.
#include "statements/buses/X10.h"
#include "state/LibraryFlags.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "state/CompilerState.h"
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
#include "statements/io/IoOperands.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"
#include "statements/lists/ValueItems.h"

namespace {

// The routines' registers: the code XIN receives (key code, house code in
// its high byte), XIN's time-out count (a WORD), the codes XOUT sends.
constexpr const char* kReceivedCode = "ZQ1";
constexpr const char* kTimeoutCount = "ZQ6";
constexpr const char* kHouseCode = "ZQ5H";
constexpr const char* kKeyCode = "ZQ5";

void Declare(std::initializer_list<const char*> names) {
  if (IsCore16()) {
    EnsureSystemVariable("GENL");
    EnsureSystemVariable("GEN2L");
  }
  for (const char* name : {"GPR", "GEN", "GENH", "GEN2", "GEN2H", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H"})
    EnsureSystemVariable(name);
  for (const char* name : names) EnsureSystemVariable(name);
}

bool Pins() {
  return PortWithinRoutinesReach("X-10") && LoadGenFormPin() && ExpectComma() && PortWithinRoutinesReach("X-10") &&
         LoadGen2FormPin() && ExpectComma();
}

struct XinState {
  bool timeout = false;
  std::string label;
};

// One variable of XIN: a call, the time-out test, then the code stored.
bool XinItem(const ListStatementRow& row, const XinState& x) {
  std::string token;
  ResolvedOperand dst;
  if (!ReadListOperand(token, dst)) return false;
  switch (dst.type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: case TC_BIT:
  case TC_BYTE_ARRAY: case TC_WORD_ARRAY:
    break;
  case TC_NOT_FOUND: return false;  // reported by the resolver
  case TC_CONST:
  case TC_FLOAT_CONST: return Fail(ERR_TEXT, "A constant cannot receive an X-10 code");
  default: return Fail(ERR_UNSUPPORTED_TYPE, token);
  }
  EmitCall(x.timeout ? row.timedRoutine : row.byteRoutine);
  if (x.timeout) EmitBitTestJump(0, "STATUS", 0, x.label);
  const ReceivedValue code{ReceivedValue::Word, kReceivedCode};
  if (!StoreReceivedElement(code, token, dst.type)) StoreReceived(code, dst.type, dst.text, static_cast<int>(dst.size));
  return true;
}

// The time-out count into ZQ6:ZQ6H and its label, up to the '['.
bool XinTimeout(XinState& x) {
  CompilerState& st = State();
  if (!LoadNextOperand(TC_WORD, kTimeoutCount, 0)) return Fail(ERR_MISSING_VALUE, "");
  if (!ExpectComma()) return false;
  if (CountExpressionOperands() > 1) return Fail(ERR_TEXT, "TIMEOUT LABEL must be a valid BASIC label name");
  ReadToken();
  x.label = st.Statement.wordBuffer;
  if (x.label.empty()) return Fail(ERR_MISSING_VALUE, "");
  if (FindLabel(true, x.label) != 1) return false;
  if (!ExpectComma()) return false;
  x.timeout = true;
  st.Requests.Request("x@in");
  return true;
}

// The repeat count after a pair's second '\': an integer constant of 1 to
// 255 (the routine counts down before it tests, so 0 would send 256 frames).
bool ReadRepeats(int& repeats) {
  CompilerState& st = State();
  ReadTokenWithDots();
  const std::string token = st.Statement.wordBuffer;
  if (token.empty()) return Fail(ERR_MISSING_VALUE, "");
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, token);
  if (st.Resolved.type != TC_CONST) return Fail(46, "");
  const std::int64_t value = ConstantAsWritten(st.Resolved);
  if (value < 1 || value > 255) return Fail(ERR_TEXT, "The amount of REPEATS must be from 1 to 255");
  repeats = static_cast<int>(value);
  return true;
}

bool XoutItem(const ListStatementRow& row, int& repeats) {
  StatementBuffer& sb = State().Statement;
  const char first = SkipBlanksPeekChar();
  if (first == '\\') return Fail(ERR_MISSING_VALUE, "");
  if (!LoadNextOperand(TC_BYTE, kHouseCode, 0)) return Fail(ERR_MISSING_VALUE, "");
  if (SkipBlanksPeekChar() != '\\') return Fail(ERR_TEXT, "Variable seperator '\\' missing");
  ++sb.cursor;
  const char key = SkipBlanksPeekChar();
  if (key == '"') return Fail(ERR_QUOTED_NOT_HERE, "");
  if (IsStatementEnd(key) || key == ']' || key == ',' || key == '\\') return Fail(ERR_MISSING_VALUE, "");
  if (!LoadNextOperand(TC_BYTE, kKeyCode, 0)) return Fail(ERR_MISSING_VALUE, "");
  if (SkipBlanksPeekChar() == '\\') {
    ++sb.cursor;
    if (!ReadRepeats(repeats)) return false;
  }
  // The byte routine sends a code twice, the counted one as often as W says.
  if (repeats == 2) {
    EmitCall(row.byteRoutine);
  } else {
    LoadConstantToW(std::to_string(repeats));
    EmitCall(row.countedRoutine);
  }
  return true;
}

}  // namespace

void CompileXin() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  Declare({"ZQ6", "ZQ6H"});
  if (!Pins()) return;
  const ListStatementRow& row = ListRow("XIN");
  XinState x;
  if (SkipBlanksPeekChar() != '[' && !XinTimeout(x)) return;
  st.Requests.Request(row.request);
  CompileList(row, [&](const ListItem&) { return XinItem(row, x); });
}

void CompileXout() {
  EmitSourceLineLabel();
  Declare({"ZQ3", "ZQ3H", "ZQ5", "ZQ5H"});
  const ListStatementRow& row = ListRow("XOUT");
  if (!Pins()) return;
  State().Requests.Request(row.request);
  int repeats = 2;
  CompileList(row, [&](const ListItem&) { return XoutItem(row, repeats); });
}
