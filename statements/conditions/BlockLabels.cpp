#include "statements/conditions/BlockLabels.h"

#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "emit/Mnemonics.h"
#include "state/CompilerState.h"

namespace {

ConditionContext& Context() { return State().Condition; }

bool IsNumberStart(char c) { return IsDigit(c) || c == '$' || c == '%' || c == '-' || c == '.'; }

// A quoted token, read from the as-written line; one character stands for its
// code.
void ReadQuotedToken() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  ConditionContext& c = Context();
  std::uint32_t i = sb.cursor;  // one past the opening quote
  std::string text;
  bool closed = false;
  while (i < sb.lineLength) {
    char ch = sb.Written(i);
    if (ch == '"') {
      closed = true;
      break;
    }
    if (ch == '\\' && (sb.Written(i + 1) == '"' || sb.Written(i + 1) == '\\')) ch = sb.Written(++i);
    text += ch;
    ++i;
  }
  if (!closed) {
    ReportError(ERR_TEXT, "End Quote missing");
    c.CurrentToken = text;
    c.Lookahead = '\0';
    return;
  }
  if (text.size() >= 256) ReportError(ERR_TEXT, "Too many characters in the quoted string");
  if (text.empty()) {
    ReportConditionError("Variable Expected", c.StatementFileName, c.StatementLineNumber);
    c.CurrentToken.clear();
    c.Lookahead = '\0';
    return;
  }
  sb.cursor = i + 1;
  c.CurrentToken = text.size() == 1 ? std::to_string(static_cast<unsigned char>(text[0])) : "\"" + text + "\"";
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
  if (st.CompilePass != 3 || sb.lineHasError || st.ErrorCount >= kMaxRecordedErrors) return;
  st.MessageList.push_back("Error at Line [" + std::to_string(lineNumber) + "]\tIn file [" + fileName + "]\t*** " +
                           std::string(message) + " ! ***");
  ++st.ErrorCount;
  sb.lineHasError = true;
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
