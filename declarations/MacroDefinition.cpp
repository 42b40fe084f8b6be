// MACRO definitions and the MACRO_PARAMS switch.
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/LineLoopSeam.h"
#include "core/Lists.h"
#include "core/Scanner.h"
#include "declarations/Macro.h"

// Handles the MACRO_PARAMS switch and turns a MACRO block into an assembler macro. DefineMacro
// lets ReadMacroParameters collect the names, writes the header and the constant lines, then moves
// LineIndex past the MACRO line and has CompileBodyLines compile the body. That call must come
// after the header, since the body's output belongs between header and Endm. What it leaves in
// statementKeyword decides between writing Endm and reporting the missing ENDM.
void CompileMacroParams() {
  CompilerState& st = State();
  if (SkipBlanksPeekChar() == '=') ++st.Statement.cursor;
  const std::optional<std::string> read = ReadRequiredToken(false);
  if (!read) return;
  const std::string& word = *read;
  if (word == "ON" || word == "TRUE" || word == "1") st.Declare.MACRO_PARAMS = 1;
  else if (word == "OFF" || word == "FALSE" || word == "0") st.Declare.MACRO_PARAMS = 0;
}

namespace {

// The return type written after a backslash; unknown words give BYTE.
std::uint8_t MacroReturnType(const std::string& word) {
  if (word == "BYTE") return TC_BYTE;
  if (word == "WORD") return TC_WORD;
  if (word == "DWORD") return TC_DWORD;
  if (word == "FLOAT") return TC_FLOAT;
  ReportWarning(ERR_TEXT, "Unrecognised MACRO return type. BYTE, WORD, DWORD, or FLOAT only. "
                          "Defaulting to a BYTE return");
  return TC_BYTE;
}

// Reads the parameter list of a MACRO line; false when the line has to be
// compiled as ordinary code instead (its error is reported).
bool ReadMacroParameters(const std::string& name, std::vector<std::string>& params) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  sb.itemCount = 0;
  for (;;) {
    ReadToken();
    if (!sb.wordBuffer.empty()) params.push_back(sb.wordBuffer);
    const char next = SkipBlanksPeekChar();
    // A backslash ends the list: the word after it is the return type, kept in the macro's table
    // entry when the name has one.
    if (next == '\\') {
      ++sb.cursor;
      ReadToken();
      const int slot = st.Macros.Find(name);
      const std::uint8_t type = MacroReturnType(sb.wordBuffer);
      if (slot >= 0) st.Macros.Entry(static_cast<std::size_t>(slot)).returnType = type;
      break;
    }
    ExpectCommaOrEnd();
    // The separator was read before ExpectCommaOrEnd, so this tests what followed the parameter.
    // Only a comma with more text behind it on the line goes round again.
    if (next != ',' || !sb.InsideLine() || IsStatementEnd(sb.Current())) break;
  }
  return !CheckEndOfStatement();
}

} // namespace

void DefineMacro(const std::string& macroName, std::uint32_t lineNumber) {
  const std::string name = macroName; // the caller may pass the statement keyword
  CompilerState& st = State();
  DeclareSettings& d = st.Declare;
  st.Emit.UserAssemblerSeen = true;
  EmitSourceLineLabel();
  ReadToken(); // MACRO
  d.REMARKS = 0;

  std::vector<std::string> params;
  if (!ReadMacroParameters(name, params)) return;
  const unsigned limit = d.MAX_MACRO_PARAMS;
  if (params.size() > limit) {
    ReportError(ERR_TEXT, "Macro parameter limit of " + std::to_string(limit) + " exceeded");
    return;
  }
  // A limit of 0 still gives one place, the same rule InvokeMacro uses, so header and macro line
  // agree in their number of places.
  EmitLine(MacroHeaderLine(name, params, limit == 0 ? 1 : limit));
  for (const std::string& line : MacroLocalLines()) EmitLine(line);

  ++st.LineIndex;
  const int slot = st.Macros.Find(name);
  // The slot stays on the defining stack only while the body compiles; the pop below has the same
  // slot condition to keep the two in balance.
  if (slot >= 0) st.Macros.defining.push_back(static_cast<std::size_t>(slot));
  CompileBodyLines("");
  if (slot >= 0 && !st.Macros.defining.empty()) st.Macros.defining.pop_back();
  StatementBuffer& sb = st.Statement;
  if (sb.statementKeyword == "ENDM") {
    EmitLine("\tEndm");
  } else {
    const std::uint32_t current = st.CurrentLineNumber;
    const bool hadError = sb.lineHasError;
    st.CurrentLineNumber = lineNumber - 1;
    sb.lineHasError = false;
    ReportError(ERR_TEXT, "] MACRO without ENDM");
    st.CurrentLineNumber = current;
    sb.lineHasError = sb.lineHasError || hadError;
  }
  if (sb.cursor > sb.lineLength) sb.cursor = sb.lineLength;
  sb.statementKeyword.clear();
}
