#include "declarations/TableItems.h"

#include <cstdint>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "declarations/Symbol.h"
#include "emit/Mnemonics.h"
#include "core/ExpressionSeam.h"
#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"

namespace {

constexpr ErrorCode kErrUnsupportedWord = 21;  // "<word> is an unsupported variable type/value ..."
constexpr ErrorCode kErrEndQuote = 32;         // "'<word>' Character String End Quote Missing"
constexpr ErrorCode kErrBitSize = 43;          // "Cannot force a BIT length for a value"
constexpr ErrorCode kWarnSizedText = 44;       // "Cannot force a character string into set data lengths ..."
constexpr ErrorCode kErrFloatLabel = 45;       // "Cannot force a FLOAT value to a labels's address"

// Where each member departs from the common rules.
struct MemberRules {
  TableMember member;
  bool retlwLines;              // 14-bit: every byte a Retlw line at once
  const char* textKeyword;      // the keyword of a missing end quote
  bool asWordIsError21;         // a word after AS that is no size: error 21 (else free text)
  bool maskedSecondLabelByte;   // (N>>8)&255 rather than N>>8
  const char* variableReminder; // 14-bit: the reminder of a variable's address
};

constexpr MemberRules kMembers[] = {
    {TableMember::Data14, true, "DATA", true, true, "Using address of variable in DATA table"},
    {TableMember::Ldata14, true, "DATA", false, true, "Using address of variable in LDATA table"},
    {TableMember::Data16, false, "DATA", true, false, nullptr},
    {TableMember::Ldata16, false, "LDATA", false, false, nullptr},
    {TableMember::Cdata16, false, "CDATA", false, false, nullptr},
    {TableMember::Edata, false, "EDATA", true, false, nullptr},
};

const MemberRules& RulesOf(TableMember member) {
  for (const MemberRules& rules : kMembers)
    if (rules.member == member) return rules;
  return kMembers[0];
}

StatementBuffer& Buffer() { return State().Statement; }

bool SizeWord(const std::string& word, TableSize& size) {
  if (word == "BYTE") size = TableSize::Byte;
  else if (word == "WORD") size = TableSize::Word;
  else if (word == "DWORD") size = TableSize::Dword;
  else if (word == "FLOAT") size = TableSize::Float;
  else return false;
  return true;
}

// Hands one byte text to the member's sink.
void Put(TableList& list, const std::string& text) {
  if (RulesOf(list.member).retlwLines)
    EmitRetlw(text);
  else
    list.bytes.push_back(text);
}

void PutNumber(TableList& list, std::uint32_t value) { Put(list, std::to_string(value)); }

void PutFloatBytes(TableList& list) {
  for (const std::string& text : State().Literals.floatByteTexts) Put(list, text);
}

// An integer by the size: low byte first, ext filling the bytes a small
// value lacks (255 for a negative or complemented literal).
void PutInteger(TableList& list, std::uint32_t v, TableSize size, std::uint32_t ext) {
  const std::uint32_t lo = v & 255, b1 = (v >> 8) & 255, b2 = (v >> 16) & 255, b3 = v >> 24;
  if (size == TableSize::Float) {
    ConvertFloatConstant(std::to_string(v));
    PutFloatBytes(list);
    return;
  }
  if (size == TableSize::Byte) return PutNumber(list, lo);
  if (v < 256) {
    PutNumber(list, v);
    if (size == TableSize::Word) PutNumber(list, ext);
    if (size == TableSize::Dword)
      for (int i = 0; i < 3; ++i) PutNumber(list, ext);
    return;
  }
  PutNumber(list, lo);
  PutNumber(list, b1);
  if (size == TableSize::Word) return;
  if (v < 65536 && size == TableSize::Dword) {
    PutNumber(list, ext);
    PutNumber(list, ext);
    return;
  }
  if (v >= 65536) {
    PutNumber(list, b2);
    PutNumber(list, b3);
  }
}

// A float constant's bytes by the size; a sized float is cut toward zero and
// masked to its bytes.
void PutFloat(TableList& list, const std::string& text, TableSize size) {
  const std::uint32_t s = static_cast<std::uint32_t>(ConvertFloatConstant(text));
  switch (size) {
    case TableSize::None:
    case TableSize::Float: return PutFloatBytes(list);
    case TableSize::Byte: return PutNumber(list, s & 255);
    case TableSize::Word:
      PutNumber(list, s & 255);
      return PutNumber(list, (s >> 8) & 255);
    case TableSize::Dword:
      for (int shift = 0; shift < 32; shift += 8) PutNumber(list, (s >> shift) & 255);
      return;
  }
}

// A label's address: false when it cannot be sized so (reported).
bool PutLabel(TableList& list, const std::string& label, TableSize size) {
  const MemberRules& rules = RulesOf(list.member);
  if (size == TableSize::Float) {
    if (rules.retlwLines)
      ReportError(ERR_TEXT, "Cannot force a LABEL's address as a FLOAT value");
    else
      ReportErrorCode(kErrFloatLabel);
    return false;
  }
  Put(list, label + "&255");
  if (size == TableSize::Byte) return true;
  if (size == TableSize::Dword) {
    for (const char* shift : {"8", "16", "24"}) Put(list, "(" + label + ">>" + shift + ")&255");
    return true;
  }
  Put(list, rules.maskedSecondLabelByte ? "(" + label + ">>8)&255" : label + ">>8");
  return true;
}

// 16-bit members and EDATA: one signed byte per character of the text at the
// cursor (just past the opening quote).
bool PutQuotedCharacters(TableList& list) {
  StatementBuffer& sb = Buffer();
  while (sb.cursor < sb.lineLength) {
    const char c = sb.Written(sb.cursor++);
    if (c == '"') return true;
    const int code = static_cast<unsigned char>(c);
    Put(list, std::to_string(code > 127 ? code - 256 : code));
    if (code == 28) return true;
  }
  ReportError(kErrEndQuote, RulesOf(list.member).textKeyword);
  return false;
}

bool ReadQuotedItem(TableList& list, TableSize size) {
  if (size != TableSize::None) ReportWarning(kWarnSizedText, "");
  StatementBuffer& sb = Buffer();
  ++sb.cursor;
  const MemberRules& rules = RulesOf(list.member);
  const bool ok = rules.retlwLines ? WriteQuotedTextLines(true, rules.textKeyword) : PutQuotedCharacters(list);
  if (ok) SkipBlanksPeekChar();
  return ok;
}

// An expression of constants folded at compile time (a variable stands for
// its address).
bool ReadExpressionItem(TableList& list, TableSize size) {
  StatementBuffer& sb = Buffer();
  ExpressionCompilerEntries().countOperands();
  const bool isFloat = HasFloatOperand(sb.cursor);
  std::uint32_t v;
  if (isFloat) {
    EvaluateFloatConstantExpression();
    v = static_cast<std::uint32_t>(ConvertFloatConstant(State().Resolved.text));
  } else {
    v = EvaluateConstantExpression();
  }
  if (sb.lineHasError) return false;
  if (sb.cursor > 0) sb.cursor -= 1;
  if (isFloat && (size == TableSize::None || size == TableSize::Float)) {
    PutFloatBytes(list);
    return true;
  }
  PutInteger(list, v, size, 0);
  return true;
}

bool ReadOperandItem(TableList& list, TableSize size) {
  const char sign = SkipBlanksPeekChar();
  const std::optional<std::string> read = ReadRequiredToken();
  if (!read) return false;
  const std::string token = *read;
  ResolveOperand(true, token);
  const ResolvedOperand r = State().Resolved;
  switch (r.type) {
    case TC_NOT_FOUND: return false;
    case TC_LABEL: return PutLabel(list, r.text, size);
    case TC_FLOAT_CONST: PutFloat(list, r.text, size); return true;
    case TC_CONST: {
      const std::uint32_t v = ParseConstantValue(r.text);
      // -0 is 0 in every size; any other negative or complemented literal
      // fills the bytes its value lacks with 255.
      const bool signFill = (sign == '-' && v != 0) || sign == '~';
      if (size == TableSize::Float && (sign == '-' || sign == '~')) {
        // The float of the value as written, not of its complement.
        ResolveOperand(false, token.substr(1));
        const std::uint32_t magnitude = ParseConstantValue(State().Resolved.text);
        const double value = sign == '-' ? -static_cast<double>(magnitude) : -static_cast<double>(magnitude) - 1;
        ConvertFloatConstant(std::to_string(static_cast<long long>(value)));
        PutFloatBytes(list);
        return true;
      }
      PutInteger(list, v, size, signFill ? 255 : 0);
      return true;
    }
    default: break;
  }
  const MemberRules& rules = RulesOf(list.member);
  if (rules.variableReminder) ReportReminder(ERR_TEXT, rules.variableReminder);
  PutInteger(list, static_cast<std::uint32_t>(GetVariableAddress(token)), size, 0);
  return true;
}

bool ReadTableItem(TableList& list) {
  StatementBuffer& sb = Buffer();
  TableSize size = list.asGiven ? list.listSize : TableSize::None;
  if (SkipBlanksPeekChar() != '"') {
    PeekToken();
    const std::string word = sb.wordBuffer;
    TableSize itemSize;
    if (word == "BIT" && !list.asGiven) {
      ReportErrorCode(kErrBitSize);
      return false;
    }
    if (SizeWord(word, itemSize)) {
      ReadToken();
      if (!list.asGiven) size = itemSize;
    }
  }
  if (SkipBlanksPeekChar() == '"') return ReadQuotedItem(list, size);
  if (ExpressionCompilerEntries().countOperands() > 1) return ReadExpressionItem(list, size);
  return ReadOperandItem(list, size);
}

}  // namespace

bool ReadTableSize(TableList& list) {
  StatementBuffer& sb = Buffer();
  PeekToken();
  if (sb.wordBuffer != "AS") return true;
  ReadToken();
  list.asGiven = true;
  ReadToken();
  const std::string word = sb.wordBuffer;
  if (word == "BIT") {
    ReportErrorCode(kErrBitSize);
    return false;
  }
  if (SizeWord(word, list.listSize)) return true;
  if (RulesOf(list.member).asWordIsError21)
    ReportError(kErrUnsupportedWord, word);
  else
    ReportError(ERR_TEXT, "Unrecognised or Unsupported variable type");
  return false;
}

bool ReadTableItems(TableList& list) {
  StatementBuffer& sb = Buffer();
  sb.itemCount = 0;
  for (;;) {
    if (!ReadTableItem(list)) return false;
    const char next = SkipBlanksPeekChar();
    const bool ends = IsStatementEnd(next) || !sb.InsideLine();
    // A comma at the line's end asks for another item (reported missing).
    if (!ExpectCommaOrEnd()) return false;
    if (ends) return true;
  }
}

void WriteDbLines(const std::vector<std::string>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); i += 6) {
    std::string line = "\tDB ";
    for (std::size_t j = i; j < bytes.size() && j < i + 6; ++j) {
      if (j > i) line += ',';
      line += bytes[j];
    }
    EmitLine(line);
  }
}

bool WriteQuotedTextLines(bool dt, const std::string& keyword) {
  StatementBuffer& sb = Buffer();
  std::string text;  // as the assembler reads it
  int characters = 0;
  auto flush = [&] {
    if (characters == 0) return;
    EmitLine(std::string(dt ? "\tDT " : "\tDE ") + '"' + text + '"');
    text.clear();
    characters = 0;
  };
  while (sb.cursor < sb.lineLength) {
    const char c = sb.Written(sb.cursor++);
    if (c == '"') {
      flush();
      return true;
    }
    // The assembler reads a backslash as the start of an escape.
    if (c == '\'' || c == '\\') text += '\\';
    text += c;
    if (++characters == 70) flush();
  }
  ReportError(kErrEndQuote, keyword);
  return false;
}
