// SHOUT and SHIN (SHIFTOUT, SHIFTIN) and the SHIN value function: the data
// pin goes to GEN (GENL) and GENH, the clock pin to GEN2 (GEN2L) and GEN2H
// (ZQ2 and ZQ2H on the 12-bit core), the mode to GPR, and each item is one call of the library routine:
//   SHOUT data, clock, mode, [value[\bits], ...]  value in ZQ0 (ZQ0:ZQ0H above
//                                                 8 bits), Sh@ot8 or W = bits
//                                                 and Sh@ot
//   SHIN data, clock, mode, [variable[\bits], ...] Sh@in8 or Sh@in, the value
//                                                 stored from ZQ0 (ZQ0:ZQ0H)
//   variable = SHIN data, clock, mode, bits
// The count is a constant from 1 to 16 (8 when none is given); above 8 bits
// the value is a WORD.
#include "statements/buses/BusStatements.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "statements/lists/ListStatement.h"
#include "statements/lists/ListStatementRows.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/OperandLoader.h"
#include "statements/buses/BusStrItems.h"
#include "statements/io/IoOperands.h"
#include "statements/lists/ValueItems.h"

namespace {

struct ModeWord {
  std::string_view word;
  int value;
};

constexpr ModeWord kShinModes[] = {
    {"MSBPRE", 0},   {"MSBPRE_L", 0},  {"LSBPRE", 1},   {"LSBPRE_L", 1},   {"MSBPOST", 2},   {"MSBPOST_L", 2},
    {"LSBPOST", 3},  {"LSBPOST_L", 3}, {"MSBPRE_H", 4}, {"LSBPRE_H", 5},   {"MSBPOST_H", 6}, {"LSBPOST_H", 7},
};
constexpr ModeWord kShoutModes[] = {
    {"LSBFIRST", 0}, {"LSBFIRST_L", 0}, {"MSBFIRST", 1}, {"MSBFIRST_L", 1}, {"LSBFIRST_H", 4}, {"MSBFIRST_H", 5},
};

template <std::size_t N> std::optional<int> FindMode(const ModeWord (&modes)[N], const std::string& word) {
  std::string upper = word;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const ModeWord& m : modes)
    if (m.word == upper) return m.value;
  return std::nullopt;
}

void Declare(bool shin) {
  if (IsCore12()) {
    // The clock pin in ZQ2, ZQ2H; r@bs reverses through ZQ1, ZQ1H and ZQ4.
    for (const char* name : {"GPR", "GEN", "GENH", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "ZQ4"})
      EnsureSystemVariable(name);
    if (shin) EnsureSystemVariable("ZQ3H");
    return;
  }
  if (IsCore16()) {
    EnsureSystemVariable("GENL");
    EnsureSystemVariable("GEN2L");
  }
  for (const char* name : {"GEN2", "GEN2H", "GPR", "GEN", "GENH", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ3"})
    EnsureSystemVariable(name);
  if (shin) EnsureSystemVariable("ZQ3H");
}

// The two pins and the mode, up to the comma before the items or the count.
template <std::size_t N> bool CompileHead(const ModeWord (&modes)[N]) {
  if (!PortWithinRoutinesReach("SHIN and SHOUT") || !LoadGenFormPin() || !ExpectComma() ||
      !PortWithinRoutinesReach("SHIN and SHOUT") || !LoadGen2FormPin() || !ExpectComma())
    return false;
  CompilerState& st = State();
  ReadToken();
  const std::string word = st.Statement.wordBuffer;
  if (word.empty()) return Fail(ERR_MISSING_VALUE, "");
  std::optional<int> mode = FindMode(modes, word);
  if (!mode) {
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(false, word);
    if (st.Resolved.type != TC_CONST) return Fail(ERR_TEXT, "Must be a CONSTANT declaration for the MODE");
    mode = static_cast<int>(ParseConstantValue(st.Resolved.text) & 255);
  }
  LoadConstantToByte(std::to_string(*mode), "GPR");
  return ExpectComma();
}

// The number of bits at the cursor: an integer constant from 1 to 255
// (above 16 it is warned about and used all the same; the routines keep 16
// bits).
std::optional<int> ReadCount() {
  CompilerState& st = State();
  ReadToken();
  const std::string word = st.Statement.wordBuffer;
  if (word.empty()) {
    Fail(ERR_MISSING_VALUE, "");
    return std::nullopt;
  }
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, word);
  if (st.Resolved.type != TC_CONST) {
    Fail(84, "");
    return std::nullopt;
  }
  // The routines count the bits down in one byte: 0 would shift 256 of
  // them, and a count above 255 cannot reach them.
  const std::int64_t count = ConstantAsWritten(st.Resolved);
  if (count < 1 || count > 255) {
    Fail(ERR_TEXT, "The amount of shifts must be from 1 to 255");
    return std::nullopt;
  }
  if (count > 16) ReportWarning(88, "");
  return static_cast<int>(count);
}

// Where the item at the cursor has its '\' (outside brackets, parentheses
// and quotes, before the item's ',' or the list's ']'); 0 when it has none.
std::uint32_t FindBackslash() {
  const ListScan scan = ScanListText(State().Statement.cursor, ",\\");
  return scan.stop == '\\' ? scan.at : 0;
}

// The item's count: read from behind its '\' (the cursor is put back), 8
// when it has none. end receives where the item ends, or 0.
std::optional<int> ItemCount(std::uint32_t& end) {
  StatementBuffer& sb = State().Statement;
  end = 0;
  const std::uint32_t at = FindBackslash();
  if (at == 0) return 8;
  const std::uint32_t start = sb.cursor;
  sb.cursor = at + 1;
  const std::optional<int> count = ReadCount();
  if (!count) return std::nullopt;
  end = sb.cursor;
  sb.cursor = start;
  return count;
}

// Eight bits through the byte routine, any other count through the bits
// routine.
void CallWithCount(const ListStatementRow& row, int count) {
  if (count == 8) {
    EmitCall(row.byteRoutine);
  } else {
    LoadConstantToW(std::to_string(count));
    EmitCall(row.countedRoutine);
  }
}

// The bits shifted in: more than 8 fill ZQ0:ZQ0H, fewer ZQ0.
ReceivedValue Shifted(bool wide) { return {wide ? ReceivedValue::Word : ReceivedValue::Byte, "ZQ0"}; }

// STR array[\count]: every element goes out (comes in) as 8 bits.
bool ShoutStr(const ListStatementRow& row) {
  if (RefusedOnCore("STR modifier", kNot12)) return false;
  StrArrayItem str;
  if (!ReadBusStrItem(str)) return false;
  EmitStrSendLoop(str, [&row] {
    MoveWToByte("ZQ0");
    EmitCall(row.byteRoutine);
  });
  return true;
}

bool ShinStr(const ListStatementRow& row) {
  if (RefusedOnCore("STR modifier", kNot12)) return false;
  StrArrayItem str;
  if (!ReadBusStrItem(str)) return false;
  EmitStrReceiveLoop(str, "ZQ0", [&row](bool) { EmitCall(row.byteRoutine); });
  return true;
}

bool ShoutItem(const ListStatementRow& row, const ListItem& item) {
  StatementBuffer& sb = State().Statement;
  if (item.kind == ListItemKind::Str) return ShoutStr(row);
  std::uint32_t end = 0;
  const std::optional<int> count = ItemCount(end);
  if (!count) return false;
  // The value zero-extended into ZQ0:ZQ0H when more than 8 bits go out.
  if (!LoadNextOperand(*count > 8 ? TC_WORD : TC_BYTE, "ZQ0", 0)) return Fail(ERR_MISSING_VALUE, "");
  if (end != 0) {
    if (SkipBlanksPeekChar() != '\\') return Fail(ERR_TEXT, "Seperator '\\' missing");
    sb.cursor = end;
  }
  CallWithCount(row, *count);
  return true;
}

bool ShinItem(const ListStatementRow& row, const ListItem& item) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (item.kind == ListItemKind::Str) return ShinStr(row);
  std::uint32_t end = 0;
  const std::optional<int> count = ItemCount(end);
  if (!count) return false;
  const bool wide = *count > 8;
  std::string token;
  ResolvedOperand dst;
  if (!ReadListOperand(token, dst)) return false;
  switch (dst.type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: case TC_BIT:
  case TC_BYTE_ARRAY: case TC_WORD_ARRAY:
    break;
  case TC_QUOTED: return Fail(ERR_QUOTED_NOT_HERE, "");
  case TC_CONST:
  case TC_FLOAT_CONST: return Fail(ERR_TEXT, "A constant cannot receive the bits shifted in");
  default: return Fail(ERR_UNSUPPORTED_TYPE, token);
  }
  CallWithCount(row, *count);
  // The routines clear the bits above the count, so ZQ0H is whole for an
  // element.
  if (!StoreReceivedElement({ReceivedValue::Word, "ZQ0"}, token, dst.type))
    StoreReceived(Shifted(wide), dst.type, dst.text, static_cast<int>(dst.size));
  if (end != 0) {
    if (SkipBlanksPeekChar() != '\\') return Fail(ERR_TEXT, "Seperator '\\' missing");
    sb.cursor = end;
  }
  return true;
}

}  // namespace

void CompileShout() {
  const ListStatementRow& row = ListRow("SHOUT");
  EmitSourceLineLabel();
  Declare(false);
  RequestRoutine(row.request);
  if (!CompileHead(kShoutModes)) return;
  CompileList(row, [&row](const ListItem& item) { return ShoutItem(row, item); });
}

void CompileShin() {
  const ListStatementRow& row = ListRow("SHIN");
  EmitSourceLineLabel();
  Declare(true);
  RequestRoutine(row.request);
  if (!CompileHead(kShinModes)) return;
  CompileList(row, [&row](const ListItem& item) { return ShinItem(row, item); });
}

void CompileShinInline(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint8_t entryType = st.Resolved.type;
  auto done = [&] { st.Resolved.type = entryType; };
  const ListStatementRow& row = ListRow("SHIN");
  Declare(true);
  RequestRoutine(row.request);
  if (!CompileHead(kShinModes)) return done();
  const bool bracket = SkipBlanksPeekChar() == '[';
  if (bracket) ++sb.cursor;
  const std::optional<int> count = ReadCount();
  if (!count) return done();
  if (bracket && SkipBlanksPeekChar() == ']') ++sb.cursor;
  CallWithCount(row, *count);
  if (!StoreReceived(Shifted(*count > 8), kind == TC_BYTE_ARRAY ? std::uint8_t{TC_BYTE} : kind, name, bit)) MoveByteToW("ZQ0");
  done();
}
