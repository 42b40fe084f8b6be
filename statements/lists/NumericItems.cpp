// Numbers as text: the value is classified (a byte in W, a word in ZQ2, a
// DWORD in ZQ7, a FLOAT in the float display register), placed in the
// registers of its class and handed to the out@ routine of the modifier; the
// digit count goes into GEN4H. The numeric input modifiers read a number
// through the in@ routines into a variable.
#include "statements/lists/OutputItems.h"

#include <initializer_list>

#include "state/CompilerState.h"
#include "state/LibraryFlags.h"
#include "core/Diagnostics.h"
#include "core/Lexicon.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "declarations/Macro.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"
#include "expressions/Expression.h"
#include "expressions/OperandLoader.h"

namespace {


// One routine family: its base label, the request of its word routine, of
// its byte entries and of its 32-bit routine.
struct RoutineBase {
  const char* base;
  std::string_view word, byte, dword;
  bool decimal;
  const char* floatRefusal;  // the text of error 86, or null where FLOAT values are shown
  std::uint8_t narrowUpTo;   // counts up to which a word value's low byte is all that shows
  std::uint8_t wordDigits;   // the most digits the 16-bit routine writes
  bool isSigned;
};

constexpr RoutineBase kBases[] = {
    {"out@dec", "out@dec", "out@decb", "out@dec32", true, nullptr, 0, 5, false},
    {"out@sdec", "out@sdec", "out@sdecb", "out@sdec32", true, nullptr, 0, 5, true},
    {"out@hex", "out@hex", "out@hexb", "out@hex32", false, "HEX", 2, 4, false},
    {"out@shex", "out@shex", "out@shexb", "out@shex32", false, "HEX", 2, 4, true},
    {"out@bin", "out@bin", "out@binb", "out@bin32", false, "BINARY", 8, 16, false},
    {"out@sbin", "out@sbin", "out@sbinb", "out@sbin32", false, "BINARY", 8, 16, true},
};

// The output modifier words: characters of the digit count read, its
// largest value and the routine family.
struct ModifierWord {
  const char* word;
  int countChars;
  int maxCount;
  const char* base;
};

constexpr ModifierWord kModifiers[] = {
    {"HEX", 1, 8, "out@hex"},  {"SHEX", 1, 8, "out@shex"}, {"BIN", 2, 32, "out@bin"},
    {"SBIN", 2, 32, "out@sbin"}, {"DEC", 2, 10, "out@dec"}, {"SDEC", 2, 10, "out@sdec"},
};

const RoutineBase& BaseOf(const std::string& base) {
  for (const RoutineBase& row : kBases)
    if (base == row.base) return row;
  return kBases[0];
}

const ModifierWord* ModifierOf(const std::string& word) {
  for (const ModifierWord& row : kModifiers)
    if (word == row.word) return &row;
  return nullptr;
}

// The registers the number routines work in: a WORD for the out@ routines,
// and the number the in@ routines give back (all four bytes from their
// 32-bit forms), in ZQ2 up; a DWORD for the 32-bit out@ routines (and a FLOAT
// for the small float display) in ZQ7 up.
constexpr const char* kNumberWord = "ZQ2";
constexpr const char* kNumberDword = "ZQ7";

bool LargeFloatDisplay() { return State().Declare.FLOAT_DISPLAY_TYPE == 1; }
std::string FloatRegister() { return LargeFloatDisplay() ? "QMZ_AARG" : kNumberDword; }

void DeclareDwordSet(const RoutineBase& b) {
  EnsureSystemVariables({"ZQ7", "ZQ7H", "ZQ7HH", "ZQ7HHH"});
  // The decimal digits are worked out in the value's own bytes and the word
  // scratch bytes, without a division.
  if (b.decimal) EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H", "ZQ3", "GEN4"});
}

void DeclareFloatSet() {
  if (LargeFloatDisplay())
    EnsureSystemVariables({"QMZ_BARG", "QMZ_BARGH", "QMZ_BARGHH", "QMZ_BARGHHH", "_FP_TEMP", "_SIGN"});
  else
    EnsureSystemVariables({"ZQ3", "ZQ3H", "ZQ6", "ZQ0", "ZQ0H", "ZQ0HH", "ZQ0HHH", "ZQ2HH", "ZQ2HHH"});
  EnsureSystemVariables({"ZQ7", "ZQ7H", "ZQ7HH", "ZQ7HHH", "ZQZ", "ZQZH", "ZQZHH", "ZQZHHH", "QMZ_AARG", "QMZ_AARGH",
                         "QMZ_AARGHH", "QMZ_AARGHHH", "_AEXP", "_BEXP"});
}

// The item being compiled.
struct NumericItem {
  const RoutineBase& base;
  const OutputItemContext& context;
  int count;

  bool Counted() const { return count != kNoDigitCount; }
  bool Narrow() const { return Counted() && count <= base.narrowUpTo; }
  // A count beyond what the 16-bit routine writes: the 32-bit routine writes
  // every digit asked for (DEC7 of a WORD is seven digits).
  bool Wide() const { return Counted() && count > base.wordDigits; }

  // The value in ZQ7 extended to 32 bits by its top bit at `topBit` (7 for
  // a byte, 15 for a word) where the routine is signed, then written.
  void AsDword(int topBit) const {
    if (base.isSigned) {
      EmitMovlw("0");
      EmitBtfsc(topBit == 7 ? kNumberDword : "ZQ7H", 7);
      EmitMovlw("255");
      if (topBit == 7) EmitMovwf("ZQ7H");
      EmitMovwf("ZQ7HH");
      EmitMovwf("ZQ7HHH");
    }
    DwordClass();
  }

  void LoadCount() const {
    if (Counted())
      LoadConstantToByte(std::to_string(count), "GEN4H");
    else
      EmitClrf("GEN4H");
  }
  void Call(const std::string& routine) const {
    if (context.beforeCall) context.beforeCall();
    EmitCall(routine);
    if (context.jumpFlag) EmitBitTestJump(0, "STATUS", 0, context.jumpLabel);
  }
  // A byte or narrowed word in W: the count first, then the value.
  void ByteClass(const std::function<void()>& loadW) const {
    if (Wide()) {
      DeclareDwordSet(base);
      loadW();
      MoveWToDword(kNumberDword);
      AsDword(7);
      return;
    }
    State().Requests.Request(base.byte);
    State().Requests.Request(base.word);
    if (Counted()) LoadConstantToByte(std::to_string(count), "GEN4H");
    loadW();
    Call(std::string(base.base) + (Counted() ? "c" : "b"));
  }
  // A word already in ZQ2.
  void WordClass() const {
    if (Wide()) {
      DeclareDwordSet(base);
      MoveWordToDword(kNumberWord, kNumberDword);
      AsDword(15);
      return;
    }
    State().Requests.Request(base.word);
    LoadCount();
    Call(base.base);
  }
  // A word in ZQ2 of which only the low byte shows, or the whole word.
  void WordInZq2() const {
    if (Narrow())
      ByteClass([] { MoveByteToW(kNumberWord); });
    else
      WordClass();
  }
  // A DWORD already in ZQ7.
  void DwordClass() const {
    DeclareDwordSet(base);
    State().Requests.Request(base.dword);
    LoadCount();
    Call(std::string(base.base) + "32");
  }
  bool RefuseFloat() const {
    if (base.floatRefusal) {
      ReportError(ERR_FLOAT_DISPLAY, base.floatRefusal);
      return false;
    }
    if (Counted() && count > 8) {
      ReportError(ERR_REMAINDER_DIGITS, "");
      return false;
    }
    return true;
  }
  // A FLOAT already in the display register.
  void FloatClass() const {
    RequestRoutine("out@float");
    LoadConstantToW(std::to_string(Counted() ? count : 3));
    Call("out@float");
  }
};

bool MacroValue(const NumericItem& item) {
  StatementBuffer& sb = State().Statement;
  ++sb.cursor;  // the brace
  ReadToken();
  const std::string name = sb.wordBuffer;
  if (FindMacro(false, name) != 1) {
    ReportError(ERR_MISSING_VALUE, "");
    return false;
  }
  const std::uint8_t type = State().Macros.CurrentMacroType;
  std::string dest = kNumberWord;
  if (type == TC_FLOAT) {
    if (!item.RefuseFloat()) return false;
    DeclareFloatSet();
    dest = FloatRegister();
  } else if (type == TC_DWORD) {
    DeclareDwordSet(item.base);
    dest = kNumberDword;
  }
  InvokeMacro(1, name, type, dest, 0);
  if (SkipBlanksPeekChar() != '}') {
    ReportError(ERR_MACRO_END_BRACE, "");
    return false;
  }
  ++sb.cursor;
  LoadConstantToByte(item.context.deviceCode, kPrintDeviceCode);
  switch (type) {
  case TC_BYTE: item.ByteClass([] { MoveByteToW(kNumberWord); }); break;
  case TC_WORD: item.WordInZq2(); break;
  case TC_DWORD: item.DwordClass(); break;
  case TC_FLOAT: item.FloatClass(); break;
  default: break;
  }
  return true;
}

bool ExpressionValue(const NumericItem& item) {
  const ExpressionScan& scan = State().Expr.Scan;
  if (scan.floatOperand) {
    if (!item.RefuseFloat()) return false;
    DeclareFloatSet();
    CompileExpression(TC_FLOAT, FloatRegister(), 0);
    item.FloatClass();
  } else if (scan.dwordOperand) {
    DeclareDwordSet(item.base);
    CompileExpression(TC_DWORD, kNumberDword, 0);
    item.DwordClass();
  } else {
    // Into ZQ2 first: the expression's own code may use GEN4H.
    CompileExpression(TC_WORD, kNumberWord, 0);
    item.WordInZq2();
  }
  return true;
}

bool SingleValue(const NumericItem& item, char sign) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  if (token.empty()) {
    ReportError(ERR_MISSING_VALUE, "");
    return false;
  }
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const ResolvedOperand source = st.Resolved;
  const std::string text = source.text;
  auto intoW = [&](std::uint8_t type) {
    return [=] { LoadValueInto(sign, type, text, static_cast<int>(source.size), TC_W, "", 0); };
  };
  switch (source.type) {
  case TC_QUOTED: ReportError(ERR_QUOTED_NOT_HERE, ""); return false;
  case TC_CONST: {
    const std::uint32_t v = ParseConstantValue(text);
    if (v <= 255) {
      item.ByteClass(intoW(TC_CONST));
    } else if (v <= 65535) {
      if (item.Narrow())
        item.ByteClass([=] { LoadValueInto(sign, TC_CONST, std::to_string(v & 255), 0, TC_W, "", 0); });
      else {
        LoadValueInto(sign, TC_CONST, std::to_string(v), 0, TC_WORD, kNumberWord, 0);
        item.WordClass();
      }
    } else {
      DeclareDwordSet(item.base);
      LoadValueInto(sign, TC_CONST, std::to_string(v), 0, TC_DWORD, kNumberDword, 0);
      item.DwordClass();
    }
    return true;
  }
  case TC_FLOAT_CONST:
    if (sign == '~') return ReportError(ERR_FLOAT_COMPLEMENT, ""), false;
    if (!item.RefuseFloat()) return false;
    DeclareFloatSet();
    LoadFloatConstantToFloat(sign == '-' ? "-" + text : text, FloatRegister());
    item.FloatClass();
    return true;
  case TC_BYTE_ARRAY:
    sb.wordBuffer = token;
    item.ByteClass([&] {
      LoadByteArrayElement(TC_W, "", 0);
      ApplySignInPlace(sign, TC_W, "", 0);
    });
    return true;
  case TC_WORD_ARRAY:
    sb.wordBuffer = token;
    LoadWordArrayElement(TC_WORD, kNumberWord, 0);
    ApplySignInPlace(sign, TC_WORD, kNumberWord, 0);
    item.WordInZq2();
    return true;
  case TC_BYTE: item.ByteClass(intoW(TC_BYTE)); return true;
  case TC_BIT: item.ByteClass(intoW(TC_BIT)); return true;
  case TC_WORD:
    if (item.Narrow()) {
      item.ByteClass(intoW(TC_WORD));
    } else {
      LoadValueInto(sign, TC_WORD, text, 0, TC_WORD, kNumberWord, 0);
      item.WordClass();
    }
    return true;
  case TC_DWORD:
    DeclareDwordSet(item.base);
    LoadValueInto(sign, TC_DWORD, text, 0, TC_DWORD, kNumberDword, 0);
    item.DwordClass();
    return true;
  case TC_LABEL: {
    const std::string label = text.empty() ? token : text;
    if (item.Narrow()) {
      item.ByteClass([&] {
        EmitMovlw(label);
        ApplySignInPlace(sign, TC_W, "", 0);
      });
    } else {
      LoadLabelAddressWord(label, kNumberWord);
      ApplySignInPlace(sign, TC_WORD, kNumberWord, 0);
      item.WordClass();
    }
    return true;
  }
  case TC_FLOAT:
    if (sign == '~') return ReportError(ERR_FLOAT_COMPLEMENT, ""), false;
    if (!item.RefuseFloat()) return false;
    DeclareFloatSet();
    LoadValueInto(sign, TC_FLOAT, text, 0, TC_FLOAT, FloatRegister(), 0);
    item.FloatClass();
    return true;
  default: return true;
  }
}

// Reads the digit count written right after the modifier word (before the
// word is consumed): 255 without one, -1 after reporting a bad count.
int ReadDigitCount(const std::string& word, int countChars, int minCount, int maxCount) {
  StatementBuffer& sb = State().Statement;
  SkipBlanksPeekChar();
  const std::uint32_t at = sb.cursor + static_cast<std::uint32_t>(word.size());
  if (!IsValueStart(sb.Upper(at))) return kNoDigitCount;
  int count = 0;
  int digits = 0;
  for (; IsDigit(sb.Upper(at + static_cast<std::uint32_t>(digits))); ++digits)
    if (digits < countChars) count = count * 10 + (sb.Upper(at + static_cast<std::uint32_t>(digits)) - '0');
  // More digits than a count takes are no count of the first of them (HEX255
  // is no HEX2).
  if (digits > countChars || count < minCount || count > maxCount) {
    ReportError(ERR_INVALID_MODIFIER, word);
    return -1;
  }
  return count;
}

bool ModifierItem(const char* word, const OutputItemContext& context) {
  const ModifierWord& row = *ModifierOf(word);
  EnsureSystemVariables({kLibraryFlags, kPrintDeviceCode, "GEN4", "GEN4H", "ZQ2", "ZQ2H"});
  if (BaseOf(row.base).decimal) EnsureSystemVariables({"ZQ1", "ZQ1H"});
  const int count = ReadDigitCount(word, row.countChars, 1, row.maxCount);
  if (count < 0) return false;
  ReadToken();  // the word with its digits
  return CompileNumericItem(row.base, context, count);
}

} // namespace

bool CompileNumericItem(const std::string& baseName, const OutputItemContext& context, int count) {
  StatementBuffer& sb = State().Statement;
  const NumericItem item{BaseOf(baseName), context, count};
  if (SkipBlanksPeekChar() == ',') ++sb.cursor;
  PeekToken();
  const std::string word = sb.wordBuffer;
  if (!word.empty() && FindMacro(false, word) == 1) {
    ReportError(ERR_MACRO_BRACES, word);
    return false;
  }
  // A table function is an expression's operand (below): where its table
  // finds nothing it gives 0, not what ZQ2 held.
  if (!word.empty() && LookupKeyword(word) >= 0 && !IsTableFunction(word)) {
    if (State().KeywordClass != KC_FUNCTION) {
      ReportError(ERR_PROTECTED_WORD, word);
      return false;
    }
    ReadTokenWithDots();
    if (!CompileBuiltinFunction(word, TC_WORD, kNumberWord, 0)) {
      ReportError(ERR_TEXT, "Incorrect use of command " + word);
      return false;
    }
    item.WordInZq2();
    return true;
  }
  if (SkipBlanksPeekChar() == '{') return MacroValue(item);
  const std::uint32_t beforeSign = sb.cursor;
  const char sign = SkipSign();
  if (CountExpressionOperands() > 1) {
    // The sign belongs to the expression's first operand.
    sb.cursor = beforeSign;
    return ExpressionValue(item);
  }
  return SingleValue(item, sign);
}

bool CompileHexItem(const OutputItemContext& item) { return ModifierItem("HEX", item); }
bool CompileShexItem(const OutputItemContext& item) { return ModifierItem("SHEX", item); }
bool CompileBinItem(const OutputItemContext& item) { return ModifierItem("BIN", item); }
bool CompileSbinItem(const OutputItemContext& item) { return ModifierItem("SBIN", item); }
bool CompileDecItem(const OutputItemContext& item) { return ModifierItem("DEC", item); }
bool CompileSdecItem(const OutputItemContext& item) { return ModifierItem("SDEC", item); }

bool CompileDecPrefixItem(const OutputItemContext& item) {
  EnsureSystemVariables({kLibraryFlags, kPrintDeviceCode, "GEN4", "GEN4H", "ZQ2", "ZQ2H", "ZQ1", "ZQ1H"});
  return CompileNumericItem("out@dec", item, kNoDigitCount);
}

bool CompileModifierItem(const std::string& word, const OutputItemContext& item) {
  return ModifierOf(word) ? ModifierItem(ModifierOf(word)->word, item) : false;
}

char NumericPrefixOf(const std::string& word, std::string& plainWord) {
  if (word.size() < 4 || word[0] != 'I' || !ModifierOf(word.substr(1))) return 0;
  plainWord = word.substr(1);
  const char last = plainWord.back();  // HEX, SHEX; BIN, SBIN; DEC, SDEC
  return last == 'X' ? '$' : last == 'N' ? '%' : '#';
}

// ---- input modifiers

namespace {

struct InputWord {
  const char* word;
  int countChars;
  int maxCount;
  const char* routine;
  int wordUpTo;  // counts up to which the 16-bit routine serves
  std::string_view request, request32;
  std::initializer_list<const char*> declared;
};

const InputWord kInputs[] = {
    {"HEX", 1, 8, "in@hex", 4, "in@hex", "in@hex32", {"GPR", "GEN4H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H"}},
    {"DEC", 2, 10, "in@dec", 5, "in@dec", "in@dec32",
     {"GPR", "GEN4H", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ2", "ZQ2H"}},
    {"BIN", 2, 16, "in@bin", 16, "in@bin", "in@bin32", {"GPR", "GEN4H", "ZQ1", "ZQ2", "ZQ2H"}},
};

const InputWord* InputOf(const std::string& routine) {
  for (const InputWord& row : kInputs)
    if (routine == row.routine || routine == row.word) return &row;
  return nullptr;
}

bool InputItem(const char* word, const InputItemContext& input) {
  const InputWord& row = *InputOf(word);
  for (const char* n : row.declared) EnsureSystemVariable(n);
  const int count = ReadDigitCount(word, row.countChars, 0, row.maxCount);
  if (count < 0) return false;
  if (count == kNoDigitCount || count == 0)
    EmitClrf("GEN4H");
  else
    LoadConstantToByte(std::to_string(count), "GEN4H");
  ReadToken();
  return CompileNumericInputItem(row.routine, input, count == kNoDigitCount ? 0 : count);
}

} // namespace

bool CompileNumericInputItem(const std::string& routine, const InputItemContext& input, int count) {
  CompilerState& st = State();
  StatementBuffer& sb = st.Statement;
  const InputWord& row = *InputOf(routine);
  RequestRoutine("ch@rcv");
  ReadTokenWithDots();
  const std::string token = sb.wordBuffer;
  st.Resolved.type = TC_NOT_FOUND;
  ResolveOperand(true, token);
  const ResolvedOperand dest = st.Resolved;
  // A DWORD or FLOAT, or more digits than 16 bits hold, take the 32-bit
  // reader; the rest the 16-bit one (a BYTE keeps the low byte of either).
  const bool wide = dest.type == TC_DWORD || dest.type == TC_FLOAT || count > row.wordUpTo;
  std::string label = row.routine;
  if (wide) {
    label += "32";
    st.Requests.Request(row.request32);
    EnsureSystemVariables({"ZQ2HH", "ZQ2HHH"});
    if (label == "in@dec32") EnsureSystemVariables({"ZQ0HH", "ZQ0HHH", "ZQ3", "ZQZ", "ZQZH", "ZQZHH", "ZQZHHH"});
  } else {
    st.Requests.Request(row.request);
  }
  EmitCall(label);
  if (input.timeoutFlag) EmitBitTestJump(0, "STATUS", 0, input.timeoutLabel);
  if (input.parityFlag) EmitBitTestJump(1, "ZQ4", 0, input.parityLabel);
  switch (dest.type) {
  case TC_QUOTED: ReportError(ERR_QUOTED_NOT_HERE, ""); return false;
  case TC_CONST: MoveWToByte(dest.text); break;
  case TC_BYTE: MoveWToByte(dest.text); break;
  case TC_BYTE_ARRAY: sb.wordBuffer = token; StoreByteArrayElement(TC_BYTE, kNumberWord, 0); break;
  case TC_WORD_ARRAY: sb.wordBuffer = token; StoreWordArrayElement(TC_WORD, kNumberWord, 0); break;
  case TC_WORD: StoreWordResult(kNumberWord, dest.text); break;
  case TC_DWORD: StoreDwordResult(kNumberWord, dest.text); break;
  case TC_FLOAT:
    ReportWarning(ERR_TEXT, "Value received into " + token + " will be rounded to the nearest whole number");
    MoveDwordToFloat(kNumberWord, dest.text);
    break;
  case TC_BIT: MoveWToBit(dest.text, static_cast<int>(dest.size)); break;
  default: break;
  }
  return true;
}

bool CompileHexInputItem(const InputItemContext& input) { return InputItem("HEX", input); }
bool CompileDecInputItem(const InputItemContext& input) { return InputItem("DEC", input); }
bool CompileBinInputItem(const InputItemContext& input) { return InputItem("BIN", input); }
