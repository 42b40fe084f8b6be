// SELECT CASE (see Select.h for the language).
//
// Labels, in the order made: the end label (where every body but the last
// leaves to), the false label of the current CASE line (where its tests go
// when none holds: the next CASE line's tests), the skip label placed at
// ENDSELECT (the false label itself until CASE ELSE makes a new one), and per
// CASE line the list label at the start of its body, which the items before
// the last jump to when they hold.
//
// A CASE line's items but the last jump to the body when they hold; the last
// jumps to the false label when it does not. A range that is not the last
// item tests its low end against a label of its own, placed after its high
// end's test.
#include "statements/conditions/Select.h"

#include <string_view>

#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/Macro.h"
#include "declarations/String_functions.h"
#include "expressions/Expression.h"
#include "expressions/InlineOperand.h"
#include "expressions/Interpreter.h"
#include "expressions/OperandLoader.h"
#include "operators/Comparisons.h"
#include "state/CompilerState.h"
#include "statements/conditions/BlockLabels.h"
#include "statements/conditions/BlockStatements.h"
#include "statements/conditions/ConditionOperands.h"
#include "statements/flow/StatementOperand.h"

namespace {

inline constexpr ErrorCode ERR_INLINE_COMMAND_POSITION = 68;   // "Inline Commands not supported at this position"
inline constexpr ErrorCode REMINDER_COMPARED_AS = 35;          // "This comparison will always be carried out as a ..."

// An operand or a CASE value as the comparisons take it.
struct SelectValue {
  std::string text;          // a variable, a temporary or a constant's text
  std::uint8_t type = TC_NOT_FOUND;
  int bit = 0;
  // '-' or '~' before a constant, whose text is then its magnitude (a
  // negative named or folded constant has '-'): applied in each comparison
  // at the width of the operand beside it, as a condition applies it.
  char sign = ' ';
  // An integer constant's value as the program gives it (a number, a named
  // constant or a constant expression; the sign before it applied, '~' as
  // -v - 1), which a DWORD's range is checked on.
  std::int64_t value = 0;
};

struct SelectBlock {
  std::uint32_t lineNumber = 0;
  std::string fileName;
  std::string endLabel, falseLabel, skipLabel;
  SelectValue operand;
  int caseLines = 0;
  bool valuesSeen = false;
  bool elseSeen = false;
  bool failed = false;  // an error: the rest of the block is compiled without tests
};

std::string Letter(std::uint8_t type) {
  switch (type) {
  case TC_BYTE: return "B";
  case TC_WORD: return "W";
  case TC_DWORD: return "D";
  case TC_FLOAT: return "F";
  case TC_BIT: return "T";
  case TC_CONST: case TC_FLOAT_CONST: return "C";
  case TC_QUOTED: return "Q";
  case TC_LABEL: return "L";
  default: return "";
  }
}

// The temporary an expression is computed into: FLOAT or DWORD when one of
// its operands is, else WORD.
std::uint8_t ExpressionType() {
  const ExpressionScan& scan = State().Expr.Scan;
  return scan.floatOperand ? TC_FLOAT : scan.dwordOperand ? TC_DWORD : TC_WORD;
}

// A new temporary of the type: for the SELECT operand a held one, which
// keeps its value over the statements written before the first CASE (they
// may call a subroutine whose expressions use the temporaries' stack from
// its bottom).
std::string NewTemporary(bool isValue, std::uint8_t type) {
  return isValue ? AllocTemporary(type) : AllocHeldTemporary(type);
}

// An integer constant as the conditions read it.
SelectValue FromConstantOperand(const ConditionOperand& constant) {
  SelectValue out{constant.text, TC_CONST, 0, constant.sign};
  out.value = constant.value;
  return out;
}

// Loads what stands at the cursor into a new temporary of the type.
bool IntoTemporary(bool isValue, std::uint8_t type, SelectValue& out) {
  out = {NewTemporary(isValue, type), type, 0, ' '};
  return LoadNextOperand(type, out.text, 0);
}

// Compiles the SELECT operand (isValue false) or one CASE value at the cursor.
// A temporary made for a CASE value is released once it is filled (the
// comparison that reads it follows at once); the operand's stays reserved.
bool CompileSelectOperand(bool isValue, SelectValue& out) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::int32_t depth = st.TemporaryDepth;
  const char c = SkipBlanksPeekChar();
  const std::uint32_t start = sb.cursor;
  PeekToken();
  const std::string word = sb.wordBuffer;
  const bool quoted = c == '"';

  const auto release = [&](bool ok) {
    if (isValue)
      while (st.TemporaryDepth > depth) ReleaseTemporary();
    return ok;
  };

  if (!word.empty() && !quoted && FindMacro(false, word) == 1) {
    ReadToken();
    if (isValue) {
      ReportError(ERR_MACRO_CALL_POSITION, word);
      return false;
    }
    const std::uint8_t type = st.Macros.CurrentMacroType;
    out = {NewTemporary(false, type), type, 0, ' '};
    InvokeMacro(1, word, type, out.text, 0);
    return true;
  }
  // A table function followed by more of an expression is an operand of it
  // (below); alone it gives 0 where its table finds nothing.
  const bool tableInExpression = !isValue && !quoted && IsTableFunction(word) && IsFunctionOperand(word, ' ');
  if (!word.empty() && !quoted && LookupKeyword(word) >= 0 && IsInlineCommand(word) && !tableInExpression) {
    if (isValue) {
      ReportErrorCode(ERR_INLINE_COMMAND_POSITION);
      return false;
    }
    ReadToken();
    out = {NewTemporary(false, TC_WORD), TC_WORD, 0, ' '};
    if (!CompileFunctionAsOperand(word, TC_WORD, out.text)) return false;
    ReportReminder(REMINDER_COMPARED_AS, "WORD");
    return !sb.lineHasError;
  }

  if (CountExpressionOperands() <= 1) {
    const char seen = SkipSign();
    const char sign = seen == '-' || seen == '~' ? seen : ' ';
    const std::optional<std::string> read = ReadResolvedOperand();
    if (!read) return false;
    const ResolvedOperand r = st.Resolved;
    switch (r.type) {
    case TC_FLOAT_CONST:
      // The sign belongs to this constant alone, kept beside its magnitude
      // until a comparison knows the operand it stands beside; a named
      // one's text carries its own.
      if (sign == '~') {
        ReportError(ERR_FLOAT_UNSUPPORTED, "compliment");
        return false;
      }
      out = {r.text, r.type, 0, sign == '-' ? '-' : ' '};
      if (!out.text.empty() && out.text[0] == '-') {
        out.text.erase(0, 1);
        out.sign = out.sign == '-' ? ' ' : '-';
      }
      return true;
    case TC_CONST:
    case TC_NEG_CONST:
    case TC_COMPL_CONST: {
      ConditionOperand constant;
      IntegerConstantOperand(r, sign, constant);
      out = FromConstantOperand(constant);
      return true;
    }
    case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_FLOAT: case TC_BIT:
      if (sign == ' ') {
        out = {r.text, r.type, r.type == TC_BIT ? static_cast<int>(r.size) : 0, ' '};
        return true;
      }
      if (sign == '~' && r.type == TC_FLOAT) {
        ReportError(ERR_FLOAT_UNSUPPORTED, "compliment");
        return false;
      }
      sb.cursor = start;
      return release(IntoTemporary(isValue, r.type == TC_BIT ? std::uint8_t{TC_BYTE} : r.type, out));
    case TC_BYTE_ARRAY:
    case TC_WORD_ARRAY:
      sb.cursor = start;
      return release(IntoTemporary(isValue, r.type == TC_BYTE_ARRAY ? TC_BYTE : TC_WORD, out));
    case TC_LABEL:
      if (sign != ' ') {
        ReportError(ERR_TEXT, "Cannot precede a label name with a sign or compliment");
        return false;
      }
      sb.cursor = start;
      return release(IntoTemporary(isValue, TC_WORD, out));
    case TC_NOT_FOUND:
      return false;  // reported by the resolver
    default:
      out = {r.text, r.type, 0, ' '};
      return true;
    }
  }

  // An expression: folded when every operand is a constant.
  CountExpressionOperands();
  if (st.Expr.Scan.integerFold) {
    const ExactConstant folded = EvaluateExactConstantExpression();
    sb.cursor -= 1;  // the evaluator reads one character ahead
    out = FromConstantOperand(ConstantOperand(folded.value, false));
    return !sb.lineHasError;
  }
  return release(IntoTemporary(isValue, ExpressionType(), out));
}

// The relation written before a CASE value; "" after reporting a lone "!".
std::string ReadCaseRelation() {
  StatementBuffer& sb = State().Statement;
  const char c = SkipBlanksPeekChar();
  if (c != '=' && c != '<' && c != '>' && c != '!') return "E";
  ++sb.cursor;
  const char d = sb.Upper(sb.cursor);
  const auto two = [&](const char* code) {
    ++sb.cursor;
    return std::string(code);
  };
  switch (c) {
  case '!': if (d == '=') return two("NE"); break;
  case '<':
    if (d == '>') return two("NE");
    if (d == '=') return two("LE");
    return "L";
  case '>': if (d == '=') return two("GE"); return "G";
  case '=':
    if (d == '>') return two("GE");
    if (d == '<') return two("LE");
    if (d == '=') return two("E");
    return "E";
  default: break;
  }
  ReportError(ERR_TEXT, "Unknown operator for CASE");
  return "";
}

// A constant beside a DWORD lies in the DWORD's range, however it is
// written; false after reporting one that does not.
bool FitsDword(const std::string& relation, const SelectValue& constant, const SelectValue& other) {
  if (other.type != TC_DWORD) return true;
  if (constant.type == TC_FLOAT_CONST) return DwordConstantInRange(relation, constant.text, constant.sign);
  return constant.type != TC_CONST || DwordConstantInRange(relation, constant.value);
}

// The SELECT operand against one CASE value, each sign written before a
// constant applied to that constant alone, as in the condition
// `operand relation value`.
void Compare(const SelectBlock& block, int form, const std::string& relation, const SelectValue& value,
             const std::string& label) {
  ConditionContext& cc = State().Condition;
  cc.CompareLetters[1] = Letter(block.operand.type);
  cc.CompareLetters[2] = Letter(value.type);
  cc.CompareLetters[3] = relation;
  cc.CompareKey = relation + cc.CompareLetters[1] + cc.CompareLetters[2];
  const auto asCondition = [](const SelectValue& v) {
    const std::string letter = Letter(v.type);
    return ConditionOperand{v.text, v.bit, letter.empty() ? '?' : letter[0], v.sign};
  };
  ConditionOperand left = asCondition(block.operand), right = asCondition(value);
  const char signMark = ApplyConstantSigns(left, right);
  CompileComparison(form, cc.CompareKey, left.text, left.bit, right.text, right.bit, label, signMark);
}

// CASE ELSE: the body before it leaves the block (TCASE: runs on into it),
// and what no CASE caught arrives here.
void CompileCaseElse(SelectBlock& block, bool tcase) {
  ReadToken();
  EmitSourceLineLabel();
  const std::string next = NewBlockLabel();
  block.skipLabel = next;
  // Before the first CASE there is no body to leave: the lines there run on
  // into the ELSE body.
  if (!tcase && block.caseLines > 1) EmitBlockJump(next);
  PlaceBlockLabel(block.falseLabel);
  block.elseSeen = true;
  State().Statement.statementKeyword.clear();
}

// The items of a valued CASE line, up to the end of its statement.
void CompileCaseItems(SelectBlock& block, bool tcase, const std::string& listLabel) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  block.valuesSeen = true;
  if (block.caseLines > 1) {
    const std::string next = NewBlockLabel();
    block.skipLabel = next;
    if (!tcase) EmitBlockJump(block.endLabel);
    PlaceBlockLabel(block.falseLabel);
    block.falseLabel = next;
  }
  bool listed = false;  // an item before the last jumped to the list label
  for (;;) {
    const std::string relation = ReadCaseRelation();
    SelectValue low;
    if (relation.empty() || !CompileSelectOperand(true, low)) {
      block.failed = true;
      return;
    }
    EmitSourceLineLabel();
    PeekToken();
    const bool range = sb.wordBuffer == "TO";
    SelectValue high;
    if (range) {
      ReadToken();
      if (!CompileSelectOperand(true, high)) {
        block.failed = true;
        return;
      }
    }
    const std::string kind = range ? "GE" : relation;
    if (!FitsDword(kind, low, block.operand) || !FitsDword(kind, block.operand, low) ||
        (range && (!FitsDword(kind, high, block.operand) || !FitsDword(kind, block.operand, high)))) {
      block.failed = true;
      return;
    }
    const bool last = SkipBlanksPeekChar() != ',';
    if (range && last) {
      Compare(block, 2, "GE", low, block.falseLabel);
      Compare(block, 2, "LE", high, block.falseLabel);
    } else if (range) {
      const std::string below = NewBlockLabel();
      Compare(block, 2, "GE", low, below);
      Compare(block, 3, "LE", high, listLabel);
      PlaceBlockLabel(below);
    } else {
      Compare(block, last ? 2 : 3, relation, low, last ? block.falseLabel : listLabel);
    }
    listed = listed || !last;
    if (!ExpectCommaOrEnd()) {
      block.failed = true;
      return;
    }
    // A comma asks for another item, even at the statement's end.
    if (last) break;
  }
  if (listed) PlaceBlockLabel(listLabel);
}

void CompileCaseLine(SelectBlock& block, bool tcase) {
  StatementBuffer& sb = State().Statement;
  ++block.caseLines;
  if (block.elseSeen) {
    ReportError(ERR_TEXT, "CASE cannot follow CASE ELSE in the same SELECT block");
    block.failed = true;
  }
  if (block.failed) {
    sb.cursor = sb.lineLength;
    return;
  }
  const std::string listLabel = NewBlockLabel();
  SkipBlanksPeekChar();
  PeekToken();
  if (sb.wordBuffer == "ELSE") {
    CompileCaseElse(block, tcase);
    return;
  }
  CompileCaseItems(block, tcase, listLabel);
  if (block.failed) sb.cursor = sb.lineLength;
  sb.statementKeyword.clear();
}

// Catches "CASE 1, ELSE", which the item reader would take for a value.
bool ElseAfterComma() {
  const StatementBuffer& sb = State().Statement;
  std::string line;
  for (std::uint32_t i = sb.cursor; i < sb.lineLength && sb.Upper(i) != ':'; ++i) line += sb.Upper(i);
  std::size_t comma = line.find(',');
  while (comma != std::string::npos) {
    std::size_t at = line.find_first_not_of(" \t", comma + 1);
    if (at != std::string::npos && line.compare(at, 4, "ELSE") == 0 &&
        (at + 4 == line.size() || !IsNameChar(line[at + 4])))
      return true;
    comma = line.find(',', comma + 1);
  }
  return false;
}

} // namespace

void CompileSelect(std::uint32_t lineNumber, const std::string& fileName, const std::string&) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  SelectBlock block;
  block.lineNumber = lineNumber;
  block.fileName = fileName;
  const std::int32_t depth = st.TemporaryDepth;
  EmitSourceLineLabel();
  block.endLabel = NewBlockLabel();
  block.falseLabel = block.skipLabel = NewBlockLabel();

  PeekToken();
  if (sb.wordBuffer == "CASE" || sb.wordBuffer == "TCASE") ReadToken();
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (word == "LEFT$" || word == "RIGHT$" || word == "MID$") {
    ReadToken();
    word == "LEFT$" ? ReportLeftStrUnsupported() : word == "RIGHT$" ? ReportRightStrUnsupported()
                                                                     : ReportMidStrUnsupported();
    block.failed = true;
  } else if (!CompileSelectOperand(false, block.operand) || CheckEndOfStatement()) {
    block.failed = true;
  }

  sb.statementKeyword.clear();
  CompileBlockBody(block.endLabel);
  for (;;) {
    const std::string keyword = sb.statementKeyword;
    if (keyword == "ENDSELECT") break;
    if (keyword != "CASE" && keyword != "TCASE") {
      // The end of the source, or a closing word of an enclosing block.
      ReportConditionError("SELECT without corresponding ENDSELECT", block.fileName, block.lineNumber);
      st.TemporaryDepth = depth;
      return;
    }
    if (!block.failed && ElseAfterComma()) {
      ++block.caseLines;
      ReportError(ERR_TEXT, "Cannot use ELSE as part of muliple Conditions");
      block.failed = true;
    } else {
      CompileCaseLine(block, keyword == "TCASE");
    }
    sb.statementKeyword.clear();
    CompileBlockBody(block.endLabel);
  }
  if (!block.failed) {
    EmitSourceLineLabel();
    PlaceBlockLabel(block.skipLabel);
    // Bodies may leave through the end label even when no CASE had values.
    PlaceBlockLabel(block.endLabel);
  }
  st.TemporaryDepth = depth;
  ContinueAfterCloser("SELECT");
}
