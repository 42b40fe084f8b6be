// IF condition THEN ... [ELSEIF condition THEN ...] [ELSE ...] ENDIF, in the
// block form (THEN ends the line) and the single-line form (statements, or a
// label to jump to, after THEN).
//
// Labels, in the order made: the end label (placed only when an ELSEIF
// occurs; every part before an ELSEIF jumps to it), the false label of the
// current condition, and the skip label placed at ENDIF (the false label
// itself until an ELSEIF or ELSE makes a new one).
#include <string>

#include "core/Diagnostics.h"
#include "core/LineLoopSeam.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "emit/Mnemonics.h"
#include "state/CompilerState.h"
#include "statements/conditions/BlockLabels.h"
#include "statements/conditions/BlockStatements.h"
#include "statements/conditions/Condition.h"

namespace {

struct IfBlock {
  std::uint32_t lineNumber = 0;
  std::string fileName;
  std::string exitLabel;
  std::string endLabel, falseLabel, skipLabel;
  bool elseifSeen = false;
  bool elseSeen = false;
  bool failed = false;  // an error inside: the labels are not placed
};

// Compiles a condition to the block's false label; true when THEN follows,
// with the cursor right behind it.
bool ConditionThen(IfBlock& block) {
  BeginCondition(block.fileName, block.lineNumber);
  CompileConditionTo(block.falseLabel);
  if (State().Condition.CurrentToken != "THEN") return false;
  // A refused relation has already ended the line: nothing after THEN is
  // read again.
  if (!State().Condition.Failed) State().Statement.cursor -= 1;  // onto the character after THEN
  return true;
}

// After an IF whose condition failed: true when its THEN ends the line (or,
// without THEN, the condition does), so that the block form follows and its
// lines up to ENDIF are still taken as the block's.
bool ThenEndsLine() {
  const StatementBuffer& sb = State().Statement;
  const std::string& line = sb.upperText;
  std::string::size_type then = std::string::npos;
  for (std::string::size_type at = line.find("THEN"); at != std::string::npos; at = line.find("THEN", at + 1)) {
    const bool startsWord = at == 0 || !IsNameChar(line[at - 1]);
    const bool endsWord = at + 4 >= line.size() || !IsNameChar(line[at + 4]);
    if (startsWord && endsWord) then = at;
  }
  if (then == std::string::npos) return State().Condition.CurrentToken.empty();
  for (std::string::size_type i = then + 4; i < line.size() && i < sb.lineLength; ++i) {
    if (line[i] == '\'' || line[i] == ';') return true;
    if (!IsBlankChar(line[i])) return false;
  }
  return true;
}

// ELSEIF: the part before it leaves the block; its condition gets a new false
// label.
bool CompileElseif(IfBlock& block, const char* thenMissing) {
  StatementBuffer& sb = State().Statement;
  if (block.elseSeen) {
    ReportError(ERR_TEXT, "ELSEIF cannot follow ELSE in the same IF block");
    block.failed = true;
    return false;
  }
  sb.statementKeyword.clear();
  block.elseifSeen = true;
  const std::string next = NewBlockLabel();
  EmitBlockJump(block.endLabel);
  EmitSourceLineLabel();
  PlaceBlockLabel(block.falseLabel);
  block.falseLabel = block.skipLabel = next;
  if (!ConditionThen(block) || State().Condition.Failed) {
    if (!State().Condition.Failed) ReportError(ERR_TEXT, thenMissing);
    block.failed = true;
    return false;
  }
  return true;
}

// ELSE: the part before it jumps past the ELSE part.
bool CompileElse(IfBlock& block) {
  StatementBuffer& sb = State().Statement;
  if (block.elseSeen) {
    ReportError(ERR_TEXT, "Only one ELSE is allowed in an IF block");
    block.failed = true;
    return false;
  }
  if (!RestOfLineEmpty()) {
    PeekToken();
    if (sb.wordBuffer == "IF") {
      ReportError(ERR_TEXT,
                  "Use of the single word command ELSEIF is required instead of the seperated ELSE IF");
      block.failed = true;
      return false;
    }
  }
  block.elseSeen = true;
  block.skipLabel = NewBlockLabel();
  EmitBlockJump(block.skipLabel);
  PlaceBlockLabel(block.falseLabel);
  EmitSourceLineLabel();
  sb.statementKeyword.clear();
  return true;
}

void PlaceEndLabels(const IfBlock& block) {
  if (block.failed) return;
  EmitSourceLineLabel();
  PlaceBlockLabel(block.skipLabel);
  if (block.elseifSeen) PlaceBlockLabel(block.endLabel);
}

void CompileBlockForm(IfBlock& block) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  CompileBlockBody(block.exitLabel);
  for (;;) {
    const std::string word = sb.statementKeyword;
    if (word == "ENDIF") {
      PlaceEndLabels(block);
      ContinueAfterCloser("IF");
      return;
    }
    if (word == "ELSEIF") {
      if (!CompileElseif(block, "THEN directive missing from ELSEIF command")) sb.cursor = sb.lineLength;
    } else if (word == "ELSE") {
      if (!CompileElse(block)) sb.cursor = sb.lineLength;
    } else {
      // The end of the source, or a closing word of an enclosing block, which
      // is left for it.
      ReportConditionError("IF without corresponding ENDIF", block.fileName, block.lineNumber);
      return;
    }
    CompileBlockBody(block.exitLabel);
  }
}

void CompileSingleLineForm(IfBlock& block) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (SkipBlanksPeekChar() == ':') {
    ++sb.cursor;
    SkipBlanksPeekChar();
  }
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (word.empty()) {
    ReportError(ERR_TEXT, "Command or Assignment required after THEN directive");
    return;
  }
  if (FindLabel(false, word) == 1) {
    if (FindVariable(false, word)) {
      ReportError(ERR_TEXT, "'" + word + "' after THEN is both a label and a variable");
      return;
    }
    ReadToken();
    EmitJump(word);
  }
  sb.statementKeyword.clear();
  if (!RestOfLineEmpty()) CompileBodyStatements(block.exitLabel);
  for (;;) {
    const std::string closer = sb.statementKeyword;
    bool ok = true;
    if (closer == "ELSEIF")
      ok = CompileElseif(block, "THEN directive missing from single line ELSEIF command");
    else if (closer == "ELSE")
      ok = CompileElse(block);
    else
      break;
    if (!ok) break;
    sb.statementKeyword.clear();
    if (!RestOfLineEmpty()) CompileBodyStatements(block.exitLabel);
  }
  PlaceEndLabels(block);
  // A closing word of an enclosing block (a NEXT on the same line) is left
  // for it; after ENDIF the statements that follow on the line are compiled.
  if (!IsBlockCloser(sb.statementKeyword) || sb.statementKeyword == "ENDIF" || block.failed) ContinueAfterCloser("IF");
}

} // namespace

void CompileIf(std::uint32_t lineNumber, const std::string& fileName, const std::string& exitLabel) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  IfBlock block;
  block.lineNumber = lineNumber;
  block.fileName = fileName;
  block.exitLabel = exitLabel;
  EmitSourceLineLabel();
  sb.statementKeyword.clear();
  block.endLabel = NewBlockLabel();
  block.falseLabel = block.skipLabel = NewBlockLabel();
  const bool then = ConditionThen(block);
  if (!then || State().Condition.Failed) {
    const bool blockForm = ThenEndsLine();
    if (!State().Condition.Failed) ReportError(ERR_TEXT, "THEN directive missing from IF command");
    block.failed = true;
    // The block's lines up to its ENDIF are still taken as the block's, so
    // one fault gives one error.
    if (blockForm) CompileBlockForm(block);
    return;
  }
  if (RestOfLineEmpty())
    CompileBlockForm(block);
  else
    CompileSingleLineForm(block);
}
