/*
 * Checks and loads operands for the I/O statements, working from the statement cursor and the
 * resolver's record, both shared through State(). A check made ahead of the real read leaves the
 * operand in place when it passes, so the caller can still read it; the other functions consume
 * it. A pin is loaded in one of two ways: a port bit written in the source is loaded directly by
 * its register and bit, while a pin number goes through W to a library routine at run time.
 */
#include "statements/io/IoOperands.h"

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoStatements.h"

// True means the error has been reported and the caller must stop. The token is only peeked at,
// and an empty one passes, so a missing operand is left to the caller's own read.
bool RefuseMacroOperand() {
  PeekToken();
  const std::string word = State().Statement.wordBuffer;
  if (word.empty() || FindMacro(false, word) != 1) return false;
  ReportError(ERR_MACRO_CALL_POSITION, word);
  return true;
}

std::optional<ResolvedOperand> ReadResultVariable() {
  // A one-character string would read as its code.
  if (SkipBlanksPeekChar() == '"') {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return std::nullopt;
  }
  const auto token = ReadResolvedOperand();
  if (!token) return std::nullopt;
  const ResolvedOperand r = State().Resolved;
  switch (r.type) {
  case TC_BYTE:
  case TC_WORD:
  case TC_DWORD:
  case TC_FLOAT:
  case TC_BIT:
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: return r;
  case TC_NOT_FOUND: return std::nullopt; // reported by the resolver
  default: ReportError(ERR_UNSUPPORTED_TYPE, *token); return std::nullopt;
  }
}

bool IsPortRegister(const std::string& name) {
  if (name == "GPIO") return true;
  return name.size() == 5 && name.compare(0, 4, "PORT") == 0 && name[4] >= 'A' && name[4] <= 'K';
}

namespace {

// `second` picks the p@gen2 set instead of p@gen. `portBit` is filled only for a literal port bit;
// for a pin number it stays as the caller set it, since the port is not known here.
bool LoadGenPin(bool second, std::optional<PortBit>* portBit) {
  CompilerState& st = State();
  if (RefuseMacroOperand()) return false;
  if (CountExpressionOperands() > 1) {
    ReportErrorCode(ERR_EXPRESSION_HERE);
    return false;
  }
  const std::uint32_t start = st.Statement.cursor;
  if (!ReadResolvedOperand()) return false;
  const ResolvedOperand r = st.Resolved;
  switch (r.type) {
  case TC_NOT_FOUND: return false; // reported by the resolver
  case TC_LABEL:
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY:
  case TC_QUOTED: ReportErrorCode(ERR_PIN_DECLARATION); return false;
  case TC_BIT:
    if (!IsPortRegister(r.text)) {
      ReportError(ERR_TEXT, "Unknown PORT");
      return false;
    }
    if (second)
      LoadPinToGen2(r.text, static_cast<int>(r.size));
    else
      LoadPinToGen(r.text, static_cast<int>(r.size));
    if (portBit) *portBit = PortBit{r.text, static_cast<int>(r.size)};
    return true;
  case TC_CONST:
    // No pin has a number above 15: the routine would take another pin.
    if (ParseConstantValue(r.text) > 15) {
      ReportErrorCode(ERR_BIT_RANGE);
      return false;
    }
    [[fallthrough]];
  default:
    // Any other operand is a pin number, loaded into W as the loader loads
    // any value (a signed constant is sized to the byte, a FLOAT truncated).
    st.Requests.Request(second ? "p@gen2" : "p@gen");
    EnsureSystemVariable("ZQ4"); // the pin number, while c@pin works
    // Resolving consumed the operand, so the cursor goes back for the loader to read it again.
    st.Statement.cursor = start;
    if (!LoadNextOperand(TC_W, "", 0)) return false;
    EmitCall(second ? "p@gen2" : "p@gen");
    return true;
  }
}

} // namespace

bool LoadGenFormPin(std::optional<PortBit>* portBit) { return LoadGenPin(false, portBit); }
bool LoadGen2FormPin() { return LoadGenPin(true, nullptr); }

// Looks ahead without consuming. Only a port bit whose register lies above address 255 on the
// 14-bit core is refused; anything else, even a bad operand, passes and is left to the later read.
bool PortWithinRoutinesReach(const std::string& routines) {
  if (!IsCore14()) return true;
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint32_t start = sb.cursor;
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  sb.cursor = start;
  if (token.empty()) return true;
  const ResolvedOperand before = st.Resolved;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, token);
  const ResolvedOperand pin = st.Resolved;
  // The caller may still need the record of an operand it resolved earlier.
  st.Resolved = before;
  if (pin.type != TC_BIT || !IsPortRegister(pin.text) || GetVariableAddress(pin.text) <= 255) return true;
  ReportError(ERR_TEXT, pin.text + " is out of reach of the " + routines + " routines");
  // Skips the rest of the line, so nothing more of the refused statement is read.
  sb.cursor = sb.lineLength;
  return false;
}
