// SETBIT, CLEARBIT and GETBIT on a bit of a BYTE, WORD or DWORD variable by
// its index, and ROL and ROR through the carry.
//
// A constant index is one bit instruction on the byte that holds the bit; an
// index beyond the variable's bits is an error, since the assembler would
// quietly take another bit. Any other index is counted out at run time in
// GEN (W on the 16-bit core) by the rotate loops of emit/.
#include <cstdint>
#include <optional>
#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"
#include "statements/io/IoOperands.h"
#include "statements/io/IoStatements.h"

namespace {

const char* const kByteSuffix[] = {"", "H", "HH", "HHH"};

int BytesOf(std::uint8_t type) { return type == TC_DWORD ? 4 : type == TC_WORD ? 2 : 1; }

struct Variable {
  std::string name;
  std::uint8_t type = TC_BYTE;
};

// The variable operand of SETBIT, CLEARBIT and GETBIT.
std::optional<Variable> ReadBitVariable() {
  if (RefuseMacroOperand()) return std::nullopt;
  if (CountExpressionOperands() > 1) {
    ReportErrorCode(ERR_EXPRESSION_HERE);
    return std::nullopt;
  }
  const auto token = ReadResolvedOperand();
  if (!token) return std::nullopt;
  const ResolvedOperand& r = State().Resolved;
  if (r.type == TC_NOT_FOUND) return std::nullopt;
  if (r.type != TC_BYTE && r.type != TC_WORD && r.type != TC_DWORD) {
    ReportError(ERR_UNSUPPORTED_TYPE, *token);
    return std::nullopt;
  }
  return Variable{r.text, r.type};
}

struct ConstantIndex {
  bool constant = false; // a single integer constant
  bool failed = false;
  std::string byte;
  int bit = 0;
};

// Looks at the index after the comma. A constant is consumed and turned into
// the byte and bit it names; anything else leaves the cursor on it.
ConstantIndex ReadConstantIndex(const Variable& v) {
  CompilerState& st = State();
  ConstantIndex result;
  if (RefuseMacroOperand()) {
    result.failed = true;
    return result;
  }
  if (CountExpressionOperands() > 1) return result;
  const std::uint32_t mark = st.Statement.cursor;
  ReadTokenWithDots();
  const std::string token = st.Statement.wordBuffer;
  if (token.empty()) {
    ReportErrorCode(ERR_MISSING_VALUE);
    result.failed = true;
    return result;
  }
  const std::uint8_t keptType = st.Resolved.type;
  const std::string keptText = st.Resolved.text;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(false, token);
  const ResolvedOperand r = st.Resolved;
  st.Resolved.type = keptType;
  st.Resolved.text = keptText;
  if (r.type == TC_QUOTED) {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    result.failed = true;
    return result;
  }
  if (r.type != TC_CONST) {
    st.Statement.cursor = mark;
    return result;
  }
  const std::uint32_t index = ParseConstantValue(r.text);
  if (index >= 8u * static_cast<std::uint32_t>(BytesOf(v.type))) {
    ReportErrorCode(ERR_BIT_RANGE);
    result.failed = true;
    return result;
  }
  result.constant = true;
  result.byte = v.name + kByteSuffix[index / 8];
  result.bit = static_cast<int>(index % 8);
  return result;
}

// A run-time index into the counter the rotate loops take.
bool LoadRunTimeIndex() {
  EnsureSystemVariable("GEN");
  return IsCore16() ? LoadNextOperand(TC_W, "", 0) : LoadNextOperand(TC_BYTE, "GEN", 0);
}

void SetOrClearBit(bool set) {
  EnsureSystemVariable("GEN");
  EnsureSystemVariable("ZQ0");
  EmitSourceLineLabel();
  const auto v = ReadBitVariable();
  if (!v || !ExpectComma()) return;
  const ConstantIndex index = ReadConstantIndex(*v);
  if (index.failed) return;
  if (index.constant) {
    LoadConstantToBit(set ? "1" : "0", index.byte, index.bit);
  } else {
    if (!LoadRunTimeIndex()) return;
    switch (v->type) {
    case TC_BYTE: set ? SetVariableBitByte(v->name) : ClearVariableBitByte(v->name); break;
    case TC_WORD: set ? SetVariableBitWord(v->name) : ClearVariableBitWord(v->name); break;
    default: set ? SetVariableBitDword(v->name) : ClearVariableBitDword(v->name); break;
    }
  }
  CheckEndOfStatement();
}

// The result in W (0 or 1) into the destination by its kind; W and the array
// kinds keep it in W for the caller.
void StoreBitResult(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  switch (kind) {
  case TC_BYTE: MoveWToByte(name); break;
  case TC_WORD: MoveWToWord(name); break;
  case TC_DWORD: MoveWToDword(name); break;
  case TC_FLOAT: MoveWToFloat(name); break;
  case TC_BIT: MoveWToBit(name, bit); break;
  default: break;
  }
}

void StoreConstantBit(const std::string& byte, int bit, std::uint8_t kind, const std::string& name,
                      std::uint8_t destinationBit) {
  switch (kind) {
  case TC_BYTE: MoveBitToByte(byte, bit, name); break;
  case TC_WORD: MoveBitToWord(byte, bit, name); break;
  case TC_DWORD: MoveBitToDword(byte, bit, name); break;
  case TC_FLOAT: MoveBitToFloat(byte, bit, name); break;
  case TC_BIT: MoveBitToBit(byte, bit, name, destinationBit); break;
  default: MoveBitToW(byte, bit); break;
  }
}

} // namespace

void CompileSetbit() { SetOrClearBit(true); }
void CompileClearbit() { SetOrClearBit(false); }

void CompileGetbit(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  const std::uint8_t keptType = st.Resolved.type;
  EnsureSystemVariable("GEN");
  EnsureSystemVariable("ZQ0");
  const bool parenthesised = SkipOpenParen();
  const auto v = ReadBitVariable();
  const auto finish = [&] {
    if (parenthesised) {
      if (SkipBlanksPeekChar() == ')')
        st.Statement.cursor += 1;
      else
        ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
    }
    st.Resolved.type = keptType;
  };
  if (!v) return finish();
  const std::uint32_t afterVariable = st.Statement.cursor;
  if (!ExpectComma()) return finish();
  const ConstantIndex index = ReadConstantIndex(*v);
  if (index.failed) return finish();
  if (index.constant) {
    StoreConstantBit(index.byte, index.bit, kind, name, bit);
    return finish();
  }
  // The variable's copy is rotated, so it is made before the index is loaded
  // (the index may be an expression that uses the scratch registers' bytes).
  st.Statement.cursor = afterVariable;
  switch (v->type) {
  case TC_BYTE: MoveByteToByte(v->name, "ZQ0"); break;
  case TC_WORD:
    EnsureSystemVariable("ZQ0H");
    MoveWordToWord(v->name, "ZQ0");
    break;
  default:
    for (const char* s : {"ZQ0H", "ZQ0HH", "ZQ0HHH"}) EnsureSystemVariable(s);
    MoveDwordToDword(v->name, "ZQ0");
    break;
  }
  ExpectComma();
  if (!LoadRunTimeIndex()) return finish();
  switch (v->type) {
  case TC_BYTE: GetVariableBitByte(TC_BYTE); break;
  case TC_WORD: GetVariableBitWord(TC_BYTE); break;
  default: GetVariableBitDword(TC_BYTE); break;
  }
  StoreBitResult(kind, name, bit);
  finish();
}

void CompileRolRor(int direction) {
  CompilerState& st = State();
  const char* word = direction == 0 ? "ROL" : "ROR";
  EmitSourceLineLabel();
  if (RefuseMacroOperand()) return;
  if (CountExpressionOperands() > 1) {
    ReportErrorCode(ERR_EXPRESSION_HERE);
    return;
  }
  const auto token = ReadResolvedOperand();
  if (!token) return;
  const ResolvedOperand r = st.Resolved;
  if (r.type == TC_NOT_FOUND) return;
  if (r.type != TC_BYTE && r.type != TC_WORD && r.type != TC_DWORD) {
    const std::string shown = r.type == TC_BIT ? *token : r.text;
    ReportError(ERR_TEXT, "'" + shown + "' is an unsupported variable type for " + word);
    return;
  }
  if (SkipBlanksPeekChar() == ',') {
    st.Statement.cursor += 1;
    if (RefuseMacroOperand()) return;
    PeekWord();
    const std::string carry = st.Statement.wordBuffer;
    if (carry == "SET" || carry == "CLEAR") {
      ReadToken();
      carry == "SET" ? EmitSetc() : EmitClrc();
    } else if (CountExpressionOperands() > 1) {
      CompileExpression(TC_W, "WREG", 0);
      MoveWToBit("STATUS", 0);
    } else {
      const auto value = ReadResolvedOperand();
      if (!value) return;
      const ResolvedOperand c = st.Resolved;
      switch (c.type) {
      case TC_CONST: ParseConstantValue(c.text) != 0 ? EmitSetc() : EmitClrc(); break;
      case TC_BYTE: case TC_WORD: case TC_DWORD: MoveByteToBit(c.text, "STATUS", 0); break;
      case TC_BIT: MoveBitToBit(c.text, static_cast<int>(c.size), "STATUS", 0); break;
      case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return;
      default: break;
      }
    }
  }
  const int bytes = BytesOf(r.type);
  for (int i = 0; i < bytes; ++i) {
    const int byte = direction == 0 ? i : bytes - 1 - i;
    direction == 0 ? EmitRlf(r.text + kByteSuffix[byte], 1) : EmitRrf(r.text + kByteSuffix[byte], 1);
  }
  CheckEndOfStatement();
}
