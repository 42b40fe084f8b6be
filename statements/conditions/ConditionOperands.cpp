/*
 * Turns the text at the condition's TokenMark into one ConditionOperand and, in the last
 * functions, settles the signs of constants once both sides of a relation are known.
 * ReadConditionOperand picks one of four readers: macro, lone function, expression or single
 * operand. Each fills the same record, either directly or with the name of a freshly allocated
 * temporary. They share the statement cursor, the pending cast and the last expression scan
 * through the compiler state, so the operand must be counted before the expression reader runs.
 * Signs wait in the record because the width of a '~' depends on the operand on the other side.
 */
#include "statements/conditions/ConditionOperands.h"

#include <string_view>

#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/Macro.h"
#include "declarations/String_functions.h"
#include "expressions/Expression.h"
#include "expressions/Float_interpreter.h"
#include "expressions/InlineOperand.h"
#include "expressions/Interpreter.h"
#include "expressions/OperandLoader.h"
#include "state/CompilerState.h"
#include "statements/conditions/BlockLabels.h"
#include "statements/flow/StatementOperand.h"

namespace {

ConditionContext& Context() { return State().Condition; }

// The type of the temporary a value function's result goes into when the
// function is the whole operand.
struct FunctionOperandRow {
  std::string_view keyword;
  std::uint8_t type;
};

// COS, SIN and SQR are absent because their type depends on a declare; FunctionOperandType tests
// them before it searches this table.
constexpr FunctionOperandRow kFunctionOperands[] = {
    {"INKEY", TC_BYTE},    {"RSIN", TC_BYTE},     {"HRSIN", TC_BYTE},   {"HRSIN2", TC_BYTE},   {"PEEK", TC_BYTE},
    {"SHIN", TC_BYTE},     {"SHIFTIN", TC_BYTE},  {"OREAD", TC_BYTE},   {"RANDOM", TC_WORD},   {"TAN", TC_FLOAT},
    {"LOG", TC_FLOAT},     {"LOG10", TC_FLOAT},   {"ATAN", TC_FLOAT},   {"ASIN", TC_FLOAT},    {"ACOS", TC_FLOAT},
    {"EXP", TC_FLOAT},     {"POW", TC_FLOAT},     {"ABS", TC_WORD},     {"VAL", TC_DWORD},     {"LEN", TC_BYTE},
    {"STRCMP", TC_BYTE},   {"DCD", TC_WORD},      {"NCD", TC_BYTE},     {"DIV32", TC_WORD},    {"CREAD", TC_WORD},
    {"DIG", TC_BYTE},      {"EREAD", TC_BYTE},    {"READ", TC_BYTE},    {"LREAD", TC_WORD},    {"LOOKUP", TC_BYTE},
    {"LCDREAD", TC_BYTE},  {"LOOKDOWN", TC_BYTE}, {"LOOKUPL", TC_WORD}, {"LOOKDOWNL", TC_WORD}, {"BUSIN", TC_BYTE},
    {"HBUSIN", TC_BYTE},   {"ADIN", TC_WORD},     {"PIXEL", TC_BYTE},   {"PULSIN", TC_WORD},   {"POT", TC_BYTE},
    {"GETBIT", TC_BYTE},   {"COUNTER", TC_WORD},  {"RCIN", TC_WORD},
};

std::uint8_t FunctionOperandType(const std::string& word) {
  const DeclareSettings& d = State().Declare;
  if (word == "COS") return d.QUIRN_COMPATIBLE_COS ? TC_BYTE : TC_FLOAT;
  if (word == "SIN") return d.QUIRN_COMPATIBLE_SIN ? TC_BYTE : TC_FLOAT;
  if (word == "SQR") return d.QUIRN_COMPATIBLE_SQR ? TC_BYTE : TC_FLOAT;
  for (const FunctionOperandRow& row : kFunctionOperands)
    if (row.keyword == word) return row.type;
  // An inline command without a row above supplies its own type; any other word yields
  // TC_NOT_FOUND, which FunctionOperand turns into an error.
  return IsInlineCommand(word) ? InlineCommandType(word) : static_cast<std::uint8_t>(TC_NOT_FOUND);
}

// The letter names the operand's type in the comparison. Every form of numeric constant becomes
// 'C', so its sign has to travel separately in the operand record.
char LetterOf(std::uint8_t type) {
  switch (type) {
  case TC_BYTE: return 'B';
  case TC_WORD: return 'W';
  case TC_DWORD: return 'D';
  case TC_FLOAT: return 'F';
  case TC_BIT: return 'T';
  case TC_CONST:
  case TC_NEG_CONST:
  case TC_COMPL_CONST:
  case TC_FLOAT_CONST: return 'C';
  case TC_QUOTED: return 'Q';
  case TC_STRING_FUNC: return 'Z';
  case TC_LABEL: return 'L';
  default: return '?';
  }
}

// The type of a temporary that holds a value of the type: BYTE, WORD, DWORD
// or FLOAT.
std::uint8_t HoldingType(std::uint8_t type) {
  // BIT and every other type not listed become BYTE, so a value cast to BIT is held in a BYTE
  // temporary.
  return type == TC_WORD || type == TC_DWORD || type == TC_FLOAT ? type : static_cast<std::uint8_t>(TC_BYTE);
}

// The sign is blank because code that fills a temporary has already applied it; a mark here would
// apply it twice.
ConditionOperand InTemporary(std::uint8_t type, const std::string& name) { return {name, 0, LetterOf(type), ' '}; }

bool Fail(ErrorCode code, std::string_view text = {}) {
  ReportError(code, text);
  return false;
}

// A macro's value, in a temporary of the cast's type or the macro's own.
bool MacroOperand(const std::string& word, ConditionOperand& into) {
  const ConditionContext& c = Context();
  // A CastType of 255 means that no cast is pending. The macro's own type is copied before the
  // token is read and the macro invoked.
  const std::uint8_t type = HoldingType(c.CastType != 255 ? c.CastType : State().Macros.CurrentMacroType);
  ReadToken();
  const std::string temporary = AllocTemporary(type);
  InvokeMacro(1, word, type, temporary, 0);
  into = InTemporary(type, temporary);
  return true;
}

bool FunctionOperand(const std::string& word, ConditionOperand& into) {
  const ConditionContext& c = Context();
  // The comma expression consumes the function's name, reports the error and yields false, all in
  // one return.
  if (word == "LEFT$") return (ReadToken(), ReportLeftStrUnsupported(), false);
  if (word == "RIGHT$") return (ReadToken(), ReportRightStrUnsupported(), false);
  if (word == "MID$") return (ReadToken(), ReportMidStrUnsupported(), false);
  if (word == "TOUPPER" || word == "TOLOWER") {
    ReportConditionError(word + " not supported in comparisons", c.StatementFileName, c.StatementLineNumber);
    return false;
  }
  std::uint8_t type = FunctionOperandType(word);
  // This test has to come before the next two steps: a cast would give an unknown word a type, and
  // HoldingType would turn TC_NOT_FOUND into BYTE.
  if (type == TC_NOT_FOUND) return Fail(ERR_MISSING_VALUE);
  if (c.CastType != 255) type = c.CastType;
  type = HoldingType(type);
  ReadToken();
  const std::string temporary = AllocTemporary(type);
  if (!CompileFunctionAsOperand(word, type, temporary)) return Fail(ERR_TEXT, "Incorrect use of command " + word);
  into = InTemporary(type, temporary);
  return true;
}

// An expression of two operands or more: folded when every operand is a
// constant, else compiled into a temporary wide enough for its operands.
bool ExpressionOperand(ConditionOperand& into) {
  CompilerState& st = State();
  // These flags describe the latest count, so CountExpressionOperands must have run on this very
  // operand. The copy stays fixed while the evaluators work.
  const ExpressionScan scan = st.Expr.Scan;
  const ConditionContext& c = Context();
  // Both folding branches return before the cast is looked at: a folded constant has no width of
  // its own and takes that of the operand beside it.
  if (scan.integerFold) {
    const ExactConstant folded = EvaluateExactConstantExpression();
    st.Statement.cursor -= 1;  // the evaluator reads one character ahead
    // A negative result keeps its sign, sized by the other operand like a
    // constant written with a minus.
    into = ConstantOperand(folded.value, false);
    return true;
  }
  if (scan.floatFold) {
    EvaluateFloatConstantExpression();
    st.Statement.cursor -= 1;
    std::string text = st.Resolved.text;
    char sign = ' ';
    // The record wants a magnitude and a separate mark, so a result of "-2.5" becomes "2.5" with
    // '-'.
    if (!text.empty() && text[0] == '-') {
      sign = '-';
      text.erase(0, 1);
    }
    into = {text, 0, 'C', sign};
    return true;
  }
  // One FLOAT operand decides the type, then one DWORD. BYTE operands still get a WORD, so 200 +
  // 100 can be held as 300.
  std::uint8_t type = scan.floatOperand ? TC_FLOAT : scan.dwordOperand ? TC_DWORD : TC_WORD;
  if (c.CastType != 255) type = HoldingType(c.CastType);
  const std::string temporary = AllocTemporary(type);
  CompileExpression(type, temporary, 0);
  into = InTemporary(type, temporary);
  return true;
}

// One operand with an optional sign: a constant keeps its sign for the
// comparison; an array element, a signed variable or a variable cast to
// another type goes through a temporary.
bool SingleOperand(ConditionOperand& into) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const ConditionContext& c = Context();
  const char sign = SkipSign();
  // A plus sign changes nothing and is dropped here; only '-' and '~' matter below.
  const char applied = sign == '-' || sign == '~' ? sign : ' ';
  const std::optional<std::string> read = ReadResolvedOperand();
  if (!read) return false;
  const std::string token = *read;
  const ResolvedOperand r = st.Resolved;
  const std::uint8_t cast = c.CastType;
  switch (r.type) {
  case TC_NOT_FOUND: return false;  // reported by the resolver
  case TC_FLOAT_CONST: {
    if (applied == '~') return Fail(ERR_FLOAT_COMPLEMENT);
    // A named float constant's text carries its own sign.
    std::string text = r.text;
    char sign = applied;
    // Two minus signs cancel: '-' before a constant whose text is "-1.5" gives "1.5" with no mark,
    // while no sign before it gives "1.5" with '-'.
    if (!text.empty() && text[0] == '-') {
      text.erase(0, 1);
      sign = sign == '-' ? ' ' : '-';
    }
    into = {text, 0, 'C', sign};
    return true;
  }
  case TC_CONST:
  case TC_NEG_CONST:
  case TC_COMPL_CONST:
    return IntegerConstantOperand(r, applied, into);
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: {
    const bool words = r.type == TC_WORD_ARRAY;
    std::uint8_t type = words ? TC_WORD : TC_BYTE;
    if (cast != 255) type = HoldingType(cast);
    const std::string temporary = AllocTemporary(type);
    sb.wordBuffer = token;
    words ? LoadWordArrayElement(type, temporary, 0) : LoadByteArrayElement(type, temporary, 0);
    // The sign is applied after loading, at the temporary's type, so a cast widens the element
    // before it is negated or complemented.
    if (applied != ' ' && !ApplySignInPlace(applied, type, temporary, 0)) return false;
    into = InTemporary(type, temporary);
    return true;
  }
  case TC_LABEL:
    if (applied != ' ') return Fail(ERR_TEXT, "Cannot precede a label name with a sign or compliment");
    into = {r.text, 0, 'L', ' '};
    return true;
  case TC_BYTE:
  case TC_WORD:
  case TC_DWORD:
  case TC_FLOAT:
  case TC_BIT: {
    const std::uint8_t type = cast != 255 ? HoldingType(cast) : r.type;
    // A cast to the variable's own type costs no code. A BIT cast to BIT does not pass here, since
    // HoldingType has made the target BYTE.
    if (applied == ' ' && type == r.type) {
      into = {r.text, static_cast<int>(r.size & 0xFF), LetterOf(r.type), ' '};
      return true;
    }
    // An uncast BIT with a sign still has type BIT at this point, so its temporary becomes a BYTE.
    const std::uint8_t held = HoldingType(type);
    const std::string temporary = AllocTemporary(held);
    if (!LoadValueInto(applied, r.type, r.text, static_cast<int>(r.size & 0xFF), held, temporary, 0)) return false;
    into = InTemporary(held, temporary);
    return true;
  }
  default:
    into = {r.text, 0, LetterOf(r.type), ' '};
    return true;
  }
}

} // namespace

bool ReadConditionOperand(ConditionOperand& into) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  ConditionContext& c = Context();
  sb.cursor = c.TokenMark;
  c.ParserStep = 6;
  into = {};
  bool ok = false;
  SkipBlanksPeekChar();
  PeekToken();
  const std::string word = sb.wordBuffer;
  const bool quoted = sb.lastWasQuoted;
  // Macros are tested first, so a macro's name wins over a keyword, and what follows it is not
  // counted as part of an expression.
  if (!word.empty() && !quoted && FindMacro(false, word) == 1) {
    ok = MacroOperand(word, into);
  } else {
    const bool keyword = !word.empty() && !quoted && LookupKeyword(word) != kNoKeyword;
    // The class belongs to the lookup just made and is copied before the count runs. With empty or
    // quoted text no lookup happens, so it is used only together with the keyword flag.
    const std::int32_t keywordClass = st.KeywordClass;
    c.OperandCount = static_cast<std::uint32_t>(CountExpressionOperands());
    if (keyword && keywordClass != KC_STATEMENT && keywordClass != KC_FUNCTION) {
      ok = Fail(ERR_MISSING_VALUE);
    } else if (keyword && (c.OperandCount < 2 || st.Expr.Scan.loneInline)) {
      // A function followed by more operands goes to the expression reader instead, unless the
      // scan marks it as a lone inline command.
      ok = FunctionOperand(word, into);
    } else if (c.OperandCount >= 2) {
      ok = ExpressionOperand(into);
    } else {
      ok = SingleOperand(into);
    }
  }
  // Cleared after failure too, so that a cast reaches one operand and never leaks into the next.
  c.CastType = 255;
  if (ok) {
    c.OperandTexts[c.OperandSlot] = into.text;
    c.CompareLetters[c.OperandSlot] = std::string(1, into.letter);
    // The slot stops at 2, so a further operand overwrites that entry instead of running past it.
    if (c.OperandSlot < 2) ++c.OperandSlot;
  }
  // The condition scanner goes on behind the operand.
  ReadConditionChar();
  // The scan moves on after an error as well, so the caller finds the following token in either
  // case.
  NextConditionToken();
  return ok;
}

char ApplyConstantSign(ConditionOperand& constant, char otherLetter) {
  const char sign = constant.sign;
  // Clearing the mark first keeps a second call from applying the sign again.
  constant.sign = ' ';
  if (sign == '~') {
    // The complement is taken on 32 bits and then cut to the other side's width. For ~5 that gives
    // 250 beside a BYTE or BIT, 65530 beside a WORD, 4294967290 beside a DWORD, 6 with a '-' mark
    // beside a FLOAT, and "-6" beside a constant.
    const std::uint32_t value = ~ParseConstantValue(constant.text);
    switch (otherLetter) {
    case 'B':
    case 'T': constant.text = std::to_string(value & 0xFFu); return ' ';
    case 'W': constant.text = std::to_string(value & 0xFFFFu); return ' ';
    case 'D': constant.text = std::to_string(value); return ' ';
    // -(v + 1): its magnitude, signed by the comparison as a real.
    case 'F': constant.text = std::to_string(0u - value); return '-';
    default: constant.text = "-" + std::to_string(0u - value); return ' ';  // -(v + 1)
    }
  }
  if (sign != '-') return ' ';
  if (otherLetter == 'C') {
    constant.text = "-" + constant.text;
    return ' ';
  }
  return '-';
}

ConditionOperand ConstantOperand(std::int64_t value, bool negated) {
  // The two signs combine as an exclusive or: -5 with a '-' before it is positive, and 0 with a
  // '-' before it counts as negative and keeps the mark.
  const bool negative = negated != (value < 0);
  // Subtracting in unsigned arithmetic gives a magnitude even for the lowest 64-bit value, which
  // has no positive counterpart.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return {std::to_string(magnitude), 0, 'C', negative ? '-' : ' ', negated ? -value : value};
}

bool IntegerConstantOperand(const ResolvedOperand& r, char sign, ConditionOperand& into) {
  switch (r.type) {
  case TC_CONST:
    if (sign == '~') {
      // The text keeps the uncomplemented pattern until the width is known, while the value is
      // already final: ~5 is stored as "5", '~' and -6.
      into = {std::to_string(ParseConstantValue(r.text)), 0, 'C', '~', -r.exactValue - 1};
      return true;
    }
    into = ConstantOperand(r.exactValue, sign == '-');
    return true;
  case TC_NEG_CONST:
  case TC_COMPL_CONST: {
    const std::int64_t m = r.literalMagnitude;
    into = {std::to_string(m), 0, 'C', r.literalSign, r.literalSign == '-' ? -m : -m - 1};
    return true;
  }
  // The record is left untouched here, so the caller must check the result before using it.
  default: return false;
  }
}

char ApplyConstantSigns(ConditionOperand& left, ConditionOperand& right) {
  if (left.letter == 'C' && right.letter == 'C') {
    // The returned marks can be ignored: beside another constant the sign goes into the text, and
    // the mark is blank.
    ApplyConstantSign(left, 'C');
    ApplyConstantSign(right, 'C');
    return ' ';
  }
  // With one constant in the relation a single mark is enough. Variables need none, because their
  // signs were applied when they were loaded into temporaries.
  if (left.letter == 'C') return ApplyConstantSign(left, right.letter);
  if (right.letter == 'C') return ApplyConstantSign(right, left.letter);
  return ' ';
}
