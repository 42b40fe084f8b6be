#include "declarations/Directives.h"

#include <string>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Scanner.h"

void PassThroughDirective(std::string_view prefix) {
  ReadRestOfStatement();
  const std::string& text = State().Statement.wordBuffer;
  if (text.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return;
  }
  EmitLine(std::string(prefix) + text);
}

namespace {

// Where the remark or the next statement begins in a line as written: the
// first apostrophe or colon outside double quotes.
std::size_t StatementTextEnd(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      const std::optional<std::size_t> end = QuotedTextEnd(line, i, QuoteRule::Plain);
      if (!end) break;
      i = *end - 1;
    } else if (c == '\'' || c == ':') {
      return i;
    }
  }
  return line.size();
}

}  // namespace

void CompileDefine() {
  // The keyword starts just before the cursor; rawText lines up with the
  // scanned copies and is not cut at the scanner's line limit.
  const StatementBuffer& sb = State().Statement;
  constexpr std::size_t kKeyword = 6;  // DEFINE
  const std::size_t start = sb.cursor >= kKeyword ? sb.cursor - kKeyword : 0;
  std::string_view line = sb.rawText;
  line = start < line.size() ? line.substr(start) : std::string_view{};
  line = line.substr(0, StatementTextEnd(line));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  EmitLine("\t#" + std::string(line));
}

void CompileErrorDirective(std::uint32_t /*lineNumber*/) {
  StatementBuffer& sb = State().Statement;
  if (SkipBlanksPeekChar() != '"') {
    ReportError(ERR_TEXT, "Missing quotes from error directive");
    return;
  }
  std::string message;  // a message without its closing quote runs to the line's end
  sb.cursor = QuotedTextEnd(sb.cursor, QuoteRule::Plain, &message).value_or(sb.lineLength);
  if (message.size() > kMaxErrorDirectiveText) message.resize(kMaxErrorDirectiveText);
  EmitLine("\tError \"(In Asm) " + message + "\"");
}

void CompileIncludeDirective() { PassThroughDirective("\t#Include "); }
void CompileIfDirective() { PassThroughDirective("\tif "); }
void CompileElseDirective() { EmitLine("\telse"); }
void CompileEndifDirective() { EmitLine("\tendif"); }
void CompileWhileDirective() { PassThroughDirective("\twhile "); }
void CompileEndwDirective() { EmitLine("\tendw"); }
void CompileIfdefDirective() { PassThroughDirective("\tifdef "); }
void CompileIfndefDirective() { PassThroughDirective("\tifndef "); }
void CompileDefineDirective() { PassThroughDirective("\t#define "); }
void CompileUndefineDirective() { PassThroughDirective("\t#undefine "); }
