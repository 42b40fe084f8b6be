#include "statements/conditions/BlockLabels.h"

#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "emit/Mnemonics.h"
#include "state/CompilerState.h"

namespace {

ConditionContext& Context() { return State().Condition; }

bool IsNumberStart(char c) { return IsDigit(c) || c == '$' || c == '%' || c == '-' || c == '.'; }

// A quoted token, read from the as-written line by the shared reader; one
// character stands for its code.
void ReadQuotedToken() {
  StatementBuffer& sb = State().Statement;
  ConditionContext& c = Context();
  sb.cursor -= 1;  // onto the opening quote
  const bool closed = ReadQuotedString() && sb.cursor <= sb.lineLength;
  if (closed && sb.quotedLength == 0) {
    ReportConditionError("Variable Expected", c.StatementFileName, c.StatementLineNumber);
    c.CurrentToken.clear();
    c.Lookahead = '\0';
    return;
  }
  c.CurrentToken = sb.quotedLength == 1 ? sb.wordBuffer : "\"" + sb.wordBuffer + "\"";
  ReadConditionChar();
}

void ReadNameToken() {
  ConditionContext& c = Context();
  std::string word;
  while (IsNameChar(c.Lookahead) || c.Lookahead == '.' || c.Lookahead == '#') {
    word += c.Lookahead;
    ReadConditionChar();
  }
  c.CurrentToken = word;
  ResolveOperand(false, word);
}

void ReadNumberToken() {
  ConditionContext& c = Context();
  std::string word;
  while (IsNameChar(c.Lookahead) || c.Lookahead == '-' || c.Lookahead == '.') {
    word += c.Lookahead;
    ReadConditionChar();
  }
  c.SignMark = ' ';
  ResolveOperand(false, word);
  const bool negative = !word.empty() && word[0] == '-';
  if (State().Resolved.type == TC_FLOAT_CONST) {
    c.CurrentToken = State().Resolved.text;
  } else {
    c.CurrentToken = std::to_string(ParseConstantValue(negative ? std::string_view(word).substr(1) : word));
  }
  if (negative) c.SignMark = '-';
}

} // namespace

std::string NewBlockLabel() { return "bc@LL" + std::to_string(State().Labelno.general++); }

void PlaceBlockLabel(const std::string& label) { EmitLabelLine(label); }

void EmitBlockJump(const std::string& label) { EmitJump(label); }

void JumpIfZero(const std::string& label) { EmitBitTestJump(1, "STATUS", 2, label); }

void JumpIfNotZero(const std::string& label) { EmitBitTestJump(0, "STATUS", 2, label); }

void ReadConditionChar() {
  StatementBuffer& sb = State().Statement;
  Context().Lookahead = sb.Upper(sb.cursor);
  ++sb.cursor;
}

void SkipConditionBlanks() {
  while (IsBlankChar(Context().Lookahead)) ReadConditionChar();
}

void NextConditionToken() {
  ConditionContext& c = Context();
  SkipConditionBlanks();
  c.TokenMark = State().Statement.cursor - 1;  // where the token's first character stands
  const char first = c.Lookahead;
  if (first == '"') return ReadQuotedToken();
  if (IsLetter(first) || first == '_') return ReadNameToken();
  if (IsNumberStart(first)) return ReadNumberToken();
  c.CurrentToken = first == '\0' ? std::string() : std::string(1, first);
  if (first != '\0') ReadConditionChar();
}

void ReportConditionError(std::string_view message, const std::string& fileName, std::uint32_t lineNumber) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  sb.cursor = sb.lineLength;
  // One error per source line: blocks left open at the end of the source are
  // each reported at their own opening line, whatever the current line holds.
  // A line with an error of its own reports nothing more, whether it is the
  // current line or the block's opening line, whose closing word the error
  // may have left unread.
  const bool currentLine = lineNumber == st.CurrentLineNumber + 1 && fileName == st.CurrentFileName;
  if (st.CompilePass != 3 || (currentLine && sb.lineHasError) || st.ErrorLines.count({lineNumber, fileName}) ||
      st.ErrorCount >= kMaxRecordedErrors)
    return;
  st.MessageList.push_back("Error at Line [" + std::to_string(lineNumber) + "]\tIn file [" + fileName + "]\t*** " +
                           std::string(message) + " ! ***");
  st.ErrorLines.emplace(lineNumber, fileName);
  ++st.ErrorCount;
  if (currentLine) sb.lineHasError = true;
}

void ExpectBlockKeyword(std::string_view keyword) {
  ConditionContext& c = Context();
  if (c.CurrentToken == keyword) {
    NextConditionToken();
    return;
  }
  std::string message = "EXPECTED " + std::string(keyword);
  if (keyword == "WEND") message = "WHILE without corresponding WEND";
  if (keyword == "UNTIL") message = "REPEAT without corresponding UNTIL";
  ReportConditionError(message, c.StatementFileName, c.StatementLineNumber);
}
