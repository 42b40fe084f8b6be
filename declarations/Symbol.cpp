/*
 * Compiles SYMBOL by checking the new name and then deciding from the value what it stands for. A
 * name in the variable table is tried first, then a constant expression, then a label. The start
 * of the value is remembered, because a constant is folded by scanning it again from there. The
 * lookups leave their results in State().Resolved, so its contents hold only until the next one.
 */
#include "declarations/Symbol.h"

#include <string>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/Tokens.h"
#include "declarations/Dim.h"
#include "declarations/InstructionNames.h"
#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"

namespace {


StatementBuffer& Buffer() { return State().Statement; }

// ".5" and "1.5" pass; "5" has no point, and a name with a dotted part starts with neither a digit
// nor a point.
bool IsFloatLiteral(const std::string& token) {
  return !token.empty() && (IsDigit(token[0]) || token[0] == '.') &&
         token.find('.') != std::string::npos;
}

// Words that name something of the compiler or the assembler.
bool IsProtected(const std::string& word) {
  const std::int32_t token = LookupKeyword(word);
  // These three are refused whatever their keyword class.
  if (token == TK_MAX || token == TK_MIN || token == TK_REV) return true;
  const std::int32_t cls = State().KeywordClass;
  return token != kNoKeyword && (cls == KC_STATEMENT || cls == KC_FUNCTION || cls == KC_SPECIAL || cls == KC_ASSEMBLER);
}

// A named constant of the constant expression at the position.
void DeclareConstantFrom(const std::string& alias, std::uint32_t from) {
  StatementBuffer& sb = Buffer();
  const bool isFloat = HasFloatOperand(from);
  // The caller has already read the first token, so the cursor goes back for the evaluator to see
  // the whole expression.
  sb.cursor = from;
  if (isFloat) {
    EvaluateFloatConstantExpression();
    // The type is not an argument of DeclareConstant; it is put in Resolved first, here and in the
    // integer case below.
    State().Resolved.type = TC_FLOAT_CONST;
    DeclareConstant(alias, State().Resolved.text);
    return;
  }
  const ExactConstant value = EvaluateExactConstantExpression();
  State().Resolved.type = TC_CONST;
  DeclareConstant(alias, ConstantText(value.pattern), value.value);
}

// An alias of the variable V found in the table, of a part or bit of it, or
// a constant when V is a named constant or starts an expression.
void DeclareFromVariable(const std::string& alias, const std::string& v, std::uint32_t from) {
  StatementBuffer& sb = Buffer();
  const char next = SkipBlanksPeekChar();
  if (next == '.' && sb.InsideLine()) {
    // The dot's place is kept so that the cursor can return to it when neither a part name nor a
    // bit follows.
    const std::uint32_t dot = sb.cursor++;
    ReadToken();
    const std::string part = sb.wordBuffer;
    if (!part.empty() && IsNameStart(part[0])) {
      DeclareModifierAlias(alias, v, part);
      return;
    }
    if (!part.empty() && (IsValueStart(part[0]) || sb.lastWasQuoted)) {
      DeclareBitAlias(alias, v, part);
      return;
    }
    sb.cursor = dot;
  }
  std::string name = v;
  FindVariable(true, name);
  // A named constant, or a variable followed by more of an expression (its
  // address then takes part, as in any constant expression): a new constant.
  const bool expression = sb.InsideLine() && !IsStatementEnd(next) && IsOperatorChar(next);
  // With V in the table, "V + 1" stops at '+' and is folded from its start, while V alone falls
  // through to a plain alias.
  if (State().Resolved.type == TC_CONST || expression) {
    DeclareConstantFrom(alias, from);
    return;
  }
  DeclareAlias(alias, v);
}

}  // namespace

bool HasFloatOperand(std::uint32_t from) {
  const StatementBuffer& sb = Buffer();
  // FindVariable overwrites Resolved, so it is saved here and put back, leaving this test without
  // effect on the caller's operand.
  const ResolvedOperand saved = State().Resolved;
  bool found = false;
  std::string token;
  // Runs up to and including lineLength, since a token is tested only when a character outside it
  // is met; otherwise one ending the line would be missed.
  for (std::uint32_t i = from; i <= sb.lineLength && !found; ++i) {
    const char c = sb.Upper(i);
    // The point belongs to the token so that "1.5" stays whole.
    const bool part = IsNameChar(c) || c == '.' || c == '#';
    if (part && c != '"') {
      token += c;
      continue;
    }
    if (IsFloatLiteral(token)) found = true;
    else if (!token.empty() && IsNameStart(token[0]) && FindVariable(false, token))
      found = State().Resolved.type == TC_FLOAT_CONST;
    token.clear();
    // In "3,1.5" the result is false: 3 has no point, and the comma ends the scan before 1.5.
    if (IsStatementEnd(c) || c == ',') break;
  }
  State().Resolved = saved;
  return found;
}

void CompileSymbol() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  st.Resolved.text.clear();
  st.Resolved.sourceName.clear();
  if (sb.statementLabel) {
    ReportError(ERR_TEXT, "Labels not allowed with SYMBOL statement");
    return;
  }
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (word.empty()) {
    ReportError(ERR_TEXT, "Missing Alias name");
    return;
  }
  // Tested on the word as written, before MangleName can change it.
  if (IsProtected(word)) {
    RefuseKeywordName(word);
    return;
  }
  ReadToken();
  std::string alias = sb.wordBuffer;
  MangleName(alias);
  // A one-letter name is written with a leading '_' and never meets the
  // assembler's words.
  if (IsInstructionName(alias)) {
    RefuseKeywordName(word);
    return;
  }
  // From pass 4 on, a name already in the table is accepted.
  if (st.CompilePass <= 3 && FindVariable(false, alias)) {
    ReportError(ERR_TEXT, "Duplicate Declaration '" + alias + "' ");
    return;
  }

  if (SkipBlanksPeekChar() == '=') ++sb.cursor;
  const std::uint32_t start = sb.cursor;
  const char c = SkipBlanksPeekChar();
  ReadToken();
  const std::string value = sb.wordBuffer;
  const bool quoted = sb.lastWasQuoted;
  // An expression may open with '(' or '.', which can leave the token empty, so only other empty
  // values count as missing.
  if (value.empty() && c != '(' && c != '.') {
    ReportError(ERR_TEXT, "Missing Alias name");
    return;
  }

  std::string mangled = value;
  MangleName(mangled);
  // A quoted value skips the table, so a character that is also a variable's name remains a
  // constant.
  if (!quoted && !value.empty() && FindVariable(false, mangled)) {
    DeclareFromVariable(alias, mangled, start);
  } else if (quoted || (!value.empty() && IsValueStart(value[0])) || c == '.' || c == '(' ||
             c == '-' || c == '~') {
    DeclareConstantFrom(alias, start);
  } else if (FindLabel(false, value) == 1) {
    // Labels are looked up by the name as written, not the mangled one used for variables.
    DeclareAlias(alias, value);
  } else {
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(true, value);
    ReportError(ERR_TEXT, "Symbol declaration missing or incorrect");
    return;
  }
  SkipBlanksPeekChar();
}
