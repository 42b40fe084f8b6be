// POKE address, value: the value brought into W and stored with a direct
// Movwf into the register the address operand names (a variable, or the
// register at a constant address).
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "statements/flow/FlowStatements.h"
#include "core/Symbols.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/OperandLoader.h"
#include "expressions/Expression.h"
#include "statements/flow/StatementOperand.h"

namespace {

inline constexpr ErrorCode ERR_MACRO_HERE = 34;
inline constexpr ErrorCode ERR_QUOTED_STRING = 47;

// The value at the cursor into W.
void LoadPokeValue() {
  CompilerState& st = State();
  // The count comes before any token is consumed, so an expression such as A + 1 is still compiled
  // from its first operand. A single operand goes on to the switch on its type.
  if (CountExpressionOperands() > 1) {
    CompileExpression(TC_W, "", 0);
    return;
  }
  const std::optional<std::string> operand = ReadResolvedOperand();
  if (!operand) return;
  const std::string& token = *operand;
  const ResolvedOperand& r = st.Resolved;
  switch (r.type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_BIT: case TC_FLOAT: case TC_CONST:
    // For a BIT, r.size carries the bit number within the register; the other types pass 0.
    LoadValueInto(' ', r.type, r.text, r.type == TC_BIT ? static_cast<int>(r.size) : 0, TC_W, "", 0);
    break;
  case TC_FLOAT_CONST: LoadFloatConstantToW(r.text); break;
  case TC_LABEL: EmitMovlw("low " + (r.text.empty() ? token : r.text)); break;
  case TC_BYTE_ARRAY:
    // The element loader has no parameter for the array, so its token is put into wordBuffer
    // first.
    st.Statement.wordBuffer = token;
    LoadByteArrayElement(TC_W, "", 0);
    break;
  case TC_WORD_ARRAY:
    st.Statement.wordBuffer = token;
    LoadWordArrayElement(TC_W, "", 0);
    break;
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_STRING); break;
  default: break;
  }
}

} // namespace

void CompilePoke() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  PeekToken();
  if (!sb.wordBuffer.empty() && FindMacro(false, sb.wordBuffer) == 1) {
    ReportError(ERR_MACRO_HERE, sb.wordBuffer);
    return;
  }
  const std::optional<std::string> operand = ReadResolvedOperand();
  if (!operand) return;
  const ResolvedOperand& r = st.Resolved;
  // The address is kept as a string of its own because r refers to the shared State().Resolved,
  // which LoadPokeValue overwrites when it resolves the value. With POKE 32, 5 the text "32" is
  // held here, 5 goes into W, and W is then stored in register 32.
  const std::optional<std::string> address = r.type == TC_CONST ? ConstantRegister(r) : r.text;
  if (!address || !ExpectComma()) return;
  LoadPokeValue();
  MoveWToByte(*address);
  SkipBlanksPeekChar();
}
