// The expression compiler: the grammar compiled into operator steps, its
// operands, and CompileExpression.
#include "expressions/Expression.h"
#include "expressions/Parser.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "state/CompilerState.h"
#include "core/Lexicon.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Moves.h"
#include "expressions/OperandLoader.h"
#include "expressions/InlineOperand.h"
#include "expressions/ConstantGrammar.h"
#include "core/ExpressionSeam.h"
#include "expressions/Float_interpreter.h"
#include "expressions/Interpreter.h"
#include "expressions/OperatorDispatcher.h"
#include "operators/Generator_names.h"

namespace {

inline constexpr ErrorCode ERR_QUOTED_STRING = 47;
inline constexpr ErrorCode ERR_FLOAT_COMPLEMENT = 74;

// A folded FLOAT value into an integer, as the run-time conversion makes it:
// cut toward zero; below 2^32 in size its low 32 bits, beyond that the
// largest integer of its sign.
std::uint32_t WholeOfFloat(double value) {
  const double whole = std::trunc(value);
  if (std::fabs(whole) < 4294967296.0) return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
  return whole < 0 ? 0x80000000u : 0x7FFFFFFFu;
}

// An operand or a step's result. `temp` numbers the expression temporary the
// value lives in (-1: none); `isTarget` marks the expression's target.
struct Operand {
  std::string text;
  std::uint32_t type = TC_CONST;
  std::uint32_t bit = 0;
  int temp = -1;
  bool isTarget = false;
};

} // namespace

// The expression being compiled. Its temporaries are allocated on the shared
// depth counter and given back together at its end; within the expression a
// temporary whose value has been used serves again for a later value of its
// type.
struct ExpressionContext {
  std::uint8_t targetType = 0;
  std::string targetName;
  std::uint8_t targetBit = 0;
  std::uint32_t operandCount = 0;
  std::uint32_t stepCounter = 1;
  std::uint8_t intermediateType = TC_WORD;
  bool targetWritten = false;
  struct Temporary {
    std::string name;
    std::uint8_t type;
    bool busy;
  };
  std::vector<Temporary> temps;
};

namespace {

ExpressionContext& Ctx() { return *State().Expr.Active; }
ExpressionReader& Reader() { return State().Expr.Reader; }

Operand AcquireTemporary(std::uint8_t type) {
  ExpressionContext& c = Ctx();
  for (std::size_t i = 0; i < c.temps.size(); ++i) {
    if (!c.temps[i].busy && c.temps[i].type == type) {
      c.temps[i].busy = true;
      return Operand{c.temps[i].name, type, 0, static_cast<int>(i), false};
    }
  }
  c.temps.push_back({AllocTemporary(type), type, true});
  return Operand{c.temps.back().name, type, 0, static_cast<int>(c.temps.size() - 1), false};
}

void GiveBack(const Operand& v) {
  if (v.temp >= 0) Ctx().temps[static_cast<std::size_t>(v.temp)].busy = false;
}

bool IsByteOrWordTarget(std::uint8_t type) { return type == TC_BYTE || type == TC_WORD; }

std::uint32_t OperatorOf(ConstOp op) {
  switch (op) {
  case ConstOp::Shl: return OP_SHL;
  case ConstOp::Shr: return OP_SHR;
  case ConstOp::Add: return OP_ADD;
  case ConstOp::Sub: return OP_SUB;
  case ConstOp::Xor: return OP_XOR;
  case ConstOp::Or: return OP_OR;
  case ConstOp::Max: return OP_MAX;
  case ConstOp::Min: return OP_MIN;
  case ConstOp::Dig: return OP_DIG;
  case ConstOp::Rev: return OP_REV;
  case ConstOp::And: return OP_AND;
  case ConstOp::Mul: return OP_MUL;
  case ConstOp::MulMid: return OP_MULMID;
  case ConstOp::MulHigh: return OP_MULHIGH;
  case ConstOp::Div: return OP_DIV;
  case ConstOp::Mod: return OP_MOD;
  }
  return OP_ADD;
}

StepSlot SlotOf(const Operand& v) { return StepSlot{v.text, v.type, v.bit, TypeLetterOf(v.type)}; }

// The letter of a step's destination: the target's, or "?" (no member) for a
// target of a type no expression can be stored into.
std::string TargetLetter(std::uint8_t type) {
  switch (type) {
  case TC_BYTE: case TC_WORD: case TC_DWORD: case TC_BIT: case TC_W: case TC_FLOAT:
  case TC_BYTE_ARRAY: case TC_WORD_ARRAY:
    return TypeLetterOf(type);
  default: return "?";
  }
}

// Builds the key, writes the remark line when asked for, and dispatches.
void DispatchExpressionStep() {
  ExpressionTriple& t = CurrentTriple();
  t.key = t.operand1.letter + t.operand2.letter + t.destination.letter;
  const DeclareSettings& d = State().Declare;
  if (d.REMARKS && d.SHOW_EXPRESSION_PARTS)
    EmitLine("; " + t.shortName + "_" + t.key + " " + t.operand1.text + "," + t.operand2.text + "," +
             t.destination.text);
  DispatchOperator();
}

// A value with a sign applied: a constant keeps the sign in its type (the
// dispatcher sizes it by the destination); a value in RAM is negated or
// complemented into a temporary (in place when it is one already).
Operand Signed(char sign, Operand v) {
  if (v.isTarget) {
    ApplySignInPlace(sign, Ctx().targetType, v.text, v.bit);
    return v;
  }
  switch (v.type) {
  case TC_CONST:
    if (IsFloatLiteralText(v.text)) {
      if (sign == '~') ReportErrorCode(ERR_FLOAT_COMPLEMENT);
      else v.text = v.text[0] == '-' ? v.text.substr(1) : "-" + v.text;
      return v;
    }
    v.type = sign == '-' ? TC_NEG_CONST : TC_COMPL_CONST;
    return v;
  case TC_NEG_CONST:
  case TC_COMPL_CONST: {
    const std::uint32_t magnitude = ConstantPattern(v.text);
    const std::uint32_t value = v.type == TC_NEG_CONST ? 0u - magnitude : ~magnitude;
    v.text = ConstantText(sign == '-' ? 0u - value : ~value);
    v.type = TC_CONST;
    return v;
  }
  case TC_BIT:
    ReportError(ERR_TEXT, "Cannot add a preceding sign to a BIT type variable");
    return v;
  case TC_FLOAT:
    if (sign == '~') {
      ReportErrorCode(ERR_FLOAT_COMPLEMENT);
      return v;
    }
    break;
  case TC_BYTE: case TC_WORD: case TC_DWORD: break;
  default: return v; // reported where it was read
  }
  // A negated or complemented BYTE or WORD in wider steps is its value at
  // their width (in steps of FLOAT at 32 bits, which convert it with its
  // sign), never one wrapped at its own width: -X is 0 - X and ~X is -X - 1,
  // as the same sign before a constant and before a lone operand give. This
  // holds as well for a value that arrives in a temporary of its own width
  // (an array element, a value function), which is signed into a wider one.
  const auto source = static_cast<std::uint8_t>(v.type);
  std::uint8_t type = source;
  if (source == TC_BYTE || source == TC_WORD) {
    const std::uint8_t wide =
        Ctx().intermediateType == TC_FLOAT ? std::uint8_t{TC_DWORD} : static_cast<std::uint8_t>(Ctx().intermediateType);
    auto bytes = [](std::uint8_t t) { return t == TC_BYTE ? 1 : t == TC_WORD ? 2 : t == TC_DWORD ? 4 : 0; };
    if (bytes(wide) > bytes(source)) type = wide;
  }
  Operand into = v.temp >= 0 && type == source ? v : AcquireTemporary(type);
  LoadValueInto(sign, source, v.text, 0, type, into.text, 0);
  if (into.temp != v.temp) GiveBack(v);
  return into;
}

// Value functions being compiled as operands; balanced around each call.
int inlineOperandDepth = 0;

// A value function standing as an operand, computed into a temporary.
Operand InlineCommandOperand(const std::string& word) {
  StatementBuffer& sb = State().Statement;
  std::uint8_t type = InlineCommandType(word);
  // The integer SIN and COS give a signed byte, which keeps its sign only in
  // a temporary as wide as the expression's values.
  const std::uint8_t wide = Ctx().intermediateType;
  if ((word == "SIN" || word == "COS") && type == TC_WORD && (wide == TC_DWORD || wide == TC_FLOAT)) type = wide;
  Operand into = AcquireTemporary(type);
  sb.cursor -= 1; // the function reads its arguments from the character under examination
  CompileFunctionAsOperand(word, type, into.text);
  AdvanceChar();
  SkipParserBlanks();
  return into;
}

Operand ArrayElementOperand(std::uint8_t arrayType) {
  StatementBuffer& sb = State().Statement;
  const std::string array = sb.wordBuffer;
  Operand into = AcquireTemporary(arrayType == TC_BYTE_ARRAY ? TC_BYTE : TC_WORD);
  sb.cursor -= 1; // the loader parses "[index]" from the cursor
  sb.wordBuffer = array;
  if (arrayType == TC_BYTE_ARRAY)
    LoadByteArrayElement(TC_BYTE, into.text, 0);
  else
    LoadWordArrayElement(TC_WORD, into.text, 0);
  AdvanceChar();
  SkipParserBlanks();
  return into;
}

Operand NamedOperand(char sign) {
  CompilerState& st = State();
  ScanOperandName();
  const std::string word = st.Statement.wordBuffer;
  if (IsInlineCommand(word)) return sign == ' ' ? InlineCommandOperand(word) : Signed(sign, InlineCommandOperand(word));
  if (LabelElseResolve(true, word)) {
    Operand into = AcquireTemporary(TC_WORD);
    LoadLabelAddressWord(word, into.text);
    return sign == ' ' ? into : Signed(sign, into);
  }
  ResolvedOperand& r = st.Resolved;
  if (r.type == TC_CONST || r.type == TC_FLOAT_CONST) {
    if (sign != ' ') ReportError(ERR_TEXT, "Cannot precede an alias with a sign");
    Reader().ValueText = r.text;
    return Operand{r.text, TC_CONST, 0, -1, false};
  }
  if (r.type == TC_BYTE_ARRAY || r.type == TC_WORD_ARRAY) {
    Operand element = ArrayElementOperand(r.type);
    return sign == ' ' ? element : Signed(sign, element);
  }
  Operand v{r.text, r.type, r.type == TC_BIT ? r.size : 0, -1, false};
  Reader().ValueText = r.text;
  return sign == ' ' ? v : Signed(sign, v);
}

// The grammar's policy: operands are read into Operands, operators become steps.
struct CompiledArithmetic {
  using Value = Operand;

  static bool Refuses(ConstOp) { return false; }
  static Value Negate(Value v) { return Signed('-', v); }
  static Value Complement(Value v) { return Signed('~', v); }

  // Beyond three operands the pending values are BYTE or WORD temporaries,
  // which only a BYTE or WORD target takes.
  static Value Hold(Value v) {
    const ExpressionContext& c = Ctx();
    if (c.operandCount > 3 && !IsByteOrWordTarget(c.targetType))
      ReportError(ERR_TEXT, "Unknown or Illegal Assignment variable type");
    return v;
  }

  static Value Atom() {
    ExpressionReader& reader = Reader();
    const char sign = reader.OperandSign;
    reader.OperandSign = ' '; // applied here, not again by the grammar
    if (IsNameStart(reader.CurrentChar)) return NamedOperand(sign);
    if (reader.CurrentChar == '"') {
      if (ClosingQuoteAhead() - State().Statement.cursor >= 2) {
        ReportErrorCode(ERR_QUOTED_STRING);
        return Operand{"0", TC_CONST, 0, -1, false};
      }
    }
    reader.OperandSign = sign; // a float literal takes its "-" into its text
    ScanNumberOperand();
    reader.OperandSign = ' ';
    const ResolvedOperand& r = State().Resolved;
    if (r.type == TC_FLOAT_CONST) {
      if (sign == '~') ReportErrorCode(ERR_FLOAT_COMPLEMENT);
      return Operand{reader.ValueText, TC_CONST, 0, -1, false};
    }
    const std::string magnitude = std::to_string(ConstantPattern(reader.ValueText));
    const std::uint32_t type = sign == '-' ? TC_NEG_CONST : sign == '~' ? TC_COMPL_CONST : TC_CONST;
    return Operand{magnitude, type, 0, -1, false};
  }

  static Value Apply(ConstOp op, Value a, Value b) {
    ExpressionContext& c = Ctx();
    ExpressionTriple& t = CurrentTriple();
    t.op = OperatorOf(op);
    t.shortName = OperatorShortName(t.op);
    t.operand1 = SlotOf(a);
    t.operand2 = SlotOf(b);
    const bool last = c.stepCounter + 1 == c.operandCount;
    c.stepCounter += 1;
    Operand result;
    GiveBack(a);
    if (last) {
      result = Operand{c.targetName, c.targetType, c.targetBit, -1, true};
      t.destination = StepSlot{c.targetName, c.targetType, c.targetBit, TargetLetter(c.targetType)};
      c.targetWritten = true;
    } else {
      result = AcquireTemporary(c.intermediateType);
      t.destination = StepSlot{result.text, c.intermediateType, 0, TypeLetterOf(c.intermediateType)};
    }
    DispatchExpressionStep();
    GiveBack(b);
    return result;
  }
};

// The type of the values between steps: wide enough for the target and for
// every operand.
std::uint8_t IntermediateType(std::uint8_t target) {
  const ExpressionScan& scan = State().Expr.Scan;
  if (scan.floatOperand || target == TC_FLOAT) return TC_FLOAT;
  if (scan.dwordOperand || target == TC_DWORD) return TC_DWORD;
  if (target == TC_BYTE && State().Declare.BYTE_MATH) return TC_BYTE;
  return TC_WORD;
}

// A folded value into the target; BYTE and WORD targets warn when it fits
// neither as an unsigned nor as a signed value of their width.
void LoadFoldedValue(std::uint32_t v, std::uint8_t type, const std::string& name, std::uint8_t bit) {
  const std::string low = std::to_string(v & 255u);
  const std::string whole = ConstantText(v);
  switch (type) {
  case TC_BYTE:
    WarnIfConstantOverflows(v, type);
    LoadConstantToByte(low, name);
    break;
  case TC_WORD:
    WarnIfConstantOverflows(v, type);
    LoadConstantToWord(whole, name);
    break;
  case TC_DWORD: LoadConstantToDword(whole, name); break;
  // A BIT takes bit 0 of the result, as the steps that work it out at run
  // time store it.
  case TC_BIT: LoadConstantToBit(std::to_string(v & 1u), name, bit); break;
  case TC_W: LoadConstantToW(low); break;
  case TC_FLOAT: LoadConstantToFloat(whole, name); break;
  case TC_BYTE_ARRAY:
  case TC_WORD_ARRAY: ReportStatementNotAvailable("An expression stored into an array element"); break;
  default: break;
  }
}

// The result into the target when no step wrote it (a lone value function).
void MoveResultToTarget(const Operand& v, const ExpressionContext& c) {
  if (v.isTarget) return;
  std::string text = v.text;
  std::uint32_t type = v.type;
  if (type == TC_NEG_CONST || type == TC_COMPL_CONST) {
    text = SizedSignedConstant(type == TC_NEG_CONST ? '-' : '~', text, TargetLetter(c.targetType)[0]);
    type = TC_CONST;
  }
  LoadValueInto(' ', static_cast<std::uint8_t>(type), text, static_cast<int>(v.bit), c.targetType, c.targetName,
                c.targetBit);
}

// Cursor back on the character under examination (the first after the
// expression), or at the end of the line after an error.
void HandBackCursor() {
  StatementBuffer& sb = State().Statement;
  if (Reader().CurrentChar == '\0' || sb.cursor > sb.lineLength)
    sb.cursor = sb.lineLength;
  else if (sb.cursor > 0)
    sb.cursor -= 1;
}

} // namespace

void CompileExpression(std::uint8_t typeCode, const std::string& name, std::uint8_t bit) {
  CountExpressionOperands();
  CompileCountedExpression(typeCode, name, bit);
}

void CompileCountedExpression(std::uint8_t typeCode, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  const std::int32_t depth = st.TemporaryDepth;
  const ExpressionScan scan = st.Expr.Scan;
  const std::uint32_t count = scan.operandCount;
  if (count > 3) {
    const char* refusal = nullptr;
    if (typeCode == TC_DWORD || typeCode == TC_FLOAT)
      refusal = "Cannot compile an expression containing more than 3 operands when the assignment is a DWORD or FLOAT";
    else if (scan.dwordOperand)
      refusal = "DWORD type variables not supported in multi-part expressions. i.e. More than 3 operands. "
                "Split the expression into smaller pieces";
    else if (scan.floatOperand)
      refusal = "FLOAT type variables not supported in multi-part expressions. i.e. More than 3 operands. "
                "Split the expression into smaller pieces";
    if (refusal) {
      ReportError(ERR_TEXT, refusal);
      return;
    }
  }

  if (scan.integerFold && typeCode == TC_FLOAT) {
    LoadConstantToFloat(EvaluateWideConstantExpression(), name);
  } else if (scan.integerFold) {
    // A DWORD target orders and divides as its run-time steps would.
    LoadFoldedValue(typeCode == TC_DWORD ? EvaluateDwordConstantExpression(st.Declare.SIGNED_DWORD_TERMS != 0)
                                         : EvaluateConstantExpression(),
                    typeCode, name, bit);
  } else if (scan.floatFold) {
    const double value = EvaluateFloatConstantExpression();
    if (typeCode == TC_FLOAT) {
      char text[40];
      std::snprintf(text, sizeof text, "%.15G", value);
      std::string t = text;
      if (t.find('.') == std::string::npos && t.find('E') == std::string::npos) t += ".0";
      LoadFloatConstantToFloat(t, name);
    } else {
      LoadFoldedValue(WholeOfFloat(value), typeCode, name, bit);
    }
  } else {
    ExpressionContext context;
    context.targetType = typeCode;
    context.targetName = name;
    context.targetBit = bit;
    context.operandCount = count;
    context.intermediateType = IntermediateType(typeCode);
    ExpressionContext* outer = st.Expr.Active;
    st.Expr.Active = &context;
    const Operand result = ConstantGrammar<CompiledArithmetic>::Evaluate();
    if (!context.targetWritten) MoveResultToTarget(result, context);
    st.Expr.Active = outer;
  }
  while (st.TemporaryDepth > depth) ReleaseTemporary();
  HandBackCursor();
}

ExpressionEntries& ExpressionCompilerEntries() {
  static ExpressionEntries entries{&CountExpressionOperands, &CompileExpression};
  return entries;
}

bool CompilingInlineOperand() { return inlineOperandDepth > 0; }

bool CompileFunctionAsOperand(const std::string& word, std::uint8_t type, const std::string& into) {
  // A table function leaves its destination alone when the index is past the
  // end or the value is not found: as an operand it then gives 0.
  if (IsTableFunction(word))
    LoadValueInto(' ', TC_CONST, "0", 0, type, into, 0);
  inlineOperandDepth += 1;
  const bool found = CompileBuiltinFunction(word, type, into, 0);
  inlineOperandDepth -= 1;
  return found;
}
