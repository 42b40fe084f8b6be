// LOADBIT variable, index, value. A constant index names one bit of one of the
// variable's bytes, written with a single bit move; any other index is worked
// out at run time by the library (expressions/Loadbit.h). A computed index or
// value (an expression, an array element) is held in an expression temporary
// of its own, so that computing the value cannot overwrite the index.
#include <optional>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Moves.h"
#include "expressions/Expression.h"
#include "expressions/Loadbit.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"
#include "statements/io/IoStatements.h"

namespace {

enum class Kind { Var, Bit, Const };

struct Operand {
  Kind kind = Kind::Var;
  std::string text;
  int bit = 0;
};

// The index or the value at the cursor. A computed one goes into a BYTE
// temporary (allocated here, released by the statement).
std::optional<Operand> ReadOperand(int& temporaries) {
  CompilerState& st = State();
  auto computed = [&]() {
    temporaries += 1;
    return AllocTemporary(TC_BYTE);
  };
  if (CountExpressionOperands() > 1) {
    const std::string temp = computed();
    CompileExpression(TC_BYTE, temp, 0);
    return Operand{Kind::Var, temp};
  }
  ReadTokenWithDots();
  const std::string token = st.Statement.wordBuffer;
  if (token.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return std::nullopt;
  }
  ResolvedOperand& r = st.Resolved;
  r.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  switch (r.type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: return Operand{Kind::Var, r.text};
  case TC_BIT: return Operand{Kind::Bit, r.text, static_cast<int>(r.size)};
  case TC_CONST: return Operand{Kind::Const, r.text};
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: {
    const std::string temp = computed();
    st.Statement.wordBuffer = token;
    r.type == TC_BYTE_ARRAY ? LoadByteArrayElement(TC_BYTE, temp, 0) : LoadWordArrayElement(TC_BYTE, temp, 0);
    return Operand{Kind::Var, temp};
  }
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return std::nullopt;
  case TC_NOT_FOUND: return std::nullopt; // reported by the resolver
  default: ReportError(ERR_UNSUPPORTED_TYPE, token); return std::nullopt;
  }
}

// A constant index as the byte of the variable that holds the bit and the bit
// number within it.
std::pair<std::string, int> ConstantBit(const std::string& variable, std::uint8_t type, std::uint32_t index) {
  static const char* const kBytes[] = {"", "H", "HH", "HHH"};
  const std::uint32_t bytes = type == TC_DWORD ? 4 : type == TC_WORD ? 2 : 1;
  const std::uint32_t byte = bytes == 1 ? 0 : std::min(index / 8, bytes - 1);
  return {variable + kBytes[byte], static_cast<int>(index - 8 * byte)};
}

void WriteBit(const Operand& value, const std::string& variable, std::uint8_t type, const Operand& index) {
  if (index.kind == Kind::Const) {
    const auto [byte, bit] = ConstantBit(variable, type, ParseConstantValue(index.text));
    switch (value.kind) {
    case Kind::Const: LoadConstantToBit(ParseConstantValue(value.text) != 0 ? "1" : "0", byte, bit); break;
    case Kind::Bit: MoveBitToBit(value.text, value.bit, byte, bit); break;
    case Kind::Var: MoveByteToBit(value.text, byte, bit); break;
    }
    return;
  }
  const bool bitIndex = index.kind == Kind::Bit;
  switch (value.kind) {
  case Kind::Var:
    bitIndex ? EmitLoadbitVarAtBitIndex(value.text, variable, 0, index.text, index.bit)
             : EmitLoadbitVarAtVarIndex(value.text, variable, 0, index.text);
    break;
  case Kind::Const:
    bitIndex ? EmitLoadbitConstAtBitIndex(value.text, variable, 0, index.text, index.bit)
             : EmitLoadbitConstAtVarIndex(value.text, variable, 0, index.text);
    break;
  case Kind::Bit:
    bitIndex ? EmitLoadbitBitAtBitIndex(value.text, value.bit, variable, 0, index.text, index.bit)
             : EmitLoadbitBitAtVarIndex(value.text, value.bit, variable, 0, index.text);
    break;
  }
}

} // namespace

void CompileLoadbit() {
  CompilerState& st = State();
  EmitSourceLineLabel();
  if (CountExpressionOperands() > 1) {
    ReportErrorCode(ERR_EXPRESSION_HERE);
    return;
  }
  if (RefuseMacroOperand()) return;
  ReadTokenWithDots();
  const std::string token = st.Statement.wordBuffer;
  if (token.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return;
  }
  ResolvedOperand& r = st.Resolved;
  r.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  if (r.type == TC_NOT_FOUND) return;
  if (r.type != TC_BYTE && r.type != TC_WORD && r.type != TC_DWORD) {
    ReportError(ERR_UNSUPPORTED_TYPE, token);
    return;
  }
  const std::string variable = r.text;
  const std::uint8_t type = r.type;

  const std::int32_t depth = st.TemporaryDepth;
  int temporaries = 0;
  std::optional<Operand> index, value;
  if (ExpectComma() && !RefuseMacroOperand()) index = ReadOperand(temporaries);
  if (index && ExpectComma() && !RefuseMacroOperand()) value = ReadOperand(temporaries);
  if (index && value) {
    WriteBit(*value, variable, type, *index);
    CheckEndOfStatement();
  }
  while (st.TemporaryDepth > depth) ReleaseTemporary();
}
