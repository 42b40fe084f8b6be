// GOTO, CALL, SCALL and GOSUB: the unconditional jump and the subroutine
// calls. A label is jumped to or called with the RAM bank at 0, so the code at
// every label starts in bank 0 whichever way it is reached.
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "statements/flow/FlowStatements.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/PlainStatements.h"
#include "emit/Services.h"
#include "emit/Routines.h"

namespace {

// The characters up to a ')' or the statement's end (or a blank when the
// caller says so), upper-cased and not consumed.
std::string ReadRawText(bool stopAtBlank) {
  StatementBuffer& sb = State().Statement;
  std::string text;
  while (sb.InsideLine()) {
    const char c = sb.Current();
    if (c == ')' || IsStatementEnd(c) || (stopAtBlank && IsBlankChar(c))) break;
    text += c;
    ++sb.cursor;
  }
  return text;
}

// A '[' after a GOSUB's label asks for parameters, which are refused.
bool RefuseParameterPush() {
  StatementBuffer& sb = State().Statement;
  if (SkipBlanksPeekChar() == ',') {
    ++sb.cursor;
  }
  if (SkipBlanksPeekChar() != '[') return false;
  ++sb.cursor;
  ReportError(ERR_NOT_IN_THIS_VERSION, "PARAMETER PUSHING");
  return true;
}

} // namespace

void CompileGoto() {
  StatementBuffer& sb = State().Statement;
  EmitSourceLineLabel();
  if (SkipBlanksPeekChar() == '(') {
    // An address the assembler works out: written as it stands.
    ++sb.cursor;
    const std::string text = ReadRawText(false);
    if (sb.Current() != ')') {
      ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
      return;
    }
    ++sb.cursor;
    EmitRaw("Goto", text);
    return;
  }
  ReadToken();
  const std::string label = sb.wordBuffer;
  if (label.empty()) {
    ReportError(ERR_TEXT, "LABEL name missing from GOTO");
    return;
  }
  FindLabel(true, label);
  EmitJump(label);
}

void CompileCall(int pageAware) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  bool raw = pageAware == 0;
  bool opened = false;
  if (SkipBlanksPeekChar() == '(') {
    ++sb.cursor;
    raw = opened = true;
  }
  std::string text = ReadRawText(true);
  if (opened) {
    if (sb.Current() != ')') {
      ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
      return;
    }
    ++sb.cursor;
  }
  if (text.empty()) {
    ReportError(ERR_TEXT, "LABEL name missing from CALL");
    return;
  }
  // Where GOSUB keeps its returns on the library's software stack, a CALL puts
  // an empty entry on it for the time of the call.
  const bool softwareStack = Core().Can(Capability::SoftwareStack);
  if (softwareStack) PushCallMarker12();
  if (raw) {
    EmitRaw("Call", text);
  } else {
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(false, text);
    if (st.Resolved.type == TC_CONST) text = std::to_string(ParseConstantValue(st.Resolved.text));
    EmitCall(text);
  }
  if (softwareStack) PopCallMarker12();
  CheckEndOfStatement();
}

void CompileGosub() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const bool remarked = st.Declare.REMARKS != 0 && sb.newLine;
  EmitSourceLineLabel();
  ReadToken();
  const std::string label = sb.wordBuffer;
  if (label.empty()) {
    ReportError(ERR_TEXT, "Label Name missing or incorrect with GOSUB command");
    return;
  }
  FindLabel(true, label);
  if (Core().Can(Capability::SoftwareStack)) {
    // The library's software stack holds the return address.
    DeclareSoftwareStack12();
    RequestRoutine("go@sub");
    if (SkipBlanksPeekChar() == '[') {
      ReportError(ERR_TEXT, "Parameter pushing only supported with 16-bit core devices");
      return;
    }
    ResetRamBank();
    // The library's Gosub macro writes no code the listing shows: a label
    // of its own gives the line's remark its address.
    if (remarked) EmitLine("gs@lb" + std::to_string(++st.Labelno.general));
    EmitRaw("Gosub", label);
    // Its entry of the return-jump table, which the size check counts.
    if (st.CompilePass == 4) ++st.ReturnTableEntries12;
    return;
  }
  std::string returnLabel;
  if (VariableExists("DEBUG_STACK")) {
    // The debugger follows the calls through a depth count and, when the
    // program gives it one, a table of the return addresses.
    returnLabel = "db@lb" + std::to_string(++st.Labelno.general);
    SelectRamBank("DEBUG_STACK");
    if (VariableExists("DEBUG_STACK_ADDR")) {
      EmitBcfNoBank("STATUS", 0);
      EmitRlf("DEBUG_STACK", 0);
      EmitAddlw(std::to_string(GetVariableAddress("DEBUG_STACK_ADDR")));
      if (IsCore16()) {
        EmitMovwf("FSR0L");
        EmitClrf("FSR0H");
      } else {
        EmitMovwf("FSR");
      }
      EmitMovlw(returnLabel + " & 255");
      if (IsCore16()) {
        EmitMovwf("POSTINC0");
      } else {
        EmitMovwf("INDF");
        EmitIncf("FSR", 1);
      }
      EmitMovlw(returnLabel + " >> 8");
      EmitMovwf(std::string(Core().indirectData));
    }
    EmitIncf("DEBUG_STACK", 1);
  }
  if (RefuseParameterPush()) return;
  EmitCall(label);
  if (!returnLabel.empty()) EmitLabel(returnLabel);
}
