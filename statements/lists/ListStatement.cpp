// Reading a list statement's items into a record: each item is classified
// by its first word (a table) and its extent found by a scan that steps over
// quoted text, parentheses, brackets and braces.
#include "statements/lists/ListStatement.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "declarations/String_functions.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"

namespace {

// The item words, by the way they are compared: whole tokens (PeekToken) or
// words of letters, '_' and '$' (PeekWord, so that DEC4 compares as DEC).
struct ItemWord {
  const char* word;
  ListItemKind kind;
  bool wholeToken;
};

constexpr ItemWord kItemWords[] = {
    {"CSTR", ListItemKind::Cstr, true},      {"CLS", ListItemKind::Cls, true},
    {"ESTR", ListItemKind::Estr, true},      {"AT", ListItemKind::At, false},
    {"STR", ListItemKind::Str, false},       {"SDEC", ListItemKind::Number, false},
    {"SBIN", ListItemKind::Number, false},   {"SHEX", ListItemKind::Number, false},
    {"IBIN", ListItemKind::PrefixedNumber, false},  {"ISBIN", ListItemKind::PrefixedNumber, false},
    {"IHEX", ListItemKind::PrefixedNumber, false},  {"ISHEX", ListItemKind::PrefixedNumber, false},
    {"IDEC", ListItemKind::PrefixedNumber, false},  {"ISDEC", ListItemKind::PrefixedNumber, false},
    {"HEX", ListItemKind::Number, false},    {"BIN", ListItemKind::Number, false},
    {"DEC", ListItemKind::Number, false},    {"REP", ListItemKind::Rep, false},
    {"RIGHT$", ListItemKind::Substring, false}, {"LEFT$", ListItemKind::Substring, false},
    {"MID$", ListItemKind::Substring, false},
};

bool IsNumberKind(ListItemKind kind) {
  return kind == ListItemKind::Number || kind == ListItemKind::PrefixedNumber;
}

// The item's extent from begin: up to the first comma, closing bracket or
// statement end outside quotes and nesting. A number's word may be
// followed by a comma before its value; AT holds a comma of its own.
ListScan ItemExtent(const ListItem& item) {
  const StatementBuffer& sb = State().Statement;
  std::uint32_t i = item.begin;
  if (IsNumberKind(item.kind)) {
    i += static_cast<std::uint32_t>(item.word.size());
    while (i < sb.lineLength && IsDigit(sb.Upper(i))) ++i;
    while (i < sb.lineLength && IsBlankChar(sb.Upper(i))) ++i;
    if (sb.Upper(i) == ',') ++i;
  }
  ListScan scan = ScanListText(i, ",", item.kind == ListItemKind::At ? 1 : 0);
  // Blanks before the separator are not the item's.
  while (scan.at > item.begin && IsBlankChar(sb.Upper(scan.at - 1))) --scan.at;
  return scan;
}

// The word an open quote's message names: the item's function when the
// quote stands in its brackets (WAIT("AB ...), else the statement.
std::string OpenQuoteOwner(const ListItem& item) {
  StatementBuffer& sb = State().Statement;
  const std::uint32_t cursor = sb.cursor;
  sb.cursor = item.begin;
  PeekWord();
  std::string word = sb.wordBuffer;
  const std::uint32_t after = item.begin + static_cast<std::uint32_t>(word.size());
  sb.cursor = cursor;
  if (!word.empty() && sb.Upper(after) == '(') return word;
  return sb.statementKeyword;
}

ListLine CurrentLine() {
  const CompilerState& st = State();
  const StatementBuffer& sb = st.Statement;
  return {sb.upperText, sb.writtenText, sb.lineLength, st.CurrentFileNumber, st.CurrentLineNumber, st.CurrentFileName};
}

// Puts a line of the record into the statement buffer (and the position
// that messages name).
void Show(ListRecord& record, std::size_t line) {
  if (record.shown == line || line >= record.lines.size()) return;
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const ListLine& l = record.lines[line];
  sb.upperText = l.upperText;
  sb.writtenText = l.writtenText;
  sb.lineLength = l.lineLength;
  st.CurrentFileNumber = l.fileNumber;
  st.CurrentLineNumber = l.lineNumber;
  st.CurrentFileName = l.fileName;
  record.shown = line;
}

} // namespace

ListItem ClassifyListItem() {
  StatementBuffer& sb = State().Statement;
  ListItem item;
  const char first = SkipBlanksPeekChar();
  item.begin = sb.cursor;
  if (first == '"') {
    item.kind = ListItemKind::Text;
    return item;
  }
  if (first == '@' || first == '#') {
    item.kind = ListItemKind::DecPrefix;
    return item;
  }
  PeekToken();
  const std::string token = sb.wordBuffer;
  PeekWord();
  const std::string word = sb.wordBuffer;
  for (const ItemWord& row : kItemWords) {
    if ((row.wholeToken ? token : word) != row.word) continue;
    // Only a number's word takes digits after it (DEC4): AT1, STR2 or REP3
    // is a variable of that name.
    if (!IsNumberKind(row.kind) && IsDigit(sb.Upper(item.begin + static_cast<std::uint32_t>(word.size())))) break;
    item.kind = row.kind;
    item.word = row.word;
    return item;
  }
  return item;
}

bool ReadList(bool brackets, ListRecord& record) {
  StatementBuffer& sb = State().Statement;
  record = ListRecord{};
  if (brackets && !ExpectOpenBracket()) return false;
  // The line the list starts on, and each one a continuation brings.
  record.lines.push_back(CurrentLine());
  std::uint32_t lineIndex = State().LineIndex;
  const bool read = ReadListItems(brackets, [&] {
    if (State().LineIndex != lineIndex) {
      lineIndex = State().LineIndex;
      record.lines.push_back(CurrentLine());
      record.shown = record.lines.size() - 1;
    }
    ListItem item = ClassifyListItem();
    item.line = record.shown;
    if (!sb.InsideLine() || IsStatementEnd(sb.Current())) {
      ReportError(ERR_MISSING_VALUE, "");
      return false;
    }
    const ListScan scan = ItemExtent(item);
    if (scan.openQuote) {
      ReportError(ERR_END_QUOTE_MISSING, OpenQuoteOwner(item));
      return false;
    }
    item.end = scan.at;
    if (item.end == item.begin) {
      ReportError(ERR_MISSING_VALUE, "");
      return false;
    }
    record.items.push_back(item);
    sb.cursor = item.end;
    return true;
  });
  if (!read) return false;
  record.after = sb.cursor;
  // true when something was left and reported
  if (brackets && CheckEndOfStatement()) return false;
  if (record.lines.size() > 1) {
    Show(record, 0);
    sb.cursor = sb.lineLength;
  }
  return true;
}

void PlaceCursorOn(ListRecord& record, const ListItem& item) {
  Show(record, item.line);
  State().Statement.cursor = item.begin;
}

bool ItemFullyTaken(const ListItem& item) {
  StatementBuffer& sb = State().Statement;
  SkipBlanksPeekChar();
  if (sb.cursor >= item.end || !sb.InsideLine()) return true;
  ReportError(ERR_COMMA_MISSING, "");
  return false;
}

void PlaceCursorAfter(ListRecord& record) {
  Show(record, record.lines.size() - 1);
  State().Statement.cursor = record.after;
}

bool Fail(ErrorCode code, const std::string& text) {
  ReportError(code, text);
  State().Statement.cursor = State().Statement.lineLength;
  return false;
}

bool ReadListOperand(std::string& token, ResolvedOperand& value) {
  CompilerState& st = State();
  ReadTokenWithDots();
  token = st.Statement.wordBuffer;
  if (token.empty()) return Fail(ERR_MISSING_VALUE, "");
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  value = st.Resolved;
  return true;
}

bool ReadQuotedText(const std::string& keyword, std::string& text) {
  StatementBuffer& sb = State().Statement;
  text.clear();
  const std::optional<std::uint32_t> end = QuotedTextEnd(sb.cursor, QuoteRule::Escaped, &text);
  if (!end) return Fail(ERR_END_QUOTE_MISSING, keyword);
  sb.cursor = *end;
  return true;
}

void SendQuotedText(const std::string& text, const std::function<void()>& sendTable,
                    const std::function<void()>& sendW) {
  if (IsCore16() && text.size() >= 6 && sendTable) {
    const std::string label = "str@lb" + std::to_string(State().Labelno.strings);
    AddStringConstant(text, text.size());
    EmitMovlw("high " + label);
    EmitMovwf("TBLPTRH");
    EmitMovlw("low " + label);
    EmitMovwf("TBLPTRL");
    sendTable();
    return;
  }
  int previous = -1;
  for (unsigned char c : text) {
    if (c != previous) LoadConstantToW(std::to_string(c));
    previous = c;
    sendW();
  }
}
