// WHILE condition ... WEND tests before each pass through the body; REPEAT
// ... UNTIL condition runs the body first and repeats while the condition is
// false. The body may begin on the opening line (after a ':') and run on over
// the following lines.
//
//   WHILE:  start:  condition, false -> end;  body;  jump start;  end:
//   REPEAT: start:  body;  condition, false -> start;  end:
// The end label is the body's exit label (BREAK).
#include "core/Diagnostics.h"
#include "core/Scanner.h"
#include "state/CompilerState.h"
#include "statements/conditions/BlockLabels.h"
#include "statements/conditions/BlockStatements.h"
#include "statements/conditions/Condition.h"

namespace {

// After a loop's condition only a ':' with more statements, a comment or the
// end of the line may follow.
void ExpectConditionEnd() {
  ResumeAfterCondition();
  if (RestOfLineEmpty() || SkipBlanksPeekChar() == ':') return;
  ReportErrorCode(ERR_SYNTAX);
}

} // namespace

void CompileWhile(std::uint32_t lineNumber, const std::string& fileName) {
  StatementBuffer& sb = State().Statement;
  EmitSourceLineLabel();
  sb.statementKeyword.clear();
  const std::string start = NewBlockLabel();
  const std::string end = NewBlockLabel();
  PlaceBlockLabel(start);
  BeginCondition(fileName, lineNumber);
  CompileConditionTo(end);
  ExpectConditionEnd();
  CompileBlockBody(end);
  const bool closed = sb.statementKeyword == "WEND";
  if (closed) {
    EmitSourceLineLabel();
  } else {
    // The end of the source, or a closing word of an enclosing block, which
    // is left for it.
    ReportConditionError("WHILE without corresponding WEND", fileName, lineNumber);
  }
  EmitBlockJump(start);
  PlaceBlockLabel(end);
  if (closed) ContinueAfterCloser("WHILE");
}

void CompileRepeat(std::uint32_t lineNumber, const std::string& fileName) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  sb.statementKeyword.clear();
  const std::string start = NewBlockLabel();
  const std::string end = NewBlockLabel();
  PlaceBlockLabel(start);
  CompileBlockBody(end);
  if (sb.statementKeyword != "UNTIL") {
    ReportConditionError("REPEAT without corresponding UNTIL", fileName, lineNumber);
    PlaceBlockLabel(end);
    return;
  }
  EmitSourceLineLabel();
  sb.statementKeyword.clear();
  BeginCondition(st.CurrentFileName, st.CurrentLineNumber + 1);
  CompileConditionTo(start);
  PlaceBlockLabel(end);
  ExpectConditionEnd();
  ContinueAfterCloser("REPEAT");
}
