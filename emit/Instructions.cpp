// The PIC instruction table.
#include "emit/Instructions.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "state/CompilerState.h"
#include "emit/Mnemonics.h"
#include "emit/Services.h"

namespace {

using F = OperandForm;

// The two instructions the rows write that have no emitter of their own.
void Infsnz(const std::string& name, int toFile) {
  // EmitRaw is handed the register text alone, so the bank of name has to be selected before the
  // line goes out.
  SelectRamBank(name);
  EmitRaw("Infsnz", name + (toFile ? ",F" : ",W"));
}
// The register is both source and destination, so there is no ",F" or ",W" to append and the
// function fits the File shape of the table.
void Negf(const std::string& name) {
  SelectRamBank(name);
  EmitRaw("Negf", name);
}

using C = CoreSet;

// The row builders fill Instruction by position, so the order of its fields must not change
// without changing them. Here emit lands in fileDest and the pointers after it keep their null
// defaults.
Instruction FileDest(std::string_view name, C cores, void (*emit)(const std::string&, int)) {
  return {name, F::FileDest, cores, emit};
}
// The nullptr steps over fileDest so that emit lands in file. Leaving emit out gives a row that
// can be found but that EmitInstruction refuses.
Instruction File(std::string_view name, C cores, void (*emit)(const std::string&) = nullptr) {
  return {name, F::File, cores, nullptr, emit};
}
// noBank may be left out, as the Btg row does; EmitInstructionNoBank then writes the line itself.
Instruction Bit(std::string_view name, C cores, void (*emit)(const std::string&, int),
                void (*noBank)(const std::string&, int) = nullptr) {
  return {name, F::Bit, cores, nullptr, nullptr, emit, noBank};
}
// Shares the file pointer with the File form, since both emitters take one text operand. Only the
// form field tells the two kinds of row apart.
Instruction Literal(std::string_view name, C cores, void (*emit)(const std::string&) = nullptr) {
  return {name, F::Literal, cores, nullptr, emit};
}
// The four nulls step over fileDest, file, bit and bitNoBank to reach the pointer that takes no
// operand. The pseudo flag comes last and is set only by the STATUS flag rows.
Instruction None(std::string_view name, C cores, void (*emit)() = nullptr, bool pseudo = false) {
  return {name, F::None, cores, nullptr, nullptr, nullptr, nullptr, emit, pseudo};
}

// A row is all it takes to add an instruction: the lookup keys, the index and InstructionCount are
// derived from this array. Rows without an emitter (Call, Movff, Dcfsnz) can be written only
// through EmitInstructionNoBank. The array lives as long as the program, so pointers to its rows
// may be kept.
const Instruction kInstructions[] = {
    // byte-oriented, with a destination
    FileDest("Addwf", kAllCores, EmitAddwf),
    FileDest("Andwf", kAllCores, EmitAndwf),
    FileDest("Comf", kAllCores, EmitComf),
    FileDest("Decf", kAllCores, EmitDecf),
    FileDest("Decfsz", kAllCores, EmitDecfsz),
    FileDest("Incf", kAllCores, EmitIncf),
    FileDest("Incfsz", kAllCores, EmitIncfsz),
    FileDest("Iorwf", kAllCores, EmitIorwf),
    FileDest("Movf", kAllCores, EmitMovf),
    FileDest("Rlf", kAllCores, EmitRlf),
    FileDest("Rrf", kAllCores, EmitRrf),
    FileDest("Subwf", kAllCores, EmitSubwf),
    FileDest("Swapf", kAllCores, EmitSwapf),
    FileDest("Xorwf", kAllCores, EmitXorwf),
    FileDest("Addwfc", k16, EmitAddwfc),
    FileDest("Dcfsnz", k16, nullptr),
    FileDest("Infsnz", k16, Infsnz),
    FileDest("Rlncf", k16, nullptr),
    FileDest("Rrncf", k16, nullptr),
    FileDest("Subfwb", k16, EmitSubfwb),
    FileDest("Subwfb", k16, EmitSubwfb),
    // byte-oriented, without a destination
    File("Clrf", kAllCores, EmitClrf),
    File("Movwf", kAllCores, EmitMovwf),
    File("Cpfseq", k16, EmitCpfseq),
    File("Cpfsgt", k16, EmitCpfsgt),
    File("Cpfslt", k16, EmitCpfslt),
    File("Mulwf", k16, EmitMulwf),
    File("Negf", k16, Negf),
    File("Setf", k16, EmitSetf),  // Movlw 255; Movwf on the other cores
    File("Tstfsz", k16, EmitTstfsz),
    // bit-oriented
    Bit("Bcf", kAllCores, EmitBcf, EmitBcfNoBank),
    Bit("Bsf", kAllCores, EmitBsf, EmitBsfNoBank),
    Bit("Btfsc", kAllCores, EmitBtfsc, EmitBtfscNoBank),
    Bit("Btfss", kAllCores, EmitBtfss, EmitBtfssNoBank),
    Bit("Btg", k16, EmitBtg),
    // literals, labels and ports
    Literal("Andlw", kAllCores, EmitAndlw),
    Literal("Iorlw", kAllCores, EmitIorlw),
    Literal("Movlw", kAllCores, EmitMovlw),
    Literal("Retlw", kAllCores, EmitRetlw),
    Literal("Xorlw", kAllCores, EmitXorlw),
    Literal("Addlw", kNot12, EmitAddlw),
    Literal("Sublw", kNot12, EmitSublw),
    Literal("Mullw", k16, EmitMullw),
    Literal("Movlb", k16, EmitMovlb),
    Literal("Call", kAllCores),
    Literal("Goto", kAllCores, EmitGoto),
    Literal("Tris", kNot16, EmitTris),
    Literal("Bc", k16, EmitBc),
    Literal("Bn", k16),
    Literal("Bnc", k16, EmitBnc),
    Literal("Bnn", k16),
    Literal("Bnov", k16),
    Literal("Bnz", k16, EmitBnz),
    Literal("Bov", k16),
    Literal("Bra", k16, EmitBra),
    Literal("Bz", k16, EmitBz),
    Literal("Rcall", k16),
    Literal("Lfsr", k16),
    Literal("Movff", k16),
    Literal("Tblrd", k16),
    Literal("Tblwt", k16),
    // no operand
    None("Clrw", kAllCores, EmitClrw),
    None("Clrwdt", kAllCores, EmitClrwdt),  // written only while WATCHDOG is on
    None("Nop", kAllCores, EmitNop),
    None("Option", kNot16, EmitOption),
    None("Retfie", kNot12, EmitRetfie),
    None("Return", kAllCores),
    None("Sleep", kAllCores),
    None("Daw", k16),
    None("Pop", k16),
    None("Push", k16, EmitPush),
    None("Reset", k16),
    // STATUS flag pseudo-instructions (bit instructions on the 12-bit core)
    None("Clrc", kAllCores, EmitClrc, true),
    None("Setc", kAllCores, EmitSetc, true),
    None("Clrdc", kAllCores, EmitClrdc, true),
    None("Setdc", kAllCores, EmitSetdc, true),
    None("Clrz", kAllCores, EmitClrz, true),
    None("Setz", kAllCores, EmitSetz, true),
    None("Skpc", kAllCores, EmitSkpc, true),
    None("Skpnc", kAllCores, EmitSkpnc, true),
    None("Skpdc", kAllCores, EmitSkpdc, true),
    None("Skpndc", kAllCores, EmitSkpndc, true),
    None("Skpz", kAllCores, EmitSkpz, true),
    None("Skpnz", kAllCores, EmitSkpnz, true),
};

// Folds ASCII letters only and without regard to the locale; digits and signs pass unchanged.
char LowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first, which keeps b[i] in range inside the loop.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
  return true;
}

} // namespace

// Does not look at the cores field: an instruction of the 16-bit core is found whatever core is
// current, and a caller that cares has to test cores itself.
const Instruction* FindInstruction(std::string_view name) {
  // The rows by their lower-case names (the first row of a name wins), looked
  // up with the name folded into a buffer on the stack: the interpreters of
  // the rows ask for an instruction at every line they write.
  constexpr std::size_t kLongest = 16;
  // The map compares its keys letter by letter with case, so both the keys and the word asked for
  // must be folded to lower case before they are hashed.
  struct ShortWordHash {
    std::size_t operator()(std::string_view word) const { return SymbolIndex::Hash(word); }
  };
  // Owns the text that the views in the index point into. It has to be built before the index and
  // never changed afterwards: moving a short string moves its characters too, which would leave
  // the views dangling.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> folded;
    for (const Instruction& instruction : kInstructions) {
      std::string key(instruction.name);
      for (char& c : key) c = LowerLetter(c);
      folded.push_back(std::move(key));
    }
    return folded;
  }();
  static const std::unordered_map<std::string_view, const Instruction*, ShortWordHash> index = [] {
    std::unordered_map<std::string_view, const Instruction*, ShortWordHash> rows;
    // emplace leaves an entry that is already there, which is how the first row of a name wins.
    // keys and kInstructions run in step, so position i names the same instruction in both.
    for (std::size_t i = 0; i < keys.size(); ++i) rows.emplace(keys[i], &kInstructions[i]);
    return rows;
  }();
  // A name of 16 characters still fits the buffer below; one of 17 would overrun it and is
  // compared with the rows one by one instead.
  if (name.size() > kLongest) {
    for (const Instruction& instruction : kInstructions)
      if (SameWord(instruction.name, name)) return &instruction;
    return nullptr;
  }
  char folded[kLongest];
  for (std::size_t i = 0; i < name.size(); ++i) folded[i] = LowerLetter(name[i]);
  // The buffer has no terminating zero, so the view must carry the length of the name.
  const auto found = index.find(std::string_view(folded, name.size()));
  return found == index.end() ? nullptr : found->second;
}

// The result is for the current core, so the same row can give a different word once Core()
// returns another record.
std::string_view InstructionName(const Instruction& instruction) { return Core().Spelling(instruction.name); }

// The renamed words of the core are tried first: "Rlcf" is matched as a form and its word leads to
// the row. A name that is not a renamed form falls through to the plain lookup, so the table's own
// spelling is accepted as well.
const Instruction* FindInstructionSpelt(std::string_view name, const CoreRecord& core) {
  for (const CoreSpelling& renamed : core.renamed)
    if (SameWord(renamed.form, name)) return FindInstruction(renamed.word);
  return FindInstruction(name);
}

// Only the pointer that belongs to the form is consulted, and nothing is written when it is null,
// so the caller can fall back on another way of writing the line. toFileOrBit counts only for
// FileDest (nonzero means the register) and Bit (the bit number). Whether the current core has the
// instruction is not tested here.
bool EmitInstruction(const Instruction& instruction, const std::string& operand, int toFileOrBit) {
  switch (instruction.form) {
    case F::FileDest:
      if (!instruction.fileDest) return false;
      instruction.fileDest(operand, toFileOrBit);
      return true;
    case F::File:
    case F::Literal:
      if (!instruction.file) return false;
      instruction.file(operand);
      return true;
    case F::Bit:
      if (!instruction.bit) return false;
      instruction.bit(operand, toFileOrBit);
      return true;
    case F::None:
      if (!instruction.none) return false;
      instruction.none();
      return true;
  }
  // Reached only if form holds a value outside the enumeration, as the cases above all return.
  return false;
}

// The caller answers for the bank: the register must be reachable with the bank selected at that
// moment. EmitRaw is given the table's own name, not the result of InstructionName.
void EmitInstructionNoBank(const Instruction& instruction, const std::string& operand, int toFileOrBit) {
  const std::string name(instruction.name);
  switch (instruction.form) {
    // Operand "X" becomes "X,F" for any nonzero toFileOrBit and "X,W" for zero, which is also the
    // default argument.
    case F::FileDest: EmitRaw(name, operand + (toFileOrBit ? ",F" : ",W")); return;
    case F::Bit:
      // Bcf, Bsf, Btfsc and Btfss go through their own emitters; Btg has none and is written
      // below, as "X,3" for bit 3.
      if (instruction.bitNoBank) {
        instruction.bitNoBank(operand, toFileOrBit);
        return;
      }
      EmitRaw(name, operand + "," + std::to_string(toFileOrBit));
      return;
    // File, Literal and None rows pass the operand on as given.
    default: EmitRaw(name, operand); return;
  }
}

std::size_t InstructionCount() { return std::size(kInstructions); }
// The index is not checked and must be below InstructionCount().
const Instruction& InstructionAt(std::size_t index) { return kInstructions[index]; }
