// Macro calls: each argument is turned into something an assembler macro can
// take, then the macro line is written with its " Variable" descriptions.
#include <cstdlib>
#include <string>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "expressions/Interpreter.h"
#include "core/SystemVariables.h"
#include "declarations/Macro.h"
#include "declarations/MacroServices.h"
#include "emit/Mnemonics.h"

namespace {

// Arguments recorded for one call; more are refused with the limit error.
constexpr std::size_t kMaxRecordedArguments = 32;

struct CallState {
  std::vector<MacroArgument> args;
  LastArgument last;
  bool overflow = false;
};

std::string Number(std::uint32_t value) { return std::to_string(value); }

// Skips an optional '[' or ']' before an argument or separator.
char PeekPastBracket() {
  StatementBuffer& sb = State().Statement;
  char c = SkipBlanksPeekChar();
  if (c == '[' || c == ']') {
    ++sb.cursor;
    c = SkipBlanksPeekChar();
  }
  return c;
}

void Record(CallState& call, MacroArgument arg) {
  if (call.args.size() >= kMaxRecordedArguments) {
    call.overflow = true;
    return;
  }
  call.args.push_back(std::move(arg));
}

// A constant with its sign character applied, typed by its size.
MacroArgument ConstantArgument(std::uint32_t value, char sign) {
  const bool negative = sign == '-';
  if (value < 256) {
    if (negative) value = (256 - value) & 255;
    else if (sign == '~') value = (255 - value) & 255;
  } else if (value < 65536) {
    if (negative) value = 65536 - value;
    else if (sign == '~') value = 65535 - value;
  } else {
    if (negative) value = 0u - value;
    else if (sign == '~') value = ~value;
  }
  MacroArgument arg;
  arg.text = std::to_string(static_cast<std::int32_t>(value));
  if (value < 256) arg.type = negative ? PRM_SNUM8 : PRM_NUM8;
  else if (value < 65536) arg.type = negative ? PRM_SNUM16 : PRM_NUM16;
  else arg.type = negative ? PRM_SNUM32 : PRM_NUM32;
  return arg;
}

// A float constant passed as its four bytes read as one number, the first
// byte highest.
MacroArgument FloatArgument(const std::string& text) {
  ConvertFloatConstant(text);
  std::uint32_t packed = 0;
  for (std::uint32_t byte : State().Literals.floatBytes) packed = (packed << 8) | (byte & 255);
  MacroArgument arg;
  arg.type = PRM_FNUM;
  arg.text = Number(packed);
  return arg;
}

// Every character of a quoted string is an argument of its own.
void QuotedArguments(CallState& call) {
  StatementBuffer& sb = State().Statement;
  std::string text;
  const std::optional<std::uint32_t> end = QuotedTextEnd(sb.cursor, QuoteRule::Plain, &text);
  for (const char c : text) {
    MacroArgument arg;
    arg.type = PRM_CHAR;
    arg.text = std::string("'") + c + "'";
    Record(call, arg);
  }
  sb.cursor = end.value_or(sb.lineLength);
  if (!end) ReportError(ERR_END_QUOTE_MISSING, "MACRO");
}

// An argument of one operand, read at the cursor.
void SingleOperandArgument(CallState& call, char sign) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  if (sign == '-' || sign == '~') ++sb.cursor;
  ReadTokenWithDots();
  std::string name = sb.wordBuffer;
  if (FindLabel(false, name) == 1) {
    Record(call, MacroArgument{PRM_LABEL, 255, 0, false, name});
    return;
  }
  MangleName(name);
  ResolveOperand(true, name);
  const ResolvedOperand& r = st.Resolved;
  MacroArgument arg;
  switch (r.type) {
  case TC_BIT:
    arg = {PRM_BIT, static_cast<std::uint8_t>(r.size), 0, false, r.text};
    call.last = {true, PRM_BIT, r.text, arg.bit};
    break;
  case TC_CONST:
    arg = ConstantArgument(static_cast<std::uint32_t>(std::strtoll(r.text.c_str(), nullptr, 10)), sign);
    break;
  case TC_FLOAT_CONST: {
    if (sign == '~') {
      ReportErrorCode(ERR_FLOAT_COMPLEMENT);
      return;
    }
    arg = FloatArgument(sign == '-' ? "-" + r.text : r.text);
    break;
  }
  case TC_BYTE:
  case TC_WORD:
  case TC_DWORD:
  case TC_FLOAT: {
    static constexpr std::uint8_t kTypes[] = {PRM_BYTE, PRM_WORD, 0, 0, PRM_DWORD};
    const std::uint8_t type = r.type == TC_FLOAT ? std::uint8_t{PRM_FLOAT} : kTypes[r.type];
    if (sign == '~' && r.type == TC_FLOAT) {
      ReportErrorCode(ERR_FLOAT_COMPLEMENT);
      return;
    }
    arg = {type, 255, 0, false, r.text};
    if (sign == '-' || sign == '~') {
      const std::string source = r.text;
      arg.text = AllocTemporary(r.type);
      NegateOrComplement(sign, r.type, source, arg.text);
    } else {
      call.last = {true, type, r.text, 0};
    }
    break;
  }
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: {
    const bool byteArray = r.type == TC_BYTE_ARRAY;
    if (SkipBlanksPeekChar() == '[') {
      // An element: loaded into a temporary of the element's type.
      const std::uint8_t length = static_cast<std::uint8_t>(r.size);
      const std::uint8_t elementType = byteArray ? TC_BYTE : TC_WORD;
      arg = {byteArray ? PRM_BYTE : PRM_WORD, 255, length, true, AllocTemporary(elementType)};
      LoadArrayElement(byteArray, elementType, arg.text);
    } else {
      arg = {static_cast<std::uint8_t>(byteArray ? PRM_BYTE_ARRAY_PTR : PRM_WORD_ARRAY_PTR), 255,
             static_cast<std::uint8_t>(r.size), true, r.text};
    }
    break;
  }
  default:
    return; // nothing recorded; the resolver has reported
  }
  Record(call, arg);
}

// An argument of two or more operands: folded when constant, else computed
// into a temporary. A leading sign belongs to the expression.
void ExpressionArgument(CallState& call) {
  const ExpressionFindings found = ScanExpression();
  if (found.allIntegerConstants) {
    const std::uint32_t value = EvaluateConstantExpression();
    StatementBuffer& sb = State().Statement;
    if (sb.cursor > 0) --sb.cursor;
    // A negative result is passed as a signed constant.
    Record(call, value & 0x80000000u ? ConstantArgument(0u - value, '-')
                                     : ConstantArgument(value, ' '));
    return;
  }
  if (found.allConstantsWithFloat) {
    Record(call, FloatArgument(EvaluateFloatConstantText()));
    return;
  }
  const std::uint8_t type = found.floatOperand ? TC_FLOAT : found.dwordOperand ? TC_DWORD : TC_WORD;
  MacroArgument arg;
  arg.type = type == TC_FLOAT ? PRM_FLOAT : type == TC_DWORD ? PRM_DWORD : PRM_WORD;
  arg.text = AllocTemporary(type);
  CompileExpressionInto(type, arg.text);
  Record(call, arg);
}

// Reads the arguments up to the end of the list.
void ReadArguments(CallState& call) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::int32_t depth = st.TemporaryDepth;
  for (;;) {
    const char before = SkipBlanksPeekChar();
    const char sign = before == '-' || before == '~' ? before : ' ';
    const char first = PeekPastBracket();
    call.last = LastArgument{};
    if (first == '"') QuotedArguments(call);
    else if (CountArgumentOperands() >= 2) ExpressionArgument(call);
    else SingleOperandArgument(call, sign);
    PeekPastBracket();
    PeekToken();
    if (!sb.wordBuffer.empty() && LookupKeyword(sb.wordBuffer) >= 0) break;
    const char next = SkipBlanksPeekChar();
    ++sb.cursor;
    if (next == ',' && sb.InsideLine()) continue;
    if (!(next == '}' || IsOperatorChar(next) || IsStatementEnd(next))) ReportErrorCode(ERR_COMMA_MISSING);
    break;
  }
  if (sb.cursor > 0) --sb.cursor;
  st.TemporaryDepth = depth;
}

std::string ReturnPart(int form, const std::string& name, std::uint8_t type,
                       const std::string& destination, std::uint8_t bit) {
  if (form == 0) return name + "_RETURN=0";
  const std::string tail = "," + name + "_RETURN=1";
  switch (type) {
  case TC_BYTE:
  case TC_BYTE_ARRAY: return "RETURN_TYPE=2,RETURN_VAR=" + destination + tail;
  case TC_WORD:
  case TC_WORD_ARRAY: return "RETURN_TYPE=3,RETURN_VAR=" + destination + tail;
  case TC_DWORD: return "RETURN_TYPE=4,RETURN_VAR=" + destination + tail;
  case TC_FLOAT: return "RETURN_TYPE=5,RETURN_VAR=" + destination + tail;
  case TC_BIT:
    return "RETURN_TYPE=1,RETURN_VAR=" + destination + ",RETURN_BITNUM=" + Number(bit) + tail;
  default: return "";
  }
}

void EmitAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) EmitLine(line);
}

} // namespace

void InvokeMacro(int form, const std::string& name, std::uint8_t type,
                 const std::string& destination, std::uint8_t bit) {
  CompilerState& st = State();
  const std::uint8_t resolvedType = st.Resolved.type;
  const int slot = st.Macros.Find(name);
  if (slot >= 0) st.Macros.Entry(static_cast<std::size_t>(slot)).called = true;
  EmitSourceLineLabel();
  // A macro that calls itself, directly or through others, would make the
  // assembler expand it for ever.
  if (slot >= 0 && st.Macros.CallClosesLoop(static_cast<std::size_t>(slot))) {
    ReportError(ERR_TEXT, "Recursive call of macro '" + name + "': a macro cannot call itself, directly or "
                          "through another macro");
    st.Resolved.type = resolvedType;
    return;
  }

  // The description lines are only worth formatting where the output is kept.
  const bool describe = st.Declare.MACRO_PARAMS != 0 && st.CompilePass == 4;
  const unsigned limit = st.Declare.MAX_MACRO_PARAMS == 0 ? 1 : st.Declare.MAX_MACRO_PARAMS;
  std::string summary = " Variable MAX_PARAMS=" + Number(st.Declare.MAX_MACRO_PARAMS) + ",";
  if (describe) summary += ReturnPart(form, name, type, destination, bit);

  StatementBuffer& sb = st.Statement;
  const char first = PeekPastBracket();
  // A quoted string starts the arguments; it is read (and an end quote that
  // is missing reported) by the argument loop, not by a look ahead.
  bool hasArguments = first == '~' || first == '-' || first == '(' || first == '"';
  if (!hasArguments) {
    PeekToken();
    hasArguments = !sb.wordBuffer.empty() && LookupKeyword(sb.wordBuffer) < 0;
  }
  if (!hasArguments) {
    summary += ",PRM_COUNT=0";
    if (describe) EmitLine(summary);
    EmitLine(MacroCallLine(name, {}, limit));
    if (describe) EmitLine(summary);
    st.Resolved.type = resolvedType;
    return;
  }

  CallState call;
  ReadArguments(call);
  std::vector<std::string> description;
  if (describe) {
    description = MacroDescriptionLines(name, call.args, call.last, limit);
    EmitAll(description);
  }
  if (call.overflow || call.args.size() > limit) {
    ReportError(ERR_TEXT, "Macro parameter limit of " + Number(st.Declare.MAX_MACRO_PARAMS) +
                              " exceeded");
    st.Resolved.type = resolvedType;
    return;
  }
  summary += ",PRM_COUNT=" + Number(static_cast<std::uint32_t>(call.args.size()));
  if (describe) EmitLine(summary);
  EmitLine(MacroCallLine(name, call.args, limit));
  if (describe) {
    EmitLine(summary);
    EmitAll(description);
  }
  st.Resolved.type = resolvedType;
  ResetRamBank();
}
