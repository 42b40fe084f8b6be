#include "core/SourceLine.h"

#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"

namespace {

// Reads "[digits]" at the front of text into value and steps over it.
bool TakeBracketedNumber(std::string_view& text, std::uint32_t& value) {
  if (text.empty() || text.front() != '[') return false;
  std::size_t i = 1;
  std::uint32_t v = 0;
  while (i < text.size() && IsDigit(text[i])) v = v * 10 + static_cast<std::uint32_t>(text[i++] - '0');
  if (i >= text.size() || text[i] != ']') return false;
  value = v;
  text.remove_prefix(i + 1);
  return true;
}

// The position of the comma of a file marker line ("FILE_REF S 2,path"), or
// npos for any other line.
std::size_t MarkerComma(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::string_view::npos;
  text.remove_prefix(start);
  constexpr std::string_view kMarker = "FILE_REF ";
  if (text.substr(0, kMarker.size()) != kMarker || text.size() < kMarker.size() + 3) return std::string_view::npos;
  std::size_t i = kMarker.size();
  if (text[i] != 'S' && text[i] != 'E') return std::string_view::npos;
  for (++i; i < text.size() && text[i] == ' '; ++i) {
  }
  const std::size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digits || i >= text.size() || text[i] != ',') return std::string_view::npos;
  return start + i;
}

}  // namespace

bool ReadSourceLine() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  sb.upperText.clear();
  sb.writtenText.clear();
  sb.rawText.clear();
  sb.lineLength = 0;
  if (st.LineIndex >= st.LineCount || st.LineIndex >= st.SourceList.size()) return false;
  std::string_view text = st.SourceList[st.LineIndex];
  std::uint32_t file = 0, line = 0;
  std::string_view rest = text;
  if (TakeBracketedNumber(rest, file) && TakeBracketedNumber(rest, line)) {
    text = rest;
    st.CurrentFileNumber = file;
    const auto& paths = st.FileNames.paths;
    if (file < paths.size())
      st.CurrentFileName = paths[file];
    else
      st.CurrentFileName.clear();
    st.CurrentLineNumber = line;
  }
  // The loader's file markers carry the file's whole path, which may run past
  // the longest line a program may have: the marker is read up to its
  // comma, and the path, which the marker's compiler takes from the raw
  // text, is put back whole.
  if (const std::size_t comma = MarkerComma(text); comma != std::string_view::npos) {
    const bool read = LoadStatementText(text.substr(0, comma + 1));
    sb.rawText.assign(text.substr(text.find_first_not_of(" \t")));
    return read;
  }
  return LoadStatementText(text);
}

bool ReadStatementLine() {
  const bool text = ReadSourceLine();
  StatementBuffer& sb = State().Statement;
  // The loader's own marker lines carry a path, not code.
  if (text && sb.rawText.rfind("FILE_REF", 0) != 0 && CutsCode(sb.rawText))
    ReportError(ERR_TEXT, "Line longer than 250 characters. Only a comment may go on beyond the 250th character");
  return text;
}
