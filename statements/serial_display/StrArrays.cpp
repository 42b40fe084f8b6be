// STR and STRN fill a BYTE array used as text: quoted characters, values one
// element each, copies of another array or of a zero-ended string, and STR$,
// a number converted to its text by the numeric output items with the
// device code 2, which makes ch@snd store each character into RAM.
//
// On the 14-bit core the next element's address lives in STR#PTR (with the
// upper-bank bit in bit 0 of STR#PTRH), not in FSR: the value converted may
// itself be read through FSR, and the division routines leave through i@nt,
// which clears IRP. On the 16-bit core FSR0 is pointed at the text again
// right before each conversion call, after the value's own array reads.
#include "statements/lists/OutputItems.h"

#include <array>
#include <cctype>
#include <initializer_list>
#include <optional>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/ArrayAccess.h"
#include "expressions/ArrayElements.h"
#include "expressions/OperandLoader.h"
#include "statements/lists/ListStatement.h"

namespace {

// The conversions of STR$, by word: the prefix character sent first, the
// array size below which the reminder is given, and the reminder.
struct Conversion {
  const char* word;
  const char* modifier;
  char prefix;
  std::uint32_t remindBelow;
  ErrorCode reminder;
};

constexpr Conversion kConversions[] = {
    {"DEC", "DEC", 0, 11, REM_DECIMAL_SIZE},        {"SDEC", "SDEC", 0, 12, REM_DECIMAL_SIZE},
    {"IDEC", "DEC", '#', 12, REM_DECIMAL_SIZE},     {"ISDEC", "SDEC", '#', 13, REM_DECIMAL_SIZE},
    {"HEX", "HEX", 0, 9, REM_HEXADECIMAL_SIZE},     {"SHEX", "SHEX", 0, 10, REM_HEXADECIMAL_SIZE},
    {"IHEX", "HEX", '$', 10, REM_HEXADECIMAL_SIZE}, {"ISHEX", "SHEX", '$', 11, REM_HEXADECIMAL_SIZE},
    {"BIN", "BIN", 0, 34, REM_BINARY_SIZE},         {"SBIN", "SBIN", 0, 34, REM_BINARY_SIZE},
    {"IBIN", "BIN", '%', 34, REM_BINARY_SIZE},      {"ISBIN", "SBIN", '%', 34, REM_BINARY_SIZE},
};

const char* const kBankFitText =
    "Assignment BYTE Array must fit into a single RAM bank for STR$ on a 14-bit core device. Relocation of the array "
    "is required";


// The destination: a BYTE array named by the next token.
bool ReadByteArray(ArrayRef& array, std::string& word) {
  ReadTokenWithDots();
  word = State().Statement.wordBuffer;
  State().Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, word);
  return State().Resolved.type == TC_BYTE_ARRAY && FindArray(word, array);
}

bool ExpectEquals() {
  StatementBuffer& sb = State().Statement;
  if (SkipBlanksPeekChar() != '=') return Fail(ERR_TEXT, "Operator missing");
  ++sb.cursor;
  return true;
}

// The source of a copy: a BYTE array and, with a backslash, a constant count.
bool ReadCopySource(ArrayRef& source, std::uint32_t& count, bool countAllowed) {
  StrArrayItem item;
  if (!ReadStrArrayItem(item, false)) return false;
  source = item.array;
  if (!item.counted) return true;
  if (!countAllowed) return Fail(ERR_COMMA_MISSING, "");
  // The copy reads count elements of the source.
  if (!StrCountWithinArray(item)) return false;
  count = item.count;
  return true;
}

// Copies elements of source into destination from element 0, count of
// them, or up to the source's zero byte with stopAtZero. With terminate a 0
// follows the copied elements; the copy then stops one element short of the
// destination's end, so the 0 stays inside it. A count of 0 copies nothing.
void EmitCopyLoop(const ArrayRef& destination, const ArrayRef& source, std::uint32_t count, bool stopAtZero,
                  bool terminate) {
  EnsureSystemVariable("ZQ7");
  EnsureSystemVariable("GEN4H");
  if (terminate && count >= destination.count) count = destination.count - 1;
  const std::string index = AllocTemporary(TC_BYTE);
  const ElementIndex at{IndexForm::Var, index, 0};
  EmitClrf(index);
  if (count > 0) {
    const std::string exit = "strl@" + std::to_string(State().Labelno.general + 1);
    const std::string loop = PlaceUniqueLabel();
    LoadArrayElement(source, at, TC_W, "", 0);
    EmitMovwf("ZQ7");
    if (stopAtZero) {
      EmitMovf("ZQ7", 1);
      EmitBitTestJump(1, "STATUS", 2, exit);
    }
    StoreArrayElement(destination, at, TC_BYTE, "ZQ7", 0);
    EmitIncf(index, 1);
    EmitMovfToW(index);
    EmitSublw(std::to_string(count));
    EmitBitTestJump(0, "STATUS", 2, loop);
    if (stopAtZero) EmitLabelLine(exit);
  }
  if (terminate) StoreArrayElement(destination, at, TC_CONST, "0", 0);
  ReleaseTemporary();
}

// The element symbol of a constant position (the position checked by the caller).
std::string ElementName(const ArrayRef& array, std::uint32_t position) {
  std::string element;
  ConstantElementName(array, std::to_string(position), element);
  return element;
}

// A character as the assembler takes it between apostrophes.
std::string CharacterLiteral(char c) {
  if (c == '\'' || c == '\\') return std::string("'\\") + c + "'";
  return std::string("'") + c + "'";
}

const char* const kTooManyValuesText = "Too many values for the length of the assignment ARRAY";

// The values STR's items give after the item at `at` (the rest of it
// skipped) to the end of the statement: a quoted text one a character, any
// other item one; nothing when a copy or an STR$ follows, whose length is
// its own.
std::optional<std::uint32_t> ValuesAfter(std::uint32_t at) {
  const StatementBuffer& sb = State().Statement;
  std::uint32_t values = 0;
  while (true) {
    // The item's own commas lie inside brackets or quotes.
    int depth = 0;
    for (char c = sb.Upper(at); at < sb.lineLength; c = sb.Upper(++at)) {
      if (c == '"') {
        const std::optional<std::uint32_t> end = QuotedTextEnd(at, QuoteRule::Plain);
        if (!end) return values;
        at = *end - 1;
      } else if (c == '(' || c == '[') {
        ++depth;
      } else if ((c == ')' || c == ']') && depth > 0) {
        --depth;
      } else if (depth == 0 && (c == ',' || IsStatementEnd(c))) {
        break;
      }
    }
    if (sb.Upper(at) != ',') return values;
    ++at;
    while (IsBlankChar(sb.Upper(at))) ++at;
    if (sb.Upper(at) == '"') {
      std::string text;
      const std::optional<std::uint32_t> end = QuotedTextEnd(at, QuoteRule::Plain, &text);
      values += static_cast<std::uint32_t>(text.size());
      if (!end) return values;
      at = *end;
      continue;
    }
    std::string word;
    for (char c = sb.Upper(at); std::isalnum(static_cast<unsigned char>(c)) || c == '$'; c = sb.Upper(++at))
      word += c;
    if (word == "STR" || word == "STRN" || word == "STR$") return std::nullopt;
    ++values;
  }
}

// STR's error for a value beyond the array, with the array's length and the
// values the statement gives (given before the rest, which starts at `rest`).
bool TooManyValues(const std::string& name, const ArrayRef& array, std::uint32_t given, std::uint32_t rest) {
  const std::optional<std::uint32_t> after = ValuesAfter(rest);
  const std::string values = after ? std::to_string(given + *after) + " values given"
                                   : "more than " + std::to_string(array.count) + " values given";
  return Fail(ERR_TEXT, std::string(kTooManyValuesText) + " (" + name + " holds " + std::to_string(array.count) +
                            (array.count == 1 ? " element; " : " elements; ") + values + ")");
}

// The quoted text at the cursor, one element each from position, at most
// limit characters; false after an error (reported with the statement's word
// and the too-long text; STR's, for the array named, with the values given).
bool StoreQuotedText(const ArrayRef& array, std::uint32_t& position, std::uint32_t limit, const char* word,
                     const char* tooLong, const std::string* named = nullptr) {
  StatementBuffer& sb = State().Statement;
  sb.lastWasQuoted = false;  // the text is read here, not as a peeked word
  std::string text;
  const std::optional<std::uint32_t> end = QuotedTextEnd(sb.cursor, QuoteRule::Plain, &text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (position >= limit) {
      if (!named) return Fail(ERR_TEXT, tooLong);
      const auto left = static_cast<std::uint32_t>(text.size() - i);
      return TooManyValues(*named, array, position + left, end ? *end : sb.lineLength);
    }
    if (i == 0 || text[i] != text[i - 1]) EmitMovlw(CharacterLiteral(text[i]));
    EmitMovwf(ElementName(array, position++));
  }
  if (!end) return Fail(ERR_END_QUOTE_MISSING, word);
  sb.cursor = *end;
  return true;
}

// One value into the element at position, by the value's type; a label or a
// string stores nothing but takes its element.
bool StoreValueItem(const ArrayRef& array, const std::string& name, std::uint32_t& position) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  std::string token;
  ResolvedOperand value;
  if (!ReadListOperand(token, value)) return false;
  if (position >= array.count) return TooManyValues(name, array, position + 1, sb.cursor);
  const std::string element = ElementName(array, position++);
  switch (value.type) {
  case TC_CONST:
    LoadConstantToByte(std::to_string(ParseConstantValue(value.text) & 255), element);
    break;
  case TC_FLOAT_CONST: LoadFloatConstantToByte(value.text, element); break;
  case TC_BYTE_ARRAY: sb.wordBuffer = token; LoadByteArrayElement(TC_BYTE, element, 0); break;
  case TC_WORD_ARRAY: sb.wordBuffer = token; LoadWordArrayElement(TC_BYTE, element, 0); break;
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: case TC_BIT:
    LoadValueInto(' ', value.type, value.text, static_cast<int>(value.size), TC_BYTE, element, 0);
    break;
  default: break;
  }
  return true;
}

// Steps over the word at the cursor (already peeked).
void SkipWord(const std::string& word) {
  SkipBlanksPeekChar();
  State().Statement.cursor += static_cast<std::uint32_t>(word.size());
}

// STR$ (conversion value) into the array from position on, ended by a 0.
bool CompileStrDollar(const ArrayRef& array, const std::string& name, std::uint32_t position, bool remind) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EnsureSystemVariable(kPrintDeviceCode);
  LoadConstantToByte("2", kPrintDeviceCode);
  st.Requests.Request("StrOut");
  const std::uint32_t address = static_cast<std::uint32_t>(array.address) + position;
  const bool upperBanks = st.Device.RAM_BANKS > 2;
  if (IsCore16()) {
    EmitLfsr("0", std::to_string(address));
  } else {
    if (!ArrayFitsInOneBank(array)) {
      ReportLateError(kBankFitText);
      sb.cursor = sb.lineLength;
      return false;
    }
    EnsureSystemVariable(kStrPointer);
    LoadConstantToByte(std::to_string(address & 255), kStrPointer);
    if (upperBanks) {
      EnsureSystemVariable(kStrPointerBank);
      LoadConstantToByte(address > 255 ? "1" : "0", kStrPointerBank);
    }
  }
  const bool paren = SkipOpenParen();
  PeekWord();
  const std::string word = sb.wordBuffer;
  const Conversion* conversion = nullptr;
  for (const Conversion& c : kConversions)
    if (word == c.word) conversion = &c;
  if (!conversion) return Fail(ERR_TEXT, "Unknown Conversion type in STR$");
  if (remind && array.count < conversion->remindBelow) ReportReminder(conversion->reminder, name);
  std::uint32_t offset = 0;
  if (conversion->prefix) {
    RequestRoutine("ch@snd");
    LoadConstantToW(std::to_string(static_cast<int>(conversion->prefix)));
    EmitCall("ch@snd");
    SkipBlanksPeekChar();
    ++sb.cursor;  // the I
    offset = 1;
  }
  OutputItemContext item;
  item.deviceCode = "2";
  if (IsCore16())
    item.beforeCall = [address, offset] { EmitLfsr("0", std::to_string(address + offset)); };
  if (!CompileModifierItem(conversion->modifier, item)) return false;
  if (IsCore16()) {
    EmitClrf("INDF0");
  } else {
    EmitMovfToW(kStrPointer);
    EmitMovwf("FSR");
    const bool high = Core().IndirectHigh(address);
    if (high) EmitSetIndirectHigh();
    EmitClrf("INDF");
    if (high) EmitClearIndirectHigh();
  }
  if (!SkipCloseParen() && paren) return Fail(ERR_CLOSE_PAREN_MISSING, "");
  return true;
}

} // namespace

void CompileStr() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EnsureSystemVariable("ZQ7");
  EnsureSystemVariable("GEN4H");
  EmitSourceLineLabel();
  ArrayRef array;
  std::string name;
  if (!ReadByteArray(array, name)) {
    Fail(ERR_TEXT, "Assignment Variable must be a BYTE array");
    return;
  }
  if (!ExpectEquals()) return;
  std::uint32_t position = 0;
  sb.itemCount = 0;
  while (true) {
    const char first = SkipBlanksPeekChar();
    PeekWord();
    const std::string word = sb.wordBuffer;
    bool ok = true;
    if (first == 'S' && word == "STR") {
      SkipWord(word);
      ArrayRef source;
      std::uint32_t count = array.count;
      if (!ReadCopySource(source, count, true) || !StrCountWithinArray(count, array, name)) return;
      EmitCopyLoop(array, source, count, false, false);
    } else if (first == 'S' && word == "STRN") {
      SkipWord(word);
      ArrayRef source;
      std::uint32_t count = array.count;
      if (!ReadCopySource(source, count, false)) return;
      EmitCopyLoop(array, source, count, true, true);
    } else if (first == 'S' && word == "STR$") {
      SkipWord(word);
      if (!IsCore16() && !ArrayFitsInOneBank(array)) {
        ReportLateError(kBankFitText);
        sb.cursor = sb.lineLength;
        return;
      }
      ok = CompileStrDollar(array, name, position, true);
    } else if (first == '"') {
      ok = StoreQuotedText(array, position, array.count, "STR", kTooManyValuesText, &name);
    } else {
      ok = StoreValueItem(array, name, position);
    }
    if (!ok) return;
    // A comma at the line's end asks for another item (reported missing).
    const char next = SkipBlanksPeekChar();
    const bool ends = IsStatementEnd(next) || !sb.InsideLine();
    if (!ExpectCommaOrEnd() || ends) break;
  }
  CheckEndOfStatement();
}

void CompileStrn() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  ArrayRef array;
  std::string name;
  if (!ReadByteArray(array, name)) {
    Fail(ERR_TEXT, "Assignment Variable must be a BYTE array acting as a String");
    return;
  }
  if (!ExpectEquals()) return;
  const char first = SkipBlanksPeekChar();
  PeekWord();
  const std::string word = sb.wordBuffer;
  if (first == 'S' && word == "STR") {
    SkipWord(word);
    ArrayRef source;
    std::uint32_t count = array.count;
    if (!ReadCopySource(source, count, true)) return;
    EmitCopyLoop(array, source, count, false, true);
  } else if (first == 'S' && word == "STRN") {
    SkipWord(word);
    ArrayRef source;
    std::uint32_t count = array.count;
    if (!ReadCopySource(source, count, false)) return;
    EmitCopyLoop(array, source, count, true, true);
  } else if (first == 'S' && word == "STR$") {
    SkipWord(word);
    if (!CompileStrDollar(array, name, 0, true)) return;
  } else if (first == '"') {
    std::uint32_t position = 0;
    if (array.count == 0 ||
        !StoreQuotedText(array, position, array.count - 1, "STRN",
                         "Too many characters for the length of the Destination String"))
      return;
    EmitClrf(ElementName(array, position));
  }
  CheckEndOfStatement();
}
