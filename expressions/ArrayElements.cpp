// Element loads and stores: the members as rows found by name, the one
// interpreter that writes them, and the entries that read "[index]" from the
// statement.
#include "expressions/ArrayElements.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/ArrayIndex.h"
#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Scanner.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "expressions/OperandLoader.h"

namespace {

// Every member: its name says the array, the index form and the value or
// destination, which is all the interpreter needs.
constexpr std::string_view kMembers[] = {
    "LoadByteArrayAtWToW", "LoadByteArrayAtWToByte", "LoadByteArrayAtVarToW", "LoadByteArrayAtVarToByte",
    "LoadByteArrayAtConstToW", "LoadByteArrayAtConstToByte", "LoadByteArrayAtBitToW", "LoadByteArrayAtBitToByte",
    "LoadByteArrayAtBitToWord", "LoadByteArrayAtWordVarToW", "LoadByteArrayAtWordVarToByte",
    // An index expression of a WORD-array load stays in W (no temporary).
    "LoadWordArrayAtWToW", "LoadWordArrayAtWToByte", "LoadWordArrayAtWToBit", "LoadWordArrayAtWToWord",
    "LoadWordArrayAtWToDword",
    "LoadWordArrayAtVarToW", "LoadWordArrayAtVarToByte", "LoadWordArrayAtVarToBit", "LoadWordArrayAtVarToWord",
    "LoadWordArrayAtVarToDword",
    "LoadWordArrayAtConstToW", "LoadWordArrayAtConstToByte", "LoadWordArrayAtConstToBit",
    "LoadWordArrayAtConstToWord", "LoadWordArrayAtConstToDword",
    "LoadWordArrayAtBitToW", "LoadWordArrayAtBitToByte", "LoadWordArrayAtBitToBit", "LoadWordArrayAtBitToWord",
    "LoadWordArrayAtBitToDword",
    "LoadWordArrayAtWordVarToW", "LoadWordArrayAtWordVarToByte", "LoadWordArrayAtWordVarToBit",
    "LoadWordArrayAtWordVarToWord", "LoadWordArrayAtWordVarToDword",

    "StoreByteToByteArrayAtW", "StoreByteToByteArrayAtVar", "StoreByteToByteArrayAtConst",
    "StoreByteToByteArrayAtBit", "StoreByteToByteArrayAtWordVar",
    "StoreByteToWordArrayAtW", "StoreByteToWordArrayAtVar", "StoreByteToWordArrayAtConst",
    "StoreByteToWordArrayAtBit", "StoreByteToWordArrayAtWordVar",
    "StoreConstToByteArrayAtW", "StoreConstToByteArrayAtVar", "StoreConstToByteArrayAtConst",
    "StoreConstToByteArrayAtBit", "StoreConstToByteArrayAtWordVar",
    "StoreConstToWordArrayAtW", "StoreConstToWordArrayAtVar", "StoreConstToWordArrayAtConst",
    "StoreConstToWordArrayAtBit", "StoreConstToWordArrayAtWordVar",
    "StoreBitToByteArrayAtW", "StoreBitToByteArrayAtVar", "StoreBitToByteArrayAtConst",
    "StoreBitToByteArrayAtBit", "StoreBitToByteArrayAtWordVar",
    "StoreBitToWordArrayAtW", "StoreBitToWordArrayAtVar", "StoreBitToWordArrayAtConst",
    "StoreBitToWordArrayAtBit", "StoreBitToWordArrayAtWordVar",
    "StoreWordToByteArrayAtW", "StoreWordToByteArrayAtVar", "StoreWordToByteArrayAtConst",
    "StoreWordToByteArrayAtBit", "StoreWordToByteArrayAtWordVar",
    "StoreWordToWordArrayAtW", "StoreWordToWordArrayAtVar", "StoreWordToWordArrayAtConst",
    "StoreWordToWordArrayAtBit", "StoreWordToWordArrayAtWordVar",
};

const char* KindWord(std::uint8_t kind) {
  switch (kind) {
  case TC_W: return "W";
  case TC_BYTE: return "Byte";
  case TC_WORD: return "Word";
  case TC_DWORD: return "Dword";
  case TC_BIT: return "Bit";
  case TC_CONST: return "Const";
  default: return "";
  }
}

std::string ArrayWord(const ArrayRef& array) { return array.word ? "WordArray" : "ByteArray"; }

// An index in W is moved to ZQ0H on some paths. Declared whatever the path,
// so that every pass declares the same variables even where the array's
// placement, and with it the path, changes from one pass to the next.
void DeclareIndexScratch(const ElementIndex& index) {
  if (index.form == IndexForm::W) EnsureSystemVariable("ZQ0H");
}

// How an indexed element is reached: through the pointer, or through the
// library's run-time routines (an array that spans RAM banks).
enum class Path { Pointer, RunTime };

Path PathOf(const ArrayRef& array) { return ArrayFitsInOneBank(array) ? Path::Pointer : Path::RunTime; }

// ---------------------------------------------------------------- values

// A stored value: its kind after narrowing to the element, its name or text.
struct Value {
  std::uint8_t kind;
  std::string text;
  std::uint8_t bit;
  std::uint32_t constant = 0;
  std::string Low() const { return std::to_string(constant & 255u); }
  std::string High() const { return std::to_string((constant >> 8) & 255u); }
};

// The value's low byte into W.
void LowByteToW(const Value& v) {
  switch (v.kind) {
  case TC_CONST: LoadConstantToW(v.Low()); break;
  case TC_BIT: MoveBitToW(v.text, v.bit); break;
  default: MoveByteToW(v.text); break;
  }
}

// The value's low byte into a register.
void LowByteTo(const Value& v, const std::string& reg) {
  switch (v.kind) {
  case TC_CONST: LoadConstantToByte(v.Low(), reg); break;
  case TC_BIT: MoveBitToByte(v.text, v.bit, reg); break;
  default: MoveByteToByte(v.text, reg); break;
  }
}

// The value's high byte (a WORD element's) into a register.
void HighByteTo(const Value& v, const std::string& reg) {
  switch (v.kind) {
  case TC_CONST: LoadConstantToByte(v.High(), reg); break;
  case TC_WORD: MoveByteToByte(v.text + "H", reg); break;
  default: EmitClrf(reg); break;
  }
}

void StoreAtConst(const ArrayRef& array, const std::string& element, const Value& v) {
  if (!array.word) return LowByteTo(v, element);
  switch (v.kind) {
  case TC_CONST: LoadConstantToWord(std::to_string(v.constant & 0xFFFFu), element); break;
  case TC_WORD: MoveWordToWord(v.text, element); break;
  case TC_BIT: MoveBitToWord(v.text, v.bit, element); break;
  default: MoveByteToWord(v.text, element); break;
  }
}

// Where FSR holds the bank bits too (the 12-bit core) a fetch from another
// bank rewrites them: the array's bank is selected again before the element
// is written.
void WToElement(const ArrayRef& array) {
  if (Core().IndirectSelectsBank()) SelectRamBank(array.name);
  EmitMovwf("INDF");
}

void StoreByPointer(const ArrayRef& array, const ElementIndex& index, const Value& v) {
  PointAtElement(array, index);
  if (IsCore16()) {
    LowByteTo(v, "INDF0");
    if (array.word) HighByteTo(v, "PREINC0");
    return;
  }
  LowByteToW(v);
  WToElement(array);
  if (array.word) {
    EmitIncf("FSR", 1);
    if (v.kind == TC_WORD) {
      MoveByteToW(v.text + "H");
      WToElement(array);
    } else if (v.kind == TC_CONST) {
      EmitMovlw(v.High());
      EmitMovwf("INDF");
    } else {
      EmitClrf("INDF");
    }
  }
  EndPointerAccess(array);
}

// 12-bit core: the value waits in ZQ3 (ZQ3H) while find@address points FSR
// at the element; a constant goes straight to the element.
void StoreByRoutine12(const ArrayRef& array, const ElementIndex& index, const Value& v) {
  const bool constant = v.kind == TC_CONST;
  // The index first: the W form holds it in W.
  LoadRunTimeIndex(index, "ZQ4");
  if (!constant) {
    LowByteTo(v, "ZQ3");
    if (array.word) HighByteTo(v, "ZQ3H");
  }
  FindElement12(array);
  if (constant) {
    EmitMovlw(v.Low());
    EmitMovwf("INDF");
  } else {
    WriteElementFromVariable12("ZQ3");
  }
  if (array.word) {
    StepToHighByte12();
    if (constant) {
      EmitMovlw(v.High());
      EmitMovwf("INDF");
    } else {
      WriteElementFromVariable12("ZQ3H");
    }
  }
  ForceResetRamBank();
}

void StoreByRoutine(const ArrayRef& array, const ElementIndex& index, const Value& v) {
  if (IsCore12()) return StoreByRoutine12(array, index, v);
  array.word ? RequestPutWordArray() : RequestPutArray();
  LoadRunTimeIndex(index, "GEN4H");
  LoadRunTimeBase(array, "GEN4");
  if (array.word) HighByteTo(v, "ZQ0");
  LowByteToW(v);
  CallArrayRoutine(array, array.word ? "put@warray" : "put@array");
}

void RunStore(const ArrayRef& array, const ElementIndex& index, Value v) {
  if (v.kind == TC_DWORD) v.kind = array.word ? TC_WORD : TC_BYTE;
  if (v.kind == TC_WORD && !array.word) v.kind = TC_BYTE;
  if (v.kind == TC_CONST) v.constant = ParseConstantValue(v.text);
  if (index.form == IndexForm::Const) {
    std::string element;
    if (ConstantElementName(array, index.name, element)) StoreAtConst(array, element, v);
    return;
  }
  array.word ? DeclarePutWordArrayVars() : DeclarePutArrayVars();
  DeclareIndexScratch(index);
  switch (PathOf(array)) {
  case Path::Pointer: StoreByPointer(array, index, v); break;
  case Path::RunTime: StoreByRoutine(array, index, v); break;
  }
}

// ---------------------------------------------------------- destinations

struct Dest {
  std::uint8_t kind;
  std::string name;
  std::uint8_t bit;
};

// W, holding the element's low byte, into the destination.
void WToDest(const Dest& d) {
  switch (d.kind) {
  case TC_BYTE: MoveWToByte(d.name); break;
  case TC_WORD: MoveWToWord(d.name); break;
  case TC_DWORD: MoveWToDword(d.name); break;
  case TC_BIT: MoveWToBit(d.name, d.bit); break;
  default: break;
  }
}

bool WholeWord(const ArrayRef& array, const Dest& d) {
  return array.word && (d.kind == TC_WORD || d.kind == TC_DWORD);
}

void ClearTopBytes(const Dest& d) {
  if (d.kind != TC_DWORD) return;
  EmitClrf(d.name + "HH");
  EmitClrf(d.name + "HHH");
}

void LoadByPointer(const ArrayRef& array, const ElementIndex& index, const Dest& d) {
  PointAtElement(array, index);
  if (IsCore16()) {
    if (WholeWord(array, d)) {
      MoveByteToByte("INDF0", d.name);
      MoveByteToByte("PREINC0", d.name + "H");
      ClearTopBytes(d);
    } else {
      LoadValueInto(' ', TC_BYTE, "INDF0", 0, d.kind, d.name, d.bit);
    }
    return;
  }
  EmitMovf("INDF", 0);
  if (!WholeWord(array, d)) {
    EndPointerAccess(array);
    return WToDest(d);
  }
  MoveWToByte(d.name);
  if (Core().IndirectSelectsBank()) SelectRamBank(array.name);
  EmitIncf("FSR", 1);
  EmitMovf("INDF", 0);
  EndPointerAccess(array);
  MoveWToByte(d.name + "H");
  ClearTopBytes(d);
}

// 12-bit core: the element's byte comes out in W, which survives the return
// to bank 0; a WORD's high byte is found again from ZQ4, which find@address
// leaves at the low byte.
void LoadByRoutine12(const ArrayRef& array, const ElementIndex& index, const Dest& d) {
  LoadRunTimeIndex(index, "ZQ4");
  FindElement12(array);
  EmitMovf("INDF", 0);
  ForceResetRamBank();
  if (!WholeWord(array, d)) return WToDest(d);
  MoveWToByte(d.name);
  EmitMovf("ZQ4", 0);
  EmitMovwf("FSR");
  StepToHighByte12();
  EmitMovf("INDF", 0);
  ForceResetRamBank();
  MoveWToByte(d.name + "H");
  ClearTopBytes(d);
}

void LoadByRoutine(const ArrayRef& array, const ElementIndex& index, const Dest& d) {
  if (IsCore12()) return LoadByRoutine12(array, index, d);
  array.word ? RequestGetWordArray() : RequestGetArray();
  std::string routine = array.word ? "get@warray" : "get@array";
  if (index.form == IndexForm::W) {
    LoadRunTimeIndex(index, "ZQ3");
    LoadRunTimeBase(array, "GEN3H");
    routine += array.word ? "w" : "W";
  } else {
    LoadRunTimeBase(array, "GEN3H");
    LoadRunTimeIndex(index, "WREG");
  }
  CallArrayRoutine(array, routine);
  if (!WholeWord(array, d)) return WToDest(d);
  MoveWToByte(d.name);
  MoveByteToByte("ZQ0H", d.name + "H");
  ClearTopBytes(d);
}

void RunLoad(const ArrayRef& array, const ElementIndex& index, const Dest& d) {
  if (index.form == IndexForm::Const) {
    std::string element;
    if (ConstantElementName(array, index.name, element))
      LoadValueInto(' ', array.word ? TC_WORD : TC_BYTE, element, 0, d.kind, d.name, d.bit);
    return;
  }
  array.word ? DeclareGetWordArrayVars() : DeclareGetArrayVars();
  DeclareIndexScratch(index);
  switch (PathOf(array)) {
  case Path::Pointer: LoadByPointer(array, index, d); break;
  case Path::RunTime: LoadByRoutine(array, index, d); break;
  }
}

// --------------------------------------------------------------- entries

// Reads "[index]" at the cursor: an index expression is compiled into W at
// once. False (after the error) for an index no member takes.
bool ReadElementIndex(ElementIndex& index) {
  PeekArrayIndex();
  ParseArrayIndex(State().ArrayIndex.kind == AIK_EXPRESSION ? kIndexCompile : kIndexStepOver);
  index = ParsedElementIndex();
  if (index.form != IndexForm::None) return true;
  if (State().ArrayIndex.kind == AIK_FLOAT) ReportError(ERR_UNSUPPORTED_TYPE, "FLOAT");
  return false;
}

// The array named by the word buffer, its element read into the destination.
void LoadNamedElement(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  CompilerState& st = State();
  const std::string word = st.Statement.wordBuffer;
  const std::uint8_t type = st.Resolved.type;
  ArrayRef array;
  ElementIndex index;
  if (FindArray(word, array) && ReadElementIndex(index)) {
    // A FLOAT takes the element as an integer and converts it.
    const bool toFloat = kind == TC_FLOAT;
    std::uint8_t destKind = kind;
    if (kind == TC_BYTE_ARRAY) destKind = TC_BYTE;
    if (kind == TC_WORD_ARRAY) destKind = TC_WORD;
    if (name.empty() || (destKind != TC_BYTE && destKind != TC_WORD && destKind != TC_DWORD && destKind != TC_BIT))
      destKind = TC_W;
    if (toFloat) {
      const std::string temp = AllocTemporary(TC_WORD);
      LoadArrayElement(array, index, TC_WORD, temp, 0);
      MoveWordToFloat(temp, name);
      ReleaseTemporary();
    } else {
      LoadArrayElement(array, index, destKind, name, bit);
    }
  }
  st.Statement.wordBuffer = word;
  st.Resolved.type = type;
}

void StoreResolvedElement(std::uint8_t valueKind, const std::string& value, std::uint8_t bit) {
  CompilerState& st = State();
  const ResolvedOperand target = st.Resolved;
  ArrayRef array;
  array.name = target.text;
  array.address = target.value;
  array.count = target.size;
  array.word = target.type == TC_WORD_ARRAY;
  ReadToken(); // the array's name, when the cursor still stands on it
  ElementIndex index;
  if (ReadElementIndex(index)) StoreArrayElement(array, index, valueKind, value, bit);
  st.Resolved.type = target.type;
}

} // namespace

bool ArrayMemberExists(const std::string& name) {
  return std::find(std::begin(kMembers), std::end(kMembers), name) != std::end(kMembers);
}

bool LoadArrayElement(const ArrayRef& array, const ElementIndex& index, std::uint8_t destKind,
                      const std::string& dest, std::uint8_t destBit) {
  const std::string member =
      "Load" + std::string(array.word ? "Word" : "Byte") + "ArrayAt" + IndexFormWord(index.form) + "To" + KindWord(destKind);
  if (ArrayMemberExists(member)) {
    RunLoad(array, index, Dest{destKind, dest, destBit});
    return true;
  }
  // A BYTE element reaches any destination through W.
  if (array.word || !ArrayMemberExists("LoadByteArrayAt" + std::string(IndexFormWord(index.form)) + "ToW")) return false;
  RunLoad(array, index, Dest{TC_W, "", 0});
  WToDest(Dest{destKind, dest, destBit});
  return true;
}

bool StoreArrayElement(const ArrayRef& array, const ElementIndex& index, std::uint8_t valueKind,
                       const std::string& value, std::uint8_t valueBit) {
  std::uint8_t named = valueKind;
  if (valueKind == TC_DWORD) named = array.word ? TC_WORD : TC_BYTE;
  const std::string member = "Store" + std::string(KindWord(named)) + "To" + ArrayWord(array) + "At" + IndexFormWord(index.form);
  if (!ArrayMemberExists(member)) return false;
  RunStore(array, index, Value{valueKind, value, valueBit});
  return true;
}

void LoadByteArrayElement(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  LoadNamedElement(kind, name, bit);
}

void LoadWordArrayElement(std::uint8_t kind, const std::string& name, std::uint8_t bit) {
  LoadNamedElement(kind, name, bit);
}

void StoreByteArrayElement(std::uint8_t valueKind, const std::string& value, std::uint8_t bit) {
  StoreResolvedElement(valueKind, value, bit);
}

void StoreWordArrayElement(std::uint8_t valueKind, const std::string& value, std::uint8_t bit) {
  StoreResolvedElement(valueKind, value, bit);
}
