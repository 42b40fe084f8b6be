// RSOUT (and DEBUG) on the 12-bit core: quoted text, CLS, DEC and DEC3, a
// value after '@' or '#', and values sent as one byte, each through rsout
// directly (the core has no ch@snd, nor a cursor routine for AT). rsout
// returns through retlw 0, so every byte is loaded into W again; a number
// goes to r@dec (a WORD in ZQ2H:ZQ2) or r@dec2b (a BYTE in ZQ2).
#include <initializer_list>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SerialTiming.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/lists/ListStatement.h"
#include "statements/serial_display/PrintStatements.h"
#include "statements/serial_display/SerialStatements.h"

namespace {

bool NotOnCore12(const std::string& word) { return Fail(ERR_NOT_ON_CORE12, word); }

bool Text() {
  std::string text;
  if (!ReadQuotedText("RSOUT", text)) return false;
  for (unsigned char c : text) {
    LoadConstantToW(std::to_string(c));
    CallRoutine("rsout");
  }
  return true;
}

// CLS of a serial display: its command 254, 1, then the 30 ms it takes.
bool Cls() {
  StatementBuffer& sb = State().Statement;
  SkipBlanksPeekChar();
  sb.cursor += 3;
  for (const char* b : {"254", "1"}) {
    LoadConstantToW(b);
    CallRoutine("rsout");
  }
  State().Requests.Request("dl@us");
  LoadConstantToByte("117", "ZQ0H");
  LoadConstantToW("48");
  EmitCall("dlus@w");
  return true;
}

// The decimal number of a value: width 3 a BYTE (r@dec2b), 5 a WORD (r@dec)
// where the value is wider than a byte.
bool Decimal(int width) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EnsureSystemVariables({"ZQ2", "ZQ2H", "ZQ3", "ZQ4"});
  auto send = [&](bool word) {
    CallRoutine(word ? "r@dec" : "r@dec2b");
    return true;
  };
  if (CountExpressionOperands() > 1) {
    const bool word = width == 5;
    CompileExpression(word ? TC_WORD : TC_BYTE, "ZQ2", 0);
    return send(word);
  }
  const char sign = SkipSign();
  std::string token;
  ResolvedOperand value;
  if (!ReadListOperand(token, value)) return false;
  switch (value.type) {
  case TC_CONST: {
    const std::uint32_t constant = ParseConstantValue(value.text);
    if (width == 5 && constant > 65535) return Fail(ERR_TEXT, DecimalRangeText(value.text));
    // The sign applies to the value in the width chosen by its size alone.
    const bool word = width == 5 && constant > 255;
    if (!LoadValueInto(sign, TC_CONST, value.text, 0, word ? TC_WORD : TC_BYTE, "ZQ2", 0)) return false;
    return send(word);
  }
  case TC_BYTE:
  case TC_BIT:
    if (!LoadValueInto(sign, value.type, value.text, static_cast<int>(value.size), TC_BYTE, "ZQ2", 0)) return false;
    return send(false);
  case TC_WORD: {
    const bool word = width == 5;
    if (!LoadValueInto(sign, TC_WORD, value.text, 0, word ? TC_WORD : TC_BYTE, "ZQ2", 0)) return false;
    return send(word);
  }
  case TC_BYTE_ARRAY:
    sb.wordBuffer = token;
    LoadByteArrayElement(TC_BYTE, "ZQ2", 0);
    ApplySignInPlace(sign, TC_BYTE, "ZQ2", 0);
    return send(false);
  case TC_WORD_ARRAY:
    sb.wordBuffer = token;
    LoadWordArrayElement(TC_WORD, "ZQ2", 0);
    ApplySignInPlace(sign, TC_WORD, "ZQ2", 0);
    return send(true);
  case TC_LABEL: {
    const std::string label = value.text.empty() ? token : value.text;
    if (width == 5) LoadLabelAddressWord(label, "ZQ2");
    else LoadLabelAddressByte(label, "ZQ2");
    return send(width == 5);
  }
  case TC_QUOTED: return Fail(ERR_QUOTED_NOT_HERE, "");
  default: return Fail(ERR_UNSUPPORTED_TYPE, token);
  }
}

bool DecItem(const ListItem& item) {
  StatementBuffer& sb = State().Statement;
  if (item.word != "DEC") return NotOnCore12(item.word);
  SkipBlanksPeekChar();
  sb.cursor += 3;
  int width = 5;
  if (IsDigit(sb.Upper(sb.cursor))) {
    width = 0;
    while (IsDigit(sb.Upper(sb.cursor))) width = width * 10 + (sb.Upper(sb.cursor++) - '0');
    if (width != 3) return Fail(ERR_TEXT, "Only DEC or DEC3 modifier supported with 12-bit devices");
  }
  // A comma may stand between the word and its value.
  if (SkipBlanksPeekChar() == ',') ++sb.cursor;
  return Decimal(width);
}

// A value sent as one byte: its low byte.
bool RawByte() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  PeekToken();
  const std::string word = sb.wordBuffer;
  // A table function is an expression's operand (below): where its table
  // finds nothing it gives 0, not what ZQ1 held.
  if (!word.empty() && LookupKeyword(word) >= 0 && !IsTableFunction(word)) {
    if (st.KeywordClass != KC_FUNCTION) return Fail(ERR_PROTECTED_WORD, word);
    ReadTokenWithDots();
    if (!CompileBuiltinFunction(word, TC_BYTE, "ZQ1", 0)) return Fail(ERR_TEXT, "Incorrect use of command " + word);
    EmitCall("rsoutb");
    return true;
  }
  if (CountExpressionOperands() > 1) {
    CompileExpression(TC_BYTE, "ZQ1", 0);
    EmitCall("rsoutb");
    return true;
  }
  const char sign = SkipSign();
  std::string token;
  ResolvedOperand value;
  if (!ReadListOperand(token, value)) return false;
  switch (value.type) {
  case TC_CONST: case TC_BYTE: case TC_WORD: case TC_BIT:
    if (!LoadValueInto(sign, value.type, value.text, static_cast<int>(value.size), TC_BYTE, "ZQ1", 0)) return false;
    break;
  case TC_BYTE_ARRAY:
    sb.wordBuffer = token;
    LoadByteArrayElement(TC_BYTE, "ZQ1", 0);
    ApplySignInPlace(sign, TC_BYTE, "ZQ1", 0);
    break;
  case TC_WORD_ARRAY:
    sb.wordBuffer = token;
    LoadWordArrayElement(TC_BYTE, "ZQ1", 0);
    ApplySignInPlace(sign, TC_BYTE, "ZQ1", 0);
    break;
  case TC_QUOTED: return Fail(ERR_QUOTED_NOT_HERE, "");
  default: return Fail(ERR_UNSUPPORTED_TYPE, token);
  }
  EmitCall("rsoutb");
  return true;
}

bool Item(const ListItem& item) {
  StatementBuffer& sb = State().Statement;
  switch (item.kind) {
  case ListItemKind::Text: return Text();
  case ListItemKind::Cls: return Cls();
  case ListItemKind::At: return NotOnCore12("AT");
  case ListItemKind::Number: return DecItem(item);
  case ListItemKind::DecPrefix:
    ++sb.cursor;
    return Decimal(5);
  case ListItemKind::Value: return RawByte();
  default: return NotOnCore12(item.word);
  }
}

} // namespace

void CompileRsoutCore12() {
  const DeclareSettings& d = State().Declare;
  // The 12-bit direction register cannot be written a bit at a time.
  if (d.RSOUT_MODE == 2) {
    Fail(ERR_TEXT, "RSOUT_MODE OPEN not supported with 12-bit core devices");
    return;
  }
  if (!ComputeSoftSerialTiming(d.XTAL, d.SERIAL_BAUD, false).reachable) {
    Fail(ERR_TEXT, "SERIAL_BAUD " + std::to_string(d.SERIAL_BAUD) + " cannot be reached with XTAL " +
                       std::to_string(d.XTAL));
    return;
  }
  ListRecord record;
  if (!ReadList(false, record)) {
    State().Statement.cursor = State().Statement.lineLength;
    return;
  }
  EmitSourceLineLabel();
  EnsureSystemVariables({"GPR", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H"});
  State().Requests.Request("rsout");
  if (!GenerateList(record, Item)) State().Statement.cursor = State().Statement.lineLength;
}
