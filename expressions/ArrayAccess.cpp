#include "expressions/ArrayAccess.h"

#include <cstdlib>
#include <iterator>
#include <tuple>
#include <string_view>
#include <vector>

#include "state/CompilerState.h"
#include "core/Diagnostics.h"
#include "core/Operands.h"
#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Instructions.h"
#include "emit/Mnemonics.h"
#include "emit/Moves.h"
#include "emit/Routines.h"

namespace {

// The pointer shapes: the lines that put an element's address into the
// indirect register, one row per core, array kind and index form. Words:
// `lo` the array's address as a literal (its low byte where it is wider), `hi`
// its high byte, `i` the index, `iH` the index's high byte, `i.b` a BIT index;
// `Bank r` selects r's bank, `Ensure r` declares a scratch variable, and a
// mnemonic with `-` is written without bank selection (it follows a skip or
// its bank was selected ahead of the skip).
struct PointerShape {
  int core;
  bool word;
  IndexForm form;
  const char* lines;
};

constexpr PointerShape kShapes[] = {
    {12, false, IndexForm::W, "Ensure ZQ0H; Movwf ZQ0H; Movlw lo; Addwf ZQ0H,W"},
    {12, true, IndexForm::W, "Ensure ZQ0H; Movwf ZQ0H; Movlw lo; Addwf ZQ0H,W; Addwf ZQ0H,W"},
    {12, false, IndexForm::Var, "Movlw lo; Addwf i,W"},
    {12, true, IndexForm::Var, "Movlw lo; Addwf i,W; Addwf i,W"},
    {12, false, IndexForm::Bit, "Movlw lo; Bank i; Btfsc- i.b; Movlw lo+1"},
    {12, true, IndexForm::Bit, "Movlw lo; Bank i; Btfsc- i.b; Movlw lo+2"},

    {14, false, IndexForm::W, "Addlw lo"},
    {14, true, IndexForm::W, "Ensure ZQ0H; Movwf ZQ0H; Clrc; Rlf ZQ0H,W; Addlw lo"},
    {14, false, IndexForm::Var, "Movf i,W; Addlw lo"},
    {14, true, IndexForm::Var, "Clrc; Rlf i,W; Addlw lo"},
    {14, false, IndexForm::Bit, "Movlw lo; Bank i; Btfsc- i.b; Addlw 1"},
    {14, true, IndexForm::Bit, "Bank i; Movlw lo; Btfsc- i.b; Addlw 2"},

    // The 16-bit core carries the address's high byte into FSR0H; the WORD
    // shapes double the index first, then add the array's address.
    {16, false, IndexForm::W, "Addlw lo; Movwf FSR0L; Movlw hi; Clrf FSR0H; Addwfc FSR0H,F"},
    {16, false, IndexForm::Var, "Movf i,W; Addlw lo; Movwf FSR0L; Movlw hi; Clrf FSR0H; Addwfc FSR0H,F"},
    {16, false, IndexForm::Bit,
     "Clrc; Movlw lo; Bank i; Btfsc- i.b; Addlw 1; Movwf FSR0L; Movlw hi; Clrf FSR0H; Addwfc FSR0H,F"},
    {16, false, IndexForm::WordVar, "Movf i,W; Addlw lo; Movwf FSR0L; Movlw hi; Addwfc iH,W; Movwf FSR0H"},
    {16, true, IndexForm::W,
     "Ensure ZQ0H; Movwf ZQ0H; Clrc; Rlf ZQ0H,W; Movwf FSR0L; Clrf FSR0H; Rlf FSR0H,F; "
     "Movlw lo; Addwf FSR0L,F; Movlw hi; Addwfc FSR0H,F"},
    {16, true, IndexForm::Var,
     "Clrc; Rlf i,W; Movwf FSR0L; Clrf FSR0H; Rlf FSR0H,F; Movlw lo; Addwf FSR0L,F; Movlw hi; Addwfc FSR0H,F"},
    {16, true, IndexForm::Bit,
     "Clrw; Bank i; Btfsc- i.b; Movlw 2; Movwf FSR0L; Clrf FSR0H; Movlw lo; Addwf FSR0L,F; Movlw hi; "
     "Addwfc FSR0H,F"},
    {16, true, IndexForm::WordVar,
     "Clrc; Rlf i,W; Movwf FSR0L; Rlf iH,W; Movwf FSR0H; Movlw lo; Addwf FSR0L,F; Movlw hi; Addwfc FSR0H,F"},
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == separator) {
      if (std::string_view part = Trim(s.substr(start, i - start)); !part.empty()) parts.push_back(part);
      start = i + 1;
    }
  return parts;
}

bool HighArray(const ArrayRef& array) { return Core().IndirectHigh(array.address); }

// One line of a shape, read once: its word (`-` taken off), the
// instruction it writes (none for Ensure and Bank) and its arguments.
struct ShapeLine {
  std::string_view op;
  bool noBank = false;
  const Instruction* instruction = nullptr;
  std::vector<std::string_view> args;
};

// The lines of every shape, read on the first access: a program points at
// elements thousands of times.
const std::vector<ShapeLine>& ShapeLines(const PointerShape& shape) {
  static const std::vector<std::vector<ShapeLine>> read = [] {
    std::vector<std::vector<ShapeLine>> shapes;
    for (const PointerShape& each : kShapes) {
      std::vector<ShapeLine> lines;
      for (std::string_view line : Split(each.lines, ';')) {
        ShapeLine l;
        const std::size_t blank = line.find(' ');
        l.op = line.substr(0, blank);
        l.args = Split(blank == std::string_view::npos ? std::string_view() : Trim(line.substr(blank)), ',');
        if (l.op != "Ensure" && l.op != "Bank") {
          l.noBank = !l.op.empty() && l.op.back() == '-';
          if (l.noBank) l.op.remove_suffix(1);
          l.instruction = FindInstruction(l.op);
        }
        lines.push_back(std::move(l));
      }
      shapes.push_back(std::move(lines));
    }
    return shapes;
  }();
  return read[static_cast<std::size_t>(&shape - kShapes)];
}

// Runs one shape's lines.
class ShapeRun {
public:
  ShapeRun(const ArrayRef& array, const ElementIndex& index) : array_(array), index_(index) {}

  void Lines(const std::vector<ShapeLine>& lines) {
    for (const ShapeLine& line : lines) Line(line);
  }

private:
  // The second byte's literal, as each core writes it.
  static constexpr ByCore<const char*> kNextByte{" + 1", "+ 1", "+ 1"};

  std::string Word(std::string_view word) const {
    if (word == "lo") return Low();
    if (word == "lo+1") return Low() + kNextByte.On(Core());
    if (word == "lo+2") return Low() + "+ 2";
    if (word == "hi") return "high " + array_.name;
    if (word == "i") return index_.name;
    if (word == "iH") return index_.name + "H";
    return std::string(word);
  }

  // The array's address as a literal the assembler takes without truncating.
  std::string Low() const {
    if (Core().ramAddressBytes > 1 || array_.address > 255) return "low " + array_.name;
    return array_.name;
  }

  // `i.b` the BIT index, else a name, a dot and the bit number.
  std::pair<std::string, int> BitOperand(std::string_view word) const {
    if (word == "i.b") return {index_.name, index_.bit};
    const std::size_t dot = word.find('.');
    return {Word(word.substr(0, dot)), std::atoi(std::string(word.substr(dot + 1)).c_str())};
  }

  void Line(const ShapeLine& line) {
    const std::vector<std::string_view>& args = line.args;
    if (line.op == "Ensure") return EnsureSystemVariable(Word(args[0]));
    if (line.op == "Bank") return SelectRamBank(Word(args[0]));
    // Every word was checked when the shapes were loaded (ShapeFaults).
    const Instruction& instruction = *line.instruction;
    int detail = args.size() > 1 && args[1] == "F" ? 1 : 0;
    std::string operand;
    if (instruction.form == OperandForm::Bit)
      std::tie(operand, detail) = BitOperand(args[0]);
    else if (!args.empty())
      operand = Word(args[0]);
    if (line.noBank)
      EmitInstructionNoBank(instruction, operand, detail);
    else
      EmitInstruction(instruction, operand, detail);
  }

  const ArrayRef& array_;
  const ElementIndex& index_;
};

// The faults of the shapes, found once when they are first used.
const std::vector<std::string>& LoadedShapeFaults() {
  static const std::vector<std::string> faults = ArrayShapeFaults();
  return faults;
}

} // namespace

bool FindArray(const std::string& word, ArrayRef& array) {
  CompilerState& st = State();
  const ResolvedOperand saved = st.Resolved;
  std::string name = word;
  const bool found = FindVariable(false, name) && (st.Resolved.type == TC_BYTE_ARRAY || st.Resolved.type == TC_WORD_ARRAY);
  if (found) {
    array.name = st.Resolved.text;
    array.address = st.Resolved.value;
    array.count = st.Resolved.size;
    array.word = st.Resolved.type == TC_WORD_ARRAY;
  }
  st.Resolved = saved;
  return found;
}

ElementIndex ParsedElementIndex() {
  const ArrayIndexState& parsed = State().ArrayIndex;
  ElementIndex index;
  index.name = parsed.name;
  index.bit = parsed.bit;
  switch (parsed.kind) {
  case AIK_EXPRESSION: index.form = IndexForm::W; break;
  case AIK_CONSTANT: index.form = IndexForm::Const; break;
  case AIK_BYTE: case AIK_DWORD: index.form = IndexForm::Var; break;
  case AIK_WORD: index.form = IndexForm::WordVar; break;
  case AIK_BIT: index.form = IndexForm::Bit; break;
  default: index.form = IndexForm::None; break;
  }
  return index;
}

const char* IndexFormWord(IndexForm form) {
  switch (form) {
  case IndexForm::W: return "W";
  case IndexForm::Var: return "Var";
  case IndexForm::Const: return "Const";
  case IndexForm::Bit: return "Bit";
  case IndexForm::WordVar: return "WordVar";
  case IndexForm::None: break;
  }
  return "";
}

bool ArrayFitsInOneBank(const ArrayRef& array) {
  if (IsCore16()) return true;
  CompilerState& st = State();
  const std::uint32_t first = static_cast<std::uint32_t>(array.address);
  const std::uint32_t last = first + array.count * (array.word ? 2u : 1u) - 1u;
  const bool shifted = !st.Dispatch.InterruptHandlerLabel.empty() && st.Declare.ICD_REQ;
  for (int bank = 0; bank < 4; ++bank) {
    const std::uint32_t start = static_cast<std::uint32_t>(BankStart(st.Device, bank)) + (shifted ? 1u : 0u);
    const std::uint32_t end = static_cast<std::uint32_t>(BankEnd(st.Device, bank));
    if (start <= first && last <= end) return true;
  }
  return false;
}

bool ConstantElementName(const ArrayRef& array, const std::string& indexText, std::string& element) {
  const std::uint32_t k = ParseConstantValue(indexText);
  if (k >= array.count) {
    // A one-letter name is shown as the program writes it.
    const std::string shown = array.name.size() == 2 && array.name[0] == '_' ? array.name.substr(1) : array.name;
    ReportError(ERR_TEXT, "Array index " + std::to_string(k) + " is beyond the end of array '" + shown +
                              "' (" + std::to_string(array.count) + " elements)");
    return false;
  }
  element = array.name + "#" + std::to_string(k);
  return true;
}

void DeclarePutArrayVars() { EnsureSystemVariables({"ZQ3", "ZQ3H", "GEN4", "GEN4H", "ZQ6", "ZQ6H"}); }
void DeclareGetArrayVars() { EnsureSystemVariables({"GEN3H", "ZQ3", "ZQ3H", "ZQ6", "ZQ6H"}); }
void DeclarePutWordArrayVars() { EnsureSystemVariables({"ZQ0", "ZQ3", "ZQ3H", "ZQ6", "ZQ6H", "GEN4", "GEN4H"}); }
void DeclareGetWordArrayVars() { EnsureSystemVariables({"ZQ0", "ZQ0H", "ZQ3", "ZQ3H", "ZQ6", "ZQ6H", "GEN3H"}); }

void RequestPutArray() {
  DeclarePutArrayVars();
  RequestRoutine("put@array");
}
void RequestGetArray() {
  DeclareGetArrayVars();
  RequestRoutine("get@array");
}
void RequestPutWordArray() {
  DeclarePutWordArrayVars();
  RequestRoutine("put@warray");
}
void RequestGetWordArray() {
  DeclareGetWordArrayVars();
  RequestRoutine("get@warray");
}

void RequestBitAccess() {
  EnsureSystemVariable("ZQ4");
  // a@bit's work bytes besides ZQ4: ZQ0 and on the 12-bit core ZQ0H.
  constexpr ByCore<int> kWorkBytes{2, 1, 0};
  const int work = kWorkBytes.On(Core());
  if (work > 0) EnsureSystemVariable("ZQ0");
  if (work > 1) EnsureSystemVariable("ZQ0H");
  RequestRoutine("a@bit");
  RequestRoutine("c2@fb");
}

std::vector<std::string> ArrayShapeFaults() {
  std::vector<std::string> faults;
  for (const PointerShape& shape : kShapes)
    for (std::string_view line : Split(shape.lines, ';')) {
      std::string_view op = line.substr(0, line.find(' '));
      if (op == "Ensure" || op == "Bank") continue;
      const bool noBank = !op.empty() && op.back() == '-';
      if (noBank) op.remove_suffix(1);
      const Instruction* instruction = FindInstruction(op);
      const bool writable = instruction && (noBank ? instruction->form != OperandForm::Bit || instruction->bitNoBank
                                                   : instruction->fileDest || instruction->file ||
                                                         instruction->bit || instruction->none);
      if (!writable) faults.push_back(std::string(line));
    }
  return faults;
}

void PointAtElement(const ArrayRef& array, const ElementIndex& index) {
  if (!LoadedShapeFaults().empty()) {
    ReportError(ERR_TEXT, "internal fault in the array shapes: " + LoadedShapeFaults().front());
    return;
  }
  const int core = Core().kind;
  // Below the 16-bit core a WORD index counts with its low byte only.
  const IndexForm form = core != 16 && index.form == IndexForm::WordVar ? IndexForm::Var : index.form;
  for (const PointerShape& shape : kShapes) {
    if (shape.core != core || shape.word != array.word || shape.form != form) continue;
    ShapeRun(array, index).Lines(ShapeLines(shape));
    break;
  }
  if (core == 16) return;
  // On the 12-bit core FSR's bits 5 and 6 are the bank of direct accesses
  // too: from here the bank is the array's.
  if (core == 12) AssumeFsrRamBank(array.name);
  EmitMovwf("FSR");
  if (HighArray(array)) EmitSetIndirectHigh();
}

void EndPointerAccess(const ArrayRef& array) {
  if (HighArray(array)) EmitClearIndirectHigh();
}

void LoadRunTimeIndex(const ElementIndex& index, const std::string& reg) {
  switch (index.form) {
  case IndexForm::W:
    if (reg != "WREG") EmitMovwf(reg);
    break;
  case IndexForm::Bit:
    reg == "WREG" ? MoveBitToW(index.name, index.bit) : MoveBitToByte(index.name, index.bit, reg);
    break;
  default:
    reg == "WREG" ? MoveByteToW(index.name) : MoveByteToByte(index.name, reg);
    break;
  }
}

void LoadRunTimeBase(const ArrayRef& array, const std::string& base) {
  LoadConstantToByte(std::to_string(array.address & 255), base);
}

void CallArrayRoutine(const ArrayRef& array, const std::string& routine) {
  if (HighArray(array)) EmitSetIndirectHigh();
  EmitCall(routine);
}

namespace {

// A 12-bit RAM address in the numbering find@address takes: the banks'
// 16-byte windows (n x 32 + 16 to n x 32 + 31) follow each other from 16.
std::int32_t RunningAddress12(std::int32_t address) { return address - 16 * Core().BankOf(address); }

} // namespace

void FindElement12(const ArrayRef& array) {
  EnsureSystemVariable("ZQ4");
  RequestRoutine("find@address");
  if (array.word) RequestRoutine("find@addressw");
  EmitMovlw(std::to_string(RunningAddress12(array.address)));
  EmitCall(array.word ? "find@addressw" : "find@address");
}

void StepToHighByte12() {
  EmitIncf("FSR", 1);
  EmitMovlw("31");
  EmitAndwf("FSR", 0);
  EmitMovlw("16");
  EmitBtfsc("STATUS", 2);
  EmitAddwf("FSR", 1);
}

void WriteElementFromVariable12(const std::string& source) {
  EmitMovf("FSR", 0);
  EmitMovwf("ZQ4");
  ForceResetRamBank();
  MoveByteToW(source);
  // W and ZQ4 exchanged: W the element's address, ZQ4 the byte.
  EmitXorwf("ZQ4", 0);
  EmitXorwf("ZQ4", 1);
  EmitXorwf("ZQ4", 0);
  EmitMovwf("FSR");
  EmitMovf("ZQ4", 0);
  EmitMovwf("INDF");
}
