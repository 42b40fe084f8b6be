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

// The cursor after the item that starts at begin: at the first comma,
// closing bracket (of a bracketed list) or statement end outside quotes and
// nesting. A number's word may be followed by a comma before its value.
std::uint32_t ItemEnd(const ListItem& item) {
  const StatementBuffer& sb = State().Statement;
  std::uint32_t i = item.begin;
  if (IsNumberKind(item.kind)) {
    i += static_cast<std::uint32_t>(item.word.size());
    while (i < sb.lineLength && IsDigit(sb.Upper(i))) ++i;
    while (i < sb.lineLength && IsBlankChar(sb.Upper(i))) ++i;
    if (sb.Upper(i) == ',') ++i;
  }
  int depth = 0;
  // AT takes two operands, the line and the column.
  int innerCommas = item.kind == ListItemKind::At ? 1 : 0;
  while (i < sb.lineLength) {
    const char c = sb.Written(i);
    if (c == '"') {
      for (++i; i < sb.lineLength && sb.Written(i) != '"'; ++i)
        if (sb.Written(i) == '\\' && (sb.Written(i + 1) == '"' || sb.Written(i + 1) == '\\')) ++i;
      if (i < sb.lineLength) ++i;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == ')' || c == '}' || c == ']') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && c == ',' && innerCommas > 0) {
      --innerCommas;
    } else if (depth == 0 && (c == ',' || IsStatementEnd(c))) {
      break;
    }
    ++i;
  }
  // Blanks before the separator are not the item's.
  while (i > item.begin && IsBlankChar(sb.Upper(i - 1))) --i;
  return i;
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
    item.kind = row.kind;
    item.word = row.word;
    return item;
  }
  return item;
}

bool ReadList(bool brackets, ListRecord& record) {
  StatementBuffer& sb = State().Statement;
  record.items.clear();
  if (brackets && !ExpectOpenBracket()) return false;
  while (true) {
    ListItem item = ClassifyListItem();
    if (!sb.InsideLine() || IsStatementEnd(sb.Current())) {
      ReportError(ERR_MISSING_VALUE, "");
      return false;
    }
    item.end = ItemEnd(item);
    if (item.end == item.begin) {
      ReportError(ERR_MISSING_VALUE, "");
      return false;
    }
    record.items.push_back(item);
    sb.cursor = item.end;
    const char next = SkipBlanksPeekChar();
    if (next == ',') {
      ++sb.cursor;
      continue;
    }
    if (brackets) {
      if (!CheckCloseBracket(next)) return false;
      ++sb.cursor;
      record.after = sb.cursor;
      return !CheckEndOfStatement();  // true when something was left and reported
    }
    if (!IsStatementEnd(next) && sb.InsideLine()) {
      ReportError(ERR_COMMA_MISSING, "");
      return false;
    }
    record.after = sb.cursor;
    return true;
  }
}

void PlaceCursorOn(const ListItem& item) { State().Statement.cursor = item.begin; }

bool ItemFullyTaken(const ListItem& item) {
  StatementBuffer& sb = State().Statement;
  SkipBlanksPeekChar();
  if (sb.cursor >= item.end || !sb.InsideLine()) return true;
  ReportError(ERR_COMMA_MISSING, "");
  return false;
}

void PlaceCursorAfter(const ListRecord& record) { State().Statement.cursor = record.after; }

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
  std::uint32_t i = sb.cursor + 1;
  text.clear();
  for (; i < sb.lineLength && sb.Written(i) != '"'; ++i) {
    char c = sb.Written(i);
    if (c == '\\' && (sb.Written(i + 1) == '"' || sb.Written(i + 1) == '\\')) c = sb.Written(++i);
    text += c;
  }
  if (i >= sb.lineLength) return Fail(ERR_END_QUOTE_MISSING, keyword);
  sb.cursor = i + 1;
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
