#include "core/Scanner.h"

#include <algorithm>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"

bool IsDelimiterChar(char c) {
  return c == '[' || c == '\\' || c == ']' || c == ',' || c == ';' || c == ':' || c == '=';
}

std::optional<std::size_t> QuotedTextEnd(std::string_view line, std::size_t at, QuoteRule rule, std::string* text) {
  for (std::size_t i = at + 1; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') return i + 1;
    if (c == '\\' && rule == QuoteRule::Escaped && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
      c = line[++i];
    if (text) *text += c;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> QuotedTextEnd(std::uint32_t at, QuoteRule rule, std::string* text) {
  const StatementBuffer& sb = State().Statement;
  const std::string_view written(sb.writtenText.data(), std::min<std::size_t>(sb.lineLength, sb.writtenText.size()));
  const std::optional<std::size_t> end = QuotedTextEnd(written, at, rule, text);
  if (!end) return std::nullopt;
  return static_cast<std::uint32_t>(*end);
}
bool IsAddOperatorChar(char c) { return c == '+' || c == '-'; }
bool IsMulOperatorChar(char c) { return c == '*' || c == '/'; }
bool IsAndOperatorChar(char c) { return c == '&'; }
bool IsOrXorOperatorChar(char c) { return c == '|' || c == '^'; }
bool IsShiftOperatorChar(char c) { return c == '<' || c == '>'; }
bool IsBitwiseOperatorChar(char c) { return IsAndOperatorChar(c) || IsOrXorOperatorChar(c); }
bool IsOperatorChar(char c) {
  return IsAddOperatorChar(c) || IsMulOperatorChar(c) || IsBitwiseOperatorChar(c) ||
         IsShiftOperatorChar(c) || c == '=';
}

namespace {

StatementBuffer& Buffer() { return State().Statement; }

// Everything outside '!'..'~' counts as blank for the readers.
bool IsScannerBlank(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < '!' || u > '~';
}

// Character sets of the token readers.
bool IsTokenChar(char c) { return IsNameChar(c) || c == '#' || c == '-' || c == '~'; }
bool IsDottedTokenChar(char c) { return IsTokenChar(c) || c == '.'; }
bool IsPeekWordChar(char c) { return IsLetter(c) || c == '_' || c == '$'; }
bool IsLetterWordChar(char c) { return IsLetter(c) || c == '$'; }
bool IsRestStop(char c) {
  return c == '\0' || c == '\r' || c == '\n' || c == ':' || c == ';' || c == '\'';
}

// Copies characters of the upper-cased line from the cursor into wordBuffer
// while they belong to the set; the first other character stays unread. The
// sets are passed as lambdas, which the compiler writes inline.
template <typename CharSet>
void TakeWhile(CharSet inSet) {
  StatementBuffer& sb = Buffer();
  const std::uint32_t start = sb.cursor;
  while (sb.InsideLine() && inSet(sb.Current())) ++sb.cursor;
  // Every character taken lies inside upperText (the line may be longer
  // than its text: past the text's end nothing is taken).
  if (sb.cursor > start) sb.wordBuffer.append(sb.upperText, start, sb.cursor - start);
}

bool ReadQuotedText(bool report);

// A decimal literal up to its exponent mark: "1.5E", "2E" (not "$1E", "0X1E").
bool EndsInExponentMark(const std::string& word) {
  if (word.size() < 2 || word.back() != 'E' || !(IsDigit(word[0]) || word[0] == '.')) return false;
  if (word[0] == '0' && (word[1] == 'X' || word[1] == 'B')) return false;
  for (std::size_t i = 0; i + 1 < word.size(); ++i)
    if (!IsDigit(word[i]) && word[i] != '.') return false;
  return true;
}

// The common steps of the token readers.
template <typename CharSet>
void ReadTokenOf(CharSet inSet, bool peek) {
  StatementBuffer& sb = Buffer();
  const std::uint32_t start = sb.cursor;
  SkipBlanksPeekChar();
  sb.wordBuffer.clear();
  // A peek reports nothing: the statement's own reading of a string reports
  // its faults with the statement's own words.
  if (!ReadQuotedText(!peek)) {
    TakeWhile(inSet);
    // The exponent of a decimal literal may be written with a "+" (1.5E+3),
    // which the sets hold only as an operator.
    if (EndsInExponentMark(sb.wordBuffer) && sb.InsideLine() && sb.Current() == '+' &&
        IsDigit(sb.Upper(sb.cursor + 1))) {
      sb.wordBuffer += sb.Upper(sb.cursor++);
      TakeWhile(inSet);
    }
  }
  if (peek) sb.cursor = start;
}

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

char SkipBlanksPeekChar() {
  StatementBuffer& sb = Buffer();
  if (!sb.InsideLine()) return '\0';
  std::uint32_t i = sb.cursor;
  while (i < sb.lineLength && IsScannerBlank(sb.Upper(i))) ++i;
  if (i == sb.lineLength) {
    sb.cursor = sb.lineLength - 1;
    return ' ';
  }
  sb.cursor = i;
  return sb.Upper(i);
}

bool ReadQuotedString() { return ReadQuotedText(true); }

namespace {

bool ReadQuotedText(bool report) {
  StatementBuffer& sb = Buffer();
  sb.quotedLength = 0;
  sb.lastWasQuoted = false;
  if (sb.Current() != '"') return false;
  sb.wordBuffer.clear();
  const std::optional<std::uint32_t> end = QuotedTextEnd(sb.cursor, QuoteRule::Escaped, &sb.wordBuffer);
  if (end) {
    sb.cursor = *end;
  } else if (report) {
    ReportError(ERR_TEXT, "End Quote missing");  // leaves the cursor at the end of the line
  } else {
    sb.cursor = sb.lineLength;
  }
  const std::size_t count = sb.wordBuffer.size();
  if (count > kMaxQuotedLength && report)
    ReportError(ERR_TEXT, "Too many characters in the quoted string. Maximum is 200");
  sb.quotedLength = static_cast<std::uint16_t>(count);
  sb.lastWasQuoted = true;
  if (count == 1) {
    sb.wordBuffer = std::to_string(static_cast<unsigned char>(sb.wordBuffer[0]));
    SkipBlanksPeekChar();
  } else if (count == 0) {
    sb.wordBuffer = "32";
    SkipBlanksPeekChar();
  }
  return true;
}

}  // namespace

void ReadToken() { ReadTokenOf([](char c) { return IsTokenChar(c); }, false); }
void ReadTokenWithDots() { ReadTokenOf([](char c) { return IsDottedTokenChar(c); }, false); }
void PeekToken() { ReadTokenOf([](char c) { return IsDottedTokenChar(c); }, true); }
void PeekWord() { ReadTokenOf([](char c) { return IsPeekWordChar(c); }, true); }

std::optional<std::string> ReadRequiredToken(bool dots) {
  dots ? ReadTokenWithDots() : ReadToken();
  const std::string& token = State().Statement.wordBuffer;
  if (token.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return std::nullopt;
  }
  return token;
}

void ReadLetterWord() {
  SkipBlanksPeekChar();
  Buffer().wordBuffer.clear();
  TakeWhile([](char c) { return IsLetterWordChar(c); });
}

void ReadRestOfStatement() {
  StatementBuffer& sb = Buffer();
  SkipBlanksPeekChar();
  sb.wordBuffer.clear();
  if (ReadQuotedString()) return;
  while (sb.InsideLine() && !IsRestStop(sb.Written(sb.cursor)))
    sb.wordBuffer += sb.Written(sb.cursor++);
}

namespace {

// Where the line's comment begins (its length when it has none).
std::size_t CodeLength(std::string_view line) {
  bool statementStart = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      const std::optional<std::size_t> end = QuotedTextEnd(line, i, QuoteRule::Escaped);
      if (!end) return line.size();
      i = *end - 1;
      statementStart = false;
      continue;
    }
    if (c == '\'' || c == ';') return i;
    if (statementStart && IsLetter(c)) {
      const bool rem = i + 3 <= line.size() && (line[i] == 'R' || line[i] == 'r') && (line[i + 1] == 'E' || line[i + 1] == 'e') &&
                       (line[i + 2] == 'M' || line[i + 2] == 'm') && (i + 3 == line.size() || !IsNameChar(line[i + 3]));
      if (rem) return i;
    }
    if (c == ':') statementStart = true;
    else if (!IsBlankChar(c)) statementStart = false;
  }
  return line.size();
}

}  // namespace

bool CutsCode(std::string_view line) {
  if (line.size() <= kMaxLineLength) return false;  // the code ends within the line
  std::size_t end = CodeLength(line);
  while (end > 0 && IsBlankChar(line[end - 1])) --end;
  return end > kMaxLineLength;
}

bool LoadStatementText(std::string_view text) {
  StatementBuffer& sb = Buffer();
  text = text.substr(0, text.find('\0'));  // a NUL ends the line
  std::size_t first = 0;
  while (first < text.size() && IsTrimmed(text[first])) ++first;
  sb.rawText.assign(text.substr(first));
  std::size_t last = text.size();
  while (last > first && IsTrimmed(text[last - 1])) --last;
  std::string_view line = text.substr(first, last - first);
  if (line.size() > kMaxLineLength) {
    // Cutting code would make another program: the line reader of the
    // statements reports that; only a comment is cut with a warning.
    if (!CutsCode(line))
      ReportWarning(ERR_TEXT, "Line longer than 250 characters. Any characters after 250 will be ignored");
    line = line.substr(0, kMaxLineLength);
    while (!line.empty() && IsTrimmed(line.back())) line.remove_suffix(1);
  }
  sb.writtenText.assign(line);
  sb.upperText = sb.writtenText;
  for (char& c : sb.upperText)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  sb.lineLength = static_cast<std::uint32_t>(line.size());
  return sb.lineLength > 0;
}
