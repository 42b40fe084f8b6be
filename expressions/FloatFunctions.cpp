// SIN, COS, TAN, ATAN, ASIN, ACOS, EXP, LOG, LOG10, SQR and POW.
//
// The float forms bring their argument into the float accumulator QMZ_AARG
// as a FLOAT, call the library routine, which leaves its FLOAT result there,
// and store that by the destination's type. Each function is a row of the
// table below: its routine, the request it makes and the scratch registers the
// routine may use, which are declared before the call so that nothing else
// the program holds lives in them. A pending operand of an expression around
// the function lives in an expression temporary, which no routine touches.
//
// The integer SIN and COS take a byte angle (256 to the turn) in W and give
// 127 x the sine as a signed byte, from the library's quarter-wave table.
#include "expressions/FloatFunctions.h"

#include <string_view>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Lists.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/Expression.h"
#include "expressions/InlineOperand.h"
#include "expressions/OperandLoader.h"
#include "expressions/ValueFunctions.h"

namespace {

inline constexpr ErrorCode ERR_FLOAT_FORM_SWITCHED = 39;
inline constexpr ErrorCode ERR_FLOAT_FUNCTION_CORE16 = 40;

// Keeps the resolver's TypeCode for the caller, which may have resolved its
// destination before the call.
struct KeptType {
  std::uint8_t type = State().Resolved.type;
  ~KeptType() { State().Resolved.type = type; }
};

// The groups of float-routine variables a function declares first.
enum DeclareGroup : unsigned {
  kTrig = 1,      // ZQ0..ZQ2HHH, the four arithmetic routines, INT@3232, the accumulator
  kDivide = 2,    // the divide routine's
  kArithmetic = 4 // add, subtract, multiply and divide, in that order
};

struct FloatFunction {
  std::string_view keyword;
  const char* routine;
  std::string_view request;
  unsigned groups;
  // Scratch registers, blank-separated; "ZQ0*" is ZQ0, ZQ0H, ZQ0HH, ZQ0HHH.
  std::string_view scratch;
};

using R = LibraryRequestSet;

constexpr FloatFunction kFloatFunctions[] = {
    {"SIN", "FPSIN@32", "FP@SIN", kTrig, ""},
    {"COS", "FPCOS@32", "FP@COS", kTrig, ""},
    {"TAN", "FPTAN@32", "FP@TAN", kTrig | kDivide, "ZQ7* QMZ_CARG*"},
    {"LOG", "FPLOG@32", "FP@LOG", kArithmetic, "ZQ0* ZQ1* ZQ3 ZQ3H ZQ7*"},
    {"SQR", "FPSQR@32", "FP@SQR", kArithmetic, "ZQ0* ZQ1* ZQ2H ZQ2HH"},
    {"LOG10", "FPLOG10@32", "FP@LOG10", kArithmetic, "ZQ0* ZQ1* ZQ3 ZQ3H ZQ4 ZQ7*"},
    {"ATAN", "FPATAN@32", "FP@ATAN", kArithmetic, "ZQ0* ZQ1* ZQZHHH ZQ2*"},
    {"ASIN", "FPASIN@32", "FP@ASIN", kArithmetic, "ZQ0* ZQ1* ZQZHHH ZQ2* QMZ_CARG*"},
    {"ACOS", "FPACOS@32", "FP@ACOS", kArithmetic, "ZQ0* ZQ1* ZQZHHH ZQ2* QMZ_CARG*"},
    {"EXP", "FPEXP@32", "FP@EXP", kArithmetic, "ZQ0* ZQ1* ZQ2* ZQ7* ZQZH ZQZHH ZQZHHH"},
    // POW works through the logarithm and the exponential.
    {"POW", "FPPOW@32", "FP@POW", kArithmetic, "GEN ZQ0* ZQ1* ZQ2* ZQ7* ZQZH ZQZHH ZQZHHH ZQ3 ZQ3H"},
};

const FloatFunction& FindFloatFunction(std::string_view keyword) {
  for (const FloatFunction& f : kFloatFunctions)
    if (f.keyword == keyword) return f;
  return kFloatFunctions[0]; // every caller names a row of the table
}

void DeclareScratch(const FloatFunction& f) {
  if (f.groups & kTrig) DeclareFloatTrigVars();
  if (f.groups & kArithmetic) {
    DeclareFloatAddVars();
    DeclareFloatSubtractVars();
    DeclareFloatMultiplyVars();
  }
  if (f.groups & (kDivide | kArithmetic)) DeclareFloatDivideVars();
  std::string_view rest = f.scratch;
  while (!rest.empty()) {
    const std::size_t end = rest.find(' ');
    std::string name(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (name.back() == '*') {
      name.pop_back();
      for (const char* suffix : {"", "H", "HH", "HHH"}) EnsureSystemVariable(name + suffix);
    } else {
      EnsureSystemVariable(name);
    }
  }
  R& r = State().Requests;
  r.Request(f.request);
  r.Request("FLM_TRIG");
  if (f.keyword == "POW") { r.Request("FP@LOG"); r.Request("FP@EXP"); }
}

// A refused function's argument is not read again as the statement's rest.
void SkipRefusedArgument() {
  StatementBuffer& sb = State().Statement;
  sb.cursor = sb.lineLength;
}

bool IsMacroWord(const std::string& word) { return !word.empty() && FindMacro(false, word) == 1; }

// A '-' or '~' at the cursor, taken; ' ' when there is none.
char TakeSign() {
  const char c = SkipSign();
  return c == '-' || c == '~' ? c : ' ';
}

// The argument at the cursor into the FLOAT `into`: a value function
// standing alone there computes straight into it, a lone operand is
// converted into it, an expression (or a signed function) is compiled into a
// temporary first (its steps use the float accumulator) and copied. False
// after an error.
bool LoadFloatArgument(const std::string& into) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const std::uint32_t start = sb.cursor;
  if (SkipBlanksPeekChar() == '"') {
    ReportErrorCode(ERR_QUOTED_NOT_HERE);
    return false;
  }
  const char sign = TakeSign();
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (IsMacroWord(word)) {
    ReportError(ERR_MACRO_CALL_POSITION, word);
    return false;
  }
  const int operands = CountExpressionOperands();
  const bool lone = st.Expr.Scan.loneInline;
  if (sign == ' ' && !word.empty() && LookupKeyword(word) >= 0 && (lone || !IsInlineCommand(word))) {
    ReadTokenWithDots();
    // A table function that finds nothing gives 0, not what `into` held.
    if (CompileFunctionAsOperand(word, TC_FLOAT, into)) return true;
    sb.cursor = start; // the loader reports the word
  }
  if (sign == '~' && operands == 1) {
    st.Resolved.type = TC_NOT_FOUND;
    ResolveOperand(false, word);
    if (st.Resolved.type == TC_FLOAT || st.Resolved.type == TC_FLOAT_CONST) {
      ReportErrorCode(ERR_FLOAT_COMPLEMENT);
      return false;
    }
  }
  sb.cursor = start;
  if (operands <= 1) return LoadNextOperand(TC_FLOAT, into, 0);
  // The sign stands before the whole expression.
  const std::int32_t depth = st.TemporaryDepth;
  const std::string held = AllocTemporary(TC_FLOAT);
  TakeSign();
  CompileExpression(TC_FLOAT, held, 0);
  const bool loaded = ApplySignInPlace(sign, TC_FLOAT, held, 0);
  if (loaded) MoveFloatToFloat(held, into);
  while (st.TemporaryDepth > depth) ReleaseTemporary();
  return loaded;
}

// The ")" of an argument written in parentheses; false after reporting
// that it is missing.
bool CloseArgument(bool paren) {
  if (!paren || SkipCloseParen()) return true;
  ReportErrorCode(ERR_CLOSE_PAREN_MISSING);
  return false;
}

// The FLOAT result in the accumulator into the destination.
void StoreAccumulator(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  switch (kind) {
  case TC_BYTE_ARRAY: kind = TC_W; break;
  case TC_WORD_ARRAY: kind = TC_WORD; break;
  default: break;
  }
  LoadValueInto(' ', TC_FLOAT, "QMZ_AARG", 0, kind, name, bit);
}

// The body every one-argument float function shares: KEYWORD(value) or
// KEYWORD value.
void CompileFloatLibraryCall(const FloatFunction& f, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  DeclareScratch(f);
  DeclareAargVars();
  const bool paren = SkipOpenParen();
  if (!LoadFloatArgument("QMZ_AARG")) return;
  EmitCall(f.routine);
  if (!CloseArgument(paren)) return;
  SkipBlanksPeekChar();
  StoreAccumulator(kind, name, bit);
}

// The front of the float-only functions.
void CompileFloatOnly(std::string_view keyword, std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  EmitSourceLineLabel();
  if (!Core().floatLibrary.functions) {
    ReportError(ERR_FLOAT_FUNCTION_CORE16, keyword);
    SkipRefusedArgument();
    return;
  }
  CompileFloatLibraryCall(FindFloatFunction(keyword), kind, name, bit);
}

// SIN, COS and SQR: where the float library has no functions (off the
// 16-bit core) the integer form, with a reminder that it was chosen for the
// float one; else the setting decides.
using Generator = void (*)(std::uint8_t, const std::string&, std::uint8_t);
void CompileEitherForm(std::string_view keyword, int DeclareSettings::*setting, Generator integerForm,
                       std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  DeclareSettings& d = State().Declare;
  EmitSourceLineLabel();
  if (!Core().floatLibrary.functions) {
    ReportReminder(ERR_FLOAT_FORM_SWITCHED, keyword);
    d.*setting = 1;
  }
  if (d.*setting != 0) {
    integerForm(kind, name, bit);
    return;
  }
  CompileFloatLibraryCall(FindFloatFunction(keyword), kind, name, bit);
}

// The integer sine of the angle at the cursor, by the library's sin or cos.
void CompileSineTable(const char* routine, std::string_view request, std::uint8_t kind, const std::string& name,
                      std::uint8_t bit) {
  KeptType kept;
  EmitSourceLineLabel();
  State().Requests.Request(request);
  EnsureSystemVariable("ZQ0");
  constexpr ByCore<bool> kWorksInZq0H{true, false, false};  // the 12-bit routine's
  if (kWorksInZq0H.On(Core())) EnsureSystemVariable("ZQ0H");
  const bool paren = SkipOpenParen();
  // The angle is a byte: a wider value gives its low byte, a FLOAT its
  // integer part's.
  if (!LoadNextOperand(TC_W, "", 0)) return;
  EmitCall(routine);
  if (!CloseArgument(paren)) return;
  SkipBlanksPeekChar();

  // The result, a signed byte: in W, or in ZQ0 where a routine's return
  // loads W (the 12-bit core, which has no DWORD or FLOAT either).
  const bool core12 = !Core().Can(Capability::Return);
  const auto extendSign = [&](std::initializer_list<const char*> upper) {
    for (const char* suffix : upper) {
      EmitBtfsc(name, 7);
      EmitDecf(name + suffix, 1);
    }
  };
  switch (kind) {
  case TC_BYTE: core12 ? MoveByteToByte("ZQ0", name) : MoveWToByte(name); break;
  case TC_WORD:
  case TC_WORD_ARRAY:
    core12 ? MoveByteToWord("ZQ0", name) : MoveWToWord(name);
    extendSign({"H"});
    break;
  case TC_DWORD:
    if (core12) break;
    MoveWToDword(name);
    extendSign({"H", "HH", "HHH"});
    break;
  case TC_BIT: core12 ? MoveByteToBit("ZQ0", name, bit) : MoveWToBit(name, bit); break;
  case TC_W:
  case TC_BYTE_ARRAY:
    if (core12) MoveByteToW("ZQ0");
    break;
  case TC_FLOAT:
    if (core12) break;
    // Signed: sign-extended to 32 bits and converted as such.
    for (const char* suffix : {"H", "HH", "HHH"}) EnsureSystemVariable(std::string("ZQ0") + suffix);
    MoveWToDword("ZQ0");
    EmitBtfsc("ZQ0", 7);
    EmitDecf("ZQ0H", 1);
    EmitBtfsc("ZQ0", 7);
    EmitDecf("ZQ0HH", 1);
    EmitBtfsc("ZQ0", 7);
    EmitDecf("ZQ0HHH", 1);
    MoveDwordToFloat("ZQ0", name);
    break;
  default: break;
  }
}

} // namespace

void CompileSinInteger(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileSineTable("sin", "sin", kind, name, bit);
}

void CompileCosInteger(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileSineTable("cos", "cos", kind, name, bit);
}

void CompileSin(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileEitherForm("SIN", &DeclareSettings::QUIRN_COMPATIBLE_SIN, CompileSinInteger, kind, name, bit);
}

void CompileCos(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileEitherForm("COS", &DeclareSettings::QUIRN_COMPATIBLE_COS, CompileCosInteger, kind, name, bit);
}

void CompileSqr(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompileEitherForm("SQR", &DeclareSettings::QUIRN_COMPATIBLE_SQR, CompileSqrInteger, kind, name, bit);
}

#define FLOAT_ONLY(Function, keyword)                                                   \
  void Compile##Function(std::uint8_t kind, const std::string& name, std::uint8_t bit) { \
    CompileFloatOnly(keyword, kind, name, bit);                                          \
  }
FLOAT_ONLY(Tan, "TAN")
FLOAT_ONLY(Atan, "ATAN")
FLOAT_ONLY(Asin, "ASIN")
FLOAT_ONLY(Acos, "ACOS")
FLOAT_ONLY(Exp, "EXP")
FLOAT_ONLY(Log, "LOG")
FLOAT_ONLY(Log10, "LOG10")
#undef FLOAT_ONLY

// POW(x, y): x is handed to the routine by its address in FSR1 (a FLOAT
// variable where it is, anything else in a FLOAT temporary), y in ZQ2.
void CompilePow(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  KeptType kept;
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  EmitSourceLineLabel();
  if (!Core().floatLibrary.functions) {
    ReportError(ERR_FLOAT_FUNCTION_CORE16, "POW");
    SkipRefusedArgument();
    return;
  }
  DeclareScratch(FindFloatFunction("POW"));
  DeclareAargVars();
  const bool paren = SkipOpenParen();
  const std::int32_t depth = st.TemporaryDepth;
  const bool done = [&] {
    // A FLOAT variable on its own is used where it is.
    std::string x;
    const std::uint32_t start = sb.cursor;
    const bool signed_ = TakeSign() != ' ';
    PeekToken();
    const std::string word = sb.wordBuffer;
    if (!signed_ && !word.empty() && LookupKeyword(word) < 0 && !IsMacroWord(word) &&
        CountExpressionOperands() == 1) {
      st.Resolved.type = TC_NOT_FOUND;
      ReadTokenWithDots();
      ResolveOperand(false, word);
      if (st.Resolved.type == TC_FLOAT) x = st.Resolved.text;
    }
    if (x.empty()) sb.cursor = start;
    if (x.empty()) {
      x = AllocTemporary(TC_FLOAT);
      if (!LoadFloatArgument(x)) return false;
    }
    if (!ExpectComma()) return false;
    if (!LoadFloatArgument("ZQ2")) return false;
    // FSR1 is loaded last, so that nothing computing y moves it.
    EmitLfsr("1", x);
    EmitCall("FPPOW@32");
    return true;
  }();
  while (st.TemporaryDepth > depth) ReleaseTemporary();
  if (!done || !CloseArgument(paren)) return;
  SkipBlanksPeekChar();
  StoreAccumulator(kind, name, bit);
}
