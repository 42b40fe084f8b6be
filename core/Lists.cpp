#include "core/Lists.h"

#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Scanner.h"
#include "core/SourceLine.h"
#include "core/Symbols.h"

namespace {

StatementBuffer& Buffer() { return State().Statement; }

// The file and line that messages name.
struct SourcePosition {
  std::uint32_t fileNumber;
  std::string fileName;
  std::uint32_t lineNumber;
};

SourcePosition CurrentPosition() {
  const CompilerState& st = State();
  return {st.CurrentFileNumber, st.CurrentFileName, st.CurrentLineNumber};
}

void SetPosition(const SourcePosition& p) {
  CompilerState& st = State();
  st.CurrentFileNumber = p.fileNumber;
  st.CurrentFileName = p.fileName;
  st.CurrentLineNumber = p.lineNumber;
}

// Carries the statement on to the next non-empty source line when the comma
// just consumed is followed by a lone "_". Returns false when no line follows.
bool ContinueAfterComma() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  PeekToken();
  if (sb.lastWasQuoted || sb.wordBuffer != "_") return true;
  SkipBlanksPeekChar();
  ++sb.cursor;
  CheckEndOfStatement();
  const SourcePosition underscoreLine = CurrentPosition();
  if (st.LineIndex + 1 < st.LineCount) {
    ++st.LineIndex;
    if (ReadStatementLine()) {
      sb.cursor = 0;
      return true;
    }
    // An empty line breaks the statement: skip the empty run, then report.
    while (st.LineIndex + 1 < st.LineCount) {
      ++st.LineIndex;
      if (ReadStatementLine()) break;
    }
  }
  // Report against the line that asked for the continuation, then leave the
  // position on the last line loaded.
  const SourcePosition lastLoaded = CurrentPosition();
  SetPosition(underscoreLine);
  ReportError(ERR_TEXT, "Command continuation error");
  SetPosition(lastLoaded);
  return false;
}

// Raises the step count of the list; past the limit the list is reported.
bool CountListStep(bool result, unsigned limit) {
  StatementBuffer& sb = Buffer();
  if (sb.itemCount < 0xFFFF) ++sb.itemCount;
  if (sb.itemCount > limit) {
    ReportErrorCode(ERR_TERMINATED);
    return false;
  }
  return result;
}

// The two bracketed list steppers, with their closing character.
bool ExpectCommaOrClose(char closer) {
  StatementBuffer& sb = Buffer();
  char c = SkipBlanksPeekChar();
  bool result;
  if (c == ',') {
    ++sb.cursor;
    if (SkipBlanksPeekChar() == closer) {
      ReportErrorCode(ERR_EXTRA_COMMA);
      result = false;
    } else {
      result = ContinueAfterComma();
    }
  } else if (c == closer || !sb.InsideLine()) {
    result = true;
  } else {
    ReportErrorCode(ERR_COMMA_MISSING);
    result = false;
  }
  return CountListStep(result, kMaxBracketListSteps);
}

// Takes the next non-blank character when it is one of the two given.
bool SkipEither(char a, char b) {
  StatementBuffer& sb = Buffer();
  char c = SkipBlanksPeekChar();
  if (!sb.InsideLine() || (c != a && c != b)) return false;
  ++sb.cursor;
  return true;
}

}  // namespace

bool ExpectComma() {
  StatementBuffer& sb = Buffer();
  if (SkipBlanksPeekChar() != ',') {
    ReportErrorCode(ERR_COMMA_MISSING);
    return false;
  }
  ++sb.cursor;
  return ContinueAfterComma();
}

bool ExpectCommaOrEnd() {
  StatementBuffer& sb = Buffer();
  char c = SkipBlanksPeekChar();
  bool result;
  if (c == ',') {
    ++sb.cursor;
    result = ContinueAfterComma();
  } else if (IsStatementEnd(c) || !sb.InsideLine()) {
    result = true;
  } else {
    ReportErrorCode(ERR_COMMA_MISSING);
    result = false;
  }
  return CountListStep(result, kMaxStatementListSteps);
}

bool ExpectCommaOrCloseBracket() { return ExpectCommaOrClose(']'); }
bool ExpectCommaOrCloseParen() { return ExpectCommaOrClose(')'); }

bool ExpectOpenBracket() {
  StatementBuffer& sb = Buffer();
  if (SkipBlanksPeekChar() == '[' && sb.InsideLine()) {
    ++sb.cursor;
    return true;
  }
  ReportErrorCode(ERR_OPEN_BRACKET);
  return false;
}

bool CheckCloseBracket(char peeked) {
  if (peeked == ']' && Buffer().InsideLine()) return true;
  ReportErrorCode(ERR_CLOSE_BRACKET);
  return false;
}

bool SkipOpenParen() { return SkipEither('(', '['); }
bool SkipCloseParen() { return SkipEither(')', ']'); }

namespace {

// The variable named right before the cursor when it is no array (an index
// after it was not read as one); empty otherwise.
std::string VariableBeforeIndex() {
  CompilerState& st = State();
  const StatementBuffer& sb = st.Statement;
  std::uint32_t end = sb.cursor;
  while (end > 0 && IsBlankChar(sb.Upper(end - 1))) --end;
  std::uint32_t start = end;
  while (start > 0 && (IsNameChar(sb.Upper(start - 1)) || sb.Upper(start - 1) == '#')) --start;
  if (start == end || !IsNameStart(sb.Upper(start))) return {};
  const std::string name = sb.upperText.substr(start, end - start);
  const ResolvedOperand kept = st.Resolved;
  const std::uint8_t type = FindVariable(false, name) ? st.Resolved.type : std::uint8_t{TC_NOT_FOUND};
  st.Resolved = kept;
  const bool plain = type == TC_BYTE || type == TC_WORD || type == TC_DWORD || type == TC_FLOAT || type == TC_BIT;
  return plain ? name : std::string();
}

// A bracket that closes none opened, or an index after a variable that is no
// array: reported by what it is. False when the text is neither.
bool ReportStrayBracket(char c) {
  if (c == '[') {
    const std::string variable = VariableBeforeIndex();
    if (variable.empty()) return false;
    ReportError(ERR_TEXT, "'" + variable + "' is not an array");
    return true;
  }
  if (c != ')' && c != ']') return false;
  ReportErrorCode(c == ')' ? ERR_OPEN_PAREN_MISSING : ERR_OPEN_BRACKET);
  return true;
}

// The words AND, OR and XOR join conditions; a value joins its operands with
// &, | and ^. Text left after a value that begins with one of the words was
// meant as the operator: the message names the symbol to write.
std::string WordOperatorHint(const std::string& leftover) {
  static constexpr struct {
    const char* word;
    const char* symbol;
  } kWords[] = {{"AND", "&"}, {"OR", "|"}, {"XOR", "^"}};
  std::size_t start = leftover.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  for (const auto& w : kWords) {
    const std::string_view word = w.word;
    if (leftover.compare(start, word.size(), word) != 0) continue;
    const std::size_t end = start + word.size();
    if (end < leftover.size() && IsNameChar(leftover[end])) continue;
    return std::string(" (") + w.word + " joins conditions; between values write " + w.symbol + ")";
  }
  return {};
}

}  // namespace

bool CheckEndOfStatement() {
  StatementBuffer& sb = Buffer();
  const char next = SkipBlanksPeekChar();
  if (sb.InsideLine() && ReportStrayBracket(next)) return true;
  sb.wordBuffer.clear();
  for (std::uint32_t i = sb.cursor; i < sb.lineLength; ++i) {
    char c = sb.Upper(i);
    if (c == '\0' || c == ':' || c == ';' || c == '\'') break;
    sb.wordBuffer += c;
  }
  if (sb.wordBuffer.empty()) return false;
  const char* form = sb.wordBuffer.size() <= 2 ? "Unrecognised character ' "
                                                : "Unrecognised characters ' ";
  ReportError(ERR_TEXT, form + sb.wordBuffer + " '" + WordOperatorHint(sb.wordBuffer));
  return true;
}

bool ReadListItemsBy(bool bracketed, bool (*call)(void*), void* item) {
  StatementBuffer& sb = State().Statement;
  sb.itemCount = 0;
  char next = 0;
  while (true) {
    if (!call(item)) return false;
    next = SkipBlanksPeekChar();
    if (bracketed) {
      if (!ExpectCommaOrCloseBracket()) return false;
      if (next == ']' || !sb.InsideLine()) break;
    } else {
      // After a comma another item must follow: the item's reader reports
      // it missing when the statement ends there.
      if (!ExpectCommaOrEnd()) return false;
      if (next != ',') break;
    }
  }
  if (!bracketed) return true;
  if (!CheckCloseBracket(next)) return false;
  ++sb.cursor;
  return true;
}

namespace {

bool IsWordChar(char c) { return IsNameStart(c) || IsDigit(c); }

// The position after the table function whose word begins at `at`: its
// operand up to a comma outside brackets, LOOKDOWNL's relation, and its
// bracketed table, whose quoted entries end at the next quote (a backslash
// is a character of them). Nothing when no whole table function stands there.
std::optional<std::uint32_t> TableFunctionEnd(std::uint32_t at) {
  const StatementBuffer& sb = Buffer();
  if (at > 0 && IsWordChar(sb.Upper(at - 1))) return std::nullopt;
  std::uint32_t i = at;
  std::string word;
  while (i < sb.lineLength && IsWordChar(sb.Upper(i))) word += sb.Upper(i++);
  if (!IsTableFunction(word)) return std::nullopt;
  const ListScan operand = ScanListText(i, ",");
  if (operand.stop != ',') return std::nullopt;
  i = operand.at + 1;
  while (i < sb.lineLength && (IsBlankChar(sb.Upper(i)) || std::string_view("<>=!").find(sb.Upper(i)) != std::string_view::npos))
    ++i;
  if (i >= sb.lineLength || sb.Upper(i) != '[') return std::nullopt;
  int depth = 0;
  for (; i < sb.lineLength; ++i) {
    const char c = sb.Written(i);
    if (c == '"') {
      const std::optional<std::uint32_t> end = QuotedTextEnd(i, QuoteRule::Plain);
      if (!end) return std::nullopt;
      i = *end - 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if ((c == ')' || c == ']' || c == '}') && --depth == 0) {
      return i + 1;
    }
  }
  return std::nullopt;
}

} // namespace

ListScan ScanListText(std::uint32_t from, std::string_view stops, int commasInside) {
  const StatementBuffer& sb = Buffer();
  int depth = 0;
  std::uint32_t i = from;
  while (i < sb.lineLength) {
    const char c = sb.Written(i);
    if (IsNameStart(c)) {
      // A table function's commas and quotes are its own.
      if (const std::optional<std::uint32_t> end = TableFunctionEnd(i)) {
        i = *end;
        continue;
      }
    }
    if (c == '"') {
      const std::optional<std::uint32_t> end = QuotedTextEnd(i, QuoteRule::Escaped);
      if (!end) return {i, '\0', true};
      i = *end;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == ')' || c == '}' || c == ']') {
      if (depth == 0) return {i, c, false};
      --depth;
    } else if (depth == 0 && c == ',' && commasInside > 0) {
      --commasInside;
    } else if (depth == 0 && stops.find(c) != std::string_view::npos) {
      return {i, c, false};
    } else if (depth == 0 && IsStatementEnd(c)) {
      break;
    }
    ++i;
  }
  return {i, '\0', false};
}
