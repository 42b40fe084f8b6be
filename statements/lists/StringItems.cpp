// The STR and REP output items: a BYTE array sent through ch@snd, and one
// character sent a number of times.
#include <initializer_list>
#include <string>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/ArrayAccess.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/lists/OutputItems.h"
#include "statements/lists/ListStatement.h"

namespace {

// Moves the cursor by the word's length without comparing any text, so the caller must already
// know that the word stands there.
void SkipWord(const char* word) {
  SkipBlanksPeekChar();
  State().Statement.cursor += static_cast<std::uint32_t>(std::char_traits<char>::length(word));
}

// The caller loads W and the registers before this. beforeCall then runs as the last step ahead of
// the call and has to leave them intact. The carry test must follow the call directly, since it
// reads the STATUS the routine left.
void Call(const OutputItemContext& item, const std::string& routine) {
  if (item.beforeCall) item.beforeCall();
  EmitCall(routine);
  if (item.jumpFlag) EmitBitTestJump(0, "STATUS", 0, item.jumpLabel);
}

// One operand (constant, variable, element) or an expression of several into
// the named BYTE, or into W with TC_W.
bool LoadByteValue(std::uint8_t kind, const std::string& name) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  // The operands are counted before a sign is skipped, because CompileExpression has to start at
  // the expression's first character, sign included.
  if (CountExpressionOperands() > 1) {
    CompileExpression(kind, name, 0);
    return true;
  }
  const char sign = SkipSign();
  std::string token;
  ResolvedOperand value;
  if (!ReadListOperand(token, value)) return false;
  switch (value.type) {
  case TC_QUOTED: return Fail(ERR_QUOTED_NOT_HERE, "");
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY:
    // The element loaders get no name argument for the array. They find it in wordBuffer, with the
    // index still ahead at the cursor.
    sb.wordBuffer = token;
    if (value.type == TC_BYTE_ARRAY)
      LoadByteArrayElement(kind, name, 0);
    else
      LoadWordArrayElement(kind, name, 0);
    // The element loaders take no sign either, so it is applied afterwards to the value already in
    // its destination. The plain operands below hand the sign to LoadValueInto instead.
    ApplySignInPlace(sign, kind, name, 0);
    return true;
  case TC_CONST: case TC_FLOAT_CONST: case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: case TC_BIT:
    LoadValueInto(sign, value.type, value.text, static_cast<int>(value.size), kind, name, 0);
    return true;
  case TC_LABEL:
    if (kind == TC_W)
      EmitMovlw(value.text.empty() ? token : value.text);
    else
      LoadLabelAddressByte(value.text.empty() ? token : value.text, name);
    return true;
  default: return Fail(ERR_UNSUPPORTED_TYPE, token);
  }
}

} // namespace

bool ReadStrArrayItem(StrArrayItem& item, bool endAllowed) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  ReadTokenWithDots();
  const std::string word = sb.wordBuffer;
  if (word.empty()) return Fail(ERR_ARRAY_NAME_MISSING, "");
  // Cleared first, so that a type left by an earlier operand cannot pass for this name's type.
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, word);
  if (st.Resolved.type != TC_BYTE_ARRAY || !FindArray(word, item.array)) return Fail(ERR_STR_BYTE_ARRAY, "");
  // The default is the whole array, which can be more than 255 elements. The 0 to 255 range below
  // is only tested for a written count, so a caller with a one-byte counter must test the default
  // itself.
  item.count = item.array.count;
  item.word = word;
  // A constant after a backslash: the count, then the end character; the
  // loops count and compare in one byte.
  auto constant = [&](std::uint32_t& value, const char* range) {
    ++sb.cursor;
    // A quoted character counts as its code: for \"A" the value is 65, and the cursor moves over
    // the three characters of the quoted form.
    if (SkipBlanksPeekChar() == '"' && sb.Written(sb.cursor + 2) == '"') {
      value = static_cast<unsigned char>(sb.Written(sb.cursor + 1));
      sb.cursor += 3;
      return true;
    }
    ReadTokenWithDots();
    if (sb.wordBuffer.empty()) return Fail(ERR_MISSING_VALUE, "");
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(true, sb.wordBuffer);
    if (st.Resolved.type != TC_CONST) return Fail(ERR_STR_LENGTH_CONSTANT, "");
    // The value is compared as a signed 64-bit number, so a negative constant is rejected here and
    // does not turn into a large unsigned count.
    const std::int64_t written = ConstantAsWritten(st.Resolved);
    if (written < 0 || written > 255) return Fail(ERR_TEXT, range);
    value = static_cast<std::uint32_t>(written);
    return true;
  };
  if (SkipBlanksPeekChar() != '\\') return true;
  if (!constant(item.count, "STR length must be 0 to 255")) return false;
  item.counted = true;
  // Where no end character is allowed, a second backslash stays unread at the cursor for the
  // caller to deal with.
  if (!endAllowed || SkipBlanksPeekChar() != '\\') return true;
  if (!constant(item.end, "STR end character must be 0 to 255")) return false;
  item.hasEnd = true;
  return true;
}

bool StrCountWithinArray(std::uint32_t count, const ArrayRef& array, const std::string& word) {
  // A count equal to the array's length is accepted: an array of 10 takes 0 to 10.
  if (count <= array.count) return true;
  return Fail(ERR_TEXT, "STR length must be 0 to " + std::to_string(array.count) + " for array '" + word + "'");
}

bool CompileStrOutputItem(const OutputItemContext& item) {
  CompilerState& st = State();
  SkipWord("STR");
  StrArrayItem str;
  // A count beyond the array would send the bytes that follow it.
  if (!ReadStrArrayItem(str, false) || !StrCountWithinArray(str)) return false;
  const ArrayRef& array = str.array;
  const std::uint32_t count = str.count;
  // The routines count in one byte.
  if (count > 255) return Fail(ERR_TEXT, "STR length must be 0 to 255");
  // Leaves before a register is loaded or a routine requested, so an item with count 0 adds no
  // code of its own.
  if (count == 0) return true;
  const std::uint32_t address = static_cast<std::uint32_t>(array.address);
  EnsureSystemVariables({"GEN3H", "GEN4", "ZQ2", "ZQ2H", "ZQ3", "ZQ3H", "ZQ6", "ZQ6H"});
  LoadConstantToByte(std::to_string(count), "GEN4");
  if (IsCore16() || ArrayFitsInOneBank(array)) {
    st.Requests.Request("sb@strout");
    // The array's address is split between ZQ2H and W: address 421 gives 1 in ZQ2H and 165 in W. W
    // is loaded last, as it must still hold the low byte when the routine is called.
    LoadConstantToByte(std::to_string(address >> 8), "ZQ2H");
    LoadConstantToW(std::to_string(address & 255));
    Call(item, "sb@strout");
  } else {
    EnsureSystemVariables({"GEN4H"});
    // multiBankSender is a plain char pointer, so it is wrapped in a std::string to compare the
    // text and not the pointers.
    if (std::string(item.multiBankSender) == "somb@st") EnsureSystemVariables({"ZQ4H"});
    RequestRoutine(item.multiBankSender);
    LoadConstantToW(std::to_string(address & 255));
    Call(item, item.multiBankSender);
  }
  return true;
}

// The source gives the character before the count, but the code for the count comes first, because
// rep takes the character in W and loading the count would overwrite it. A quoted character is
// kept at compile time, an expression waits in GEN4, and a single operand is read again from its
// saved position.
bool CompileRepItem(const OutputItemContext& item) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EnsureSystemVariables({kPrintDeviceCode, "GEN4", "GEN4H"});
  st.Requests.Request("rep");
  SkipWord("REP");
  // The character: a quoted one, or a value read after the count.
  const char first = SkipBlanksPeekChar();
  const std::uint32_t characterAt = sb.cursor;
  // -1 means that no quoted character was given; a real one lies in 0 to 255, so a quoted
  // character with code 0 is still recognised.
  int quoted = -1;
  bool expression = false;
  if (first == '"') {
    quoted = static_cast<unsigned char>(sb.Written(sb.cursor + 1));
    if (sb.Written(sb.cursor + 2) != '"') return Fail(ERR_TEXT, "Missing Quote");
    sb.cursor += 3;
  } else {
    expression = CountExpressionOperands() > 1;
    if (expression) {
      // Into GEN4 (where rep keeps it) before the count takes GEN4H.
      if (!LoadByteValue(TC_BYTE, "GEN4")) return false;
    } else {
      // Read only to bring the cursor to the backslash. The operand itself is loaded further down,
      // once the count is in GEN4H.
      ReadTokenWithDots();
      if (sb.wordBuffer.empty()) return Fail(ERR_MISSING_VALUE, "");
    }
  }
  if (SkipBlanksPeekChar() != '\\') return Fail(ERR_INVALID_MODIFIER, "REP");
  ++sb.cursor;
  SkipBlanksPeekChar();
  // rep counts in one byte: a constant count it cannot hold is no count
  // modulo 256.
  if (CountExpressionOperands() <= 1) {
    // Only looks ahead: the cursor has to stay on the count, which LoadByteValue reads again
    // below. A count held in a variable has no value yet, so only a constant is range-checked.
    PeekToken();
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(false, sb.wordBuffer);
    if (st.Resolved.type == TC_CONST) {
      const std::int64_t count = ConstantAsWritten(st.Resolved);
      if (count < 0 || count > 255) return Fail(ERR_TEXT, "REP count must be 0 to 255");
    }
  }
  if (!LoadByteValue(TC_BYTE, "GEN4H")) return false;
  // Remembers the end of the item, since loading a single-operand character moves the cursor back
  // in front of the count.
  const std::uint32_t after = sb.cursor;
  if (quoted >= 0) {
    LoadConstantToW(std::to_string(quoted));
  } else if (expression) {
    MoveByteToW("GEN4");
  } else {
    // Goes back to the character, loads it into W as the last step before the call, then returns
    // to the end of the item so that the list continues after the count.
    sb.cursor = characterAt;
    if (!LoadByteValue(TC_W, "")) return false;
    sb.cursor = after;
  }
  Call(item, "rep");
  return true;
}

namespace {

// The address of a CSTR or ESTR item: a label or constant (high byte, low
// byte) or any other value as a WORD into wordDest.
struct TextAddress {
  bool constant = false;
  std::string high, low;  // the constant's bytes as assembler text
};

// Leaves one of two results. For a label or constant it emits nothing and returns both bytes as
// text, for the caller to load. For any other value it emits the code that puts the address in
// wordDest, and constant stays false.
bool ReadTextAddress(TextAddress& address, const std::string& wordDest) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  SkipBlanksPeekChar();
  const std::uint32_t at = sb.cursor;
  if (sb.Current() != '{' && CountExpressionOperands() <= 1) {
    std::string token;
    ResolvedOperand value;
    if (!ReadListOperand(token, value)) return false;
    if (value.type == TC_QUOTED) return Fail(ERR_QUOTED_NOT_HERE, "");
    if (value.type == TC_LABEL) {
      const std::string label = value.text.empty() ? token : value.text;
      // The label's address is not a number here, so the split into bytes is left to the assembler
      // through its high and low operators.
      address = {true, "high " + label, "low " + label};
      return true;
    }
    if (value.type == TC_CONST || value.type == TC_FLOAT_CONST) {
      const std::uint32_t v =
          value.type == TC_CONST ? ParseConstantValue(value.text) : FloatLiteralWhole(value.text);
      // Address 4660 (hex 1234) becomes "18" for the high byte and "52" for the low byte.
      address = {true, std::to_string((v >> 8) & 255), std::to_string(v & 255)};
      return true;
    }
    // The operand was read only to learn its type. LoadByteValue reads it again, so the cursor
    // returns to its start.
    sb.cursor = at;
  }
  address.constant = false;
  return LoadByteValue(TC_WORD, wordDest);
}

} // namespace

bool CompileCstrLabelItem(const std::string& label, const OutputItemContext& item) {
  CompilerState& st = State();
  // Tested before any variable or routine is requested, so a refused item adds nothing to the
  // program.
  if (st.Device.FLASH_CAPABLE == 0) return Fail(ERR_TEXT, "CSTR not supported with this device");
  EnsureSystemVariables({"CSTR@CT", "GEN4", "GEN4H"});
  st.Requests.Request("c@strout"); st.Requests.Request("ch@snd"); st.Requests.Request("c@read");
  // The high byte passes through W into GEN4H first; the low byte comes last because c@strout
  // takes it in W.
  EmitMovlw("high " + label);
  EmitMovwf("GEN4H");
  EmitMovlw("low " + label);
  Call(item, "c@strout");
  return true;
}

bool CompileCstrItem(const OutputItemContext& item) {
  CompilerState& st = State();
  if (st.Device.FLASH_CAPABLE == 0) return Fail(ERR_TEXT, "CSTR not supported with this device");
  EnsureSystemVariables({"CSTR@CT", "GEN4", "GEN4H"});
  st.Requests.Request("c@strout"); st.Requests.Request("ch@snd"); st.Requests.Request("c@read");
  SkipWord("CSTR");
  TextAddress address;
  if (!ReadTextAddress(address, "GEN4")) return false;
  if (address.constant) {
    EmitMovlw(address.high);
    EmitMovwf("GEN4H");
    EmitMovlw(address.low);
    Call(item, "c@strout");
  } else {
    // ReadTextAddress has already put the whole address into GEN4 and GEN4H, so this entry needs
    // nothing in W.
    Call(item, "c@stroutW");
  }
  return true;
}

bool CompileEstrItem(const OutputItemContext& item) {
  CompilerState& st = State();
  if (st.Device.EEPROM_SIZE == 0) return Fail(ERR_TEXT, "Device not compatible with ESTR modifier");
  EnsureSystemVariables({"CSTR@CT", "GEN4", "GEN4H"});
  st.Requests.Request("e@strout"); st.Requests.Request("ch@snd"); st.Requests.Request("Ee@rd");
  SkipWord("ESTR");
  TextAddress address;
  if (!ReadTextAddress(address, "GEN4")) return false;
  // A larger EEPROM on the 16-bit core: both address bytes set, e@stroutW.
  const bool wide = st.Device.EEPROM_SIZE > 256 && IsCore16();
  if (address.constant && wide) {
    EmitMovlw(address.high);
    EmitMovwf("EEADRH");
    EmitMovlw(address.low);
    EmitMovwf("EEADR");
  } else if (address.constant) {
    // One byte covers addresses 0 to 255, so only the low byte is passed, in W.
    EmitMovlw(address.low);
  } else if (wide) {
    // The computed address lies in GEN4 (low) and GEN4H (high) and is copied to the EEPROM address
    // registers, where e@stroutW expects it.
    MoveByteToByte("GEN4H", "EEADRH");
    MoveByteToByte("GEN4", "EEADR");
  } else {
    MoveByteToW("GEN4");
  }
  Call(item, wide ? "e@stroutW" : "e@strout");
  return true;
}
