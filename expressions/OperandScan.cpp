// The operand pre-scan: the expression read with the grammar of the compiler,
// counting operands and noting their kinds, emitting nothing.
#include <algorithm>
#include <string_view>

#include "state/CompilerState.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "expressions/ConstantGrammar.h"
#include "expressions/Expression.h"
#include "expressions/Parser.h"

namespace {

struct InlineCommand {
  std::string_view word;
  std::uint8_t type;
};

// The value functions written as operands and the type of their value (SIN,
// COS and SQR change with the QUIRN_COMPATIBLE settings).
constexpr InlineCommand kInlineCommands[] = {
    {"SIN", TC_FLOAT}, {"COS", TC_FLOAT}, {"TAN", TC_FLOAT}, {"ATAN", TC_FLOAT}, {"ASIN", TC_FLOAT},
    {"ACOS", TC_FLOAT}, {"LOG", TC_FLOAT}, {"LOG10", TC_FLOAT}, {"EXP", TC_FLOAT}, {"POW", TC_FLOAT},
    {"SQR", TC_FLOAT}, {"ABS", TC_WORD}, {"DCD", TC_WORD}, {"NCD", TC_WORD}, {"RANDOM", TC_WORD},
    {"CREAD", TC_WORD}, {"LREAD", TC_WORD}, {"ADIN", TC_WORD}, {"RCIN", TC_WORD}, {"PULSIN", TC_WORD},
    {"VAL", TC_DWORD}, {"LEN", TC_BYTE}, {"STRCMP", TC_BYTE}, {"SHIN", TC_BYTE}, {"SHIFTIN", TC_BYTE},
    {"BUSIN", TC_BYTE}, {"HBUSIN", TC_BYTE}, {"OREAD", TC_BYTE}, {"EREAD", TC_BYTE}, {"READ", TC_BYTE},
    {"DIG", TC_BYTE}, {"GETBIT", TC_BYTE}, {"INKEY", TC_BYTE}, {"POT", TC_BYTE}, {"RSIN", TC_BYTE},
    {"HRSIN", TC_BYTE}, {"HRSIN2", TC_BYTE}, {"PIXEL", TC_BYTE}, {"LCDREAD", TC_BYTE},
    // A table's entry or position; LOOKUPL's entries may be words.
    {"LOOKUP", TC_BYTE}, {"LOOKDOWN", TC_BYTE}, {"LOOKUPL", TC_WORD}, {"LOOKDOWNL", TC_BYTE},
};

const InlineCommand* FindInlineCommand(const std::string& word) {
  // Most words met here are variables: the first letter turns them away.
  if (word.empty()) return nullptr;
  for (const InlineCommand& c : kInlineCommands)
    if (c.word[0] == word[0] && word == c.word) return &c;
  return nullptr;
}

ExpressionScan& Scan() { return State().Expr.Scan; }
char Current() { return State().Expr.Reader.CurrentChar; }

// A quoted text of two characters or more at CurrentChar: stepped over whole.
bool TakeQuotedString() {
  StatementBuffer& sb = State().Statement;
  const std::uint32_t close = ClosingQuoteAhead();
  if (close - sb.cursor < 2) return false;
  sb.cursor = std::min(close + 1, sb.lineLength);
  AdvanceChar();
  SkipParserBlanks();
  return true;
}

void Record(std::uint8_t type) {
  ExpressionScan& scan = Scan();
  if (type == TC_CONST) scan.integerConstants += 1;
  if (type == TC_FLOAT_CONST) {
    scan.floatConstants += 1;
    scan.floatOperand = true;
  }
  if (type == TC_DWORD) scan.dwordOperand = true;
  if (type == TC_FLOAT) scan.floatOperand = true;
}

void SkipTableArguments();

// The index of an array element is stepped over, not counted; a table
// function in it is stepped over whole, its commas and brackets with it.
void SkipArrayIndex() {
  ExpectChar('[');
  while (Current() != '\0' && !IsDelimiterChar(Current()) && !IsStatementEnd(Current())) {
    if (!IsNameStart(Current())) {
      AdvanceChar();
      continue;
    }
    ScanOperandName();
    if (IsTableFunction(State().Statement.wordBuffer)) SkipTableArguments();
  }
  SkipParserBlanks();
  ExpectChar(']');
}

void SkipInlineArguments(const std::string& word);

// A LOOKUP family function's arguments: its operand up to the comma outside
// any bracket, LOOKDOWNL's relation, and the bracketed table (whose quoted
// entries may hold any character).
void SkipTableArguments() {
  int depth = 0;
  bool comma = false;
  while (!IsStatementEnd(Current()) && !(depth == 0 && comma && Current() == '[')) {
    if (Current() == '"') {
      do AdvanceChar();
      while (Current() != '\0' && Current() != '"');
    } else if (Current() == '(' || Current() == '[') {
      ++depth;
    } else if (Current() == ')' || Current() == ']') {
      if (--depth < 0) return; // the end of an enclosing bracket: no table here
    } else if (Current() == ',' && depth == 0) {
      comma = true;
    }
    AdvanceChar();
  }
  while (!IsStatementEnd(Current())) {
    if (Current() == '"') {
      do AdvanceChar();
      while (Current() != '\0' && Current() != '"');
    } else if (Current() == '[') {
      ++depth;
    } else if (Current() == ']' && --depth == 0) {
      AdvanceChar();
      break;
    }
    AdvanceChar();
  }
  SkipParserBlanks();
}

struct ScanArithmetic {
  using Value = int;
  static Value Negate(Value v) { return v; }
  static Value Complement(Value v) { return v; }
  static bool Refuses(ConstOp) { return false; }
  static Value Apply(ConstOp, Value, Value) {
    Scan().operandCount += 1;
    return 0;
  }

  static Value Atom() {
    CompilerState& st = State();
    ExpressionReader& reader = st.Expr.Reader;
    ResolvedOperand& r = st.Resolved;
    if (reader.CurrentChar == '"' && TakeQuotedString()) {
      Record(TC_QUOTED);
    } else if (!IsNameStart(reader.CurrentChar)) {
      ScanNumberOperand();
      Record(r.type == TC_FLOAT_CONST ? TC_FLOAT_CONST : TC_CONST);
    } else {
      ScanOperandName();
      const std::string word = st.Statement.wordBuffer;
      if (IsInlineCommand(word)) {
        // Its value is computed at run time, so the expression is never folded.
        st.Expr.Scan.inlineFlag = true;
        Record(InlineCommandType(word));
        SkipInlineArguments(word);
      } else if (LabelElseResolve(false, word)) {
        st.Expr.Scan.labelUsed = true;
        Record(TC_WORD);
      } else {
        const std::uint8_t type = r.type;
        if (type == TC_BYTE_ARRAY || type == TC_WORD_ARRAY) SkipArrayIndex();
        Record(type);
      }
    }
    reader.OperandSign = ' ';
    return 0;
  }
};

// The functions whose arguments may stand in parentheses of their own, which
// then end them: ABS(A - B) * 2, POT(PORTB.0, 255) + 1.
constexpr const char* kParenthesisedArguments[] = {
    "ABS",  "SIN",  "COS",    "TAN",  "ATAN",  "ASIN",    "ACOS",  "LOG",  "LOG10", "EXP",  "POW",
    "GETBIT", "DIG", "POT",  "PULSIN", "RCIN", "RCTIME", "COUNT", "COUNTER", "OREAD", "OWIN",
    "BUSIN", "SHIN", "SHIFTIN"};

bool TakesParenthesisedArguments(const std::string& word) {
  for (const char* w : kParenthesisedArguments)
    if (word == w) return true;
  return false;
}

// A function's arguments belong to the function, not to the expression it
// stands in: they are read here without being counted. Without parentheses
// an argument is the whole expression that follows (A + SQR X + 1 takes the
// root of X + 1), as the function's generator reads it.
void SkipInlineArguments(const std::string& word) {
  // These take no argument: what follows belongs to the expression.
  if (word == "RANDOM" || word == "INKEY" || word == "READ") return;
  SkipParserBlanks();
  if (IsTableFunction(word)) {
    SkipTableArguments();
    return;
  }
  const ExpressionScan kept = Scan();
  if (word == "VAL") {
    // An array's name and a conversion word: plain words, no expressions.
    const bool parenthesised = Current() == '(';
    if (parenthesised) AdvanceChar();
    for (int words = 0; words < 2; ++words) {
      SkipParserBlanks();
      while (IsNameChar(Current()) || Current() == '#') AdvanceChar();
      SkipParserBlanks();
      if (words == 0 && Current() != ',') break;
      if (words == 0) AdvanceChar();
    }
    if (parenthesised) ExpectChar(')');
    Scan() = kept;
    return;
  }
  const auto skipExpression = [] { ConstantGrammar<ScanArithmetic>::Shift(); };
  // The float square root takes parentheses like the other float functions.
  const bool parenthesised =
      Current() == '(' && (TakesParenthesisedArguments(word) || (word == "SQR" && InlineCommandType(word) == TC_FLOAT));
  if (parenthesised) {
    AdvanceChar();
    SkipParserBlanks();
    skipExpression();
    while (Current() == ',') {
      AdvanceChar();
      SkipParserBlanks();
      skipExpression();
    }
    ExpectChar(')');
  } else if (Current() != '\0' && !IsStatementEnd(Current()) && Current() != ']' && Current() != ')' &&
             Current() != ',') {
    skipExpression();
    if ((word == "DIG" || word == "GETBIT") && Current() == ',') {
      AdvanceChar();
      SkipParserBlanks();
      skipExpression();
    }
  }
  Scan() = kept;
}

} // namespace

bool IsInlineCommand(const std::string& word) { return FindInlineCommand(word) != nullptr; }

std::uint8_t InlineCommandType(const std::string& word) {
  // Off the 16-bit core the integer forms are the only ones, whatever the
  // settings say before the first of them is compiled.
  const DeclareSettings& d = State().Declare;
  const bool integerOnly = !IsCore16();
  if (word == "SIN" && (integerOnly || d.QUIRN_COMPATIBLE_SIN)) return TC_WORD;
  if (word == "COS" && (integerOnly || d.QUIRN_COMPATIBLE_COS)) return TC_WORD;
  if (word == "SQR" && (integerOnly || d.QUIRN_COMPATIBLE_SQR)) return TC_BYTE;
  const InlineCommand* c = FindInlineCommand(word);
  return c ? c->type : static_cast<std::uint8_t>(TC_NOT_FOUND);
}

int CountExpressionOperands() {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  ExpressionScan& scan = st.Expr.Scan;
  const bool labelUsed = scan.labelUsed;
  scan = ExpressionScan{};
  scan.labelUsed = labelUsed;
  const std::uint32_t start = sb.cursor;
  // A dry run reports nothing: what it would find, the reading that follows
  // reports, in the caller's own words where the caller reads the operand.
  const bool lineHadError = sb.lineHasError;
  const std::uint32_t errors = st.ErrorCount;
  const std::size_t messages = st.MessageList.size();
  ConstantGrammar<ScanArithmetic>::Evaluate();
  scan.ScanEndPosition = static_cast<int>(sb.cursor);
  sb.cursor = start;
  sb.lineHasError = lineHadError;
  st.ErrorCount = errors;
  while (st.MessageList.size() > messages) st.MessageList.pop_back();

  const std::uint32_t n = scan.operandCount;
  const std::uint32_t constants = scan.integerConstants + scan.floatConstants;
  if (!scan.inlineFlag && constants == n && scan.floatConstants > 0)
    scan.floatFold = true;
  else if (!scan.inlineFlag && scan.integerConstants == n)
    scan.integerFold = true;
  if (scan.inlineFlag && n < 2) {
    scan.operandCount = n + 1; // a lone value function is compiled as an expression
    scan.loneInline = true;
  }
  return static_cast<int>(scan.operandCount);
}
