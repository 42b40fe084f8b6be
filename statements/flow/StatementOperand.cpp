/*
 * Reads operands at the statement cursor for the flow statements and classifies them through the
 * shared State().Resolved, which holds one operand at a time, so a caller uses or copies it before
 * the next read. Single tokens are consumed and resolved with errors reported, while an
 * assignment's first token is only peeked, leaving the cursor on it for whatever compiles the
 * value. Table operands are tried as a value function, then as an expression of several operands,
 * then as one token, and code is emitted only where the value has to be computed.
 */
#include "statements/flow/StatementOperand.h"

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Lexicon.h"
#include "core/RamAllocation.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"

std::optional<std::string> ReadResolvedOperand() {
  const std::optional<std::string> token = ReadRequiredToken();
  if (!token) return std::nullopt;
  // The type is reset first so that the previous operand's type cannot pass for this one if the
  // resolver finds nothing.
  State().Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, *token);
  return token;
}

std::optional<std::string> ConstantRegister(const ResolvedOperand& constant) {
  const std::int64_t address = ConstantAsWritten(constant);
  if (!DataAddressWithinDevice(address)) return std::nullopt;
  return std::to_string(address);
}

bool ReadAssignmentRightSide(char& sign, std::string& value) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (SkipBlanksPeekChar() != '=') {
    ReportError(ERR_TEXT, "Assignment operator '=' missing");
    return false;
  }
  sb.cursor += 1;
  sign = ' ';
  // One sign at most is consumed here; a second one stays at the cursor as part of the value.
  if (const char first = SkipBlanksPeekChar(); first == '-' || first == '~') {
    sign = first;
    sb.cursor += 1;
  }
  if (IsStatementEnd(SkipBlanksPeekChar())) {
    ReportErrorCode(ERR_MISSING_VALUE);
    return false;
  }
  PeekToken();
  value = sb.wordBuffer;
  st.Resolved.type = TC_NOT_FOUND;
  // Resolved without reporting, so a word that is no variable, such as a function name, comes back
  // to the caller as TC_NOT_FOUND without an error.
  ResolveOperand(false, value);
  if (st.Resolved.type == TC_QUOTED) {
    // Text of two characters or more where a number goes.
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return false;
  }
  if (!value.empty() && IsReservedWord(value)) {
    ReportError(ERR_PROTECTED_WORD, value);
    return false;
  }
  return true;
}

bool IsFunctionOperand(const std::string& value, char sign) {
  // CountExpressionOperands also fills Expr.Scan, so it has to run before loneInline is read
  // below. In ABS(A - B) * 2 the function is not alone and the answer is true; ABS(A - B) by
  // itself gives false, even behind a sign, as it is no table function.
  if (value.empty() || !IsInlineCommand(value) || CountExpressionOperands() < 2) return false;
  return !State().Expr.Scan.loneInline || (sign != ' ' && IsTableFunction(value));
}

bool ReadTableOperand(const TableOperandRules& rules, TableOperand& out) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const bool intoW = rules.computedIntoW;
  PeekToken();
  // A copy, because the reads that follow reuse wordBuffer.
  const std::string word = sb.wordBuffer;
  if (!word.empty() && FindMacro(false, word) == 1) {
    ReportError(ERR_MACRO_CALL_POSITION, word);
    return false;
  }
  // A computed byte goes into W or a BYTE temporary, whose name stays valid
  // for the code written after the table is read.
  auto computedByte = [&out, intoW](auto compile) {
    std::string temporary;
    if (!intoW) temporary = AllocTemporary(TC_BYTE);
    const bool done = compile(intoW ? static_cast<std::uint8_t>(TC_W) : static_cast<std::uint8_t>(TC_BYTE), temporary);
    // Released here already, so the caller has no temporary to give back.
    if (!intoW) ReleaseTemporary();
    out.type = TC_BYTE;
    out.name = temporary;
    out.inW = intoW;
    return done;
  };
  // A table function is read as an expression's operand (below), which gives
  // 0 where its table finds nothing: as a value function it would leave its
  // destination, the index's own register, as it was.
  if (!word.empty() && LookupKeyword(word) != kNoKeyword && !IsTableFunction(word)) {
    // If the function compiler declines the word, the cursor returns to this point and the word is
    // read again below as an ordinary operand.
    const std::uint32_t before = sb.cursor;
    ReadToken();
    if (computedByte([&word](std::uint8_t kind, const std::string& name) {
          return CompileBuiltinFunction(word, kind, name, 0);
        }))
      return true;
    sb.cursor = before;
  }
  if (CountExpressionOperands() > 1) {
    // Two BYTE variables holding 200 and 100 add up to 300, which a WORD keeps whole, where a byte
    // would hold 44. A table function standing alone takes its own result type instead.
    std::uint8_t type = st.Expr.Scan.dwordOperand ? TC_DWORD : TC_WORD;
    if (st.Expr.Scan.loneInline && IsTableFunction(word)) type = InlineCommandType(word);
    out.name = AllocTemporary(type);
    CompileExpression(type, out.name, 0);
    ReleaseTemporary();
    out.type = type;
    return true;
  }
  const std::optional<std::string> read = ReadResolvedOperand();
  if (!read) return false;
  const std::string token = *read;
  // Copied rather than referenced, so that resolving done by later calls cannot change it.
  const ResolvedOperand r = st.Resolved;
  switch (r.type) {
  case TC_FLOAT: case TC_FLOAT_CONST: ReportError(ERR_FLOAT_UNSUPPORTED, rules.statement); return false;
  case TC_QUOTED: ReportErrorCode(ERR_QUOTED_NOT_HERE); return false;
  case TC_BYTE_ARRAY:
    sb.wordBuffer = token;
    return computedByte([](std::uint8_t kind, const std::string& name) {
      LoadByteArrayElement(kind, name, 0);
      return true;
    });
  case TC_WORD_ARRAY:
    sb.wordBuffer = token;
    if (!rules.wholeWordElement)
      return computedByte([](std::uint8_t kind, const std::string& name) {
        LoadWordArrayElement(kind, name, 0);
        return true;
      });
    out.name = AllocTemporary(TC_WORD);
    LoadWordArrayElement(TC_WORD, out.name, 0);
    ReleaseTemporary();
    out.type = TC_WORD;
    return true;
  case TC_CONST: case TC_NEG_CONST: case TC_COMPL_CONST:
    // All three constant kinds leave as TC_CONST with a decimal text, so callers test for one type
    // only.
    out.type = TC_CONST;
    out.name = std::to_string(ParseConstantValue(r.text));
    return true;
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_BIT:
    out.type = r.type;
    out.name = r.text;
    out.bit = r.type == TC_BIT ? static_cast<int>(r.size) : 0;
    // The refusal comes after out is filled in, so out means something only when the result is
    // true.
    if (rules.refuseDwordAndBit && (r.type == TC_DWORD || r.type == TC_BIT)) {
      ReportError(ERR_UNSUPPORTED_TYPE, token);
      return false;
    }
    return true;
  case TC_NOT_FOUND: return false; // reported by the resolver
  default: ReportError(ERR_UNSUPPORTED_TYPE, token); return false;
  }
}
