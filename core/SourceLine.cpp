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
    st.CurrentFileName = file < paths.size() ? paths[file] : std::string();
    st.CurrentLineNumber = line;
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
